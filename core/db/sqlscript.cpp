/*
 * Splits a script in one pass over its characters, copying quoted literals whole, dropping
 * comments and semicolons, and trimming each statement before keeping it.
 */
#include "core/db/sqlscript.h"

QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements << s;
        current.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == u'-' && next == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            // The comment becomes a newline and the loop's ++i steps over the real one, so text on
            // either side never fuses.
            current += u'\n';
            continue;
        }
        if (c == u'/' && next == u'*') {
            i += 2;
            while (i + 1 < n && !(script[i] == u'*' && script[i + 1] == u'/'))
                ++i;
            ++i; // on the closing "/"
            current += u' ';
            continue;
        }
        // Quoted text, including ";" and comment marks, is copied unchanged: 'it''s' stays one
        // literal, and an unclosed quote takes the rest of the script.
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            current += c;
            ++i;
            while (i < n) {
                current += script[i];
                if (script[i] == close) {
                    // A doubled quote stands for itself inside the literal.
                    if (i + 1 < n && script[i + 1] == close) {
                        current += script[++i];
                        ++i;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == u';') {
            flush();
            continue;
        }
        current += c;
    }
    // A last statement without ";" is kept too.
    flush();
    return statements;
}
