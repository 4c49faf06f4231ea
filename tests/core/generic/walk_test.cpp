// The walk of one table column.
#include "core/generic/oidwalk.h"
#include "tests/core/generic/scriptedagent.h"

#include <gtest/gtest.h>

namespace {

// Tests WalkTableColumn against a TScriptedAgent. Column is the walked column OID, and SetUp fills
// a small MIB around it. Each test adjusts the agent through NextHook, FailNext or Silent, then
// checks the rows collected in Found and the TWalkResult returned. Stop supplies the token that
// StopsWhenAsked triggers before the walk begins.
const QString Column = "1.3.6.1.4.1.9.2.1.2";

class Walk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // There are two rows under column .2, two under .20, and objects before and after them, so
        // the walk must stop at the end of its own column.
        for (const char* oid :
             {"1.3.6.1.4.1.9.1.0", "1.3.6.1.4.1.9.2.1.2.1", "1.3.6.1.4.1.9.2.1.2.2",
              "1.3.6.1.4.1.9.2.1.20.1", "1.3.6.1.4.1.9.2.1.20.2", "1.3.6.1.4.1.9.3.0"})
            Agent.Mib[oid] = "v";
    }
    TWalkResult Run(const QString& column = Column)
    {
        // Found is reused across calls; the second run in ColumnRowsAreMatchedByWholeArcs shows
        // each walk starts it afresh.
        return WalkTableColumn(Agent, column, "public", "host", Found, Stop.get_token());
    }
    TScriptedAgent Agent;
    QStringList Found;
    std::stop_source Stop;
};

TEST_F(Walk, ColumnRowsAreMatchedByWholeArcs)
{
    EXPECT_EQ(Run(), TWalkResult::Done);
    // ".20.1" begins with the text of ".2" but lies in another column.
    EXPECT_EQ(Found, QStringList({Column + ".1", Column + ".2"}));
    EXPECT_EQ(Run("1.3.6.1.4.1.9.2.1.20"), TWalkResult::Done);
    EXPECT_EQ(Found, QStringList({"1.3.6.1.4.1.9.2.1.20.1", "1.3.6.1.4.1.9.2.1.20.2"}));
}

TEST_F(Walk, EmptyColumnAndEndOfMibGiveNoRows)
{
    EXPECT_EQ(Run("1.3.6.1.4.1.9.2.1.5"), TWalkResult::Done);
    EXPECT_TRUE(Found.isEmpty());
    EXPECT_EQ(Run("1.3.6.1.4.1.9.4"), TWalkResult::Done); // past the last object
    EXPECT_TRUE(Found.isEmpty());
}

TEST_F(Walk, AgentThatDoesNotAdvanceEndsTheWalk)
{
    // Answers every get-next with the first row again.
    Agent.NextHook = [](QString& oid, QString& value) {
        oid = Column + ".1";
        value = "v";
        return true;
    };
    // Answering with the row just seen is no progress: that row is kept once, and the walk ends
    // Done within a few requests.
    EXPECT_EQ(Run(), TWalkResult::Done);
    EXPECT_EQ(Found, QStringList({Column + ".1"}));
    EXPECT_LT(Agent.Nexts, 10);

    // An agent that goes backwards ends it as well.
    Agent.NextHook = [n = 0](QString& oid, QString& value) mutable {
        // The first answer is .5, then .3, which sorts before it, so only .5 is kept.
        oid = Column + (n++ == 0 ? ".5" : ".3");
        return true;
    };
    EXPECT_EQ(Run(), TWalkResult::Done);
    EXPECT_EQ(Found, QStringList({Column + ".5"}));
}

TEST_F(Walk, AnswerWithTheColumnItselfFails)
{
    Agent.NextHook = [](QString& oid, QString&) {
        oid = Column;
        return true;
    };
    // Answering with the column OID itself is reported as Looped, not Done.
    EXPECT_EQ(Run(), TWalkResult::Looped);
}

TEST_F(Walk, EndlessColumnFailsAfterTheLimit)
{
    Agent.NextHook = [](QString& oid, QString&) {
        // The next row below the column, for ever.
        const QString last = oid.section('.', -1);
        // The hook yields rows .1, .2, .3 and onward; the walk keeps exactly MaxWalkRows of them
        // and then reports TooLong.
        oid = oid == Column ? Column + ".1" : Column + '.' + QString::number(last.toInt() + 1);
        return true;
    };
    EXPECT_EQ(Run(), TWalkResult::TooLong);
    EXPECT_EQ(Found.size(), MaxWalkRows);

    // Exactly the limit is still a table.
    Agent.NextHook = [](QString& oid, QString&) {
        const int last = oid == Column ? 0 : oid.section('.', -1).toInt();
        // After row MaxWalkRows the agent reports the end of the MIB, so a table of exactly the
        // limit is Done.
        oid = last < MaxWalkRows ? Column + '.' + QString::number(last + 1) : EndOfWalkOid;
        return true;
    };
    EXPECT_EQ(Run(), TWalkResult::Done);
    EXPECT_EQ(Found.size(), MaxWalkRows);
}

TEST_F(Walk, FailedRequestsAreRetriedThenFail)
{
    Agent.FailNext = 2; // two lost answers, the third attempt gets through
    EXPECT_EQ(Run(), TWalkResult::Done);
    EXPECT_EQ(Found.size(), 2);

    Agent.Nexts = 0;
    Agent.Silent = true;
    EXPECT_EQ(Run(), TWalkResult::NoAnswer);
    // With every answer lost, the walk sends OidAttempts requests in all, then returns NoAnswer.
    EXPECT_EQ(Agent.Nexts, OidAttempts);
}

TEST_F(Walk, StopsWhenAsked)
{
    // The stop is requested before the walk starts, so no request is sent.
    Stop.request_stop();
    EXPECT_EQ(Run(), TWalkResult::Stopped);
    EXPECT_EQ(Agent.Nexts, 0);
}

} // namespace
