// The language-file editor below its window: the items of the reference file
// standard.ini beside their texts in the current language file.
#pragma once

#include "core/base/inifile.h"

#include <QString>
#include <QStringList>

#include <vector>

struct LngItem
{
    int Number = 0; // running number from 0 in the full list
    QString Section;
    QString Key;
    QString Reference; // standard.ini
    QString Current;   // the language file
    QString Loaded;    // the language file's text when the list was loaded
};

// Filter columns.
enum class LngColumn { Reference = 0, Current = 1 };

class LanguageEditorModel
{
public:
    // The files of the running station by default.
    LanguageEditorModel();
    LanguageEditorModel(QString standardFile, QString languageFile);

    QString StandardFile() const { return StandardName; }
    QString LanguageFile() const { return LanguageName_; }

    // Reads both files and the section names of the reference file.
    void Open();
    // Why the last open, refresh or write left a file alone (the station
    // holds the file its name leads to, or it is no regular file): the
    // operator's text, empty when nothing was refused.
    const QString& Refusal() const { return Refused; }
    // The full list: each key of each reference section, in file order, with
    // the language file's text of the same key (empty when missing). Keys
    // only in the language file are not listed.
    void Load();
    // Reads the reference file's section names again (the full list stays).
    void RefreshSections();

    const QStringList& Sections() const { return SectionNames; }
    const std::vector<LngItem>& Items() const { return Full; }

    // The items whose text in column contains text (trimmed, without regard
    // to case); a blank text gives all items.
    std::vector<LngItem> Filter(const QString& text, LngColumn column) const;

    // Writes section, key = current text into the language file for each
    // item whose text was changed since the load (nothing for an empty key).
    // The file is read again first and only those keys are written, so what
    // others changed in it meanwhile is kept. False when a text cannot be
    // stored or the file cannot be read or written.
    bool SaveItem(const LngItem& item);
    bool SaveItems(const std::vector<LngItem>& items);

    // [glob] "charset" (default 1) and "fontname" (default "simsun").
    int FontCharset() const;
    QString FontName() const;
    bool WriteFont(const QString& fontName, int charset);

private:
    // Reads the language file again, lets change write its keys into it and
    // saves it; the loaded copy becomes the new content.
    template <class Change> bool Update(Change&& change);

    QString StandardName;
    QString LanguageName_;
    IniFile Standard;
    IniFile Language;
    // Reads file into ini; a refused file reads as empty and says why.
    bool Read(IniFile& ini, const QString& file);
    void NoteRefusal(const QString& file);

    QStringList SectionNames;
    QString Refused;
    std::vector<LngItem> Full;
};
