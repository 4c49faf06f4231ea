/*
 * Tests IniFile and the file helpers inside a per-test station folder from StationFolderTest. They
 * cover case-insensitive reading with merged repeated sections, GBK fallback, writes that keep the
 * file's layout, refusals that log one line each and leave the file unchanged, and readers and
 * writers running at once. Fixtures are copied into the folder before any write, so test data is
 * never changed, and a successful update writes no log.
 */
#include "core/base/inifile.h"

#include "core/base/logfile.h"
#include "station_fixture.h"

#include <QFileInfo>

#include <atomic>
#include <thread>

namespace {

QString DataFile(const char* name)
{
    // The name is appended directly, so the build-time prefix must already end with a separator.
    return QStringLiteral(HALVEX_BASE_TEST_DATA) + name;
}

class IniTest : public StationFolderTest
{
protected:
    QString Copy(const char* name)
    {
        const QString target = Home() + name;
        QFile::copy(DataFile(name), target);
        // The copy is made owner read-write so later updates can change it whatever the source's
        // mode.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
};

// Section and key names match in any case, quoted values keep their inner blanks, and Sections and
// Keys report each name as first spelled in the file.
TEST_F(IniTest, ReadsWithoutCaseAndMergesRepeatedSections)
{
    IniFile ini(DataFile("sample.ini"));
    EXPECT_EQ(ini.ReadString("inimain", "LOCALIP"), "192.168.1.10");
    EXPECT_EQ(ini.ReadString("IniMain", "language"), "english");
    EXPECT_EQ(ini.ReadString("IniMain", "quoted"), "  spaced value  ");
    // A later header of the same section adds its keys; the first value of a key holds.
    EXPECT_EQ(ini.ReadString("IniMain", "latekey"), "late value");
    EXPECT_EQ(ini.ReadString("other", "key"), "first other");
    EXPECT_EQ(ini.ReadString("IniMain", "missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("Nowhere", "localip", "def"), "def");
    EXPECT_EQ(ini.Sections(), QStringList({"IniMain", "Other"}));
    EXPECT_EQ(ini.Keys("INIMAIN"),
              QStringList({"localip", "Language", "TrunTime", "iniTurn", "quoted", "LateKey"}));
}

// A file that is not valid UTF-8 is read as GBK, and ReadAsGbk reports that it was.
TEST_F(IniTest, ReadsGbkWhenNotUtf8)
{
    IniFile ini(DataFile("gbk.ini"));
    EXPECT_TRUE(ini.ReadAsGbk());
    EXPECT_EQ(ini.ReadString("Glob", "caption"), "简体中文");
    EXPECT_EQ(ini.ReadString("usermessage", "frmlogin_no_id"), "请输入用户名");
    // Rewritten, the file is UTF-8 and says the same.
    const QString file = Copy("gbk.ini");
    // Any update rewrites the whole file as UTF-8, so the second reader no longer needs GBK.
    ASSERT_TRUE(UpdateIniFileItem(file, "glob", "charset", "134"));
    IniFile again(file);
    EXPECT_FALSE(again.ReadAsGbk());
    EXPECT_EQ(again.ReadString("glob", "fontname"), "宋体");
    EXPECT_EQ(again.ReadString("glob", "charset"), "134");
}

TEST_F(IniTest, WriteKeepsOrderCommentsAndCase)
{
    const QString file = Copy("sample.ini");
    ASSERT_TRUE(UpdateIniFileItem(file, "INIMAIN", "TRUNTIME", "8000"));
    ASSERT_TRUE(UpdateIniFileItem(file, "IniMain", "NewKey", "新值"));
    ASSERT_TRUE(UpdateIniFileItem(file, "Fresh", "a", "1"));
    const QString text = QString::fromUtf8(ReadFile(file));
    // The leading comment and the spaced "localip = " line survive verbatim; only touched lines
    // take the key=value form.
    EXPECT_TRUE(text.startsWith("; station settings\n[IniMain]\nlocalip = 192.168.1.10\n"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains("\nTrunTime=8000\n")) << "existing key keeps its spelling";
    // Keys of the repeated header now stand in the first one; new keys follow them.
    EXPECT_TRUE(text.contains("quoted=\"  spaced value  \"\n\nLateKey=late value\n"
                              "localip=ignored duplicate\nNewKey=新值\n[Other]\n"))
        << qPrintable(text);
    // A section that did not exist is appended at the end of the file.
    EXPECT_TRUE(text.endsWith("[Fresh]\na=1\n")) << qPrintable(text);
    EXPECT_EQ(IniReadInteger(file, "inimain", "truntime", 0), 8000);
    EXPECT_EQ(IniReadString(file, "FRESH", "A", ""), "1");
}

// IniReadInteger returns the default for text, "1x" or a missing key; for IniReadBool only "0"
// reads false here, the rest match the default true that is passed.
TEST_F(IniTest, HelpersOnValuesAndMissingFiles)
{
    const QString file = Home() + "Message.ini";
    WriteFile("Message.ini", "[IniMain]\nnum= 12 \nword=abc\nzero=0\nneg=-3\nmixed=1x\n");
    struct Case
    {
        const char* key;
        int integer;
        bool boolean;
    } cases[] = {
        {"num", 12, true}, {"word", -1, true},  {"zero", 0, false},
        {"neg", -3, true}, {"mixed", -1, true}, {"absent", -1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniReadInteger(file, "IniMain", c.key, -1), c.integer) << c.key;
        EXPECT_EQ(IniReadBool(file, "IniMain", c.key, true), c.boolean) << c.key;
    }
    const QString none = Home() + "none.ini";
    EXPECT_EQ(IniReadInteger(none, "IniMain", "num", 77), 77);
    EXPECT_EQ(IniReadString(none, "IniMain", "num", "d"), "d");
    // A missing file yields the defaults, and reading it must not create it.
    EXPECT_FALSE(QFile::exists(none)) << "readers create nothing";
}

TEST_F(IniTest, LongValuesAreReadUpTo2047Characters)
{
    const QString value(3000, 'v');
    const QString file = Home() + "long.ini";
    ASSERT_TRUE(UpdateIniFileItem(file, "S", "k", value));
    // IniReadString returns only the first 2047 characters of a longer value.
    EXPECT_EQ(IniReadString(file, "S", "k", ""), value.left(2047));
}

TEST_F(IniTest, UpdateCreatesFileAndSection)
{
    const QString file = Home() + "new.ini";
    ASSERT_TRUE(UpdateIniFileItem(file, "IniMain", "language", "english"));
    // A missing file is created with the section and key written without spaces around '='.
    EXPECT_EQ(QString::fromUtf8(ReadFile(file)), "[IniMain]\nlanguage=english\n");
    EXPECT_FALSE(QFile::exists(GetLogFileName()));
}

TEST_F(IniTest, ReadOnlyFileFailsWithOneLogLine)
{
    const QString file = Copy("sample.ini");
    const QByteArray before = ReadFile(file);
    // Write permission is removed so the save fails; the file's bytes must stay identical and no
    // prompt is counted.
    QFile(file).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_FALSE(UpdateIniFileItem(file, "IniMain", "localip", "10.0.0.1"));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(ReadFile(file), before);
    const QStringList lines =
        QString::fromUtf8(ReadFile(GetLogFileName())).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    // Each log line is split on CRLF; the message is checked from character 20 on, after a
    // fixed-width prefix.
    EXPECT_TRUE(lines[0].mid(20).startsWith("UpdateIniFileItem : ")) << qPrintable(lines[0]);
    EXPECT_EQ(Prompter->Count(), 0);
}

TEST_F(IniTest, UnstorableNamesAndValuesFailWithoutTouchingTheFile)
{
    const QString file = Copy("sample.ini");
    const QByteArray before = ReadFile(file);
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"IniMain", "k", "line\n[Injected]\nx=1"},
        {"IniMain", "a=b", "v"},
        {"IniMain", "", "v"},
        {"Bad]Name", "k", "v"},
        {"", "k", "v"},
        {"IniMain", "[k", "v"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(UpdateIniFileItem(file, c.section, c.key, c.value)) << c.key;
    EXPECT_EQ(ReadFile(file), before);
    const QStringList lines =
        QString::fromUtf8(ReadFile(GetLogFileName())).split("\r\n", Qt::SkipEmptyParts);
    // Each refused update logs exactly one line.
    EXPECT_EQ(lines.size(), int(std::size(cases)));
}

TEST_F(IniTest, ReadersNeverSeeAHalfWrittenFile)
{
    // Each save replaces the whole file at once, so a reader sees the old or
    // the new content, never a part of either.
    const QString file = Home() + "Message.ini";
    const QString a(1500, 'a');
    const QString b(1500, 'b');
    ASSERT_TRUE(UpdateIniFileItem(file, "IniMain", "value", a));
    // The filler keys grow the file to several kilobytes, so each save writes more than a few
    // bytes while the reader runs.
    for (int k = 0; k < 40; ++k)
        ASSERT_TRUE(UpdateIniFileItem(file, "Filler", QString("key%1").arg(k), QString(100, 'f')));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i)
            UpdateIniFileItem(file, "IniMain", "value", i % 2 ? a : b);
        done = true;
    });
    int reads = 0;
    // The reader polls until the writer ends; every value must be exactly a or b, never the
    // default or a partial run.
    while (!done) {
        const QString v = IniReadString(file, "IniMain", "value", "missing");
        ASSERT_TRUE(v == a || v == b)
            << "read " << v.size() << " characters: " << qPrintable(v.left(20));
        ++reads;
    }
    writer.join();
    EXPECT_GT(reads, 0);
    // Only Message.ini remains, so no save leaves a temporary file behind.
    EXPECT_EQ(QDir(Home()).entryList(QDir::Files), QStringList({"Message.ini"}))
        << "no temporary file is left";
}

TEST_F(IniTest, WritersOfDifferentKeysLoseNoUpdate)
{
    // The input-level watch writes its keys while the operator's switches are
    // saved from the user-interface thread: neither may undo the other.
    const QString file = Home() + "Message.ini";
    constexpr int Writes = 150;
    auto writer = [&](const QString& key) {
        for (int i = 0; i < Writes; ++i)
            UpdateIniFileItem(file, "IniMain", key + QString::number(i), QString::number(i));
    };
    // Two threads each add 150 distinct keys; 300 keys at the end prove that no save dropped a key
    // written by the other thread in between.
    std::thread a(writer, QString("a")), b(writer, QString("b"));
    a.join();
    b.join();
    IniFile ini(file);
    EXPECT_EQ(ini.Keys("IniMain").size(), 2 * Writes);
    for (int i = 0; i < Writes; ++i) {
        EXPECT_EQ(ini.ReadString("IniMain", "a" + QString::number(i)), QString::number(i));
        EXPECT_EQ(ini.ReadString("IniMain", "b" + QString::number(i)), QString::number(i));
    }
    // An absent log file shows that none of the 300 updates failed.
    EXPECT_FALSE(QFile::exists(GetLogFileName()));
}

} // namespace
