/*
 * Pins the behaviour of the station helpers and the plant-tree helpers through fixed examples: bit
 * texts, OID index lengths, IPv4 checks and ordering, colours, slot numbers and list reshaping.
 * CheckIPRange is tested by swapping in a ScriptedPrompter, so each refusal is seen as the text of
 * the box it would show. FakeHost stands in for the main window behind IPlantTreeHost. Its tree
 * loads children only when a node is expanded, so the refresh helpers are checked for reloading
 * the roots and expanding them down to the device level.
 */
#include "core/base/prompter.h"
#include "core/ui/stationutils.h"
#include "core/ui/treehelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(StationUtils, BitTextsAndOctets)
{
    EXPECT_EQ(IntToBinText(5), "101");
    EXPECT_EQ(IntToBinText(0), "0");
    // The second argument is the width: the result is padded with zeros, or cut to the low bits,
    // to exactly that many digits.
    EXPECT_EQ(CharToBinText(QString(QChar(5)), 8), "00000101");
    EXPECT_EQ(CharToBinText(QString(QChar(5)), 4), "0101");
    EXPECT_EQ(CharToBinText(QString(QChar(0xA5)), 4), "0101"); // the low four bits
    // Only a single character is converted; a longer text, or a width of 6 as on the next line,
    // gives an empty text.
    EXPECT_EQ(CharToBinText("ab", 8), "");
    EXPECT_EQ(CharToBinText("a", 6), "");
    EXPECT_EQ(BinTextToInt("101"), 5);
    // Each digit is weighted by its place, so "12" is 1*2 + 2 = 4 and is not refused.
    EXPECT_EQ(BinTextToInt("12"), 4); // no validation
    EXPECT_EQ(BinTextToInt(""), 0);
    EXPECT_EQ(OctetsToHexText(QByteArray::fromHex("00a1ff")), "00A1FF");
    EXPECT_EQ(ReverseText("abc"), "cba");
    // The milliseconds are dropped: one day plus one second is 86400 + 1 = 86401.
    EXPECT_EQ(DateTimeToUnixSeconds(QDateTime(QDate(1970, 1, 2), QTime(0, 0, 1, 999))), 86401);
    // Times before 1970 give negative seconds: one hour before is -3600.
    EXPECT_EQ(DateTimeToUnixSeconds(QDateTime(QDate(1969, 12, 31), QTime(23, 0, 0))), -3600);
}

TEST(StationUtils, OidIndexLength)
{
    // The result equals the octet count minus one: the first two arcs share one octet (1*40 + 3 =
    // 43), giving three octets and the value 2.
    EXPECT_EQ(OidIndexLength("1.3.6.1"), 2);                    // 43 6 1: three octets
    EXPECT_EQ(OidIndexLength("1.3.6.1.4.1.39652.1.1.1.1"), 11); // 39652 takes 3 octets
    EXPECT_EQ(OidIndexLength(".1.3.128"), 2);                   // 128 takes 2
    // Both a non-numeric arc and an empty text give -1.
    EXPECT_EQ(OidIndexLength("1.3.x"), -1);
    EXPECT_EQ(OidIndexLength(""), -1);
}

TEST(StationUtils, Addresses)
{
    EXPECT_TRUE(IsValidIP("192.168.1.1"));
    // Spaces around the dotted parts are allowed.
    EXPECT_TRUE(IsValidIP(" 10 . 0.0.255 "));
    EXPECT_FALSE(IsValidIP("10.0.0.256"));
    EXPECT_FALSE(IsValidIP("10.0.0"));
    EXPECT_FALSE(IsValidIP("10.0.0.1.2"));
    EXPECT_FALSE(IsValidIP("10.0.0.-1"));
    EXPECT_FALSE(IsValidIP("10.0..1"));
    EXPECT_FALSE(IsValidIP("a.b.c.d"));

    EXPECT_EQ(CompareIP("10.0.0.9", "10.0.0.10"), -1);
    EXPECT_EQ(CompareIP("10.0.0.10", "10.0.0.9"), 1);
    EXPECT_EQ(CompareIP("10.0.0.9", "10.0.0.9"), 0);
    // The expected values are exact, not only their sign, so a change in how the difference is
    // formed breaks these checks.
    EXPECT_EQ(CompareIP("10.0.1.9", "10.0.0.9"), -55);
    EXPECT_EQ(CompareIP("10.0.0.9", "10.0.0.300"), -100);

    for (const QString& ip : GetLocalIPList())
        EXPECT_TRUE(IsValidIP(ip)) << ip.toStdString();
}

