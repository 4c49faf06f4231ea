// A box's text wraps inside the box: a long path or other run without a blank
// gets break chances, other text stays as it is.
#include "core/base/prompter.h"
#include "tests/support/geometrycheck.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

const QChar Chance(0x200B);

QString Shown(QString text)
{
    return text.replace(Chance, u'|');
}

TEST(BoxText, BreakChancesGoWhereNoBlankIs)
{
    const struct
    {
        QString In, Out;
    } cases[] = {
        {"端口Com1上没有短信猫应答", "端口Com1上没有短信猫应答"},
        {"no box here.", "no box here."},
        {"/dev/ttyUSB0", "/|dev/|ttyUS|B0"},
        {"C:\\Halvex\\miblib", "C:\\|Halve|x\\|mibli|b"},
        {QString(12, u'a'), "aaaaa|aaaaa|aa"},
        {"ab cdefg", "ab cdefg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(WrappableText(c.In, 5)), c.Out) << c.In.toStdString();
    // A character outside the basic plane is never split.
    const QString wide = QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600");
    EXPECT_EQ(WrappableText(wide, 1).remove(Chance), wide);
    const QString broken = WrappableText(wide, 1);
    for (qsizetype i = 0; i + 1 < broken.size(); ++i)
        EXPECT_FALSE(broken[i].isHighSurrogate() && broken[i + 1] == Chance);
}

TEST(BoxText, ARefusalWithALongPathStaysInsideItsBox)
{
    const QString path = "/dev/" + QString(300, u'x').replace(20, 1, u'/');
    const QString refusal = QStringLiteral("串口%1无法打开，请检查设置。").arg(path);
    const auto faults = [](const QString& text) {
        QMessageBox box;
        box.setObjectName(QStringLiteral("box"));
        box.setIcon(QMessageBox::Warning);
        box.setText(text);
        box.show();
        return CheckGeometry(box, QStringLiteral("refusal"));
    };
    EXPECT_FALSE(faults(refusal).isEmpty()) << "the plain text should run off the box";
    EXPECT_EQ(faults(WrappableText(refusal)), QStringList());
}

} // namespace
