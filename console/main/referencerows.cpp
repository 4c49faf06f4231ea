/*
 * Builds the start-up rewrite of reference rows and runs it in one transaction. The rewrite resets
 * deleted flags and English labels in the device-kind table and replaces the mibp and Mibnote rows
 * of kinds 15 and 16. ReferenceRowStatements makes the ordered list of statements. AddMibp and
 * AddMibnote turn a row table into a delete of the kind's rows followed by one insert per row.
 * RewriteReferenceRows runs the list and commits, and gives false if the transaction does not
 * start, the commit fails or an exception is thrown.
 */
#include "console/main/referencerows.h"

#include "core/base/texts.h"
#include "core/db/dbexec.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"

namespace {

// Prefix put in front of every row's Oid, and of the parent OID in mibp, so the tables below hold
// only the part that follows it.
const QString E = QStringLiteral("1.3.6.1.4.1.39652.1.");

// One English label: its text is looked up under Key with GetUserMessage, with Default passed as
// the fallback.
struct TKindLabel
{
    int SortIndex;
    const char* Key;
    const char* Default;
};

// Row 15 takes its label from devtype_20.
const TKindLabel KindLabels[] = {
    {6, "devtype_6", "直接调制光发"}, {7, "devtype_7", "外调制光发"},
    {8, "devtype_8", "上行光收"},     {9, "devtype_9", "下行光收"},
    {10, "devtype_10", "光工作站"},   {11, "devtype_11", "光放大器"},
    {12, "devtype_12", "双向放大器"}, {15, "devtype_20", "光开关"},
    {16, "devtype_16", "射频开关"},
};

struct TMibRow
{
    int Id;
    const char* Oid; // below E
    const char* Name;
    const char* Label;
    const char* Parent; // mibp: parent OID; Mibnote: unit
    const char* Note;
    const char* Table;
};

const TMibRow OswMibp[] = {
    {422, "15.4.1.2", "oswInputA", "主输入光功率", "15.4.1", "单位为0.1dBm", "oswChannelTable"},
    {423, "15.4.1.3", "oswInputB", "辅输入光功率", "15.4.1", "单位为0.1dBm", "oswChannelTable"},
    {424, "15.4.1.4", "oswOutput1", "输出1光功率", "15.4.1", "单位为0.1dBm", "oswChannelTable"},
    {425, "15.4.1.5", "oswOutput2", "输出2光功率", "15.4.1", "单位为0.1dBm", "oswChannelTable"},
    {426, "15.7.1.2", "oswDCPowerVoltage", "直流电源电压", "15.7.1", "单位为0.1V",
     "oswDCPowerTable"},
};
// Repeats the ids of the Osw rows under kind 16 and adds row 421. Rows are replaced by SORT_INDEX,
// so the same ids under the two kinds stay separate.
const TMibRow RFswMibp[] = {
    {421, "16.4.1.1", "RFswUnitTemp", "机箱温度", "16.4.1", "单位为0.1摄氏度", "RFswChannelTable"},
    {422, "16.4.1.2", "RFswInputA", "主输入光功率", "16.4.1", "单位为0.1dBm", "RFswChannelTable"},
    {423, "16.4.1.3", "RFswInputB", "辅输入光功率", "16.4.1", "单位为0.1dBm", "RFswChannelTable"},
    {424, "16.4.1.4", "RFswOutput1", "输出1光功率", "16.4.1", "单位为0.1dBm", "RFswChannelTable"},
    {425, "16.4.1.5", "RFswOutput2", "输出2光功率", "16.4.1", "单位为0.1dBm", "RFswChannelTable"},
    {426, "16.7.1.2", "RFswDCPowerVoltage", "直流电源电压", "16.7.1", "单位为0.1V",
     "RFswDCPowerTable"},
};
const TMibRow OswNotes[] = {
    {412, "15.4.1.2", "oswInputA", "主输入功率", "dBm", "单位为dBm", "oswChannelTable"},
    {413, "15.4.1.3", "oswInputB", "辅输入功率", "dBm", "单位为dBm", "oswChannelTable"},
    {414, "15.4.1.4", "oswOutput1", "输出1光功率", "dBm", "单位为dBm", "oswChannelTable"},
    {415, "15.4.1.5", "oswOutput2", "输出2光功率", "dBm", "单位为dBm", "oswChannelTable"},
    {416, "15.7.1.2", "oswDCPowerVoltage", "直流电源电压", "V", "单位为V", "oswDCPowerTable"},
};
const TMibRow RFswNotes[] = {
    {411, "16.4.1.1", "RFswUnitTemp", "机箱温度", "摄氏度", "单位为摄氏度", "RFswChannelTable"},
    {412, "16.4.1.2", "RFswInputA", "主输入功率", "dBm", "单位为dBm", "RFswChannelTable"},
    {413, "16.4.1.3", "RFswInputB", "辅输入功率", "dBm", "单位为dBm", "RFswChannelTable"},
    {414, "16.4.1.4", "RFswOutput1", "输出1光功率", "dBm", "单位为dBm", "RFswChannelTable"},
    {415, "16.4.1.5", "RFswOutput2", "输出2光功率", "dBm", "单位为dBm", "RFswChannelTable"},
    {416, "16.7.1.2", "RFswDCPowerVoltage", "直流电源电压", "V", "单位为V", "RFswDCPowerTable"},
};

// Decodes the literal as UTF-8, which the non-ASCII labels and notes need.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Deleting the kind's rows first means a second run leaves the same rows. SYNTAX, ACCESS, STATUS
// and similar columns are constants in the SQL, and the English label column gets the row's Name.
template <std::size_t N>
void AddMibp(std::vector<SqlStatement>& out, int kind, const TMibRow (&rows)[N])
{
    out.push_back({QStringLiteral("DELETE FROM mibp WHERE SORT_INDEX = ?"), {kind}});
    for (const TMibRow& r : rows)
        out.push_back({QStringLiteral("INSERT INTO mibp (ID, SORT_INDEX, OID, SYNTAX, ACCESS, "
                                      "STATUS, NAME, LALBEL, LALBELe, PARENTOID, SIMPLE, ALARM, "
                                      "PROPERTY, ANNOTATION, TABLENAME) "
                                      "VALUES (?, ?, ?, 2, 1, 1, ?, ?, ?, ?, 0, 1, 1, ?, ?)"),
                       {r.Id, kind, E + U(r.Oid), U(r.Name), U(r.Label), U(r.Name), E + U(r.Parent),
                        U(r.Note), U(r.Table)}});
}

// divisionvalue is fixed at 10 for every row, and basalunit takes the row's Parent field.
template <std::size_t N>
void AddMibnote(std::vector<SqlStatement>& out, int kind, const TMibRow (&rows)[N])
{
    out.push_back({QStringLiteral("DELETE FROM Mibnote WHERE SORT_INDEX = ?"), {kind}});
    for (const TMibRow& r : rows)
        out.push_back({QStringLiteral("INSERT INTO Mibnote (ID, SORT_INDEX, Oid, NAME, LALBEL, "
                                      "LALBELe, basalunit, divisionvalue, tablename, annotation) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, 10, ?, ?)"),
                       {r.Id, kind, E + U(r.Oid), U(r.Name), U(r.Label), U(r.Name), U(r.Parent),
                        U(r.Table), U(r.Note)}});
}

} // namespace

