/*
 * Keeps two ini files, the reference standard.ini and the current language file, and builds from
 * them the item list the language manager shows. Open reads both files and the reference section
 * names, and Load turns these into the full list. Filter selects from that list, and SaveItems and
 * WriteFont write through Update, which reads the language file again, changes only the given keys
 * and saves it. Refused holds the text of the latest refusal to read or write a file.
 */
#include "console/lngmodel.h"

#include "core/base/globals.h"
#include "core/base/heldfile.h"
#include "core/base/stationpath.h"
#include "core/base/texts.h"

namespace {

// The file of the running language. With no language it is "language/.lng",
// which the station never reads texts from; a name that would point outside
// the language folder gives no file at all (nothing is written).
QString CurrentLanguageFile()
{
    // A blank language name maps to a fixed file name instead of an empty path, so the model still
    // has a file to read.
    if (LanguageName.trimmed().isEmpty())
        return StationFile(QStringLiteral("language/.lng"));
    return LanguageFilePath();
}

} // namespace

LanguageEditorModel::LanguageEditorModel()
    : LanguageEditorModel(StandardIniPath(), CurrentLanguageFile())
{
}

LanguageEditorModel::LanguageEditorModel(QString standardFile, QString languageFile)
    : StandardName(std::move(standardFile)), LanguageName_(std::move(languageFile))
{
}

bool LanguageEditorModel::Read(IniFile& ini, const QString& file)
{
    if (ini.Load(file))
        return true;
    // A failed load leaves ini as Load left it; a reason is recorded only when heldfile reports a
    // refusal.
    NoteRefusal(file);
    return false;
}

void LanguageEditorModel::NoteRefusal(const QString& file)
{
    if (const auto refusal = heldfile::RefusalOf(file); refusal != heldfile::TRefusal::None)
        Refused = heldfile::RefusalText(refusal, file);
}

void LanguageEditorModel::Open()
{
    // Both reads run even if the first one fails, so a refusal of the language file replaces one
    // of the reference file.
    Refused.clear();
    Read(Standard, StandardName);
    Read(Language, LanguageName_);
    SectionNames = Standard.Sections();
}

void LanguageEditorModel::Load()
{
    Full.clear();
    int number = 0;
    // Numbers run across all sections; for example, two keys in the first section and three in the
    // second give 0 to 4.
    for (const QString& section : SectionNames) {
        for (const QString& key : Standard.Keys(section)) {
            LngItem item;
            item.Number = number++;
            item.Section = section;
            item.Key = key;
            item.Reference = Standard.ReadString(section, key);
            item.Current = Language.ReadString(section, key);
            item.Loaded = item.Current;
            Full.push_back(std::move(item));
        }
    }
}

void LanguageEditorModel::RefreshSections()
{
    Refused.clear();
    Read(Standard, StandardName);
    SectionNames = Standard.Sections();
}

std::vector<LngItem> LanguageEditorModel::Filter(const QString& text, LngColumn column) const
{
    const QString needle = text.trimmed();
    // A blank needle returns a copy of the whole list.
    if (needle.isEmpty())
        return Full;
    std::vector<LngItem> shown;
    for (const LngItem& item : Full) {
        const QString& hay = column == LngColumn::Reference ? item.Reference : item.Current;
        if (hay.contains(needle, Qt::CaseInsensitive))
            shown.push_back(item);
    }
    return shown;
}

template <class Change> bool LanguageEditorModel::Update(Change&& change)
{
    // An empty file name stops here without touching Refused.
    if (LanguageName_.isEmpty())
        return false;
    Refused.clear();
    IniFile fresh;
    if (!Read(fresh, LanguageName_))
        return false;
    // The result of change is kept, but the file is saved even when one write failed, and false is
    // returned then.
    const bool ok = change(fresh);
    if (!fresh.Save(LanguageName_)) {
        NoteRefusal(LanguageName_);
        return false;
    }
    // The in-memory copy is replaced only after a successful save.
    Language = std::move(fresh);
    return ok;
}

bool LanguageEditorModel::SaveItem(const LngItem& item)
{
    return SaveItems({item});
}

bool LanguageEditorModel::SaveItems(const std::vector<LngItem>& items)
{
    std::vector<const LngItem*> changed;
    for (const LngItem& item : items)
        if (!item.Key.isEmpty() && item.Current != item.Loaded)
            changed.push_back(&item);
    if (changed.empty())
        return true;
    return Update([&](IniFile& file) {
        bool ok = true;
        for (const LngItem* item : changed)
            ok = file.WriteString(item->Section, item->Key, item->Current) && ok;
        return ok;
    });
}

int LanguageEditorModel::FontCharset() const
{
    bool ok = false;
    const int value =
        Language.ReadString(QStringLiteral("glob"), QStringLiteral("charset")).trimmed().toInt(&ok);
    // A missing or non-numeric charset reads as 1.
    return ok ? value : 1;
}

QString LanguageEditorModel::FontName() const
{
    return Language.ReadString(QStringLiteral("glob"), QStringLiteral("fontname"),
                               QStringLiteral("simsun"));
}

bool LanguageEditorModel::WriteFont(const QString& fontName, int charset)
{
    return Update([&](IniFile& file) {
        return file.WriteString(QStringLiteral("glob"), QStringLiteral("charset"),
                                QString::number(charset)) &&
               file.WriteString(QStringLiteral("glob"), QStringLiteral("fontname"), fontName);
    });
}
