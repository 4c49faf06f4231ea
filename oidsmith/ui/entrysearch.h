#pragma once

// Find and replace over the chosen text fields of an entry.

#include <QString>

class Toiddata;

struct tsearchoptions
{
    QString FindText;
    QString ReplaceText;
    bool InPath = true; // "Agent/Group/Name": the whole path
    bool InDescription = false;
    bool InIndicator = false;
    bool InUnits = false;
    bool InOid = false;
    bool CaseSensitive = false;
};

// True when a chosen field holds the find text; an empty find text matches
// nothing.
bool MatchEntry(const Toiddata& entry, const tsearchoptions& options);
// Replaces every occurrence in the chosen fields; an empty find text
// replaces nothing.
void ReplaceInEntry(Toiddata& entry, const tsearchoptions& options);
