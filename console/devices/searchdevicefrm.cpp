/*
 * Shows the hosts that a NetBIOS range scan finds and sends each one on to a registration or
 * modification window. AutoSearchClick loads the registered addresses of the start address's
 * network and then starts the TNbt scanner. The scanner's queued callbacks (ScanProgress,
 * HostFound, ScanFinished) update the status bar and the icon list, and each list item carries a
 * TNetNode record. Nbt->Tag is the running mark: Scanning() reads it, and while it is set the form
 * refuses to close. MarkRegistered updates an item once a registration window reports the address
 * as added.
 */
#include "console/devices/searchdevicefrm.h"

#include "console/consoleui.h"
#include "console/devices/devicerows.h"
#include "console/devices/devicewindows.h"
#include "core/base/convert.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/jobs/jobthreads.h"
#include "core/snmp/snmprec.h"
#include "core/ui/stationutils.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The two marks of the list: a lit lamp for a registered host, a grey one
// for any other.
QIcon HostIcon(bool registered)
{
    // Both icons are a grey device body with one lamp on its left; only the lamp colour differs.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(2, 6, 20, 12, 2, 2);
    p.setBrush(registered ? QColor(0, 200, 0) : QColor(190, 190, 190));
    p.drawEllipse(QPointF(7, 12), 2.5, 2.5);
    return QIcon(pixmap);
}

QString RegisteredCaption(bool registered, const QString& ip)
{
    // The caption is the message text followed directly by the address, with no separator.
    return (registered ? GetUserMessage(QStringLiteral("cs-SearchDevice_Registered"),
                                        QStringLiteral("已注册"))
                       : GetUserMessage(QStringLiteral("cs-SearchDevice_unRegistered"),
                                        QStringLiteral("未注册"))) +
           ip;
}

} // namespace

bool ProposedRange(const QString& localIP, QString& first, QString& last)
{
    if (!IsValidIP(localIP))
        return false;
    const QString network = localIP.trimmed().left(localIP.trimmed().lastIndexOf(QLatin1Char('.')));
    bool zero = true;
    for (const QString& part : network.split(QLatin1Char('.')))
        zero = zero && part.trimmed().toInt() == 0;
    if (zero)
        return false;
    first = network + QStringLiteral(".1");
    last = network + QStringLiteral(".254");
    return true;
}

// Nbt is made in the initializer list so the callbacks below can be set on it. As a member it is
// destroyed before the base widget, and its destructor joins the sending thread.
TFrmSearchDevice::TFrmSearchDevice(QWidget* parent) : TbForm(parent), Nbt(std::make_unique<TNbt>())
{
    setObjectName(QStringLiteral("FrmSearchDevice"));
    setWindowTitle(QStringLiteral("搜索设备"));
    EdtFrtIP = MakeEdit(this, "EdtFrtIP", 15);
    EdtFrtIP->setText(QStringLiteral("192.168.0.0"));
    EdtLstIP = MakeEdit(this, "EdtLstIP", 15);
    EdtLstIP->setText(QStringLiteral("192.168.0.255"));
    EdtTime = MakeEdit(this, "EdtTime", 6);
    EdtTime->setText(QStringLiteral("100"));
    AutoSearch = MakeButton(this, "AutoSearch", QStringLiteral("开始"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("退出"));
    LvMessage = new QListWidget(this);
    LvMessage->setObjectName(QStringLiteral("LvMessage"));
    LvMessage->setViewMode(QListView::IconMode);
    LvMessage->setIconSize(QSize(24, 24));
    LvMessage->setGridSize(QSize(180, 56));
    LvMessage->setWordWrap(true);
    LvMessage->setResizeMode(QListView::Adjust);
    LvMessage->setMovement(QListView::Static);
    LvMessage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stbBar = new QStatusBar(this);
    stbBar->setObjectName(QStringLiteral("stbBar"));
    stbBar->setSizeGripEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "Label1", QStringLiteral("起始IP地址")), 0, 0);
    grid->addWidget(EdtFrtIP, 0, 1);
    grid->addWidget(MakeLabel(this, "Label2", QStringLiteral("终止IP地址")), 0, 2);
    grid->addWidget(EdtLstIP, 0, 3);
    grid->addWidget(MakeLabel(this, "Label3", QStringLiteral("超时设置")), 0, 4);
    grid->addWidget(EdtTime, 0, 5);
    grid->addWidget(AutoSearch, 0, 6);
    grid->addWidget(btnClose, 0, 7);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(LvMessage, 1);
    layout->addWidget(stbBar);
    resize(760, 420);

    OpenModify = [this](TDeviceNode& device) { ShowDeviceModify(this, device); };
    OpenManual = [this](const QString& ip, std::function<void(const QString&)> added) {
        ShowManualRegistration(this, ip, std::move(added));
    };
    OpenForced = [this](const QString& ip, std::function<void(const QString&)> added) {
        ShowForcedRegistration(this, ip, 0, std::move(added));
    };
    Nbt->OnScanProgress = [this] { ScanProgress(); };
    Nbt->OnHostFound = [this](const QString& ip) { HostFound(ip); };
    Nbt->OnScanFinished = [this] { ScanFinished(); };
    // Returning true stops the scan: OK on the question ends it, and Cancel lets it go on.
    Nbt->OnSendFailed = [](const QString&) {
        return ShowUserMessage(GetUserMessage(QStringLiteral("cs_socket_err"),
                                              QStringLiteral("SOCKET错误，可能是你网线没接好或网络"
                                                             "设置有问题，是否中断扫描？")),
                               QStringLiteral("SOCKET ERROR"), MB_OKCANCEL) == IDOK;
    };

    connect(AutoSearch, &QPushButton::clicked, this, &TFrmSearchDevice::AutoSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmSearchDevice::btnCloseClick);
    connect(LvMessage, &QListWidget::itemDoubleClicked, this, &TFrmSearchDevice::LvMessageDblClick);
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
    // A socket that could not be set up is only reported; the form still opens.
    if (!Nbt->SocketError().isEmpty())
        ShowUserMessage(Nbt->SocketError(), ProgramTitle, MB_OK | MB_ICONERROR);
}

