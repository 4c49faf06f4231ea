// The chassis families' panels, filled from fixture lists against a small
// agent that accepts the transmitter platform's threshold sets, each with its
// chassis or device picture above it as the main window shows them.
#include "tests/gallery/gallery.h"
#include "tests/gallery/paneldevices.h"

#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "core/devices/propertytables.h"
#include "panels/closed/addamplifier.h"
#include "panels/closed/chassis.h"
#include "panels/closed/fnnode.h"
#include "panels/closed/otdplatform.h"
#include "panels/closed/uporplatform.h"
#include "tests/support/fakeagent.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using devices::EOid;

// The head-end text the chassis panels show.
const QString Front = QStringLiteral("前端机房 3#");

// Adds one moduleinfo note for a node's module. The column name is spliced into the SQL with arg
// because a placeholder cannot name a column; the four bound values are StationID, mdINDEX,
// tablename and the text.
void AddNote(const TMainNode& node, int index, const char* table, const char* column,
             const QString& text)
{
    TQuery q;
    ExcuteQuery(q,
                SqlStatement(QStringLiteral("insert into moduleinfo (StationID, mdINDEX, "
                                            "tablename, %1) values (?, ?, ?, ?)")
                                 .arg(QString::fromLatin1(column)),
                             {node.Id, index, QString::fromLatin1(table), text}),
                false);
}

// The picture band over the panel, in a window of the device area's size,
// widened to the panel's smallest width as the main window widens for it.
std::unique_ptr<QWidget> Window(const QImage& picture, QWidget* panel, int height)
{
    auto w = std::make_unique<QWidget>();
    // The width is 640 or the panel's smallest hinted width plus 24, whichever is larger. A hint
    // of 700 gives 724.
    w->resize(std::max(640, panel->minimumSizeHint().width() + 24), height);
    auto* v = new QVBoxLayout(w.get());
    v->setContentsMargins(0, 0, 0, 0);
    auto* band = new QLabel(w.get());
    band->setAlignment(Qt::AlignCenter);
    // The picture is scaled to fit 607 by 170 with its aspect kept, inside a band 172 high.
    band->setPixmap(QPixmap::fromImage(picture).scaled(607, 170, Qt::KeepAspectRatio));
    band->setFixedHeight(172);
    v->addWidget(band);
    auto* scroll = new QScrollArea(w.get());
    scroll->setWidgetResizable(true);
    // The scroll area takes over the raw panel and resizes it to its own width. The window owns
    // the layout, the band and the scroll area, so the panel is deleted with the window.
    panel->setParent(scroll);
    scroll->setWidget(panel);
    v->addWidget(scroll, 1);
    return w;
}

GalleryShot shotOtdPlatform("panels-closed-otdplatform", [](const GalleryEnv&) {
    // The agent is static, so it outlives the lambda and the panel that talks to it, and it is
    // made only once.
    static TFakeAgent agent; // accepts the module threshold sets
    // Columns 4 to 7 are set for all eight slots, although threshold rows below are stored only
    // for slots 1 to 4.
    for (int slot = 1; slot <= 8; ++slot)
        for (int column = 4; column <= 7; ++column)
            agent.SetValue(
                devices::AnalogPropertyCell(column, EOid(QStringLiteral("6.3.1.10.%1").arg(slot))),
                "0", 2);
    // Stored at a fixed address, as the windows that list every device (the
    // group windows) show it; the panel itself talks to the agent's port.
    TMainNode node =
        AddPanelDevice(6, QStringLiteral("JBM-2400"), QStringLiteral("10.9.8.6"), Front);
    node.IP = agent.Target();
    std::vector<TThresholdRow> rows;
    // Four slots with three rows each give 12 rows. With the six power rows and the two single
    // rows, 20 rows are stored.
    for (int slot = 1; slot <= 4; ++slot) {
        rows.push_back({QStringLiteral("6.3.1.10.%1").arg(slot), 1, 1, 1, 1, slot});
        rows.push_back({QStringLiteral("6.3.1.5.%1").arg(slot), 900, 850, 700, 600, slot});
        rows.push_back({QStringLiteral("6.3.1.8.%1").arg(slot), 400, 350, 150, 100, slot});
    }
    for (int row = 1; row <= 6; ++row)
        rows.push_back({QStringLiteral("6.8.1.2.%1").arg(row), 130, 125, 115, 110, -99});
    rows.push_back({QStringLiteral("6.5.1.3.2"), 3000, 2500, 500, 100, 1});
    rows.push_back({QStringLiteral("3.3.2.2.1.12.1"), 600, 500, 0, -100, -99});
    AddThresholdRows(node, rows);
    AddNote(node, 2, "otdOptDeviceTable", "Tosend", "分前端 A");
    // The slot states for family 6 are reset before the panel is made and filled.
    panels::ResetSlotStates(6);
    auto* panel = new panels::TFmeOtdJBM2400;
    // Passes the four module lines, the temperature, six power lines and three fan lines.
    panel->ShowDeviceData(node,
                          {"1,780,250,320,505,12,50", "2,790,255,330,498,14,50",
                           "3,640,260,300,470,11,48", "4,800,420,310,440,13,45"},
                          QStringLiteral("315"),
                          {"120,21,", "121,22,", "122,20,", "120,21,", "135,22,", "121,23,"},
                          {"1,2400,1,", "1,3300,1,后风扇", "2,0,2,"});
    // ShowParts comes after the data, once the panel holds its lines.
    panel->ShowParts();
    return Window(panels::DrawGfptChassis(), panel, 760);
});

