// Chassis slot tables and the pictures drawn from them: where each slot's
// bitmap goes and what colour its lamps take, on synthetic plain bitmaps.
#include "core/base/stationpath.h"
#include "panels/closed/chassis.h"
#include "tests/support/agentprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace panels;

const QColor Grey(128, 128, 128), Blue(0, 0, 255), White(255, 255, 255);
const QColor Lime(0, 255, 0), Yellow(255, 255, 0), Red(255, 0, 0), Black(0, 0, 0);

// A folder of one-colour bitmaps: backgrounds grey, modules blue, supplies
// white, so every lamp and placement can be read back by its pixels.
class ChassisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Plain(ChassisWidth, ChassisHeight, Grey, "gfpt.bmp");
        Plain(ChassisWidth, ChassisHeight, Grey, "gspt.bmp");
        Plain(52, 112, Blue, "gfpt_mk.bmp");
        Plain(52, 112, Blue, "gspt_mk.bmp");
        Plain(63, 112, White, "gfpt_dy.bmp");
    }
    void Plain(int w, int h, const QColor& c, const char* name)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        ASSERT_TRUE(img.save(Dir.path() + "/" + name, "BMP"));
    }
    static QColor At(const QImage& img, int x, int y) { return img.pixelColor(x, y); }
    QTemporaryDir Dir;
};

TEST_F(ChassisTest, TransmitterSlotsGoWhereTheirKindAllows)
{
    const struct
    {
        int kind, slot, x;
    } cases[] = {{1, 3, 394}, {1, 10, 16}, {1, 4, 340}, {2, 1, 515}, {2, 2, 448},
                 {1, 1, -1},  {1, 2, -1},  {2, 3, -1},  {-1, 5, -1}, {1, 11, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.slot);
        EXPECT_EQ(GfptSlotX({c.kind, c.slot, 1}), c.x);
    }
    const struct
    {
        int kind, position, x;
    } receiver[] = {{1, 1, 394}, {1, 8, 16}, {2, 1, 448}, {2, 2, 515}, {1, -1, -1}, {3, 1, -1}};
    for (const auto& c : receiver) {
        TGsptSlot s;
        s.Kind = c.kind;
        s.Position = c.position;
        EXPECT_EQ(GsptSlotX(s), c.x) << c.kind << "/" << c.position;
    }
}

TEST_F(ChassisTest, TransmitterLampsTakeTheStateColours)
{
    TGfptSlots table;
    table[2] = {1, 3, 3};  // module in slot 3, alarm
    table[9] = {1, 10, 2}; // module in slot 10, warning
    table[3] = {1, 4, 1};  // normal: lamp 2 black
    table[0] = {2, 1, 3};  // supply 1, alarm
    table[1] = {2, 2, 1};  // supply 2, normal: lime
    table[4] = {2, 5, 3};  // a supply in a module slot draws nothing
    const QImage img = DrawGfptChassis(table, Dir.path());
    ASSERT_EQ(img.size(), QSize(ChassisWidth, ChassisHeight));
    // Module bitmap at (x, 46); lamp 1 centre (29, 26), lamp 2 (29, 41).
    EXPECT_EQ(At(img, 394 + 29, 46 + 26), Lime);
    EXPECT_EQ(At(img, 394 + 29, 46 + 41), Red);
    EXPECT_EQ(At(img, 16 + 29, 46 + 41), Yellow);
    EXPECT_EQ(At(img, 340 + 29, 46 + 41), Black);
    EXPECT_EQ(At(img, 394 + 5, 46 + 5), Blue);
    // Supply lamp centre (36, 26).
    EXPECT_EQ(At(img, 515 + 36, 46 + 26), Red);
    EXPECT_EQ(At(img, 448 + 36, 46 + 26), Lime);
    // Slot 5's place shows the background.
    EXPECT_EQ(At(img, 286 + 5, 46 + 5), Grey);
}

