/*
 * Gathers the current alarm texts and checks the modem's signal. CurrentAlarmLines runs one union
 * query over three kinds of alarm, collects every row and sorts the rows by parsed time. It then
 * makes two passes: rows with an object id become comma-joined Chinese and English lines, and rows
 * without one become device sentences. SignalQuality parses a modem's reply, and SignalBarColours
 * maps the number to five bar colours. TSignalCheck runs one probe at a time on a jthread. Busy
 * guards against overlapping starts, the stop token cancels the port read, and the result is
 * posted to the user-interface thread only while the receiver still exists.
 */
#include "console/main/alarmlist.h"

#include "core/alarm/alarmunit.h"
#include "core/base/convert.h"
#include "core/base/logfile.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/ui/uithread.h"
#include "platform/serialport.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>

namespace {

// One row of CurrentAlarmSql in both languages. When is the parsed time used for sorting; Time is
// the text shown.
struct TCurrentRow
{
    QString Oid;
    QString Name;
    QString ModuleCn, ModuleEn;
    QString StateCn, StateEn;
    QString ObjectCn, ObjectEn;
    QString Unit;
    QString Value;
    QString Time;
    QDateTime When;
};

// The three kinds of current alarm, each matched to its live device by
// station id and address: module alarms, device alarms (module index 0)
// and connection alarms (module index -1, no object).
const char* const CurrentAlarmSql =
    "select c.currentAlarmOID as oid, d.name as dname, m.mdname as mcn, m.mdnamee as men, "
    "a.lalbel as scn, a.lalbele as sen, n.LALBEL as ocn, n.LALBELe as oen, n.basalunit as unit, "
    "c.currentAlarmValue as val, c.happentime as happen "
    "from currentAlarmTb c join Devicestation d on d.id = c.StationID and d.ip = c.ip "
    "join AlarmValueTb a on a.id = c.currentAlarmType "
    "join Mibnote n on n.Oid = c.currentAlarmOID and n.SORT_INDEX = d.SORT_INDEX "
    "join moduleinfo m on m.StationID = c.StationID and m.mdINDEX = c.mdindex "
    "and m.tablename = n.tablename "
    "where c.currentAlarmType <> 1 and d.del = 0 and c.mdindex > 0 "
    "union all "
    "select c.currentAlarmOID, d.name, '', '', a.lalbel, a.lalbele, n.LALBEL, n.LALBELe, "
    "n.basalunit, c.currentAlarmValue, c.happentime "
    "from currentAlarmTb c join Devicestation d on d.id = c.StationID and d.ip = c.ip "
    "join AlarmValueTb a on a.id = c.currentAlarmType "
    "join Mibnote n on n.Oid = c.currentAlarmOID "
    "where c.currentAlarmType <> 1 and d.del = 0 and c.mdindex = 0 "
    "union all "
    "select '', d.name, '', '', a.lalbel, a.lalbele, '', '', '', c.currentAlarmValue, "
    "c.happentime "
    "from currentAlarmTb c join Devicestation d on d.id = c.StationID and d.ip = c.ip "
    "join AlarmValueTb a on a.id = c.currentAlarmType "
    "where c.currentAlarmType <> 1 and d.del = 0 and c.mdindex = -1";

} // namespace

bool CurrentAlarmLines(QList<TAlarmText>& lines)
{
    lines.clear();
    DataSet rows;
    if (!ReopenDataSet(rows, SqlStatement(QString::fromLatin1(CurrentAlarmSql)), false))
        return false;
    QList<TCurrentRow> all;
    // Every row is collected before sorting, so both output passes below follow the same time
    // order.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCurrentRow r;
        // The connection-alarm branch selects an empty oid. After trimming, an empty Oid marks a
        // row for the second pass.
        r.Oid = rows.Text("oid").trimmed();
        r.Name = rows.Text("dname");
        r.ModuleCn = rows.Text("mcn");
        r.ModuleEn = rows.Text("men");
        r.StateCn = rows.Text("scn");
        r.StateEn = rows.Text("sen");
        r.ObjectCn = rows.Text("ocn");
        r.ObjectEn = rows.Text("oen");
        r.Unit = rows.Text("unit");
        r.Value = rows.Text("val");
        // Rows of the threads may carry a two-digit year: sort and show
        // them by their time, not by their text.
        r.When = ParseDbDateTime(rows.Value("happen"));
        r.Time = r.When.isValid() ? r.When.toString(DateTimeFormat) : rows.Text("happen");
        all.append(r);
    }
    // The sort is stable, so rows with equal times keep the query's order.
    std::stable_sort(all.begin(), all.end(),
                     [](const TCurrentRow& a, const TCurrentRow& b) { return a.When < b.When; });
    const QString comma = QStringLiteral(",");
    for (const TCurrentRow& r : all) {
        if (r.Oid.isEmpty())
            continue;
        lines.append(
            {QStringList{r.Name, r.ModuleCn, r.ObjectCn, r.StateCn, r.Value + r.Unit, r.Time}.join(
                 comma),
             QStringList{r.Name, r.ModuleEn, r.ObjectEn, r.StateEn, r.Value + ShownUnit(r.Unit),
                         r.Time}
                 .join(comma)});
    }
    for (const TCurrentRow& r : all) {
        if (!r.Oid.isEmpty())
            continue;
        // For example, device A in state S gives 设备'A'S and Device:'A'S.
        lines.append({QStringLiteral("设备'") + r.Name + QStringLiteral("'") + r.StateCn,
                      QStringLiteral("Device:'") + r.Name + QStringLiteral("'") + r.StateEn});
    }
    return true;
}

