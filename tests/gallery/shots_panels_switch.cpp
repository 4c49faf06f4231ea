// The switch panels, the group view of downstream receivers and the module
// note editor, filled with fixture readings and notes.
#include "tests/gallery/gallery.h"
#include "tests/gallery/paneldevices.h"

#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "panels/common/moduletextfrm.h"
#include "panels/group/wreathnetfme.h"
#include "panels/switch/switchpanel.h"

#include <QPainter>
#include <QPlainTextEdit>

namespace {

using namespace panels;

// A plain drawn front of the device for the picture band.
QPixmap Front(const QString& model)
{
    // The pixmap starts transparent, so only the rounded body and the lamps show. The body is
    // inset 2 px on each side and 8 px top and bottom: 2 + 476 = 478 of 480, and 8 + 72 = 80 of
    // 88.
    QPixmap p(480, 88);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(70, 78, 90));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(2, 8, 476, 72), 6, 6);
    g.setBrush(QColor(30, 200, 60));
    // Three green lamps of radius 5 sit at x = 40, 62 and 84, on the body's vertical middle (8 +
    // 72 / 2 = 44).
    for (int i = 0; i < 3; ++i)
        g.drawEllipse(QPointF(40 + 22 * i, 44), 5, 5);
    g.setPen(Qt::white);
    // The model text is right-aligned in the band from x 120 to 460, which keeps it clear of the
    // lamps on the left.
    g.drawText(QRectF(120, 8, 340, 72), Qt::AlignVCenter | Qt::AlignRight, model);
    return p;
}

std::unique_ptr<QWidget> SwitchShot(const char* name, const QString& model, QStringList values)
{
    // The whole frame list is scanned. When several entries have the same name, the last match is
    // kept.
    const TSwitchFrameSpec* spec = nullptr;
    for (const TSwitchFrameSpec& s : SwitchFrames())
        if (QLatin1String(s.Name) == QLatin1String(name))
            spec = &s;
    auto panel = std::make_unique<TbSwitchFrame>(*spec);
    TMainNode node;
    // The node's sort index follows the spec's Rf flag: 16 for an RF frame, 15 for the others.
    node.SortIndex = spec->Rf ? 16 : 15;
    node.Model = model;
    panel->SetNode(node);
    // The node is set and the frame translated first. The drawn front and the readings are filled
    // in only after that.
    panel->TranslateFrame();
    panel->Image1->setPixmap(Front(model));
    // Each shot passes ten reading strings, which the frame shows as they are.
    panel->ShowValues(values);
    panel->resize(738, 445);
    // Ownership of the concrete frame moves into a QWidget pointer, which is the type every
    // gallery shot returns.
    return std::unique_ptr<QWidget>(std::move(panel));
}

TMainNode AddReceiver(const QString& name, const QString& ip)
{
    // A real Devicestation row is inserted: parent 1, sort index 9, device type 3, community
    // 'public', model JXN-5 and mode 2. The returned node copies those columns, so its Id matches
    // a row that panels can look up.
    TQuery q;
    qint64 id = 0;
    InsertAndGetId(
        q,
        SqlStatement("insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, mac, "
                     "name, model, del, mode) values (1, 9, 3, ?, 'public', ?, "
                     "'JXN-5', 0, 2)",
                     {ip, name}),
        id, false);
    TMainNode node;
    // The generated id is narrowed to int for the node.
    node.Id = int(id);
    node.IP = ip;
    node.Mac = QStringLiteral("public");
    node.Name = name;
    node.SortIndex = 9;
    node.Model = QStringLiteral("JXN-5");
    return node;
}

} // namespace

// Each shot registers a builder under a fixed name. The environment is unused by these switch
// shots.
static GalleryShot shotSwitch2x1("panels-switch-2x1", [](const GalleryEnv&) {
    // Automatic switching.
    return SwitchShot("bkuvmfrm2x1", QStringLiteral("KUVM201-A"),
                      {"3", "50", "120", "121", "-35", "-42", "-38", "-400", "28", "50"});
});

static GalleryShot shotSwitch2x2("panels-switch-2x2", [](const GalleryEnv&) {
    // Main input to output 1.
    return SwitchShot("bkuvmfrm2x2", QStringLiteral("KUVM202-B"),
                      {"2", "60", "121", "120", "-31", "-45", "-36", "-52", "27", "60"});
});