TEST_F(ChassisTest, ReceiverLampsFollowTheirFourStates)
{
    TGsptSlots table;
    SetGsptSlotState(table, 3, 1, 1, -99, 1, 2, 3); // module 1: lamp 2 lit, 3 yellow, 4 red
    SetGsptSlotState(table, 4, 1, 2, -99, 2, 1, 1); // module 2: lamp 2 dark, 3 and 4 lime
    SetGsptSlotState(table, 1, 2, 1, 3, -99, -99, -99);
    const QImage img = DrawGsptChassis(table, Dir.path());
    const int m1 = 394, m2 = 340;
    EXPECT_EQ(At(img, m1 + 29, 46 + 27), Lime);
    EXPECT_EQ(At(img, m1 + 29, 46 + 36), Lime);
    EXPECT_EQ(At(img, m1 + 29, 46 + 45), Yellow);
    EXPECT_EQ(At(img, m1 + 29, 46 + 54), Red);
    EXPECT_EQ(At(img, m2 + 29, 46 + 36), Black);
    EXPECT_EQ(At(img, m2 + 29, 46 + 45), Lime);
    EXPECT_EQ(At(img, 448 + 36, 46 + 26), Red); // receiver supply 1 at 448
    EXPECT_EQ(At(img, 515 + 36, 46 + 26), Grey);
}

TEST_F(ChassisTest, SetterLeavesMinusNinetyNineAndResetEmptiesOnlyItsPlatform)
{
    TGsptSlots table;
    SetGsptSlotState(table, 3, 1, 1, 5, 6, 7, 8);
    SetGsptSlotState(table, 3, -99, -99, -99, 1, -99, -99);
    EXPECT_EQ(table[2].Kind, 1);
    EXPECT_EQ(table[2].State1, 5);
    EXPECT_EQ(table[2].State2, 1);
    EXPECT_EQ(table[2].State3, 7);
    SetGsptSlotState(table, 11, 1, 1, 1, 1, 1, 1); // outside the table: ignored

    SetGfptSlotState(1, 3, 2);
    SetGsptSlotState(3, 1, 1, -99, 1, -99, -99);
    ResetSlotStates(8);
    EXPECT_EQ(OtdPlatformSlots[2].State, 2);
    EXPECT_EQ(UporPlatformSlots[2].Kind, -1);
    ResetSlotStates(6);
    EXPECT_EQ(OtdPlatformSlots[2].Kind, -1);
    // With every entry empty the chassis is the background alone.
    const QImage img = DrawGfptChassis(OtdPlatformSlots, Dir.path());
    for (int x : {16, 200, 394, 448, 515})
        EXPECT_EQ(At(img, x + 20, 46 + 20), Grey);
}

TEST_F(ChassisTest, MissingBitmapsLeaveTheirPlacesEmpty)
{
    QFile::remove(Dir.path() + "/gfpt_mk.bmp");
    TGfptSlots table;
    table[2] = {1, 3, 3};
    const QImage img = DrawGfptChassis(table, Dir.path());
    EXPECT_EQ(At(img, 394 + 29, 46 + 41), Grey);
    QTemporaryDir empty;
    EXPECT_EQ(DrawGfptChassis(table, empty.path()).size(), QSize(ChassisWidth, ChassisHeight));
}

TEST(ChassisPictures, TheDrawnResourcePicturesLoad)
{
    const QDir resource(SourcePath(QStringLiteral("resource")));
    for (const char* name : {"gfpt.bmp", "gfpt_mk.bmp", "gfpt_dy.bmp", "gspt.bmp", "gspt_mk.bmp",
                             "PMV-4.jpg", "QDW-4817.jpg"}) {
        const QImage img(resource.filePath(QString::fromLatin1(name)));
        EXPECT_FALSE(img.isNull()) << name;
    }
    EXPECT_EQ(QImage(resource.filePath("gfpt.bmp")).size(), QSize(ChassisWidth, ChassisHeight));
    EXPECT_TRUE(DevicePicture(QStringLiteral("../etc/passwd")).isNull());
}

} // namespace