TEST(StationUtils, CheckIPRangeExplainsRefusals)
{
    // Resets the globals so that no language is set and the prompts use the built-in Chinese texts
    // checked below.
    InitGlobals(); // no language: the built-in texts
    auto prompter = std::make_shared<ScriptedPrompter>();
    // SetPrompter returns the prompter that was active before; it is put back at the end so later
    // tests are not affected.
    auto previous = SetPrompter(prompter);
    EXPECT_TRUE(CheckIPRange("10.0.0.5", "10.0.0.5"));
    EXPECT_TRUE(CheckIPRange("10.0.0.5", "10.0.0.6"));
    // A valid range shows no box at all.
    EXPECT_EQ(prompter->Count(), 0);
    EXPECT_FALSE(CheckIPRange("10.0.0.x", "10.0.0.6"));
    EXPECT_FALSE(CheckIPRange("10.0.1.5", "10.0.0.6"));
    EXPECT_FALSE(CheckIPRange("10.0.0.7", "10.0.0.6"));
    const auto boxes = prompter->Boxes();
    // There is one box for each refusal, in call order: a malformed address, different segments,
    // and a start above the end.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].Text, "请输入正确的IP地址");
    EXPECT_EQ(boxes[1].Text, "'起始IP地址'、'终止IP地址'必须在同一网段");
    EXPECT_EQ(boxes[2].Text, "'起始IP地址'必须不大于'终止IP地址'");
    EXPECT_EQ(boxes[2].Caption, "Sorbalin");
    SetPrompter(previous);
}

TEST(StationUtils, ColoursAndSlots)
{
    EXPECT_EQ(AlarmStateColor(2), QColor(255, 255, 0));
    EXPECT_EQ(AlarmStateColor(3), QColor(255, 0, 0));
    EXPECT_EQ(AlarmStateColor(1), QColor(0, 0, 0));
    EXPECT_EQ(LedStateColor(3), QColor(255, 0, 0));
    EXPECT_EQ(LedStateColor(0), QColor(0, 255, 0));
    EXPECT_EQ(PlatformSlotIndex(1, 3), 5);
    EXPECT_EQ(PlatformSlotIndex(2, 3), 3);
}

TEST(StationUtils, Lists)
{
    EXPECT_FALSE(SameLastField({"a,X"}));
    EXPECT_TRUE(SameLastField({"1,2,X", "9,x"}));
    EXPECT_TRUE(SameLastField({"abc", "ABC"}));
    // Only the text after the last comma is compared, so "a,X" and "X" do not match.
    EXPECT_FALSE(SameLastField({"a,X", "X"})); // the comma belongs to the field

    QStringList list{"A1", "A2", "B1", "B2", "C1", "C2"};
    // The list is read as rows of three and rewritten column by column: A1 A2 B1 B2 C1 C2 becomes
    // A1 B1 C1 A2 B2 C2.
    EXPECT_TRUE(TransposeList(3, list));
    EXPECT_EQ(list, QStringList({"A1", "B1", "C1", "A2", "B2", "C2"}));
    QStringList seven{"1", "2", "3", "4", "5", "6", "7"};
    // Seven items do not split into rows of three, so the call fails and the list keeps its order,
    // as the next two checks show.
    EXPECT_FALSE(TransposeList(3, seven));
    EXPECT_EQ(seven.size(), 7);
    EXPECT_EQ(seven[1], "2");
    // A zero row length also fails.
    EXPECT_FALSE(TransposeList(0, seven));
}

// A plant tree whose children load on expansion, as the main window's does.
struct FakeHost : IPlantTreeHost
{
    QTreeWidget Tree;
    QList<QTreeWidgetItem*> Areas;
    QTreeWidgetItem* Other = nullptr;
    int Loads = 0;
    int AreaCount = 2;

