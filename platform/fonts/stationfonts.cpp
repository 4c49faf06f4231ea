#include "platform/fonts/stationfonts.h"

#include <QFont>
#include <QGuiApplication>

namespace {

// DejaVu first: its Latin letters are the ones the windows were laid out
// with, and it draws the signs WenQuanYi leaves blank ("℃") or lacks ("▾").
const QStringList Proportional = {QStringLiteral("DejaVu Sans"),
                                  QStringLiteral("WenQuanYi Micro Hei")};
const QStringList Fixed = {QStringLiteral("DejaVu Sans Mono"),
                           QStringLiteral("WenQuanYi Micro Hei Mono")};

struct Named
{
    const char16_t* Family;
    const QStringList* DrawnWith;
};

// Every family the programs and their language files name ("simsun" is
// SimSun: names match without case); the texts that keep the application
// font get the same families from it.
const Named NamedFamilies[] = {
    {u"宋体", &Proportional},  {u"SimSun", &Proportional}, {u"Tahoma", &Proportional},
    {u"Arial", &Proportional}, {u"Courier New", &Fixed},
};

} // namespace

void ChooseStationFonts()
{
    for (const Named& n : NamedFamilies)
        QFont::insertSubstitutions(QString::fromUtf16(n.Family), *n.DrawnWith);
    QFont font = QGuiApplication::font();
    font.setFamilies(Proportional);
    QGuiApplication::setFont(font);
}
