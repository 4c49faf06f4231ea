/*
 * Builds a one-page HTML overview of the library in two passes over its entries. The first pass
 * writes a list of group links under a heading for each agent; the second writes a table with an
 * anchored heading for each group and each entry's name and description. A heading starts only
 * where the agent or group differs from the previous entry's, so one that comes back after another
 * gets a second heading. The page is encoded as Latin-1 and saved through SaveGuarded.
 */
#include "oidsmith/ui/htmloverview.h"

#include "oidsmith/oidfile.h"
#include "oidsmith/ui/entryfields.h"
#include "oidsmith/ui/guardedsave.h"

namespace {
struct tparts
{
    QString Agent, Group, Name, Marker;
};

// The group is cut at its first '#' and then at its first ':', so "Disk#2:x" gives "Disk". The
// parts are escaped before they are compared, so they are compared as they will appear on the
// page.
tparts PartsOf(const Toiddata& entry)
{
    const auto p = SplitEntryPath(QString::fromStdString(entry.name));
    QString group = p[1];
    group = group.left(group.indexOf(QLatin1Char('#')) < 0 ? group.size()
                                                           : group.indexOf(QLatin1Char('#')));
    group = group.left(group.indexOf(QLatin1Char(':')) < 0 ? group.size()
                                                           : group.indexOf(QLatin1Char(':')));
    // Module texts may hold "<" or "&"; the page shows them as written.
    return {p[0].toHtmlEscaped(), group.toHtmlEscaped(), p[2].toHtmlEscaped(),
            entry.kind == mkTable ? QStringLiteral(" (Table)") : QString()};
}
} // namespace

bool WriteHtmlOverview(const toidfile& library, const QString& fileName, QString* error)
{
    const QString crlf = QStringLiteral("\r\n");
    QString html = QStringLiteral("<html><body>") + crlf;
    QString agent, group;
    for (int i = 0; i < library.Count(); ++i) {
        const tparts p = PartsOf(*library.Items(i));
        // The intro paragraph's number is the whole library's entry count, not this agent's count.
        if (p.Agent != agent)
            html += QStringLiteral("<h1>%1</h1>").arg(p.Agent) + crlf + crlf +
                    QStringLiteral("<p><a href=\"/wexmoor\">%1</a> supports monitoring of %2 "
                                   "performance counters. Entries marked \"(Table)\" give a "
                                   "value per item.</p><p>Install the agent to monitor it with "
                                   "<a href=\"/tralvo\">Tralvo</a> or <a "
                                   "href=\"/pinlark\">Pinlark</a>.</p><ul>")
                        .arg(p.Agent)
                        .arg(library.Count());
        if (p.Group != group)
            html += QStringLiteral("<li>Group: <a href=\"#%1\">\"%1\"</a></li>").arg(p.Group);
        agent = p.Agent;
        group = p.Group;
    }
    html += QStringLiteral("</ul>") + crlf + QStringLiteral("<TABLE class=orderForm>") + crlf;
    // Cleared so that the second pass gives the first entry's group its heading; the second pass
    // does not track the agent.
    group.clear();
    for (int i = 0; i < library.Count(); ++i) {
        const Toiddata& entry = *library.Items(i);
        const tparts p = PartsOf(entry);
        if (p.Group != group)
            html += QStringLiteral("<tr><td colspan=1><a name=\"%1\"></a><h2>Group: "
                                   "\"%1\"</h2></td></tr>")
                        .arg(p.Group);
        html +=
            QStringLiteral("<TR class=bg0><td><b>%1%2</b></td></tr><TR class=bg1><td>%3</td></tr>")
                .arg(p.Name, p.Marker, QString::fromStdString(entry.description).toHtmlEscaped()) +
            crlf;
        group = p.Group;
    }
    html += QStringLiteral("</table>") + crlf + crlf + QStringLiteral("</body></html>");

    // toLatin1 writes '?' for any character that Latin-1 cannot hold.
    return SaveGuarded(fileName, html.toLatin1(), error);
}
