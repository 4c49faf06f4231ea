// The common parameter views: which items a device's answers show, how the
// shown ones are numbered and placed, and the view read from a device.
#include "panels/settings/commongetfrm.h"
#include "panels/settings/commonitems.h"
#include "settingsplant.h"

using namespace settings;

namespace {

// AdminItemText returns nullopt to hide an item and a string, possibly empty, to show it. The
// class changes both the wording and which values hide the item.
TEST(CommonItems, CodedItemsAndStatusBitsByClass)
{
    struct Case
    {
        int Class, Position;
        QString Value;
        std::optional<QString> Shown;
    };
    const std::optional<QString> hidden;
    for (const Case& c : {
             // Class two quotes the tamper text and class one does not. A non-number hides the
             // item in class one, while an unknown code such as reset cause 7 shows empty.
             Case{2, AdminTamper, "2", "异常('机盖被打开')"},
             Case{1, AdminTamper, "2", "异常(机盖被打开)"},
             Case{1, AdminTamper, "open", hidden},
             Case{1, AdminResetCause, "7", ""},
             Case{2, AdminResetCause, "4", "看门狗原因"},
             Case{1, AdminAlarmDetection, "3", "复位并允许告警检测"},
             Case{1, AdminCraftStatus, "1", "设备不支持本地接口"},
             Case{1, AdminCraftStatus, "2", "设备支持本地接口"},
             Case{2, AdminStatus, "5", "101"},
             Case{2, AdminStatus, "x", ""},
             Case{1, AdminStatus, QString(QChar(5)), "00000101"},
             Case{2, AdminTemperature, "31", hidden},
             Case{1, AdminTemperature, "31", "31"},
             Case{2, AdminVendor, "  ", hidden},
             Case{1, AdminVendor, "  ", "  "},
             Case{1, AdminModel, "", hidden},
         }) {
        // Status becomes binary digits. Class two parses "5" as a number and gives 101, while
        // class one takes the character's code and pads it to eight digits, 00000101.
        EXPECT_EQ(AdminItemText(c.Position, c.Value, c.Class), c.Shown)
            << "class " << c.Class << " item " << c.Position << " value " << c.Value.toStdString();
    }
    // Class one shows an empty MAC; class two hides a blank one.
    EXPECT_TRUE(MacItemShown("", 1));
    EXPECT_FALSE(MacItemShown(" ", 2));
}

class CommonGetTest : public SettingsPlantTest
{
};

TEST_F(CommonGetTest, ShownItemsAreNumberedAndPackedThreeToARow)
{
    TMainNode node;
    node.Mac = "public";
    TFrmConfigCommonOneGet f(nullptr, node);
    QStringList values(AdminValueCount);
    values[AdminLogicId] = "otx-1";
    values[AdminModel] = "OTX-1550";
    values[AdminSerial] = "S-9";
    values[AdminTrapCommunity] = "public";
    // Fewer than AdminValueCount values, 15 here, are refused.
    EXPECT_FALSE(f.ShowAdminGroup(values.mid(0, 15)));
    ASSERT_TRUE(f.ShowAdminGroup(values));
    f.ArrangeRows();
    // MAC sits between serial and trap community although no value was set for it, since class one
    // shows an empty MAC.
    const QStringList order{"LogicID", "Model", "SerialNumber", "MAC", "TrapCommunityString"};
    // The designed columns, widened where a caption needs more.
    const int firstTop = f.Edit("EdtLogicID")->y();
    EXPECT_GE(firstTop, 18);
    EXPECT_GE(firstTop, f.grpCommonAdminGroup->contentsRect().top());
    for (int k = 0; k < order.size(); ++k) {
        TUEdit* e = f.Edit("Edt" + order[k]);
        TULabel* l = f.Label("Lbl" + order[k]);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->property("tag").toInt(), k + 1) << order[k].toStdString();
        EXPECT_FALSE(e->isHidden());
        // Item k goes to column k % 3 and row k / 3, so MAC, the fourth item, shares LogicID's
        // column one row (32 pixels) lower.
        EXPECT_EQ(e->x(), f.Edit("Edt" + order[k % 3])->x()) << order[k].toStdString();
        const int designed[3] = {112, 339, 561};
        EXPECT_GE(e->x(), designed[k % 3]);
        EXPECT_EQ(e->y(), firstTop + (k / 3) * 32);
        EXPECT_EQ(l->y(), e->y() + 6);
        EXPECT_LT(l->geometry().right(), e->x());
        EXPECT_GE(l->width(), l->sizeHint().width()) << order[k].toStdString();
    }
    // Hidden items keep tag 0, so the numbering counts only shown items.
    EXPECT_TRUE(f.Edit("EdtVendor")->isHidden());
    EXPECT_EQ(f.Edit("EdtVendor")->property("tag").toInt(), 0);
    // The height follows the two packed rows at 32 each, and any shift of the first row below 18
    // is added one for one.
    EXPECT_EQ(f.height(), 2 * 32 + 53 + 67 + firstTop - 18 + f.grpCommonBackoffParams->height() +
                              f.grpCommonRFGroup->height());
    EXPECT_TRUE(f.BtnTrap->isHidden());
}

