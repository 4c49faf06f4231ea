#include "core/base/syserror.h"

#include "core/base/texts.h"

#include <QCoreApplication>

#include <cerrno>
#include <clocale>
#include <cstring>

#include <locale.h>

namespace {

struct KnownError
{
    int Code;
    const char* Key;
    const char16_t* Text; // the default, shown when no language is set
};

constexpr KnownError Known[] = {
    {EADDRINUSE, "syserr_address_in_use", u"地址已被占用"},
    {EACCES, "syserr_permission_denied", u"权限不足"},
    {ENOENT, "syserr_no_such_file", u"文件或目录不存在"},
    {ENOSPC, "syserr_no_space", u"磁盘空间不足"},
    {EROFS, "syserr_read_only", u"文件系统为只读"},
    {EIO, "syserr_io_error", u"输入/输出错误"},
    {ECONNREFUSED, "syserr_connection_refused", u"连接被拒绝"},
    {EHOSTUNREACH, "syserr_host_unreachable", u"无法到达主机"},
    {ETIMEDOUT, "syserr_timed_out", u"连接超时"},
    {ENOTDIR, "syserr_not_a_directory", u"不是目录"},
    {EISDIR, "syserr_is_a_directory", u"是一个目录"},
    {EPERM, "syserr_not_permitted", u"不允许的操作"},
    {EEXIST, "syserr_file_exists", u"文件已存在"},
    {EMFILE, "syserr_too_many_open_files", u"打开的文件过多"},
    {ENFILE, "syserr_too_many_open_files", u"打开的文件过多"},
    {ENODEV, "syserr_no_such_device", u"设备不存在"},
    {EBUSY, "syserr_device_busy", u"设备或资源忙"},
    {EPIPE, "syserr_broken_pipe", u"管道已断开"},
    {EADDRNOTAVAIL, "syserr_address_not_available", u"地址不可用"},
    {ENETUNREACH, "syserr_network_unreachable", u"网络不可达"},
    {ECONNRESET, "syserr_connection_reset", u"连接被对方重置"},
    {ENAMETOOLONG, "syserr_name_too_long", u"文件名过长"},
    {EMLINK, "syserr_too_many_links", u"链接过多"},
    {ELOOP, "syserr_too_many_links", u"链接过多"},
    {EDQUOT, "syserr_disk_quota", u"超出磁盘配额"},
    {ENXIO, "syserr_no_such_device_or_address", u"设备或地址不存在"},
    {ENOTTY, "syserr_not_a_terminal", u"不是终端设备"},
};

// The system's error numbers run from 1 to this one (EHWPOISON).
constexpr int LastErrorNumber = 133;

// Texts Qt gives for a failed call in its own words, not the C library's.
struct QtText
{
    const char* Text; // as Qt's source spells it, translated by Qt's catalogue
    int Code;
};

constexpr QtText QtTexts[] = {
    {"file to open is a directory", EISDIR},
};

QString ProcessText(int code)
{
    // strerror_r's GNU form gives a text that may not be the buffer.
    char buffer[256] = {};
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

// The C library's texts in the C locale: English whatever the process
// locale and its installed message catalogues.
class EnglishTexts
{
public:
    EnglishTexts() : Locale(::newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {}
    ~EnglishTexts()
    {
        if (Locale != locale_t(nullptr))
            ::freelocale(Locale);
    }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

    QString Text(int code) const
    {
        if (Locale == locale_t(nullptr))
            return QStringLiteral("system error %1").arg(code);
        return QString::fromUtf8(::strerror_l(code, Locale));
    }

private:
    locale_t Locale;
};

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString SystemErrorText(int code)
{
    for (const KnownError& e : Known)
        if (e.Code == code)
            return GetUserMessage(QLatin1String(e.Key), QString::fromUtf16(e.Text));
    return GetUserMessage(QStringLiteral("syserr_other"), QStringLiteral("系统错误 %d"), {code});
}

QString SystemErrorLogText(int code)
{
    return EnglishTexts().Text(code);
}

int SystemErrorCode(const QString& systemText)
{
    const QString text = systemText.trimmed();
    if (text.isEmpty())
        return 0;
    // Qt gives some texts in English whatever the locale.
    const EnglishTexts english;
    for (int code = 1; code <= LastErrorNumber; ++code)
        if (SameText(text, ProcessText(code)) || SameText(text, english.Text(code)))
            return code;
    for (const QtText& t : QtTexts)
        if (SameText(text, QLatin1String(t.Text)) ||
            SameText(text, QCoreApplication::translate("QIODevice", t.Text)))
            return t.Code;
    return 0;
}

QString SystemErrorText(const QString& systemText)
{
    const int code = SystemErrorCode(systemText);
    return code != 0 ? SystemErrorText(code) : systemText;
}

QString SystemErrorLogText(const QString& systemText)
{
    const int code = SystemErrorCode(systemText);
    return code != 0 ? SystemErrorLogText(code) : systemText;
}