TFrmSearchDevice::~TFrmSearchDevice() = default;

void TFrmSearchDevice::FormShow()
{
    QString first;
    QString last;
    // When the local address gives no range, the constructor's default texts stay in the edits.
    if (ProposedRange(LocalIP, first, last)) {
        EdtFrtIP->setText(first);
        EdtLstIP->setText(last);
    }
    stbBar->showMessage(GetUserMessage(QStringLiteral("cs_SearchDevice_starthint"),
                                       QStringLiteral("单击'开始'以搜索设备")));
}

void TFrmSearchDevice::ClearItems()
{
    LvMessage->clear(); // the records go with their items
}

TNetNode* TFrmSearchDevice::NodeOf(const QListWidgetItem* item) const
{
    return item ? ItemObjectAs<TNetNode>(item->data(ItemObjectRole)) : nullptr;
}

void TFrmSearchDevice::AutoSearchClick()
{
    // The start button doubles as the stop button. Clearing Tag here lets the form close at once,
    // while Stop only has the thread end before its next address.
    if (Scanning()) {
        Nbt->Tag = 0;
        ItemCount = 0;
        AutoSearch->setText(
            GetUserMessage(QStringLiteral("TFrmManualSearch_Start"), QStringLiteral("开始")));
        Nbt->Stop();
        return;
    }
    const QString first = EdtFrtIP->text().trimmed();
    const QString last = EdtLstIP->text().trimmed();
    if (!IsValidIP(first) || !IsValidIP(last)) {
        SayUserMessage(QStringLiteral("TFrmManualSearch_input_ip"),
                       QStringLiteral("请输入正确的IP地址"));
        return;
    }
    // A refused range ends the click without starting a scan.
    if (!CheckIPRange(first, last))
        return;
    // The registered list is loaded before the scan starts, so HostFound can mark hosts as they
    // arrive.
    LoadRegistered(first);
    ClearItems();
    ItemCount = 0;
    Nbt->Tag = 1;
    AutoSearch->setText(
        GetUserMessage(QStringLiteral("TFrmManualSearch_stop"), QStringLiteral("停止")));
    Nbt->FirstAddress = first;
    Nbt->LastAddress = last;
    // An empty or non-numeric timeout gives 100, and zero or a negative value is also replaced by
    // 100 milliseconds.
    Nbt->Interval = StrToIntDefTrim(EdtTime->text(), 100);
    if (Nbt->Interval <= 0)
        Nbt->Interval = 100;
    // A failed Start goes through ScanFinished, which resets the button and Tag as a finished scan
    // would.
    if (!Nbt->Start())
        ScanFinished();
}

