// The device panels, each filled with what its simulated device
// (tests/data/devices) reports and the thresholds it registers, one reading
// pushed out of its band.
#include "tests/gallery/gallery.h"
#include "tests/gallery/paneldevices.h"

#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "panels/dor/dorpanel.h"
#include "panels/oa/oapanel.h"
#include "panels/oa/powersetfrm.h"
#include "panels/otd/otdpanel.h"
#include "panels/otx/otxpanel.h"
#include "panels/vandrel/vandrelpanel.h"

namespace {

// Builds a poll addressed to the node's IP and Mac under the panel's tag. The lists fill as many
// of the five slots as are given, and any slots left over stay empty.
panels::TPollSnapshot Poll(const TMainNode& node, const QString& tag,
                           std::array<QStringList, 5> lists, const QString& temperature = {})
{
    panels::TPollSnapshot s;
    s.Target = TPollTarget{node.IP, node.Mac, tag};
    s.Lists = std::move(lists);
    s.Temperature = temperature;
    return s;
}

// The frame texts are translated before the resize, then the panel is returned as a QWidget at its
// own size.
template <class T> std::unique_ptr<QWidget> Framed(std::unique_ptr<T> panel, int w, int h)
{
    panel->TranslateFrame();
    panel->resize(w, h);
    return std::unique_ptr<QWidget>(std::move(panel));
}

} // namespace

// The device and its threshold rows are stored before the panel gets the node. Each row gives an
// oid and four limits falling from high to low, such as 1000, 900, 700, 600, followed by one more
// number.
static GalleryShot shotOtd("panels-otd", [](const GalleryEnv&) {
    const TMainNode node = AddPanelDevice(6, "QJ-4710", "10.1.0.6");
    AddThresholdRows(node, {{"6.3.1.5.1", 1000, 900, 700, 600, 1},
                            {"6.3.1.8.1", 400, 350, 150, 100, 1},
                            {"6.3.1.9.1", 800, 700, 200, 100, 1},
                            {"6.3.1.10.1", 130, 120, 80, 70, 1},
                            {"6.3.1.11.1", 150, 120, -120, -150, 1},
                            {"6.8.1.2.1", 60, 55, 45, 40, 1},
                            {"6.8.1.2.2", 270, 260, 220, 210, 1}});
    auto panel = std::make_unique<TFmeOtd>();
    panel->SetNode(node);
    // The input level above HIHI: red.
    panel->DeliverPoll(Poll(
        node, "otd",
        {QStringList{"1,1100,250,452,100,35"}, QStringList{"52,120,+5V", "243,310,+24V"}}, "285"));
    return Framed(std::move(panel), 692, 490);
});

// Same pattern as the receiver panel: the device first, then its thresholds, then SetNode before
// the single poll.
static GalleryShot shotOtx("panels-otx", [](const GalleryEnv&) {
    const TMainNode node = AddPanelDevice(7, "QJWGF-1550", "10.1.0.7");
    AddThresholdRows(node, {{"7.3.1.12.1", 900, 850, 750, 700, 1},
                            {"7.3.1.14.1", 1500, 1400, 900, 800, 1},
                            {"7.3.1.15.1", 110, 100, 80, 70, 1},
                            {"7.3.1.16.1", 400, 350, 150, 100, 1},
                            {"7.3.1.17.1", 600, 500, 100, 50, 1},
                            {"7.8.1.2.1", 60, 55, 45, 40, 1},
                            {"3.3.2.2.1.12.1", 650, 550, 0, -100, -99}});
    auto panel = std::make_unique<TFmeOtx>();
    panel->SetNode(node);
    // The input level below LO: "level low" in red.
    panel->DeliverPoll(Poll(
        node, "otx",
        {QStringList{"1,1,650,1205,90,250,320,0,160,35"}, QStringList{"51,800,+5V", "-50,300,-5V"}},
        "312"));
    return Framed(std::move(panel), 621, 496);
});

