/*
 * Converts text to GSM default-alphabet septet codes and back using two lookup tables. One is a
 * 128-entry table indexed by code. The other is a short list of extension characters, which travel
 * as the escape code followed by their own code. Encoding searches both tables for each character,
 * while decoding indexes them directly.
 */
#include "notify/sms/gsmalphabet.h"

#include <array>

namespace {

// Code 27: in a septet stream it announces that the next code is to be read from the extension
// table.
constexpr int Escape = 0x1B;

// The default alphabet by code; the escape code's own place is a blank.
const std::array<char16_t, 128> DefaultTable = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u' ',      u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

struct Extension
{
    char Code;
    char16_t Char;
};
// Each entry pairs a code that follows the escape with its character. The codes are all distinct,
// so a decoded escape pair matches at most one entry.
const Extension ExtensionTable[] = {
    {0x0A, u'\f'}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2F, u'\\'},
    {0x3C, u'['},  {0x3D, u'~'}, {0x3E, u']'}, {0x40, u'|'}, {0x65, u'\u20AC'},
};

// The code of c in the default table, or -1.
int DefaultCode(QChar c)
{
    // A fast path only. The table also holds a blank at the escape slot, but the loop skips that
    // slot and would reach 0x20 anyway.
    if (c == u' ')
        return 0x20; // not the blank standing in for the escape
    // A linear search of up to 128 entries per character.
    for (int code = 0; code < 128; ++code)
        if (code != Escape && DefaultTable[size_t(code)] == c.unicode())
            return code;
    return -1;
}

int ExtensionCode(QChar c)
{
    for (const Extension& e : ExtensionTable)
        if (e.Char == c.unicode())
            return e.Code;
    return -1;
}

} // namespace

int GsmSeptetCount(QChar c)
{
    if (DefaultCode(c) >= 0)
        return 1;
    return ExtensionCode(c) >= 0 ? 2 : 0;
}

std::optional<QByteArray> ToGsmSeptets(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A default character takes one code. An extension character such as '{' takes the escape
        // and then its extension code. Any other character fails the whole conversion; it is not
        // just skipped.
        if (const int code = DefaultCode(c); code >= 0) {
            out.append(char(code));
        } else if (const int ext = ExtensionCode(c); ext >= 0) {
            out.append(char(Escape));
            out.append(char(ext));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

QString FromGsmSeptets(const QByteArray& septets)
{
    QString out;
    out.reserve(septets.size());
    for (qsizetype i = 0; i < septets.size(); ++i) {
        // Masking to seven bits keeps the index inside the 128-entry table whatever the high bit
        // holds.
        const int code = septets[i] & 0x7F;
        if (code != Escape) {
            out.append(QChar(DefaultTable[size_t(code)]));
            continue;
        }
        if (++i >= septets.size()) {
            out.append(u' ');
            break;
        }
        const int next = septets[i] & 0x7F;
        QChar c(DefaultTable[size_t(next)]);
        for (const Extension& e : ExtensionTable)
            if (e.Code == next)
                c = QChar(e.Char);
        out.append(c);
    }
    return out;
}
