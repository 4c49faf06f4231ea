/*
 * Small helpers for the import windows: line arithmetic for showing a parse error, and HTML
 * snippets for the progress window, with module and file names escaped.
 */
#include "oidsmith/ui/importtexts.h"

int LineOfPosition(const QString& text, qsizetype position)
{
    const qsizetype end = std::min(position - 1, text.size() - 1);
    int line = 1;
    for (qsizetype i = 0; i < end; ++i)
        if (text[i] == QLatin1Char('\n'))
            ++line;
    return line;
}

int FirstVisibleLine(int errorLine)
{
    return errorLine > 11 ? errorLine - 10 : 0;
}

QString SearchProgressHtml(const QString& module, const QString& file)
{
    QString html = QStringLiteral("<p align=\"center\">Searching for module: <b>") +
                   module.toHtmlEscaped() + QStringLiteral("</b>");
    if (!file.isEmpty())
        html += QStringLiteral("<br>in file: ") + file.toHtmlEscaped();
    return html + QStringLiteral("</p>");
}

QString AnalysingHtml()
{
    return QStringLiteral("<p align=\"center\" style=\"font-size:8pt\">One moment please, "
                          "loading and analysing file...</p>");
}

QString ProposedLogName(const QDateTime& now)
{
    return QStringLiteral("Oidsmith-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}