void TFrmSearchDevice::LoadRegistered(const QString& first)
{
    RegisteredIPs.clear();
    DataSet ds;
    const QString prefix = first.left(first.lastIndexOf(QLatin1Char('.')) + 1);
    if (OpenDataSet(ds,
                    SqlStatement(QStringLiteral("select ip from Devicestation where del = 0 and "
                                                "ip like ?"),
                                 {prefix + QLatin1Char('%')}),
                    false))
        for (; !ds.Eof(); ds.Next())
            RegisteredIPs << ds.Text(QStringLiteral("ip"));
}

void TFrmSearchDevice::ScanProgress()
{
    stbBar->showMessage(
        GetUserMessage(QStringLiteral("cs_SearchDevice_searching"), QStringLiteral("正在搜索  ")) +
        Nbt->CurrentAddress());
}

void TFrmSearchDevice::HostFound(const QString& ip)
{
    bool registered = false;
    for (const QString& known : RegisteredIPs)
        registered = registered || CompareIP(known, ip) == 0;
    auto* item =
        new QListWidgetItem(HostIcon(registered), RegisteredCaption(registered, ip), LvMessage);
    // The item owns its record; NodeOf reads it back on a double-click and in MarkRegistered.
    item->setData(ItemObjectRole,
                  MakeItemObject(std::make_unique<TNetNode>(TNetNode{registered, ip})));
    ++ItemCount;
}

void TFrmSearchDevice::ScanFinished()
{
    Nbt->Tag = 0;
    ItemCount = 0;
    AutoSearch->setText(
        GetUserMessage(QStringLiteral("cs_SearchDevice_start"), QStringLiteral("开始")));
    stbBar->showMessage(GetUserMessage(QStringLiteral("cs_SearchDevice_starthint"),
                                       QStringLiteral("单击'开始'以搜索设备")));
    // A minimized form is brought back when the scan ends.
    if (isMinimized())
        showNormal();
}

void TFrmSearchDevice::MarkRegistered(const QString& ip)
{
    for (int i = 0; i < LvMessage->count(); ++i) {
        QListWidgetItem* item = LvMessage->item(i);
        TNetNode* node = NodeOf(item);
        // Unlike HostFound, this matches by exact text, and only the first matching item is
        // changed.
        if (!node || node->IP != ip)
            continue;
        node->Registered = true;
        item->setIcon(HostIcon(true));
        item->setText(RegisteredCaption(true, ip));
        return;
    }
}

void TFrmSearchDevice::LvMessageDblClick()
{
    const TNetNode* node = NodeOf(LvMessage->currentItem());
    if (!node)
        return;
    // The address is copied before any window runs, because MarkRegistered may change this record
    // while the windows that follow are open.
    const QString ip = node->IP;
    if (node->Registered) {
        TDeviceNode device;
        // A device whose mode text is "1" is not opened, nor is one that cannot be read by
        // address; the double-click then does nothing.
        if (ReadDeviceByIP(ip, device) && device.ModeText.trimmed() != QLatin1String("1"))
            OpenModify(device);
        return;
    }
    // The identity read runs behind the wait window.
    ThreadInfo.ClearSteps();
    // The host, community and step flag go into the shared ThreadInfo that the register thread
    // reads. IdentList is cleared so that a failed read leaves it empty.
    ThreadInfo.Community = DefaultCommunity();
    ThreadInfo.Host = ip;
    ThreadInfo.Mode = 2;
    ThreadInfo.Step(StepIdent) = 1;
    IdentList.clear();
    RunRegThread(GetUserMessage(QStringLiteral("ThreadInfo_check_devtype"),
                                QStringLiteral("系统正在检测设备类型...")));
    // The identity read counts only with exactly six entries. Any other count, or a failed job,
    // leads to the forced registration.
    const bool manageable = JobResult && IdentList.size() == 6;
    const auto mark = [this](const QString& added) { MarkRegistered(added); };
    if (manageable)
        OpenManual(ip, mark);
    else
        OpenForced(ip, mark);
}

void TFrmSearchDevice::closeEvent(QCloseEvent* event)
{
    // Closing is refused while Tag is set, from Start until the finish report or a stop click.
    if (Scanning()) {
        SayUserMessage(QStringLiteral("TFrmSearchDevice_scanning"),
                       QStringLiteral("扫描尚未完成，请稍候。"));
        event->ignore();
        return;
    }
    TbForm::closeEvent(event);
}

void TFrmSearchDevice::done(int result)
{
    // done is refused in the same way, so ending the form through it cannot pass the scanning
    // check.
    if (Scanning()) {
        SayUserMessage(QStringLiteral("TFrmSearchDevice_scanning"),
                       QStringLiteral("扫描尚未完成，请稍候。"));
        return;
    }
    TbForm::done(result);
}
