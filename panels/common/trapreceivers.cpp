/*
 * Keeps the device's two trap receiver rows in commonAgentTrapTable equal to the addresses read
 * from the device, writing only what differs. Store trims both texts and refuses them unless both
 * pass StorableTrapAddress. It then loads the stored pair once per object and updates row 1 and
 * row 2 separately, counting each statement in WriteCount. The cached pair is the store's only
 * knowledge of the table, so a failure drops it and forces a fresh read.
 */
#include "panels/common/trapreceivers.h"

#include "core/base/logfile.h"
#include "core/db/queries.h"

#include <exception>

namespace panels {

bool StorableTrapAddress(const QString& address)
{
    const qsizetype n = address.trimmed().size();
    return n >= 7 && n <= 15;
}

bool TTrapReceiverStore::Store(int stationId, const QString& first, const QString& second)
{
    const QString a = first.trimmed();
    const QString b = second.trimmed();
    if (!StorableTrapAddress(a) || !StorableTrapAddress(b))
        return false;
    try {
        // The table is read only on the first call or after a failure; later calls compare against
        // the pair this object last wrote.
        if (!Known) {
            DataSet ds;
            OpenDataSet(ds,
                        SqlStatement(QStringLiteral("select commonAgentTrapIndex,commonAgentTrapIP "
                                                    "from commonAgentTrapTable where stationid=?"),
                                     {stationId}),
                        true);
            for (; !ds.Eof(); ds.Next()) {
                const int index = ds.Int(QStringLiteral("commonAgentTrapIndex"), 0);
                // Rows with an index other than 1 or 2 are ignored.
                if (index == 1)
                    Stored1 = ds.Text(QStringLiteral("commonAgentTrapIP")).trimmed();
                else if (index == 2)
                    Stored2 = ds.Text(QStringLiteral("commonAgentTrapIP")).trimmed();
            }
            Known = true;
        }
        // Nothing runs when both rows already hold the new pair, so a steady poll costs no
        // statement.
        if (Stored1 == a && Stored2 == b)
            return true;
        const QString update = QStringLiteral("update commonAgentTrapTable set commonAgentTrapIP=? "
                                              "where commonAgentTrapIndex=? and stationid=?");
        TQuery q;
        // Each row is updated on its own, so a change of only the second address runs one
        // statement and WriteCount grows by one.
        if (Stored1 != a) {
            ++WriteCount;
            ExcuteQuery(q, SqlStatement(update, {a, 1, stationId}), true);
            Stored1 = a;
        }
        if (Stored2 != b) {
            ++WriteCount;
            ExcuteQuery(q, SqlStatement(update, {b, 2, stationId}), true);
            Stored2 = b;
        }
        return true;
    } catch (const std::exception& e) {
        Known = false; // read the rows again next time
        LogException(e, QStringLiteral("StoreTrapReceivers"));
        return false;
    }
}

} // namespace panels