int SignalQuality(const QString& answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return 0;
    const int colon = text.indexOf(u':');
    const int comma = text.indexOf(u',');
    if (colon < 0 || comma < 0)
        return 0;
    // For example, "+CSQ: 18,99" has the colon at 4 and the comma at 8. mid(5, 3) gives " 18",
    // which trims to 18. "+CSQ:,99" leaves nothing, which gives 0.
    const QString number = text.mid(colon + 1, comma - colon - 1).trimmed();
    if (number.isEmpty())
        return 0;
    bool ok = false;
    const int q = number.toInt(&ok);
    // Text that is not a number, such as "+CSQ: x,1", gives -1.
    return ok ? q : -1;
}

std::array<QColor, 5> SignalBarColours(int q)
{
    const QColor w(255, 255, 255), r(255, 0, 0), y(255, 255, 0), g(0, 255, 0);
    // 26 and up gives five green bars; 22 to 25 four green; 18 to 21 three yellow; 14 to 17 two
    // yellow; 10 to 13 one red. Anything below 10, including 0 and -1, gives all white.
    if (q >= 26)
        return {g, g, g, g, g};
    if (q >= 22)
        return {g, g, g, g, w};
    if (q >= 18)
        return {y, y, y, w, w};
    if (q >= 14)
        return {y, y, w, w, w};
    if (q >= 10)
        return {r, w, w, w, w};
    return {w, w, w, w, w};
}

// An empty probe falls back to PortProbe, the serial-port version.
TSignalCheck::TSignalCheck(std::function<void()> releaseSmsPort, Probe probe)
    : Release(std::move(releaseSmsPort)), Ask(probe ? std::move(probe) : Probe(PortProbe))
{
}

TSignalCheck::~TSignalCheck()
{
    // request_stop fires the stop callback inside PortProbe, which cancels the pending port I/O so
    // the join does not wait out the read.
    if (Worker.joinable()) {
        Worker.request_stop();
        Worker.join();
    }
}

void TSignalCheck::Stop()
{
    if (Worker.joinable()) {
        Worker.request_stop();
        Worker.join();
    }
}

bool TSignalCheck::Start(const QString& port, int baud, QObject* receiver,
                         std::function<void(int)> done)
{
    // exchange sets Busy and returns its old value. A Start while a check runs returns false
    // without touching Worker.
    if (Busy.exchange(true))
        return false;
    // The worker clears Busy just before it ends, so this join waits at most for that last step
    // before the new thread replaces it.
    if (Worker.joinable())
        Worker.join(); // the previous check has ended
    // The QPointer becomes null when the receiver is destroyed, and that is checked on the
    // user-interface thread before done is called.
    QPointer<QObject> to(receiver);
    Worker = std::jthread([this, port, baud, to, done = std::move(done)](std::stop_token stop) {
        try {
            if (Release)
                Release();
            const int q = SignalQuality(Ask(port, baud, stop));
            // A stopped check posts nothing, so Stop or destruction never leads to a done call.
            if (!stop.stop_requested())
                ui::PostToUi([to, done, q] {
                    if (to)
                        done(q);
                });
        } catch (const std::exception& e) {
            WriteLog(QString::fromUtf8(e.what()), QStringLiteral("MainFrm.checkSignal"));
        }
        // Reached after success or a caught std::exception, which lets the next Start go ahead.
        Busy = false;
    });
    return true;
}

QString TSignalCheck::PortProbe(const QString& port, int baud, std::stop_token stop)
{
    TComPort com;
    com.SetPort(port);
    TBaudRate rate = br9600;
    // Scans every rate from br110 to br256000. A baud with no match leaves 9600; if several match,
    // the last one wins.
    for (int r = br110; r <= br256000; ++r)
        if (BaudRateValue(TBaudRate(r)) == baud)
            rate = TBaudRate(r);
    com.SetBaudRate(rate);
    com.Timeouts().SetReadInterval(0);
    com.Timeouts().SetReadTotalMultiplier(0);
    // With no interval and no per-byte multiplier, each read waits only this constant for data.
    com.Timeouts().SetReadTotalConstant(200); // the gap that ends an answer
    // Registered before Open. If a stop is already requested, the callback runs at once, in this
    // constructor.
    std::stop_callback cancel(stop, [&com] { com.CancelIo(); });
    com.Open();
    com.Purge();
    // A failed write throws EComPort, which the worker in Start catches and logs.
    if (!com.Write(QByteArrayLiteral("AT+CSQ\r")))
        throw EComPort(0, 0);
    QByteArray answer;
    QElapsedTimer limit;
    limit.start();
    QByteArray one;
    // Reads one byte at a time. The loop ends on stop, after 1,500 ms overall, when a read fails
    // or times out, or at a final result code.
    while (!stop.stop_requested() && limit.elapsed() < 1500 && com.Read(one, 1)) {
        answer += one;
        // The final result code (numeric "0"/"4", or OK/ERROR) ends it.
        if (answer.endsWith("\r") && answer.contains("CSQ") &&
            (answer.endsWith("\r0\r") || answer.endsWith("\n0\r") || answer.endsWith("OK\r")))
            break;
    }
    com.Close();
    // Latin-1 maps each byte to one character, so any reply bytes survive into the text.
    return QString::fromLatin1(answer);
}
