// The alarm lists' print sheet holds every label of the reference rows (the
// alarm states and contents, the units, read from db/), the widest address
// and its headings whole and at the sheet's size, in both languages.
#include "core/alarm/alarmunit.h"
#include "core/base/globals.h"
#include "notify/sheets/alarmsheets.h"
#include "notify/sheets/sheetprint.h"
#include "notify/sheets/sheetspool.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

// The reference rows' statements, db/reference.sql and db/data/*.sql.
QString ReferenceText()
{
    const QDir db(qEnvironmentVariable("HALVEX_SOURCE_DIR") + QStringLiteral("/db"));
    QStringList files{db.filePath(QStringLiteral("reference.sql"))};
    for (const QString& f : QDir(db.filePath(QStringLiteral("data")))
                                .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << db.filePath(QStringLiteral("data/") + f);
    QString all;
    for (const QString& path : files) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        all += QString::fromUtf8(file.readAll());
    }
    return all;
}

struct TLabels
{
    std::set<QString> States, Contents, Units;
};

// The quoted values of an INSERT's VALUES list (NULL as empty).
QStringList Values(const QString& line)
{
    QStringList out;
    static const QRegularExpression value(QStringLiteral("'((?:[^']|'')*)'|(NULL)|(-?[0-9.]+)"));
    const qsizetype at = line.indexOf(QStringLiteral("VALUES ("));
    for (auto m = value.globalMatch(line.mid(at + 8)); m.hasNext();) {
        const auto v = m.next();
        out << (v.hasCaptured(1) ? v.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))
                                 : v.captured(3));
    }
    return out;
}

TLabels ReferenceLabels(bool english)
{
    TLabels labels;
    const QString text = ReferenceText();
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(QStringLiteral("INSERT INTO AlarmValueTb"))) {
            const QStringList v = Values(line); // id, name, lalbel, lalbele
            labels.States.insert(v[english ? 3 : 2]);
        } else if (line.startsWith(QStringLiteral("INSERT INTO MibpropertyTb")) &&
                   line.contains(QStringLiteral("'currentAlarmState'"))) {
            const QStringList v = Values(line); // oid, name, numvalue, meaning, meaninge
            labels.States.insert(v[english ? 4 : 3]);
        } else if (line.startsWith(QStringLiteral("INSERT INTO Mibnote"))) {
            // ID, SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, ...
            const QStringList v = Values(line);
            labels.Contents.insert(v[english ? 5 : 4]);
            if (!v[6].isEmpty())
                labels.Units.insert(v[6]);
        }
    }
    // The history's text of a return to normal.
    labels.States.insert(english ? QStringLiteral("Resume") : QStringLiteral("恢复正常"));
    return labels;
}

class AlarmPrint : public ::testing::TestWithParam<bool>
{
protected:
    void TearDown() override { LanguageName = Saved; }
    QString Saved = LanguageName;
};

} // namespace

TEST_P(AlarmPrint, EveryReferenceLabelPrintsWholeAtTheSheetsSize)
{
    const bool english = GetParam();
    LanguageName = english ? QStringLiteral("english") : QString();
    const TLabels labels = ReferenceLabels(english);
    ASSERT_GE(labels.States.size(), 9u);
    ASSERT_GE(labels.Contents.size(), 50u);
    ASSERT_GE(labels.Units.size(), 5u);

    TExcelApp app;
    ASSERT_TRUE(StartExcel(app));
    PrepareAlarmPrintSheet(app, QStringLiteral("历史报警信息"));
    // Columns C, E, F and H of a row each; the rest as a list has them.
    const std::vector<QString> states(labels.States.begin(), labels.States.end());
    const std::vector<QString> contents(labels.Contents.begin(), labels.Contents.end());
    const std::vector<QString> units(labels.Units.begin(), labels.Units.end());
    auto spool = std::make_shared<TSheetRowSpool>();
    for (std::size_t i = 0; i < contents.size(); ++i)
        spool->Append(
            {QStringLiteral("一号机房"), QStringLiteral("HE01-OA-C01"),
             i % 2 ? QStringLiteral("255.255.255.255") : QStringLiteral("192.168.100.213"),
             QStringLiteral("Laser 1"), states[i % states.size()], contents[i],
             QStringLiteral("-12.5"), ShownUnit(units[i % units.size()]),
             QStringLiteral("2026-12-31 23:59:59")});
    spool->Finish();
    const TSheet& sheet = app.ActiveSheet();
    TSheetPrinter printer(sheet, spool);

    QImage image(QSize(794, 1123), QImage::Format_RGB32);
    const double fontScale = 72.0 / image.logicalDpiY();
    int cells = 0;
    printer.WatchCells([&](const TPrintedCell& c) {
        if (c.Row == 1)
            return; // the title's merged row
        ++cells;
        const double advance = QFontMetricsF(c.Font, c.Device).horizontalAdvance(c.Text);
        const double size =
            sheet.Style(c.Row, c.Column).FontSize * printer.Scale() * fontScale * c.PerPoint;
        EXPECT_LE(advance, c.Inner.width()) << TSheet::ColumnName(c.Column).toStdString() << c.Row
                                            << " \"" << c.Text.toStdString() << "\" is cut";
        EXPECT_NEAR(c.Font.pointSizeF(), size, 1e-6)
            << TSheet::ColumnName(c.Column).toStdString() << c.Row << " \"" << c.Text.toStdString()
            << "\" is drawn smaller";
    });
    for (int p = 0; p < printer.PageCount(); ++p) {
        QPainter painter(&image);
        painter.scale(96.0 / 72, 96.0 / 72);
        printer.DrawPage(painter, p, image.logicalDpiY());
    }
    EXPECT_GT(cells, int(contents.size()) * 9);
    // The page still holds a readable size.
    std::printf("print scale %.3f, text %.2f pt\n", printer.Scale(), 11 * printer.Scale());
}

INSTANTIATE_TEST_SUITE_P(Languages, AlarmPrint, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "English" : "Chinese"; });