static GalleryShot shotSwitch1x2("panels-switch-1x2", [](const GalleryEnv&) {
    // Switched to output 2.
    return SwitchShot("bkuvmfrm1x2", QStringLiteral("KUVM102"),
                      {"2", "30", "119", "122", "0", "-28", "-400", "-33", "30", "30"});
});

static GalleryShot shotSwitch1x1("panels-switch-1x1", [](const GalleryEnv&) {
    // Open.
    return SwitchShot("bkuvmfrm1x1", QStringLiteral("KUVM101"),
                      {"1", "50", "120", "120", "-25", "0", "-400", "0", "26", "50"});
});

static GalleryShot shotSwitchRf("panels-switch-rf", [](const GalleryEnv&) {
    // On the auxiliary input.
    return SwitchShot("bRFfrm2x1", QStringLiteral("RFS-2X1"),
                      {"1", "500", "241", "239", "810", "805", "790", "0", "285", "500"});
});

static GalleryShot shotGroup("panels-group", [](const GalleryEnv&) {
    auto view = std::make_unique<TFmeWreathNet>();
    view->TranslateFrame();
    view->resize(790, 330);
    // The device count is set to 3 before any member is added, one for each receiver created
    // below.
    view->SetDeviceCount(3);
    const TMainNode east = AddReceiver(QStringLiteral("东区光收"), QStringLiteral("10.1.9.1"));
    const TMainNode west = AddReceiver(QStringLiteral("西区光收"), QStringLiteral("10.1.9.2"));
    const TMainNode north = AddReceiver(QStringLiteral("北区光收"), QStringLiteral("10.1.9.3"));
    // Threshold rows go only to the two receivers that report readings. The silent north receiver
    // gets none.
    for (const TMainNode& n : {east, west}) {
        // Both answering receivers get the same four rows, so their readings are judged against
        // identical limits.
        AddThresholdRows(n, {{"9.3.1.2.1", 25, 20, 3, 1, 1},
                             {"9.3.1.2.2", 25, 20, 3, 1, 1},
                             {"9.8.1.2.1", 60, 55, 45, 40, 1},
                             {"9.8.1.2.2", 270, 260, 220, 210, 1}});
    }
    // Readings are passed as comma-separated strings, and the third list is left empty.
    view->AddDeviceValues(east, {"1,12,1310,1", "2,8,1550,1"}, {}, {"51,450", "241,820"});
    // The second input without light, reported abnormal.
    view->AddDeviceValues(west, {"1,11,1310,1", "2,0,1550,2"}, {}, {"50,440", "242,815"});
    // A member that did not answer: its name only.
    view->AddDevice(north);
    return std::unique_ptr<QWidget>(std::move(view));
});

static GalleryShot shotNotes("panels-notes", [](const GalleryEnv&) {
    // The front note of a receiver's first input, loaded from its module row.
    const TMainNode node = AddReceiver(QStringLiteral("东区光收"), QStringLiteral("10.1.9.7"));
    // The module row is written before the editor exists. The editor is then pointed at it only
    // through the device's IP, community, model, sort index and module index 1.
    TQuery q;
    ExcuteQuery(q,
                SqlStatement("insert into moduleinfo (StationID, mdINDEX, tablename, front) values "
                             "(?, 1, 'opRxInputTable', ?)",
                             {node.Id, QStringLiteral("来自前端机房 3 号光发 (1310nm)\n经 A 环 12 "
                                                      "芯光缆, 第 5 芯\nFrom head-end room 3, "
                                                      "transmitter 1, fibre 5 of ring A")}),
                false);
    // The editor is built with both constructor arguments null and configured entirely through the
    // setters that follow.
    auto editor = std::make_unique<TFrmModuleText>(nullptr, nullptr);
    editor->SetTitle(QStringLiteral("1#模块前级信号"));
    editor->SetDeviceIP(node.IP);
    editor->SetMac(node.Mac);
    editor->SetModel(node.Model);
    // 9 is the sort index that AddReceiver stores for the node.
    editor->SetSortIndex(9);
    editor->SetModuleIndex(1);
    return std::unique_ptr<QWidget>(std::move(editor));
});