GalleryShot shotUporPlatform("panels-closed-uporplatform", [](const GalleryEnv&) {
    // Six slot rows, eight power rows and one single row give 15 threshold rows. Notes are added
    // for modules 1 and 6.
    const TMainNode node =
        AddPanelDevice(8, QStringLiteral("ZKT-3600"), QStringLiteral("10.9.8.7"), Front);
    std::vector<TThresholdRow> rows;
    for (int i = 1; i <= 6; ++i)
        rows.push_back({QStringLiteral("8.3.1.2.%1").arg(i), 30, 0, -90, -120, i});
    for (int row = 1; row <= 4; ++row) {
        rows.push_back({QStringLiteral("8.6.1.2.%1").arg(row), 130, 125, 115, 110, -99});
        rows.push_back({QStringLiteral("8.6.1.3.%1").arg(row), 50, 40, 20, 10, -99});
    }
    rows.push_back({QStringLiteral("3.3.2.2.1.12.1"), 600, 500, 0, -100, -99});
    AddThresholdRows(node, rows);
    AddNote(node, 1, "uporDeviceTable", "front", "光节点 12");
    AddNote(node, 6, "uporDeviceTable", "front", "光节点 17");
    panels::ResetSlotStates(8);
    auto* panel = new panels::TFmeUporZKT3600;
    panel->ShowDeviceData(
        node, QStringLiteral("287"),
        {"1,-32,0,0,2", "2,-40,0,0,2", "3,-20,0,0,1", "4,-25,0,0,1", "5,-130,0,0,2", "6,-45,0,0,2"},
        {"120,30,", "121,31,", "140,30,", "120,30,"}, QStringLiteral("111"));
    panel->ShowParts();
    return Window(panels::DrawGsptChassis(), panel, 560);
});

GalleryShot shotFnNode("panels-closed-fnnode", [](const GalleryEnv&) {
    const TMainNode node =
        AddPanelDevice(10, QStringLiteral("PMV-4"), QStringLiteral("10.9.8.10"), Front);
    AddThresholdRows(node, {{QStringLiteral("3.1.13.0"), 600, 500, 0, -100, 0},
                            {QStringLiteral("10.14.0"), 700, 650, 550, 500, 0},
                            {QStringLiteral("10.3.1.3.1"), 600, 500, 100, 50, 1},
                            {QStringLiteral("10.19.1.2.1"), 130, 125, 115, 110, 1}});
    AddNote(node, 1, "fnRFPortTable", "Tosend", "小区 7 栋");
    auto* panel = new panels::TFmeFnPMV4;
    panel->ShowDeviceData(
        node, {"1,320,25,1,DFB,1310,20,1", "2,520,26,2,FP,1550,18,2"}, {"1,-15,2,1", "2,-22,1,2"},
        {"1,1,1080,1,出线 1,1", "2,2,1050,2,出线 2,2", "3,3,990,3,,3"},
        {"1,120,,A", "2,121,,A", "3,240,,B", "4,238,,B"}, {"1,1,3", "2,2,1"},
        {"1,1,100,350,5", "2,2,100,340,5"}, {"385", "2", "1", "602", "1", "35", "3", "4", "17"});
    panel->ShowParts();
    return Window(panels::DevicePicture(QString::fromLatin1(panels::NodePictureFile)), panel, 900);
});

GalleryShot shotAddAmplifier("panels-closed-addamplifier", [](const GalleryEnv&) {
    const TMainNode node =
        AddPanelDevice(12, QStringLiteral("QDW-4817"), QStringLiteral("10.9.8.12"), Front);
    AddThresholdRows(node, {{QStringLiteral("3.1.13.0"), 600, 500, 0, -100, 0},
                            {QStringLiteral("12.4.1.4.2"), 1150, 1100, 950, 900, 2}});
    AddNote(node, 1, "addRFPortTable", "ToSend", "主干 3 号");
    auto* panel = new panels::TFmeAddQDW;
    panel->ShowDeviceData(node, {"1,1,0,1080,干线,1,1", "2,2,0,1180,支线,1,1", "3,3,0,1020,,1,1"},
                          {"6", "105", "3"}, {"362", "2", "600", "1"}, {"120,30,", "121,31,"});
    panel->ShowParts();
    return Window(panels::DevicePicture(QString::fromLatin1(panels::AmplifierPictureFile)), panel,
                  520);
});

} // namespace