TEST_F(CommonGetTest, ClassTwoViewReadFromTheDevice)
{
    ASSERT_TRUE(StartSettingsDevice("oa"));
    const TMainNode node = Register("oa", 2);
    bool seen = false;
    QStringList trapOpened;
    // OnModal runs this check when the modal view opens; seen shows that it ran before
    // OpenDeviceCommonView returned.
    OnModal<TFrmConfigCommonTwoGet>([&](TFrmConfigCommonTwoGet& f) {
        seen = true;
        EXPECT_EQ(f.Edit("EdtLogicID")->text(), "oa-1104") << IdentList.join("|").toStdString();
        // Class two hides the internal temperature item.
        EXPECT_TRUE(f.Edit("EdtInternalTemperature")->isHidden());
        EXPECT_EQ(f.Edit("EdtMAC")->text(), "oa");
        EXPECT_FALSE(f.BtnTrap->isHidden());
        EXPECT_GT(f.Edit("EdtDeviceType")->property("tag").toInt(), 0);
        // The click reaches the callback given to OpenDeviceCommonView, with this view as parent,
        // as the final expectation checks.
        f.BtnTrap->click();
        f.close();
    });
    // The trap receivers are the caller's: the view only hands it the device.
    OpenDeviceCommonView(node, nullptr, [&](const TMainNode& device, QWidget* parent) {
        trapOpened << device.IP << device.Mac << QString::number(device.Id)
                   << (parent && parent->inherits("TFrmConfigCommonTwoGet") ? "view" : "?");
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(trapOpened, (QStringList{node.IP, "oa", QString::number(node.Id), "view"}));
}

TEST_F(CommonGetTest, ClassOneViewShowsItsGroupsWithUnits)
{
    ASSERT_TRUE(StartSettingsDevice("otx"));
    const TMainNode node = Register("otx", 1);
    bool seen = false;
    OnModal<TFrmConfigCommonOneGet>([&](TFrmConfigCommonOneGet& f) {
        seen = true;
        EXPECT_EQ(f.Edit("EdtInternalTemperature")->text(), "31");
        EXPECT_EQ(f.Edit("EdtVarBindings")->text(), "32");
        EXPECT_TRUE(f.BtnTrap->isHidden());
        f.close();
    });
    // An empty callback is enough for the class-one view, whose Trap button is hidden.
    OpenDeviceCommonView(node, nullptr, {});
    EXPECT_TRUE(seen);
}

TEST_F(CommonGetTest, FailedReadSaysSoAndShowsNoForm)
{
    ASSERT_TRUE(StartSettingsDevice("oa"));
    TMainNode node = Register("oa", 2);
    // Changing only the stored mac is enough to make the read fail.
    Exec("update Devicestation set mac='nobody' where id=?", {node.Id});
    // The short timeout keeps the failing read brief, and it is removed before anything else runs.
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "100");
    OpenDeviceCommonView(node, nullptr, {});
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
    // LastBox is read only after pending events are processed.
    ProcessEvents();
    EXPECT_EQ(LastBox(), "无法获取设备公共信息");
}

} // namespace
