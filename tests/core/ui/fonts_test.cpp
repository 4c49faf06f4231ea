// The fonts the set-up installs (the fonts-* packages of scripts/deps.sh)
// draw every character of the station's texts: each character has a glyph
// with an outline in one of their files. A font may map a character to an
// empty glyph, which draws blank under an X server as offscreen (both go
// through fontconfig): WenQuanYi Micro Hei does so for "℃".
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString Source()
{
    return qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/";
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList FontPackages()
{
    QStringList packages;
    const QRegularExpression name(QStringLiteral(R"((?<![\w-])fonts-[a-z0-9-]+)"));
    for (auto it = name.globalMatch(ReadText(Source() + "scripts/deps.sh")); it.hasNext();)
        packages << it.next().captured();
    packages.removeDuplicates();
    return packages;
}

QStringList FontFiles(const QString& package)
{
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg"), {QStringLiteral("-L"), package});
    if (!dpkg.waitForFinished(10000) || dpkg.exitCode() != 0)
        return {};
    QStringList files;
    for (const QString& line : QString::fromUtf8(dpkg.readAllStandardOutput()).split(u'\n'))
        if (line.endsWith(QLatin1String(".ttf")) || line.endsWith(QLatin1String(".ttc")) ||
            line.endsWith(QLatin1String(".otf")))
            files << line;
    return files;
}

// The characters of the language files and of the sources' string literals.
QSet<char32_t> TextCharacters()
{
    QString all;
    for (const QString& file :
         {QStringLiteral("language/standard.ini"), QStringLiteral("language/english.lng")})
        all += ReadText(Source() + file);
    const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    for (const char* folder : {"core", "console", "panels", "notify", "oidsmith", "platform"}) {
        QDirIterator it(Source() + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            for (auto m = literal.globalMatch(ReadText(it.next())); m.hasNext();)
                all += m.next().captured(1);
    }
    QSet<char32_t> chars;
    for (char32_t c : all.toUcs4())
        if (c >= 0x20 && c != 0x7f && c != 0xfeff)
            chars.insert(c);
    return chars;
}

bool Draws(const QRawFont& font, char32_t c)
{
    const QString text = QString::fromUcs4(&c, 1);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return false;
    return QChar::isSpace(c) || !font.pathForGlyph(glyphs.first()).isEmpty();
}

TEST(SetupFonts, DrawEveryCharacterOfTheTexts)
{
    const QStringList packages = FontPackages();
    ASSERT_FALSE(packages.isEmpty()) << "no font package in scripts/deps.sh";
    std::vector<QRawFont> fonts;
    for (const QString& package : packages) {
        const QStringList files = FontFiles(package);
        EXPECT_FALSE(files.isEmpty()) << package.toStdString() << " is not installed";
        for (const QString& file : files)
            if (QRawFont font(file, 16); font.isValid())
                fonts.push_back(font);
    }
    const QSet<char32_t> chars = TextCharacters();
    ASSERT_GT(chars.size(), 300);
    QString blank;
    for (char32_t c : chars)
        if (std::none_of(fonts.begin(), fonts.end(),
                         [c](const QRawFont& f) { return Draws(f, c); }))
            blank += QString::fromUcs4(&c, 1);
    EXPECT_TRUE(blank.isEmpty()) << "drawn blank: " << blank.toStdString();
}

} // namespace
