// The words the panels and the common parameter forms make of a device's
// codes follow the interface language: in English no Chinese is left in
// what they show, and the Chinese interface keeps its words.
#include "panels/closed/addamplifier.h"
#include "panels/closed/fnnode.h"
#include "panels/closed/otdplatform.h"
#include "panels/closed/uporplatform.h"
#include "panels/settings/commongetfrm.h"
#include "panels/settings/commonitems.h"
#include "panels/settings/commonsetfrm.h"
#include "panels/switch/switchpanel.h"
#include "tests/panels/closed/closedfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

#include <functional>

namespace {

using namespace panels;
using namespace settings;

// What a window shows as text: edits, list items, buttons, captions.
QStringList ShownTexts(QWidget* root)
{
    // Collects only widgets visible relative to root, so children hidden inside the window are
    // ignored even though the window itself is never shown.
    QStringList texts;
    const auto shown = [root](QWidget* w) { return w->isVisibleTo(root); };
    // Line edits inside a combo box are skipped because the combo's items are read below, and the
    // edit would only repeat one of them.
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (shown(e) && !qobject_cast<QComboBox*>(e->parentWidget()))
            texts << e->text();
    for (QComboBox* c : root->findChildren<QComboBox*>())
        for (int i = 0; shown(c) && i < c->count(); ++i)
            texts << c->itemText(i);
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (shown(b))
            texts << b->text();
    for (QLabel* l : root->findChildren<QLabel*>())
        if (shown(l))
            texts << l->text();
    for (QGroupBox* g : root->findChildren<QGroupBox*>())
        if (shown(g))
            texts << g->title();
    // Empty texts are dropped so blank widgets play no part in either language check.
    texts.removeAll(QString());
    return texts;
}

QStringList WithChinese(const QStringList& texts)
{
    // The expression is built once and reused on every call. filter keeps each text holding at
    // least one Han character, so an empty result means no Chinese is shown.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return texts.filter(han);
}

class EnglishValues : public ClosedPanelTest
{
public:
    // Public so the Maker lambdas, which are not members, can build devices through the fixture
    // they are handed.
    TMainNode Device(int kind, const char* model) { return AgentDevice(kind, model); }

protected:
    void SetUp() override
    {
        ClosedPanelTest::SetUp();
        CopyShippedLanguage();
    }
    void TearDown() override
    {
        // Clears the English choice so no later test inherits it.
        LanguageName.clear();
        ClosedPanelTest::TearDown();
    }
};

using Maker = std::function<std::unique_ptr<QWidget>(EnglishValues&)>;

// The four codes fill, in order, the alarm detection, tamper, reset cause and craft status entries
// of the admin values.
std::unique_ptr<QWidget> CommonView(const std::array<const char*, 4>& codes)
{
    TMainNode node;
    node.Mac = "public";
    auto form = std::make_unique<TFrmConfigCommonOneGet>(nullptr, node);
    // The list holds AdminValueCount empty strings, and only the five entries below are set before
    // the group is shown.
    QStringList values(AdminValueCount);
    values[AdminLogicId] = "otx-1";
    values[AdminAlarmDetection] = codes[0];
    values[AdminTamper] = codes[1];
    values[AdminResetCause] = codes[2];
    values[AdminCraftStatus] = codes[3];
    form->ShowAdminGroup(values);
    form->ArrangeRows();
    return form;
}

std::unique_ptr<QWidget> Switch1x1(const char* mode)
{
    const TSwitchFrameSpec* spec = nullptr;
    // If several frames are named bkuvmfrm1x1, the last one is used.
    for (const TSwitchFrameSpec& s : SwitchFrames())
        if (QLatin1String(s.Name) == QLatin1String("bkuvmfrm1x1"))
            spec = &s;
    auto panel = std::make_unique<TbSwitchFrame>(*spec);
    TMainNode node;
    node.SortIndex = 15;
    node.Model = "KUVM101";
    panel->SetNode(node);
    panel->TranslateFrame();
    // The first value is the mode, the only value that differs between the two switch shots.
    panel->ShowValues({mode, "50", "120", "120", "-25", "0", "-400", "0", "26", "50"});
    return panel;
}

// A named way to build one window, plus the words its Chinese build must show.
struct Shot
{
    const char* Name;
    Maker Make;
    // Words the Chinese interface shows.
    QStringList Chinese;
};

const std::vector<Shot>& Shots()
{
    // Built once and reused. Each maker is called twice per test, once per language, so it must
    // build a fresh window each time.
    static const std::vector<Shot> shots{
        {"class-one common view",
         [](EnglishValues&) {
             return CommonView({"2", "1", "2", "1"});
         },
         {"允许告警检测", "正常", "电源原因", "设备不支持本地接口"}},
        {"class-one common view, lid open",
         [](EnglishValues&) {
             return CommonView({"3", "2", "5", "2"});
         },
         {"复位并允许告警检测", "异常(机盖被打开)", "手动原因", "设备支持本地接口"}},
        {"class-one common settings",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             TMainNode node = t.Device(6, "M-1");
             // Mode 1 selects the class-one form.
             node.Mode = 1;
             auto form = std::make_unique<TFrmConfigCommonOneSet>(nullptr, node);
             // Shown first, then put into modify mode, then a parameter selected, so the captions
             // checked are those for that parameter.
             form->FormShow();
             form->BtnModifyClick();
             form->SelectParameter("commonNEAlarmDetectionControl");
             return form;
         },
         {"组播地址", "告警检测控制", "允许检测"}},
        {"1x1 optical switch, manual", [](EnglishValues&) { return Switch1x1("1"); }, {"自动切换"}},
        {"1x1 optical switch, automatic",
         [](EnglishValues&) { return Switch1x1("3"); },
         {"手动切换"}},
        {"optical node",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             const TMainNode node = t.Device(10, "PMV-4");
             auto panel = std::make_unique<TFmeFnPMV4>();
             // Each list entry is one comma-separated row; the last list holds the device's single
             // values.
             panel->ShowDeviceData(
                 node, {"1,320,25,1,DFB,1310,20,1", "2,520,26,2,FP,1550,18,2"},
                 {"1,-15,2,1", "2,-22,1,2"},
                 {"1,1,1080,1,out 1,1", "2,2,1050,2,out 2,2", "3,3,990,3,,3", "4,4,990,3,,3"},
                 {"1,120,,A", "2,121,,A"}, {"1,1,3", "2,2,1", "3,1,2", "4,2,4"}, {"1,1,100,350,5"},
                 {"385", "2", "1", "602", "1", "35", "3", "4", "17"});
             panel->ShowParts();
             return panel;
         },
         {"主电源", "包含", "无衰减", "负载分担", "开启", "关闭", "自动电平控制", "自动斜率控制",
          "自动增益控制", "无固定类型", "低衰减", "高衰减", "A通道", "B通道", "A通道优先",
          "强制A通道", "强制B通道", "B通道优先"}},
        {"optical node, no amplifier",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             const TMainNode node = t.Device(10, "PMV-4");
             auto panel = std::make_unique<TFmeFnPMV4>();
             // All row lists are empty, and the single values differ from the shot above at the
             // second, third and fifth entries, so other words are expected.
             panel->ShowDeviceData(node, {}, {}, {}, {}, {}, {},
                                   {"385", "1", "2", "602", "2", "35", "3", "4", "17"});
             panel->ShowParts();
             return panel;
         },
         {"未包含", "低衰减", "备用切换"}},
        {"bidirectional amplifier",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             const TMainNode node = t.Device(12, "QDW-4817");
             auto panel = std::make_unique<TFmeAddQDW>();
             panel->ShowDeviceData(node,
                                   {"1,1,0,1080,trunk,1,1", "2,2,0,1180,branch,1,1",
                                    "3,3,0,1020,,1,1", "4,4,0,1020,,1,1"},
                                   {"6", "105", "3"}, {"362", "2", "600", "1"},
                                   {"120,30,", "121,31,", "122,32,"});
             panel->ShowParts();
             return panel;
         },
         {"主电源", "备电源1", "低衰减", "负载分担", "自动电平", "自动斜率", "自动增益", "无固定",
          "2端口16分支配置", "2端口10分支配置", "2端口2分配配置", "3端口3分配配置"}},
        {"bidirectional amplifier, other codes",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             const TMainNode node = t.Device(12, "QDW-4817");
             auto panel = std::make_unique<TFmeAddQDW>();
             // Only the single values are given, and they differ from the first amplifier shot at
             // the second and fourth entries.
             panel->ShowDeviceData(node, {}, {}, {"362", "1", "600", "2"}, {});
             panel->ShowParts();
             return panel;
         },
         {"无衰减", "备用切换"}},
        {"bidirectional amplifier, separate supplies",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             const TMainNode node = t.Device(12, "QDW-4817");
             auto panel = std::make_unique<TFmeAddQDW>();
             // A third pair of codes in the second and fourth single values, expecting the
             // high-attenuation and separate-supply words.
             panel->ShowDeviceData(node, {}, {}, {"362", "3", "600", "3"}, {});
             panel->ShowParts();
             return panel;
         },
         {"高衰减", "独立供电"}},
        {"upstream receiver platform",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             const TMainNode node = t.Device(8, "ZKT-3600");
             auto panel = std::make_unique<TFmeUporZKT3600>();
             panel->ShowDeviceData(node, "287",
                                   {"1,-32,0,0,2", "2,-40,0,0,2", "3,-20,0,0,1", "4,-25,0,0,1"},
                                   {"120,30,", "121,31,"}, "11");
             panel->ShowParts();
             return panel;
         },
         {"主电源", "开启", "关闭"}},
        {"transmitter platform fans",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             auto fans = std::make_unique<TFmeOtdFans>(nullptr);
             // The first fan has an empty name and the second is named; the Chinese build is
             // expected to show "风扇1".
             fans->ShowFans(t.Device(6, "JBM-2400"), {"1,2400,1,", "1,3300,1,Rear fan"});
             return fans;
         },
         {"风扇1"}},
        {"transmitter platform chassis, machine model",
         [](EnglishValues& t) -> std::unique_ptr<QWidget> {
             auto machine = std::make_unique<TFmeOtdMachine>(nullptr);
             // The hook is replaced so this window always takes its machine-model branch.
             machine->MachineModel = [] { return true; };
             machine->ShowMachine(t.Device(6, "JBM-2400"), {"1,0,1,1,1,1,50"}, "300");
             return machine;
         },
         {"输入射频1(dBuV/ch)\n(1#模块～4#模块)", "输入射频2(dBuV/ch)\n(5#模块～8#模块)"}},
    };
    return shots;
}

TEST_F(EnglishValues, NoChineseInEnglishAndTheChineseWordsStay)
{
    // Set once before any shot, so every window that reads from the agent sees the same two
    // readings.
    Agent.SetValue(devices::EOid("6.3.1.5.1"), "70", 2);
    Agent.SetValue(devices::EOid("6.3.1.5.5"), "0", 2);
    for (const Shot& shot : Shots()) {
        SCOPED_TRACE(shot.Name);
        // The language is chosen before the window is built, since building decides the words it
        // shows.
        LanguageName = "english";
        const std::unique_ptr<QWidget> english = shot.Make(*this);
        const QStringList englishTexts = ShownTexts(english.get());
        EXPECT_EQ(WithChinese(englishTexts), QStringList());

        // An empty name selects the Chinese interface.
        LanguageName.clear();
        const std::unique_ptr<QWidget> chinese = shot.Make(*this);
        const QStringList chineseTexts = ShownTexts(chinese.get());
        // QStringList::contains matches whole entries, so each word must be one entire shown text,
        // not part of one.
        for (const QString& word : shot.Chinese)
            EXPECT_TRUE(chineseTexts.contains(word)) << word.toStdString();
    }
}

} // namespace