// Order matters. The first update marks kinds 1 to 10 deleted and the second restores 2, 3, 6, 8,
// 9 and 10. Of 1 to 10, only 1, 4, 5 and 7 end up deleted. The label updates, mibp rows and
// Mibnote rows follow.
std::vector<SqlStatement> ReferenceRowStatements()
{
    std::vector<SqlStatement> out;
    out.push_back(QStringLiteral("UPDATE DevType SET del = 1 WHERE id >= 1 AND id <= 10"));
    out.push_back(QStringLiteral("UPDATE DevType SET del = 0 WHERE id IN (2, 3, 6, 8, 9, 10)"));
    for (const TKindLabel& k : KindLabels)
        out.push_back({QStringLiteral("UPDATE DevType SET labele = ? WHERE sortindex = ?"),
                       {GetUserMessage(U(k.Key), U(k.Default)), k.SortIndex}});
    AddMibp(out, 15, OswMibp);
    AddMibnote(out, 15, OswNotes);
    AddMibp(out, 16, RFswMibp);
    AddMibnote(out, 16, RFswNotes);
    return out;
}

// Connects only if not connected yet, and gives false if the transaction is not active. Each
// statement runs on the connection's database. The result is the commit's result, and any
// std::exception from the connect, a statement or the commit gives false.
bool RewriteReferenceRows(TDbConnection& connection)
{
    try {
        if (!connection.Connected())
            connection.Connect();
        DbTransaction transaction(connection);
        if (!transaction.Active())
            return false;
        const QSqlDatabase db = connection.Database();
        for (const SqlStatement& st : ReferenceRowStatements())
            ExecStatement(db, st);
        return transaction.Commit();
    } catch (const std::exception&) {
        // The rows stay as they were; start-up goes on.
        return false;
    }
}
