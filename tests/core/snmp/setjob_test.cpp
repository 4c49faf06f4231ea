/*
 * Tests set jobs: parsing comma-separated job lines, reading the type field, turning MAC text into
 * six octets, and running lists against a fake agent that records every request it gets. The
 * fixture seeds three receiver rows and shortens the reply time-out so an unanswered set fails
 * quickly. Runners take either TSetJob records or text lines; in the case shown, one line that
 * cannot be parsed makes the whole list refused before any request is sent.
 */
#include "core/base/globals.h"
#include "core/snmp/setjob.h"
#include "tests/support/fakeagent.h"

#include <gtest/gtest.h>

namespace {

const QString ReceiverStatus = "1.3.6.1.4.1.39652.1.3.3.1.7.1.4.";
const QString ReceiverAddress = "1.3.6.1.4.1.39652.1.3.3.1.7.1.2.";

class SetJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 100 ms keeps the three attempts of the failing set in StopsAtFirstFailedSet short.
        qputenv("HALVEX_SNMP_TIMEOUT_MS", "100");
        LocalIP = "0.0.0.0";
        for (int row = 1; row <= 3; ++row) {
            Agent.SetValue(ReceiverStatus + QString::number(row), "1", 0x02);
            Agent.SetValue(ReceiverAddress + QString::number(row), "0.0.0.0", 0x40);
        }
    }
    void TearDown() override { qunsetenv("HALVEX_SNMP_TIMEOUT_MS"); }

    TSetJob Job(const QString& oid, const QString& value, const QString& type,
                const QString& community = "private")
    {
        // Every job targets the fixture's agent, with "private" as the default community.
        return TSetJob{oid, community, Agent.Target(), value, type};
    }

    TFakeAgent Agent;
};

} // namespace

