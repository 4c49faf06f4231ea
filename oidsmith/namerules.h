#pragma once

// The text rules of a MIB import: readable entry names made from MIB
// object names, the words of a description that guide them, the user's
// replacement list, and the cut of over-long descriptions.

#include "oidsmith/oiddata.h"

#include "oidsmith/text.h"

// Working data of one import's names.
class timportnames
{
public:
    // Words of the current description holding two or more capitals, sorted
    // without regard to case, without duplicates.
    tstrings DescriptionWords;
    // name=value lines of "replacelist.txt", in file order.
    std::vector<tnamevalue> ReplaceList;

    // Reads name=value lines; a missing file leaves the list empty.
    void LoadReplaceList(const std::string& fileName);
    void CollectCapitalWords(const std::string& text);
    // Blanks around description words (with words), camel case split,
    // replacement list, small letters.
    std::string MakeReadableName(const std::string& text, bool useWords) const;
};

// A description over 4096 characters keeps its first 3800 and a notice.
// Taken by value: the usual description is moved through unchanged.
std::string CutDescription(std::string description);

// One row of the unit words looked for in an object's name.
struct tunitword
{
    std::string word;
    TUnitType unittype;
    std::string units;
    bool perSecond; // "/second" when the rest of the name holds "PerSec"
    std::string scale;
    bool multiply;
};

// The unit words in the order they are tried (the first found decides).
const std::vector<tunitword>& UnitWords();

// The unit of an object by its name; caption is the name without the unit word.
struct tunitchoice
{
    std::string caption;
    TUnitType unittype = sutCustom;
    std::string units;
    std::string scale = "1";
    bool multiply = false;
};

tunitchoice ChooseUnit(const std::string& objectName);
