/*
 * Builds the power-supply group and fills it. The constructor lays out a names row and a voltages
 * row with five columns, each column holding one pair. Show walks the supply lines by position: it
 * names and shows or hides each pair, writes a provisional voltage text in the chosen Before
 * style, then asks rowsOf for the pair's threshold rows. When a matching row with a divisor
 * exists, it rescales and colours the voltage.
 */
#include "panels/common/powerpairs.h"

#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

namespace panels {

TPowerPairs::TPowerPairs(QWidget* parent, const char* groupName)
{
    Box = Group(parent, groupName, QStringLiteral("电源"));
    QGridLayout* grid = GridOf(Box);
    grid->addWidget(Caption(Box, "lbPowerName", QStringLiteral("名称")), 0, 0);
    grid->addWidget(Caption(Box, "lbPowerVoltage", QStringLiteral("电压(V)")), 1, 0);
    static const char* const designed[Count] = {"+5V", "-5V", "+15V", "-15V", "+24V"};
    static const char* const labelNames[Count] = {"pn1", "pn2", "pn3", "pn4", "pn5"};
    static const char* const editNames[Count] = {"pv1", "pv2", "pv3", "pv4", "pv5"};
    for (int i = 0; i < Count; ++i) {
        QLabel* name = Unit(Box, labelNames[i], QString::fromLatin1(designed[i]));
        name->setAlignment(Qt::AlignCenter);
        QLineEdit* edit = ValueEdit(Box, editNames[i], 64);
        grid->addWidget(name, 0, i + 1);
        grid->addWidget(edit, 1, i + 1);
        // Only the first pair is visible until Show reveals the others.
        name->setVisible(i == 0);
        edit->setVisible(i == 0);
        Names[std::size_t(i)] = name;
        Edits[std::size_t(i)] = edit;
    }
    // The stretch on the column after the last pair keeps the pairs packed at the left.
    grid->setColumnStretch(Count + 1, 1);
}

void TPowerPairs::Show(const QStringList& lines, Before before, const QString& object,
                       const std::function<TThresholdSet(int)>& rowsOf)
{
    for (int i = 0; i < lines.size() && i < Count; ++i) {
        const QString& line = lines.at(i);
        // The first empty line stops the walk. Lines beyond Count are ignored, and pairs past the
        // last line read keep their previous state.
        if (line.isEmpty())
            break;
        const QStringList fields = line.split(u',');
        const std::optional<qint64> voltage = FieldNumber(LineField(fields, 0));
        // The name is everything from the third field on, with its commas restored: "120,5,Main,
        // aux" gives "Main, aux". A line with fewer than three fields gives an empty name, which
        // hides the pair.
        const QString name = fields.size() > 2 ? fields.mid(2).join(u',').trimmed() : QString();
        QLabel* label = Names[std::size_t(i)];
        QLineEdit* edit = Edits[std::size_t(i)];
        if (name.isEmpty()) {
            label->hide();
            edit->hide();
            continue;
        }
        label->setText(name);
        label->show();
        edit->show();
        // A missing reading stays empty rather than a computed "-0.1".
        if (!voltage) {
            edit->clear();
            continue;
        }
        // The provisional text for raw 123 is "12.3" in every mode except Raw ("123"). For raw
        // 120, Tenths gives "12", Raw "120" and TenthsOneDecimal "12.0".
        switch (before) {
        case Before::Tenths:
            edit->setText(ScaledText(*voltage, 10));
            break;
        case Before::Raw:
            edit->setText(QString::number(*voltage));
            break;
        case Before::TenthsOneDecimal:
            edit->setText(FixedText(*voltage, 10, 1));
            break;
        }
        // rowsOf is called once for each shown pair that has a reading, with a 1-based index. Only
        // a row named object with a positive divisor replaces the provisional text.
        const TThresholdSet rows = rowsOf(i + 1);
        const TThresholdRow* row = rows.ByName(object);
        if (!row || row->Divisor <= 0)
            continue;
        if (before == Before::TenthsOneDecimal) {
            // TenthsOneDecimal keeps one decimal with the row's divisor: raw 1234 with divisor 100
            // gives "12.3", where ShowScaled would write "12.34".
            edit->setText(FixedText(*voltage, row->Divisor, 1));
            PaintClass(edit, *row, *voltage);
        } else {
            ShowScaled(edit, *row, *voltage);
        }
    }
}

} // namespace panels