// The fourth list is left empty so that the fifth list, of one line, lands in the last slot.
static GalleryShot shotDor("panels-dor", [](const GalleryEnv&) {
    const TMainNode node = AddPanelDevice(9, "JXN-5", "10.1.0.9");
    AddThresholdRows(node, {{"9.3.1.2.1", 25, 20, 3, 1, 1},
                            {"9.3.1.2.2", 25, 20, 3, 1, 1},
                            {"9.5.1.4.1", 1150, 1120, 1000, 950, 1},
                            {"9.5.1.4.2", 1150, 1120, 1000, 950, 1},
                            {"9.10.1.2.1", 50, 40, 10, 0, 1},
                            {"9.10.1.3.1", 80, 60, 20, 10, 1},
                            {"9.8.1.2.1", 60, 55, 45, 40, 1},
                            {"9.8.1.2.2", 270, 260, 220, 210, 1},
                            {"3.3.2.2.1.12.1", 650, 550, 0, -100, -99}});
    auto panel = std::make_unique<TFmeDorJXN>();
    panel->SetNode(node);
    // The second input without light: "No Input" in red.
    panel->DeliverPoll(
        Poll(node, "jxn",
             {QStringList{"1,12,1310,1", "2,0,1550,1"}, QStringList{"51,450,+5V", "241,820,+24V"},
              QStringList{"1,1,1,1079,1080,40,40,0", "2,1,1,980,1080,40,40,0"}, QStringList{},
              QStringList{"1,20,35"}},
             "265"));
    return Framed(std::move(panel), 672, 578);
});

// No temperature is passed, so it stays empty; four of the five lists are given.
static GalleryShot shotOa("panels-oa", [](const GalleryEnv&) {
    const TMainNode node = AddPanelDevice(11, "KQB-7340-20", "10.1.0.11");
    AddThresholdRows(node, {{"11.2.0", 220, 210, 180, 170, 0},
                            {"11.3.0", 100, 80, -30, -50, 0},
                            {"11.9.0", 220, 210, 180, 170, 0},
                            {"11.10.0", 100, 80, -30, -50, 0},
                            {"3.3.2.2.1.12.1", 650, 550, 0, -100, -99},
                            {"11.4.1.2.1", 4500, 4000, 1000, 500, 1},
                            {"11.4.1.2.2", 4500, 4000, 1000, 500, 1},
                            {"11.4.1.4.1", 400, 350, 150, 100, 1},
                            {"11.4.1.4.2", 400, 350, 150, 100, 1},
                            {"11.4.1.3.1", 100, 80, 10, 5, 1},
                            {"11.4.1.3.2", 100, 80, 10, 5, 1},
                            {"11.7.1.2.1", 60, 55, 45, 40, 1},
                            {"11.7.1.2.2", -40, -45, -55, -60, 1}});
    auto panel = std::make_unique<TFmeOa>();
    panel->SetNode(node);
    // The output power between LOLO and LO: olive.
    panel->DeliverPoll(Poll(node, "oa",
                            {QStringList{"1,3120,45,250", "3,2980,41,252"},
                             QStringList{"51,900,+5V", "-51,900,-5V"},
                             QStringList{"175", "30", "298", "200"}, QStringList{"185", "25"}}));
    return Framed(std::move(panel), 705, 561);
});

// The power setting dialog is shown with its position preset to 200, with no device behind it.
static GalleryShot shotPowerSet("panels-oa-powerset", [](const GalleryEnv&) {
    auto dialog = std::make_unique<Tfrm_powerset>();
    dialog->SetPosition(200);
    return std::unique_ptr<QWidget>(std::move(dialog));
});

// No threshold rows are stored for this device; the panel gets only the node and one poll.
static GalleryShot shotVandrel("panels-vandrel", [](const GalleryEnv&) {
    const TMainNode node = AddPanelDevice(-2, "Vandrel 6800", "10.1.0.2");
    auto panel = std::make_unique<TbFm_sarvoemot>();
    panel->SetNode(node);
    // Builds a string with one QChar per given code, so the values arrive as characters of the
    // status list, not as decimal text.
    const auto octets = [](std::initializer_list<int> bytes) {
        QString s;
        for (int b : bytes)
            s += QChar(b);
        return s;
    };
    // The simulated device's status, with a major alarm on the input RF level.
    QStringList status{octets({0x24}),
                       "1",
                       "1",
                       "1",
                       "2",
                       "95",
                       "250",
                       "180",
                       "175",
                       "90",
                       "88",
                       "320",
                       "0",
                       "0",
                       "51",
                       "121",
                       "241",
                       "-50",
                       "-120",
                       "312",
                       octets({0xFF, 0xE0}),
                       octets({0x01, 0x00}),
                       octets({0x02, 0x00}),
                       octets({0x00}),
                       octets({0x0F, 0xFE}),
                       octets({0x00, 0x00}),
                       octets({0x00, 0x02}),
                       octets({0x00}),
                       "2",
                       "2"};
    // The status list fills the first slot and eight plain values fill the second.
    panel->DeliverPoll(Poll(node, "Vandrel6800",
                            {status, QStringList{"-20", "35", "2", "170", "1", "5", "-3", "10"}}));
    return Framed(std::move(panel), 712, 627);
});