TEST(SetJobLine, CutAtTheFirstFourCommas)
{
    struct Case
    {
        QString line;
        QStringList fields; // oid, community, host, value, type
    };
    // The last comma-separated piece always becomes the type and earlier pieces fill oid,
    // community and host from the front, so "1.3,c,h" has type "h" and an empty host; an empty
    // line still parses.
    const Case cases[] = {
        {"1.3.6.1.4.1.39652.1.3.3.1.7.1.4.2,comm,10.0.0.7,2,$02",
         {"1.3.6.1.4.1.39652.1.3.3.1.7.1.4.2", "comm", "10.0.0.7", "2", "$02"}},
        {"1.3,c,h,,4", {"1.3", "c", "h", "", "4"}},
        {"1.3,c,h", {"1.3", "c", "", "", "h"}},
        {"1.3", {"", "", "", "", "1.3"}},
        {"", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const std::optional<TSetJob> job = ParseSetJobLine(c.line);
        ASSERT_TRUE(job) << c.line.toStdString();
        EXPECT_EQ(QStringList({job->Oid, job->Community, job->Host, job->Value, job->Type}),
                  c.fields)
            << c.line.toStdString();
    }
    // A fifth comma means a field held one: which is the host is unknowable.
    EXPECT_FALSE(ParseSetJobLine("1.3,pub,10.0.0.9,10.0.0.7,5,$02"));
    // Line joins the five fields in that order with commas.
    EXPECT_EQ(TSetJob({"1.3", "c", "h", "v", "$04"}).Line(), "1.3,c,h,v,$04");
}

TEST(SetJobLine, ValueTypes)
{
    // With "$" the type is hex and without it decimal, so "$40" and "64" both give 0x40; blanks
    // are trimmed and anything unreadable gives -1.
    const std::pair<QString, int> cases[] = {
        {"$02", 2}, {"2", 2},  {"4", 4}, {"$04", 4}, {" $40 ", 0x40},
        {"64", 64}, {"x", -1}, {"", -1}, {"$", -1},  {"$zz", -1},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(TSetJob({"", "", "", "", text}).ValueType(), type) << text.toStdString();
}

TEST(SetJobLine, MacValueToOctets)
{
    // Hex digits are taken two at a time into six octets: "ABC" gives AB then the lone C as 0C, a
    // pair with a non-hex digit gives 00, missing octets are 00 and digits past twelve are
    // dropped.
    const std::pair<QString, QByteArray> cases[] = {
        {"0011AABBCCDD", QByteArray("\x00\x11\xAA\xBB\xCC\xDD", 6)},
        {"0011aabbccdd", QByteArray("\x00\x11\xAA\xBB\xCC\xDD", 6)},
        {"ABC", QByteArray("\xAB\x0C\x00\x00\x00\x00", 6)},
        {"zz11G1", QByteArray("\x00\x11\x00\x00\x00\x00", 6)},
        {"", QByteArray(6, 0)},
        {"0011AABBCCDDEE", QByteArray("\x00\x11\xAA\xBB\xCC\xDD", 6)},
    };
    for (const auto& [value, octets] : cases)
        EXPECT_EQ(MacValueToOctets(value).toLatin1().toHex(), octets.toHex())
            << value.toStdString();
}

TEST_F(SetJobTest, ReceiverRowColumnIsSetAsInteger)
{
    const TSetJobList jobs{Job(ReceiverStatus + "2", "2", "$02"),
                           Job(ReceiverAddress + "2", "192.168.1.9", "$40")};
    EXPECT_TRUE(RunSetJobList(jobs));
    // One request per job.
    ASSERT_EQ(Agent.RequestCount(), 2);
    const auto requests = Agent.Requests();
    const TSNMPMib* sent = requests[0].Message.VarbindAt(0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->Oid, ReceiverStatus + "2");
    EXPECT_EQ(sent->Value, "2");
    // "$02" goes out as value type 0x02.
    EXPECT_EQ(sent->ValueType, 0x02);
    EXPECT_EQ(Agent.ValueOf(ReceiverAddress + "2"), "192.168.1.9");
    EXPECT_EQ(requests[0].Message.Community, "private");
}

TEST_F(SetJobTest, UnreadableTypeIsSentAsFF)
{
    Agent.SetValue("1.3.6.1.4.1.39652.9.0", "", 0x04);
    EXPECT_TRUE(RunSetJobList(TSetJobList{Job("1.3.6.1.4.1.39652.9.0", "v", "octets")}));
    // "octets" parses to type -1, which is sent as tag 0xFF.
    EXPECT_EQ(Agent.Requests()[0].Message.VarbindAt(0)->ValueType, 0xFF);
}

TEST_F(SetJobTest, MacRunnerSendsSixOctets)
{
    Agent.SetValue("1.3.6.1.4.1.39652.1.3.5.1.2.1", "", 0x04);
    EXPECT_TRUE(
        RunSetJobListMac(TSetJobList{Job("1.3.6.1.4.1.39652.1.3.5.1.2.1", "0011AABBCCDD", "4")}));
    const QByteArray raw = Agent.Requests()[0].Raw;
    // Type "4" sends an octet string: tag 04, length 06, then the six MAC octets, which end the
    // message.
    EXPECT_TRUE(raw.endsWith(QByteArray("\x04\x06\x00\x11\xAA\xBB\xCC\xDD", 8)))
        << raw.toHex().toStdString();
}

TEST_F(SetJobTest, StopsAtFirstFailedSet)
{
    const QString second = ReceiverStatus + "2";
    // Drops every request for row 2 so that set times out; all others get the agent's normal
    // answer.
    Agent.SetResponder([this, second](const TSNMPRec& request, int) {
        if (request.VarbindCount() && request.VarbindAt(0)->Oid == second)
            return std::vector<TFakeReply>{};
        return std::vector<TFakeReply>{{Agent.Answer(request).Encode(), 0}};
    });
    const TSetJobList jobs{Job(ReceiverStatus + "1", "2", "$02"), Job(second, "2", "$02"),
                           Job(ReceiverStatus + "3", "2", "$02")};
    EXPECT_FALSE(RunSetJobList(jobs));
    const auto requests = Agent.Requests();
    // Row 1 once, row 2 three times before giving up, and row 3 never, which its unchanged value
    // of 1 confirms below.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].Message.VarbindAt(0)->Oid, ReceiverStatus + "1");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(requests[i].Message.VarbindAt(0)->Oid, second);
    EXPECT_EQ(Agent.ValueOf(ReceiverStatus + "1"), "2");
    EXPECT_EQ(Agent.ValueOf(ReceiverStatus + "3"), "1");
}

TEST_F(SetJobTest, EmptyListSendsNothing)
{
    EXPECT_TRUE(RunSetJobList(TSetJobList{}));
    // Both the record and the line overloads accept an empty list.
    EXPECT_TRUE(RunSetJobList(QStringList{}));
    EXPECT_EQ(Agent.RequestCount(), 0);
}

// A community holding "," stays the community of its record and the set
// reaches the device it was meant for. As a line it is refused outright.
TEST_F(SetJobTest, CommaInAFieldCannotRedirectTheSet)
{
    TFakeAgent other;
    const TSetJob job = Job(ReceiverStatus + "1", "2", "$02", "pub," + other.Target());
    EXPECT_TRUE(RunSetJobList(TSetJobList{job}));
    ASSERT_EQ(Agent.RequestCount(), 1);
    EXPECT_EQ(Agent.Requests()[0].Message.Community, "pub," + other.Target());

    // Because its community holds a comma, job.Line() has more than four commas and fails to
    // parse, so neither runner sends even the plain first line.
    const QStringList lines{Job(ReceiverStatus + "2", "2", "$02").Line(), job.Line()};
    EXPECT_FALSE(RunSetJobList(lines));
    EXPECT_FALSE(RunSetJobListMac(lines));
    EXPECT_EQ(Agent.RequestCount(), 1);
    EXPECT_EQ(other.RequestCount(), 0);

    // Plain lines still run.
    EXPECT_TRUE(RunSetJobList(QStringList{Job(ReceiverStatus + "3", "2", "$02").Line()}));
    EXPECT_EQ(Agent.ValueOf(ReceiverStatus + "3"), "2");
}