    FakeHost()
    {
        // Lazy loading: when a node whose only child is a placeholder is expanded, the placeholder
        // is replaced by one device node.
        QObject::connect(&Tree, &QTreeWidget::itemExpanded, [](QTreeWidgetItem* item) {
            if (item->childCount() == 1 && NodeData(item->child(0)) &&
                NodeData(item->child(0))->NodeType == NodePlaceholder) {
                ClearNodeChildren(item);
                auto* device = new QTreeWidgetItem(item, {"device"});
                auto data = std::make_unique<TMainNode>();
                data->NodeType = NodeDevice;
                SetNodeData(device, std::move(data));
            }
        });
    }
    QList<QTreeWidgetItem*> AreaRoots() override { return Areas; }
    QTreeWidgetItem* OtherDevicesRoot() override { return Other; }
    void DeleteOtherDevicesRoot() override
    {
        delete Other;
        Other = nullptr;
    }
    void LoadAreaNodes(int kind) override
    {
        ++Loads;
        // The previous roots are deleted before new ones are made, so each load leaves exactly
        // AreaCount roots.
        qDeleteAll(Areas);
        Areas.clear();
        for (int i = 0; i < AreaCount; ++i) {
            auto* root = new QTreeWidgetItem(&Tree, {QString("area%1").arg(i)});
            auto data = std::make_unique<TMainNode>();
            // The kind passed in becomes the root's node type; the check on NodeGroup further down
            // relies on this.
            data->NodeType = std::uint8_t(kind);
            SetNodeData(root, std::move(data));
            // Each root starts with a placeholder, so only its expansion brings in the device.
            AddPlaceholderNode(root, &Tree);
            Areas.append(root);
        }
    }
    QList<QTreeWidgetItem*> GroupRoots() override { return Areas; }
    // Group loads reuse the area loading, so the same counters and roots serve both refreshes.
    void LoadGroupNodes(int kind) override { LoadAreaNodes(kind); }
};

TEST(TreeHelpers, PlaceholderAndFreeing)
{
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, {"root"});
    auto* ph = AddPlaceholderNode(root, &tree);
    ASSERT_NE(NodeData(ph), nullptr);
    EXPECT_EQ(NodeData(ph)->NodeType, NodePlaceholder);
    EXPECT_EQ(NodeData(ph)->Key, "");
    EXPECT_EQ(ph->text(0), "");
    auto* deeper = new QTreeWidgetItem(root);
    AddPlaceholderNode(deeper, &tree);
    // Nested children go too, including the placeholder under the deeper item.
    FreeChildNodes(root);
    EXPECT_EQ(root->childCount(), 0);
    AddPlaceholderNode(root, &tree);
    ClearNodeChildren(root);
    EXPECT_EQ(root->childCount(), 0);
}

TEST(TreeHelpers, RefreshReloadsAndExpandsDownToDevices)
{
    FakeHost host;
    // One load happens here; the refresh performs the second, so Loads must reach 2.
    host.LoadAreaNodes(NodeArea);
    host.Other = new QTreeWidgetItem(&host.Tree, {"other"});
    RefreshAreaTree(host);
    // The refresh removes the other-devices root through the host.
    EXPECT_EQ(host.Other, nullptr);
    EXPECT_EQ(host.Loads, 2);
    ASSERT_EQ(host.Areas.size(), 2);
    for (auto* area : host.Areas) {
        EXPECT_TRUE(area->isExpanded());
        ASSERT_EQ(area->childCount(), 1);
        EXPECT_EQ(area->child(0)->text(0), "device");
    }

    host.AreaCount = 1;
    // Refreshing the ring network rebuilds the roots as groups and again expands them.
    RefreshRingNetTree(host); // group roots of kind 6
    ASSERT_EQ(host.Areas.size(), 1);
    EXPECT_EQ(NodeData(host.Areas[0])->NodeType, NodeGroup);
    EXPECT_TRUE(host.Areas[0]->isExpanded());
}

} // namespace
