/*
 * Loads analog and discrete alarm thresholds for a station and paints readings with them. The
 * queries join analogPropertyTb or discretePropertyTb to mibnote where the parameter OID equals
 * mibnote.oid followed by the row instance ".n". An error while opening a query is logged and
 * returned as Ok false with the error text and no rows, rather than thrown. Lookups by name or OID
 * are case-insensitive and return the first match. The painting helpers turn a row and a raw
 * reading into scaled text and an alarm colour on a QLineEdit.
 */
#include "panels/common/thresholds.h"

#include "core/base/logfile.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "panels/common/panelvalues.h"

#include <QLineEdit>
#include <QPalette>

#include <exception>

namespace panels {

namespace {

void Fail(TThresholdSet& set, const QString& message)
{
    WriteLog(message, QStringLiteral("OpenDataSet"));
    set.Ok = false;
    set.Error = message;
    // Rows are cleared because DeviceRowsByOid calls Fail after its rows are loaded; a failed set
    // never carries half-filled rows.
    set.Rows.clear();
}

TThresholdSet Load(const SqlStatement& statement, bool withNames)
{
    TThresholdSet set;
    DataSet ds;
    try {
        OpenDataSet(ds, statement, true);
    } catch (const std::exception& e) {
        Fail(set, QString::fromUtf8(e.what()));
        return set;
    }
    for (; !ds.Eof(); ds.Next()) {
        TThresholdRow row;
        // Without names, Name stays empty and Divisor stays 0. The query without mibnote has
        // neither column; DeviceRowsByOid fills Divisor afterwards.
        if (withNames) {
            row.Name = ds.Text(QStringLiteral("name"));
            row.Divisor = ds.Int(QStringLiteral("divisionvalue"), 0);
        }
        row.Oid = ds.Text(QStringLiteral("analogParameterOID"));
        row.Hihi = ds.Text(QStringLiteral("analogAlarmHIHI"));
        row.Hi = ds.Text(QStringLiteral("analogAlarmHI"));
        row.Lo = ds.Text(QStringLiteral("analogAlarmLO"));
        row.Lolo = ds.Text(QStringLiteral("analogAlarmLOLO"));
        set.Rows << row;
    }
    return set;
}

QString JoinedOid()
{
    // Builds the dialect's concatenation of mibnote.oid and a bound text, so row 3 binds ".3" and
    // matches a parameter OID of the note's OID plus ".3".
    return SqlDialect::JoinTexts({QStringLiteral("mibnote.oid"), QStringLiteral("?")});
}

QString OidWithoutInstance(const QString& oid)
{
    if (oid.endsWith(QLatin1String(".0")))
        return oid.left(oid.size() - 2);
    return oid.left(oid.lastIndexOf(u'.'));
}

} // namespace

const TThresholdRow* TThresholdSet::ByName(const QString& name) const
{
    for (const TThresholdRow& row : Rows)
        if (row.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

const TThresholdRow* TThresholdSet::ByOid(const QString& oid) const
{
    for (const TThresholdRow& row : Rows)
        if (row.Oid.compare(oid, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// Binds stationId, ".row" and table, and returns the rows in property id order.
TThresholdSet TableThresholds(int stationId, int row, const QString& table)
{
    return Load(
        SqlStatement(QStringLiteral("select analogPropertyTb.*,divisionvalue,name,tablename "
                                    "from analogPropertyTb,mibnote where "
                                    "analogPropertyTb.stationid=? and analogParameterOID=") +
                         JoinedOid() +
                         QStringLiteral(" and tablename=? order by analogPropertyTb.id"),
                     {stationId, QStringLiteral(".%1").arg(row), table}),
        true);
}

TThresholdSet DeviceLevelThresholds(int stationId, int row)
{
    // Uses the same join as TableThresholds, but ModuleId=-99 picks the device-level rows instead
    // of a module table.
    return Load(
        SqlStatement(QStringLiteral("select analogPropertyTb.*,divisionvalue,name,tablename "
                                    "from analogPropertyTb,mibnote where "
                                    "analogPropertyTb.stationid=? and analogParameterOID=") +
                         JoinedOid() +
                         QStringLiteral(" and ModuleId=-99 order by analogPropertyTb.id"),
                     {stationId, QStringLiteral(".%1").arg(row)}),
        true);
}

// Works in two steps. It first loads the device's own rows (moduleid at most 0) without a join. It
// then takes each row's divisor from the mibnote row whose Oid matches the row's OID without its
// instance. A row with no match keeps Divisor 0, so ShowScaled leaves its edit untouched.
TThresholdSet DeviceRowsByOid(int stationId)
{
    TThresholdSet set =
        Load(SqlStatement(QStringLiteral("select * from analogPropertyTb where stationid=? and "
                                         "moduleid<=0 order by id"),
                          {stationId}),
             false);
    // A failed or empty first query returns at once, without reading mibnote.
    if (!set.Ok || set.Empty())
        return set;
    DataSet notes;
    try {
        OpenDataSet(notes,
                    SqlStatement(QStringLiteral("select Oid,divisionvalue from mibnote where "
                                                "basalunit is not null")),
                    true);
    } catch (const std::exception& e) {
        Fail(set, QString::fromUtf8(e.what()));
        return set;
    }
    for (TThresholdRow& row : set.Rows) {
        const QString object = OidWithoutInstance(row.Oid);
        // For each threshold row, the notes are rewound with First and scanned until the first
        // case-insensitive match.
        for (notes.First(); !notes.Eof(); notes.Next()) {
            if (notes.Text(QStringLiteral("Oid")).compare(object, Qt::CaseInsensitive) == 0) {
                row.Divisor = notes.Int(QStringLiteral("divisionvalue"), 0);
                break;
            }
        }
    }
    return set;
}

void PaintColour(QLineEdit* edit, int alarmClass)
{
    QPalette p = edit->palette();
    // Only the Text colour of the edit's palette changes; every other role is kept.
    p.setColor(QPalette::Text, ClassColour(alarmClass));
    edit->setPalette(p);
}

QColor TextColour(const QLineEdit* edit)
{
    return edit->palette().color(QPalette::Text);
}

void PaintClass(QLineEdit* edit, const TThresholdRow& row, qint64 raw)
{
    PaintColour(edit, AlarmClass(row.Hihi, row.Hi, row.Lo, row.Lolo, raw));
}

bool ShowScaled(QLineEdit* edit, const TThresholdRow& row, qint64 raw)
{
    // With a divisor of 0 or below, the edit keeps its text and colour and false is returned.
    if (row.Divisor <= 0)
        return false;
    edit->setText(ScaledText(raw, row.Divisor));
    PaintClass(edit, row, raw);
    return true;
}

} // namespace panels

namespace panels {
bool ShowNamed(QLineEdit* edit, const TThresholdSet& rows, const QString& name,
               const std::optional<qint64>& raw)
{
    const TThresholdRow* row = rows.ByName(name);
    // Short-circuits: a missing row or a missing reading returns false without touching the edit.
    return row && raw && ShowScaled(edit, *row, *raw);
}
} // namespace panels

namespace panels {

const TDiscreteRow* TDiscreteSet::ByName(const QString& name) const
{
    for (const TDiscreteRow& row : Rows)
        if (row.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// Discrete thresholds carry only a name and an alarm value text, with no divisor. A failure is
// logged and reported the same way as in Fail, before any row is read.
TDiscreteSet DiscreteThresholds(int stationId, int row, const QString& table)
{
    TDiscreteSet set;
    DataSet ds;
    try {
        OpenDataSet(ds,
                    SqlStatement(QStringLiteral("select discretePropertyTb.*,name,tablename from "
                                                "discretePropertyTb,mibnote where "
                                                "discretePropertyTb.stationid=? and "
                                                "discreteParameterOID=") +
                                     JoinedOid() +
                                     QStringLiteral(" and tablename=? order by "
                                                    "discretePropertyTb.id"),
                                 {stationId, QStringLiteral(".%1").arg(row), table}),
                    true);
    } catch (const std::exception& e) {
        WriteLog(QString::fromUtf8(e.what()), QStringLiteral("OpenDataSet"));
        set.Ok = false;
        set.Error = QString::fromUtf8(e.what());
        return set;
    }
    for (; !ds.Eof(); ds.Next())
        set.Rows << TDiscreteRow{ds.Text(QStringLiteral("name")),
                                 ds.Text(QStringLiteral("discreteAlarmValue"))};
    return set;
}

} // namespace panels
