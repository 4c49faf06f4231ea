/*
 * Runs SET jobs through SetOidValue one after another, and converts text into jobs or hexadecimal
 * digits into six octets. The line overloads parse every line with ParseAll before RunJobs sends
 * anything, so a refused line means no set is sent.
 */
#include "core/snmp/setjob.h"

#include "core/snmp/devicebase.h"

namespace {

// When asMac is set, each value is turned into six octets first; the first failed set ends the
// loop, so later jobs are not sent.
bool RunJobs(const TSetJobList& jobs, bool asMac)
{
    for (const TSetJob& job : jobs) {
        const QString value = asMac ? MacValueToOctets(job.Value) : job.Value;
        if (!SetOidValue(job.Oid, job.Community, job.Host, value, job.ValueType()))
            return false;
    }
    return true;
}

// Stops at the first refused line; jobs may then hold the earlier ones, which the callers drop.
bool ParseAll(const QStringList& lines, TSetJobList& jobs)
{
    for (const QString& line : lines) {
        const std::optional<TSetJob> job = ParseSetJobLine(line);
        if (!job)
            return false;
        jobs.append(*job);
    }
    return true;
}

// Gives -1 for anything that is not a hexadecimal digit.
int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<TSetJob> ParseSetJobLine(const QString& line)
{
    // Four commas give four fields and a rest: "h,c,o,v,t" is split at each comma, while
    // "h,c,o,v,t,x" is refused.
    if (line.count(u',') > 4)
        return std::nullopt;
    QString rest = line;
    QString fields[4];
    for (QString& field : fields) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0)
            break; // this field and the ones after it stay empty
        field = rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    // For example, with "a,b" the first field is "a", the other three are empty, and the rest is
    // "b".
    return TSetJob{fields[0], fields[1], fields[2], fields[3], rest};
}

QString MacValueToOctets(const QString& value)
{
    QString out;
    for (int i = 0; i < 6; ++i) {
        const int high = 2 * i < value.size() ? HexDigit(value.at(2 * i)) : -1;
        const int low = 2 * i + 1 < value.size() ? HexDigit(value.at(2 * i + 1)) : -1;
        // A pair is read as a hexadecimal number: a lone digit counts alone.
        int byte = 0;
        // For example, "0A1B" gives bytes 10 and 27, then four zeros; "ABC" gives 171, then 12
        // from the lone C at the end, then zeros. A pair with a non-hexadecimal digit gives 0.
        if (high >= 0 && low >= 0)
            byte = high * 16 + low;
        else if (high >= 0 && 2 * i + 1 >= value.size())
            byte = high;
        // Each byte becomes one character with a code from 0 to 255.
        out.append(QChar(byte));
    }
    return out;
}

bool RunSetJobList(const TSetJobList& jobs)
{
    return RunJobs(jobs, false);
}

bool RunSetJobListMac(const TSetJobList& jobs)
{
    return RunJobs(jobs, true);
}

bool RunSetJobList(const QStringList& lines)
{
    TSetJobList jobs;
    return ParseAll(lines, jobs) && RunJobs(jobs, false);
}

bool RunSetJobListMac(const QStringList& lines)
{
    TSetJobList jobs;
    return ParseAll(lines, jobs) && RunJobs(jobs, true);
}
