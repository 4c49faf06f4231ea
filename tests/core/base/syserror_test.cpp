// System and socket errors inside the station's messages: the errors it can
// meet in the interface language, any other in the system's own words.
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/syserror.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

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

TEST_F(SystemErrors, KnownErrorsAreUserTextsInBothLanguages)
{
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty());
    IniFile standard(source + "/language/standard.ini");
    const struct
    {
        int code;
        const char* key;
        QString chinese;
        QString english;
    } cases[] = {
        {EADDRINUSE, "syserr_address_in_use", "地址已被占用", "Address already in use"},
        {EACCES, "syserr_permission_denied", "权限不足", "Permission denied"},
        {ENOENT, "syserr_no_such_file", "文件或目录不存在", "No such file or directory"},
        {ENOSPC, "syserr_no_space", "磁盘空间不足", "No space left on device"},
        {EROFS, "syserr_read_only", "文件系统为只读", "Read-only file system"},
        {EIO, "syserr_io_error", "输入/输出错误", "Input/output error"},
        {ECONNREFUSED, "syserr_connection_refused", "连接被拒绝", "Connection refused"},
        {EHOSTUNREACH, "syserr_host_unreachable", "无法到达主机", "Host unreachable"},
        {ETIMEDOUT, "syserr_timed_out", "连接超时", "Timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString system = QString::fromLocal8Bit(std::strerror(c.code));
        LanguageName.clear();
        EXPECT_EQ(SystemErrorText(c.code), c.chinese);
        EXPECT_EQ(SystemErrorText(system), c.chinese) << "the system's text of it";
        EXPECT_EQ(standard.ReadString("UserMessage", c.key, ""), c.chinese)
            << "the reference text is the default";
        LanguageName = "english";
        EXPECT_EQ(SystemErrorText(c.code), c.english);
        EXPECT_EQ(SystemErrorText(system), c.english);
    }
}

TEST_F(SystemErrors, AnyOtherErrorKeepsTheSystemsText)
{
    for (const QString language : {"", "english"}) {
        LanguageName = language;
        EXPECT_EQ(SystemErrorText(EBADF), QString::fromLocal8Bit(std::strerror(EBADF)));
        EXPECT_EQ(SystemErrorText(QString("Unknown error")), "Unknown error");
        EXPECT_EQ(SystemErrorText(QString()), "");
    }
}

// Qt's text of a failed file call is the system's: a file that is not there.
TEST_F(SystemErrors, QtsFileErrorTextsAreKnownToo)
{
    QTemporaryDir dir;
    QFile missing(dir.filePath("missing/file.txt"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    LanguageName.clear();
    EXPECT_EQ(SystemErrorText(missing.errorString()), "文件或目录不存在");
}

} // namespace
