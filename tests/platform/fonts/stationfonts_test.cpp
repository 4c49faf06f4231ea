#include "platform/fonts/stationfonts.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QSet>
#include <QStringList>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

// The families the glyphs of text are drawn from in font, sorted and in
// lower case (Qt keeps a substitute's name so).
std::string DrawnFrom(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families.insert(run.rawFont().familyName().toLower());
    QStringList sorted(families.begin(), families.end());
    sorted.sort();
    return sorted.join(QStringLiteral(", ")).toStdString();
}

} // namespace

// Latin letters, Chinese and the signs the windows show: each named family,
// and the application font, draws them from DejaVu and WenQuanYi alone,
// whatever else the machine holds.
TEST(StationFonts, EveryNamedFamilyDrawsFromTheInstalledFonts)
{
    ChooseStationFonts();
    const QString text = QStringLiteral("Main 主电源 25℃ ▾");
    const std::string proportional = "dejavu sans, wenquanyi micro hei";
    const std::string fixed = "dejavu sans mono, wenquanyi micro hei mono";
    const struct
    {
        const char* family;
        const std::string& drawnFrom;
    } cases[] = {
        {"宋体", proportional},   {"simsun", proportional}, {"SimSun", proportional},
        {"Tahoma", proportional}, {"Arial", proportional},  {"Courier New", fixed},
    };
    for (const auto& c : cases) {
        QFont font(QString::fromUtf8(c.family));
        font.setPixelSize(12);
        EXPECT_EQ(DrawnFrom(font, text), c.drawnFrom) << c.family;
        font.setBold(true);
        EXPECT_EQ(DrawnFrom(font, text), c.drawnFrom) << c.family << " bold";
    }
    EXPECT_EQ(DrawnFrom(QGuiApplication::font(), text), proportional) << "application font";
}
