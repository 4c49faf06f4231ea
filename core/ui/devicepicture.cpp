#include "core/ui/devicepicture.h"

#include "core/base/heldfile.h"
#include "core/base/stationpath.h"

#include <QFileInfo>

#include <csetjmp>
#include <cstdio>
#include <memory>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <jpeglib.h>
#include <pcre2.h>

namespace {

// One product-line rule: a pattern and the pieces of the padded text
// (1-based position and length) or fixed texts the name is built from.
struct TPiece
{
    const char* Fixed; // nullptr: take Length characters from Position
    int Position;
    int Length;
};
struct TPictureRule
{
    const char* Pattern;
    std::initializer_list<TPiece> Pieces;
};

const TPictureRule Rules[] = {
    {"^VZ\\d{4}", {{"VZ", 0, 0}, {nullptr, 3, 2}, {"00", 0, 0}, {nullptr, 7, 1}}},
    {"^VTM\\d{4}", {{"VTM", 0, 0}, {nullptr, 4, 2}, {"00", 0, 0}}},
    {"^KWJ\\d{4}", {{"KWJ", 0, 0}, {nullptr, 4, 1}, {"000", 0, 0}}},
    {"^XQP\\d{4}", {{"KWJ", 0, 0}, {nullptr, 4, 1}, {"000", 0, 0}}},
    {"^ZW\\d{4}", {{"ZW", 0, 0}, {nullptr, 3, 2}, {"00", 0, 0}, {nullptr, 7, 1}}},
    {"^ONT-\\d{4}", {{"ONT-", 0, 0}, {nullptr, 5, 2}, {"00", 0, 0}, {nullptr, 9, 2}}},
};

bool Matches(const char* pattern, const QByteArray& subject)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF,
                      &error, &offset, nullptr),
        &pcre2_code_free);
    if (!code)
        return false;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
    return pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.constData()),
                       PCRE2_SIZE(subject.size()), 0, 0, match.get(), nullptr) >= 0;
}

// libjpeg reports fatal errors through a callback that must not return.
struct TJpegError
{
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

} // namespace

QString MakePictureName(const QString& text)
{
    const QString padded = text.toUpper().trimmed() + QStringLiteral("   ");
    const QByteArray subject = padded.toUtf8();
    for (const TPictureRule& rule : Rules) {
        if (!Matches(rule.Pattern, subject))
            continue;
        QString name;
        for (const TPiece& piece : rule.Pieces)
            name += piece.Fixed ? QString::fromLatin1(piece.Fixed)
                                : padded.mid(piece.Position - 1, piece.Length);
        return name.trimmed();
    }
    return padded.trimmed();
}

QImage LoadJpegFile(const QString& path)
{
    // Judged first: the picture's name may lead to a file the station holds.
    const heldfile::TFileRead read = heldfile::ReadWholeFile(path);
    const QByteArray& data = read.Bytes;
    if (data.isEmpty())
        return {};

    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegFail;
    error.Manager.emit_message = JpegQuiet;
    // Set before the jump point and only read after it, so a failed decode
    // can free what it had made (a longjmp runs no destructor).
    QImage* volatile out = nullptr;
    if (setjmp(error.Jump)) {
        delete out;
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out = new QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (out->isNull() || info.output_components != 3)
        JpegFail(reinterpret_cast<j_common_ptr>(&info));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage image = *out;
    delete out;
    return image;
}

QString DevicePictureFile(const QString& text)
{
    const QString name = MakePictureName(text);
    // A name never leads outside the picture folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return {};
    const QString path = StationFile(QStringLiteral("Resource/") + name + QStringLiteral(".jpg"));
    return QFileInfo(path).isFile() ? path : QString();
}
