// Our own INI reader/writer for Message.ini, the language files and
// standard.ini: sections and keys match without case, file order is kept,
// values are read up to 2047 characters, files are UTF-8 (a file that is not
// valid UTF-8 is read as GBK) and are written atomically.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class IniFile
{
public:
    static constexpr int MaxValueLength = 2047;

    IniFile() = default;
    explicit IniFile(const QString& fileName) { Load(fileName); }

    // Reads the file; a missing file gives an empty INI and true.
    // False (with error set, in English) when the file exists but cannot be
    // read, and when the name leads to a file the station holds or to no
    // regular file: that file is not opened (see core/base/heldfile.h).
    bool Load(const QString& fileName, QString* error = nullptr);
    // Parses text as the content of a file.
    void Parse(const QString& text);
    // Writes the whole file atomically (temp file + rename), UTF-8. Refused
    // (false, error set) when the name leads to a file the station holds or
    // to no regular file, judged before the write and again before the
    // rename.
    bool Save(const QString& fileName, QString* error = nullptr) const;
    QString ToText() const;

    QString ReadString(const QString& section, const QString& key,
                       const QString& def = QString()) const;
    // False when section or key cannot be stored in the format (empty, line
    // breaks, "=" in a key, "]" in a section); a line break in value too.
    bool WriteString(const QString& section, const QString& key, const QString& value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    bool DeleteKey(const QString& section, const QString& key);
    bool EraseSection(const QString& section);

    bool ReadAsGbk() const { return FromGbk; }

private:
    struct Line
    {
        QString Key; // empty for comments and blank lines
        QString Value;
        QString Raw; // the line as read, for lines without a key
    };
    struct Section
    {
        QString Name;
        QString Header; // the header line as read (empty for the lead-in)
        std::vector<Line> Lines;
    };
    Section* FindSection(const QString& name);
    const Section* FindSection(const QString& name) const;

    std::vector<Section> Sections_; // [0] is the lead-in before any header
    bool FromGbk = false;
};

// Each helper opens the file itself; the file need not exist.
// Readers never raise and never log.
bool IniReadBool(const QString& file, const QString& section, const QString& key, bool def);
int IniReadInteger(const QString& file, const QString& section, const QString& key, int def);
QString IniReadString(const QString& file, const QString& section, const QString& key,
                      const QString& def);
// Writes key=value (creating file, section and key as needed). On failure
// logs under "UpdateIniFileItem" and returns false.
bool UpdateIniFileItem(const QString& file, const QString& section, const QString& key,
                       const QString& value);
