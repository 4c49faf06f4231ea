// System and socket errors inside the station's messages: every error number
// in the interface language (a text by key, or one naming its number), and
// in English for the daily log whatever the interface language.
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/syserror.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace {

// Saves the interface language and points HALVEX_HOME at the source tree, with a trailing slash,
// so its language folder is the station's; TearDown restores the language but unsets HALVEX_HOME
// instead of restoring an earlier value.
class SystemErrors : public testing::Test
{
protected:
    void SetUp() override
    {
        Saved = LanguageName;
        qputenv("HALVEX_HOME", qgetenv("HALVEX_SOURCE_DIR") + "/");
    }
    void TearDown() override
    {
        LanguageName = Saved;
        qunsetenv("HALVEX_HOME");
    }
    QString Saved;
};

// One error number with its text key and the Chinese and English texts expected for it.
struct KnownCase
{
    int code;
    const char* key;
    QString chinese;
    QString english;
};

// Several numbers share one key and text: EMFILE and ENFILE, and also EMLINK and ELOOP.
const KnownCase Known[] = {
    {EADDRINUSE, "syserr_address_in_use", "地址已被占用", "Address already in use"},
    {EACCES, "syserr_permission_denied", "权限不足", "Permission denied"},
    {ENOENT, "syserr_no_such_file", "文件或目录不存在", "No such file or directory"},
    {ENOSPC, "syserr_no_space", "磁盘空间不足", "No space left on device"},
    {EROFS, "syserr_read_only", "文件系统为只读", "Read-only file system"},
    {EIO, "syserr_io_error", "输入/输出错误", "Input/output error"},
    {ECONNREFUSED, "syserr_connection_refused", "连接被拒绝", "Connection refused"},
    {EHOSTUNREACH, "syserr_host_unreachable", "无法到达主机", "Host unreachable"},
    {ETIMEDOUT, "syserr_timed_out", "连接超时", "Timed out"},
    {ENOTDIR, "syserr_not_a_directory", "不是目录", "Not a directory"},
    {EISDIR, "syserr_is_a_directory", "是一个目录", "Is a directory"},
    {EPERM, "syserr_not_permitted", "不允许的操作", "Operation not permitted"},
    {EEXIST, "syserr_file_exists", "文件已存在", "File exists"},
    {EMFILE, "syserr_too_many_open_files", "打开的文件过多", "Too many open files"},
    {ENFILE, "syserr_too_many_open_files", "打开的文件过多", "Too many open files"},
    {ENODEV, "syserr_no_such_device", "设备不存在", "No such device"},
    {EBUSY, "syserr_device_busy", "设备或资源忙", "Device or resource busy"},
    {EPIPE, "syserr_broken_pipe", "管道已断开", "Broken pipe"},
    {EADDRNOTAVAIL, "syserr_address_not_available", "地址不可用", "Address not available"},
    {ENETUNREACH, "syserr_network_unreachable", "网络不可达", "Network is unreachable"},
    {ECONNRESET, "syserr_connection_reset", "连接被对方重置", "Connection reset by peer"},
    {ENAMETOOLONG, "syserr_name_too_long", "文件名过长", "File name too long"},
    {EMLINK, "syserr_too_many_links", "链接过多", "Too many links"},
    {ELOOP, "syserr_too_many_links", "链接过多", "Too many links"},
    {EDQUOT, "syserr_disk_quota", "超出磁盘配额", "Disk quota exceeded"},
    {ENXIO, "syserr_no_such_device_or_address", "设备或地址不存在", "No such device or address"},
    {ENOTTY, "syserr_not_a_terminal", "不是终端设备", "Not a terminal device"},
};

bool HoldsLatinLetters(const QString& text)
{
    return text.contains(QRegularExpression("[A-Za-z]"));
}

// The ranges cover the CJK radicals through the unified ideographs, the compatibility ideographs,
// and the half- and full-width forms such as the full-width colon.
bool HoldsChinese(const QString& text)
{
    return text.contains(
        QRegularExpression("[\\x{2E80}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{FF00}-\\x{FFEF}]"));
}

// Every error number the system has, in each language: the texts by key
// where there is one, else the number named; the same whether the number or
// the system's text of it (as Qt passes it on) is given. The Chinese default
// in the code is the reference text of standard.ini.
TEST_F(SystemErrors, EveryErrorNumberIsInTheInterfaceLanguage)
{
    // Known is indexed by number; any number absent from the map takes the fallback text below.
    std::map<int, const KnownCase*> known;
    for (const KnownCase& c : Known)
        known[c.code] = &c;
    const struct
    {
        const char* language; // LanguageName
        bool chinese;
    } languages[] = {
        {"", true}, // the defaults in the code
        {"english", false},
    };
    for (const auto& l : languages) {
        LanguageName = l.language;
        // Every number from 1 to 133 is checked. A number not in Known is expected as "系统错误 N" in
        // Chinese or "system error N" in English.
        for (int code = 1; code <= 133; ++code) {
            SCOPED_TRACE(QStringLiteral("%1 in \"%2\"").arg(code).arg(l.language).toStdString());
            const QString text = SystemErrorText(code);
            const auto it = known.find(code);
            const QString expected = it != known.end()
                                         ? (l.chinese ? it->second->chinese : it->second->english)
                                         : (l.chinese ? QStringLiteral("系统错误 %1")
                                                      : QStringLiteral("system error %1"))
                                               .arg(code);
            EXPECT_EQ(text, expected);
            // A text in the wrong language would show here: Chinese texts may hold no Latin
            // letters, and English ones no Chinese characters.
            if (l.chinese)
                EXPECT_FALSE(HoldsLatinLetters(text)) << text.toStdString();
            else
                EXPECT_FALSE(HoldsChinese(text)) << text.toStdString();
            // The system's own text for the number must give the same localized text and map back
            // to the same number.
            const QString system = QString::fromLocal8Bit(std::strerror(code));
            EXPECT_EQ(SystemErrorText(system), text) << "the system's text of it";
            EXPECT_EQ(SystemErrorCode(system), code);
            // The daily log's English, whatever the interface's language.
            const QString logged = SystemErrorLogText(code);
            EXPECT_FALSE(logged.isEmpty());
            EXPECT_FALSE(HoldsChinese(logged)) << logged.toStdString();
            EXPECT_EQ(SystemErrorLogText(system), logged);
        }
    }
    // The reference texts are the defaults in the code.
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR");
    // The UserMessage section of standard.ini must hold the Chinese defaults for every key, and
    // syserr_other must hold the %d form that the Chinese fallback fills in.
    IniFile standard(source + "/language/standard.ini");
    for (const KnownCase& c : Known)
        EXPECT_EQ(standard.ReadString("UserMessage", c.key, ""), c.chinese) << c.key;
    EXPECT_EQ(standard.ReadString("UserMessage", "syserr_other", ""), "系统错误 %d");
}

TEST_F(SystemErrors, ATextThatIsNoSystemErrorStaysAsItIs)
{
    // Texts that are not system errors, including the empty string, pass through unchanged in both
    // languages, and their code is 0.
    for (const QString language : {"", "english"}) {
        LanguageName = language;
        for (const QString text : {"Unknown error", "", "the printer cannot be drawn on"}) {
            EXPECT_EQ(SystemErrorText(text), text);
            EXPECT_EQ(SystemErrorLogText(text), text);
            EXPECT_EQ(SystemErrorCode(text), 0);
        }
    }
}

// Qt's texts of failed file calls: the system's text, or one of Qt's own.
TEST_F(SystemErrors, QtsFileErrorTextsAreKnownToo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // The three opens fail in three ways: the parent folder is missing, a folder is opened for
    // reading, and a folder is opened for appending.
    QFile missing(dir.filePath("missing/file.txt"));
    QFile folderRead(dir.filePath("folder"));
    QFile folderWritten(dir.filePath("folder"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    ASSERT_FALSE(folderRead.open(QIODevice::ReadOnly));
    ASSERT_FALSE(folderWritten.open(QIODevice::WriteOnly | QIODevice::Append));
    const struct
    {
        QString system;
        QString chinese;
        QString english;
    } cases[] = {
        {missing.errorString(), "文件或目录不存在", "No such file or directory"},
        {folderRead.errorString(), "是一个目录", "Is a directory"},
        {folderWritten.errorString(), "是一个目录", "Is a directory"},
    };
    // Each of Qt's error strings is read in Chinese and then in English, so the language is set
    // again at the start of every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system.toStdString());
        LanguageName.clear();
        EXPECT_EQ(SystemErrorText(c.system), c.chinese);
        LanguageName = "english";
        EXPECT_EQ(SystemErrorText(c.system), c.english);
        // Whatever language the interface uses, the log text of a Qt error string has no Chinese
        // in it.
        EXPECT_FALSE(HoldsChinese(SystemErrorLogText(c.system)));
    }
}

} // namespace
