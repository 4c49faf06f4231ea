// The main window, with a run log, alarm lines and device information.
#include "tests/gallery/gallery.h"

#include "console/main/aboutfrm.h"
#include "console/main/ipbindfrm.h"
#include "console/main/mainfrm.h"
#include "core/base/globals.h"
#include "core/ui/runlog.h"
#include "core/ui/ucontrols.h"

#include <QTreeWidgetItem>

static GalleryShot shotMain("main-window", [](const GalleryEnv& env) {
    const bool zh = env.Language.isEmpty();
    CurrentOperator = TFRecNode{};
    CurrentOperator.OpeName = QStringLiteral("admin");
    CurrentOperator.IsManager = 1;
    LocalIP = QStringLiteral("0.0.0.0");
    TMainWindowOptions o;
    o.Threads.TrapReceiver = false; // the gallery must not take port 162
    o.MakeSpeech = [] { return std::shared_ptr<ISpeech>(); };
    o.ClosingNoticeSeconds = 0;
    o.OpenWizard = [](TFrmMain&) {};
    auto w = std::make_unique<TFrmMain>(o);

    // What the trees, lists and device area show once they are filled.
    const QStringList areas =
        zh ? QStringList{"杭州市", "余杭区前端", "光发射机 10.1.1.20"}
           : QStringList{"Hangzhou", "Yuhang head-end", "Transmitter 10.1.1.20"};
    auto* area = new QTreeWidgetItem(w->PlantTree(), {areas[0]});
    auto* room = new QTreeWidgetItem(area, {areas[1]});
    new QTreeWidgetItem(room, {areas[2]});
    w->PlantTree()->expandAll();
    const QStringList info =
        zh ? QStringList{"名称", "1550光发射机", "IP地址", "10.1.1.20", "型号", "HT-1550"}
           : QStringList{"Name", "1550 transmitter", "IP address", "10.1.1.20", "Model", "HT-1550"};
    for (int i = 0; i < info.size(); i += 2)
        w->ParameterList()->AddLine(info[i], {info[i + 1]});
    AddAlarmLine(QStringLiteral("10.1.1.20 输入光功率 过低"),
                 QStringLiteral("10.1.1.20 Optical input LO"), false);
    AddAlarmLine(QStringLiteral("10.1.1.31 连接正常"), QStringLiteral("10.1.1.31 Connected"),
                 false);
    WriteSystemLog(zh ? QStringLiteral("admin 修改了设备 10.1.1.20 的告警门限")
                      : QStringLiteral("admin changed the thresholds of 10.1.1.20"));
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotBind("main-ipbind", [](const GalleryEnv&) {
    return std::unique_ptr<QWidget>(std::make_unique<Tbipconfig>());
});

static GalleryShot shotAbout("main-about", [](const GalleryEnv&) {
    return std::unique_ptr<QWidget>(std::make_unique<TFrmAbout>());
});
