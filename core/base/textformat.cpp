// Format of the station's texts: %s and %S insert a text, %d a whole number,
// %u, %x, %e, %f, %g, %n, %m as usual, %% a percent sign; "%[index:][-][width][.prec]type".
// A placeholder without an argument of its type makes the whole text fail.
#include "core/base/texts.h"

#include <QLocale>

namespace {

// Only these integer types fill %d, %u, %x or a "*" count; a double or a numeric text fails the
// format instead of being converted.
bool IsInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloat(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool IsText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

// A byte array is read as UTF-8 and a single char as Latin-1; other text types go through
// QVariant::toString.
QString TextOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::Char)
        return QString(QChar::fromLatin1(v.value<char>()));
    return v.toString();
}

// Reads digits at pos; -1 when there are none.
int ReadNumber(const QString& f, qsizetype& pos)
{
    // The count starts at -1 so an absent number differs from 0; above 100000 it stops with -2,
    // which callers treat as a bad format.
    int n = -1;
    while (pos < f.size() && f.at(pos).isDigit()) {
        n = (n < 0 ? 0 : n) * 10 + f.at(pos).digitValue();
        if (n > 100000)
            return -2;
        ++pos;
    }
    return n;
}

} // namespace

// Walks format once, copying plain characters and replacing each placeholder; any failure returns
// false at once and leaves result untouched.
bool FormatText(const QString& format, const QVariantList& args, QString* result)
{
    QString out;
    qsizetype argIndex = 0;
    qsizetype pos = 0;
    const QLocale locale = QLocale::system();
    while (pos < format.size()) {
        const QChar c = format.at(pos++);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // A lone % at the end of the format fails.
        if (pos >= format.size())
            return false;
        if (format.at(pos) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++pos;
            continue;
        }
        // [index:]
        qsizetype save = pos;
        // Digits before ':' pick the argument, and later placeholders go on from there: "%1:s %s"
        // takes args[1], then args[2]. Without the colon, pos is rewound and the digits are read
        // as the width.
        int n = ReadNumber(format, pos);
        if (n >= 0 && pos < format.size() && format.at(pos) == QLatin1Char(':')) {
            argIndex = n;
            ++pos;
        } else {
            pos = save;
        }
        bool left = false;
        if (pos < format.size() && format.at(pos) == QLatin1Char('-')) {
            left = true;
            ++pos;
        }
        // A "*" takes the count from the next argument, which must be an integer and is used up
        // before the value: "%*d" with (5, 42) gives "   42".
        auto readCount = [&](int& value) {
            if (pos < format.size() && format.at(pos) == QLatin1Char('*')) {
                ++pos;
                if (argIndex >= args.size() || !IsInteger(args.at(argIndex)))
                    return false;
                value = args.at(argIndex++).toInt();
                return true;
            }
            value = ReadNumber(format, pos);
            return value != -2;
        };
        int width = -1;
        if (!readCount(width))
            return false;
        int precision = -1;
        if (pos < format.size() && format.at(pos) == QLatin1Char('.')) {
            ++pos;
            if (!readCount(precision))
                return false;
        }
        // Running out of format or arguments here fails, so every placeholder needs its own
        // argument.
        if (pos >= format.size() || argIndex >= args.size())
            return false;
        // The type letter is lower-cased, so %S or %D acts as %s or %d.
        const QChar type = format.at(pos++).toLower();
        const QVariant& arg = args.at(argIndex++);
        QString field;
        switch (type.unicode()) {
        case 's':
            if (!IsText(arg))
                return false;
            field = TextOf(arg);
            if (precision >= 0)
                field.truncate(precision);
            break;
        case 'd':
        case 'u':
        case 'x': {
            if (!IsInteger(arg))
                return false;
            // For %u and %x a negative value is taken as its 32-bit unsigned form: -1 gives
            // 4294967295 and FFFFFFFF.
            const qlonglong value = arg.toLongLong();
            // %d formats the magnitude and pads it with zeros to the precision before the sign
            // goes in front: %.3d of -7 gives "-007".
            if (type == QLatin1Char('d'))
                field = QString::number(value < 0 ? -value : value);
            else if (type == QLatin1Char('u'))
                field = QString::number(value < 0 ? qulonglong(quint32(value)) : qulonglong(value));
            else
                field =
                    QString::number(value < 0 ? qulonglong(quint32(value)) : qulonglong(value), 16)
                        .toUpper();
            if (precision > field.size())
                field = QString(precision - field.size(), QLatin1Char('0')) + field;
            if (type == QLatin1Char('d') && value < 0)
                field.prepend(QLatin1Char('-'));
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!IsFloat(arg))
                return false;
            const double value = arg.toDouble();
            // The system locale gives the decimal point; %n and %m keep its group separators,
            // while %e, %f and %g drop them.
            QLocale l = locale;
            if (type == QLatin1Char('n') || type == QLatin1Char('m'))
                l.setNumberOptions(QLocale::DefaultNumberOptions);
            else
                l.setNumberOptions(QLocale::OmitGroupSeparator);
            // Without a precision, %e shows 14 decimals, %g 15 significant digits and %f, %n, %m
            // two decimals. %e's precision counts the digit before the point, so %.3e shows two
            // after it.
            if (type == QLatin1Char('e'))
                field = l.toString(value, 'E', precision < 0 ? 14 : qMax(0, precision - 1));
            else if (type == QLatin1Char('g'))
                field = l.toString(value, 'g', precision < 0 ? 15 : qMax(1, precision));
            else
                field = l.toString(value, 'f', precision < 0 ? 2 : precision);
            break;
        }
        default:
            return false;
        }
        // The width pads with blanks on the left, or on the right after '-', and never cuts a
        // longer field.
        if (width > field.size()) {
            const QString pad(width - field.size(), QLatin1Char(' '));
            field = left ? field + pad : pad + field;
        }
        out += field;
    }
    *result = out;
    return true;
}
