/*
 * Tests the process-wide globals and small helpers. InitGlobals resets lists, flags and the poll
 * interval and builds the INI path from HALVEX_HOME. TThreadInfo maps step numbers 32..63 onto a
 * flag array, and tmenulist holds named entries whose node may be absent. Because globals live for
 * the whole process, the init test dirties them first and unsets the variable afterwards.
 */
#include "core/base/globals.h"

#include "core/base/stationpath.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Globals, InitialisationGivesTheStartValues)
{
    qputenv("HALVEX_HOME", "/srv/station");
    // Non-start values are stored first so the checks prove InitGlobals resets them rather than
    // finding untouched defaults.
    IdentList << "x";
    DeviceTableList5 << "y";
    SetJobList << TSetJob{"z", {}, {}, {}, {}};
    SpecialDeviceReload = false;
    ExistDeviceReload = false;
    PollInterval = 5000;
    InitGlobals();
    EXPECT_EQ(MessageIniFile, "/srv/station/Message.ini");
    EXPECT_TRUE(IdentList.isEmpty());
    EXPECT_TRUE(DeviceTableList5.isEmpty());
    EXPECT_TRUE(SetJobList.isEmpty());
    EXPECT_TRUE(SpecialDeviceReload);
    EXPECT_TRUE(ExistDeviceReload);
    EXPECT_EQ(PollInterval, 10000);
    EXPECT_FALSE(JobResult);
    qunsetenv("HALVEX_HOME");
}

TEST(Globals, StepFlagsByNumber)
{
    TThreadInfo info;
    info.Step(StepIdent) = 1;
    info.Step(StepAddPart) = 2;
    EXPECT_TRUE(info.StepSet(32));
    EXPECT_TRUE(info.StepSet(59));
    EXPECT_FALSE(info.StepSet(StepModules));
    EXPECT_EQ(info.Steps[0], 1);
    // StepIdent is 32 and lands at index 0; StepAddPart is 59 and lands at index 27.
    EXPECT_EQ(info.Steps[59 - 32], 2);
    // Numbers outside 32..63 touch no flag.
    info.Step(64) = 9;
    info.Step(31) = 9;
    EXPECT_FALSE(info.StepSet(64));
    // The two set flags plus these 30 zeros account for every slot, so the writes to 64 and 31
    // changed nothing.
    EXPECT_EQ(std::count(info.Steps.begin(), info.Steps.end(), 0), 30);
    info.ClearSteps();
    EXPECT_FALSE(info.StepSet(StepIdent));
}

TEST(Globals, MenuListEntries)
{
    tmenulist list;
    // add returns the new entry's index; addName stores only a name, so its menunodes is null, as
    // it is for indexes -1 and 3 outside the list.
    EXPECT_EQ(list.add("first", "text one", 11), 0);
    EXPECT_EQ(list.addName("bare"), 1);
    EXPECT_EQ(list.add("third", "text three", -3), 2);
    ASSERT_NE(list.menunodes(0), nullptr);
    EXPECT_EQ(list.menunodes(0)->Text, "text one");
    EXPECT_EQ(list.menunodes(0)->Value, 11);
    EXPECT_EQ(list.menunodes(1), nullptr);
    EXPECT_EQ(list.menunodes(2)->Value, -3);
    EXPECT_EQ(list.menunodes(3), nullptr);
    EXPECT_EQ(list.menunodes(-1), nullptr);
    EXPECT_EQ(list.name(2), "third");
}

TEST(StationPath, FolderEndsWithSlash)
{
    qputenv("HALVEX_HOME", "/srv/station");
    EXPECT_EQ(GetExePath(), "/srv/station/");
    qputenv("HALVEX_HOME", "/srv/station/");
    EXPECT_EQ(GetExePath(), "/srv/station/");
    qunsetenv("HALVEX_HOME");
    const QString own = GetExePath();
    EXPECT_TRUE(own.endsWith('/'));
    EXPECT_EQ(own, QCoreApplication::applicationDirPath() + '/');
}

} // namespace
