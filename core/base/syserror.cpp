#include "core/base/syserror.h"

#include "core/base/texts.h"

#include <cerrno>
#include <cstring>

namespace {

struct KnownError
{
    int Code;
    const char* Key;
    const char16_t* Text; // the default, shown when no language is set
    const char* CText;    // the C library's text in the C locale
};

constexpr KnownError Known[] = {
    {EADDRINUSE, "syserr_address_in_use", u"地址已被占用", "Address already in use"},
    {EACCES, "syserr_permission_denied", u"权限不足", "Permission denied"},
    {ENOENT, "syserr_no_such_file", u"文件或目录不存在", "No such file or directory"},
    {ENOSPC, "syserr_no_space", u"磁盘空间不足", "No space left on device"},
    {EROFS, "syserr_read_only", u"文件系统为只读", "Read-only file system"},
    {EIO, "syserr_io_error", u"输入/输出错误", "Input/output error"},
    {ECONNREFUSED, "syserr_connection_refused", u"连接被拒绝", "Connection refused"},
    {EHOSTUNREACH, "syserr_host_unreachable", u"无法到达主机", "No route to host"},
    {ETIMEDOUT, "syserr_timed_out", u"连接超时", "Connection timed out"},
};

QString OwnText(int code)
{
    // strerror_r's GNU form gives a text that may not be the buffer.
    char buffer[256] = {};
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

} // namespace

QString SystemErrorText(int code)
{
    for (const KnownError& e : Known)
        if (e.Code == code)
            return GetUserMessage(QLatin1String(e.Key), QString::fromUtf16(e.Text));
    return OwnText(code);
}

QString SystemErrorText(const QString& systemText)
{
    const QString text = systemText.trimmed();
    for (const KnownError& e : Known)
        // Qt gives some of them in English whatever the locale.
        if (text.compare(OwnText(e.Code), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String(e.CText), Qt::CaseInsensitive) == 0)
            return SystemErrorText(e.Code);
    return systemText;
}
