/*
 * Serves all five device reports with one dialog class. A row of Specs, picked by device type,
 * supplies the form's names, caption, texts, frame and size. Each time the window is shown it
 * refills the combo with the live devices of that type. Print and Export read the selected
 * device's id, run the family's print or export job behind a wait window, and report the outcome
 * in a box. OpenDeviceReportWindow looks up the row and runs the dialog modally.
 */
#include "notify/reports/reportfrm.h"

#include "core/base/convert.h"
#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/sqldialect.h"
#include "core/devices/deviceinfo.h"
#include "core/ui/ucontrols.h"
#include "notify/sheets/alarmjobs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// clang-format off
const TReportWindowSpec Specs[] = {
    {TReportKind::TransmitterPlatform, "FrmReportJbm", "光发平台打印", "lblGfpt", "光发平台", "cboGfpt",
     "ReportJbm_select_transmiter_platform", "请选择光发平台", "umsg_print_ok", "umsg_print_failed",
     true, 298, 117},
    {TReportKind::Transmitter, "FrmReportQJ47XX", "光发单机打印", "LblQJ47XX", "光发单机", "CboQJ47XX",
     "ReportQJ47XX_select_transmiter", "请选择光发单机", "ReportQJ47XX_print_ok",
     "ReportQJ47XX_print_failed", false, 304, 151},
    {TReportKind::ReceiverPlatform, "FrmReportZKT", "光收平台打印", "lblZKT", "光收平台", "cboZKT",
     "ReportZKT_select_rx_platform", "请选择光收平台", "umsg_print_ok", "umsg_print_failed",
     false, 307, 151},
    {TReportKind::OpticalNode, "FrmReportPMV4", "光工作站打印", "LblPMV4", "光工作站", "CboPMV4",
     "ReportPMV4_select_optical_platform", "请选择光工作站", "umsg_print_ok", "umsg_print_failed",
     false, 309, 151},
    {TReportKind::DownstreamReceiver, "FrmReportJxn5", "下行光收打印", "lblGfpt", "下行光收", "cboJxn5",
     "ReportJxn5_select_reciver_platform", "请选择下行光收", "umsg_print_ok", "umsg_print_failed",
     true, 298, 131},
};
// clang-format on

QString Text(const char* utf8)
{
    // The table's texts are UTF-8 literals; each is converted at the point of use.
    return QString::fromUtf8(utf8);
}

Qt::WindowFlags FrameOf(const TReportWindowSpec& spec)
{
    // Fixed-size rows get a dialog frame with a title, system menu and close button only; the
    // others get the plain dialog frame.
    if (spec.FixedSize)
        return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return Qt::Dialog;
}

} // namespace

const TReportWindowSpec* ReportWindowSpec(int deviceType)
{
    // Linear search over the table. Kind's numeric value is the device type, so types 1, 2, 3, 4
    // and 7 each find their row.
    for (const TReportWindowSpec& spec : Specs)
        if (int(spec.Kind) == deviceType)
            return &spec;
    return nullptr;
}

// Spec is held by reference, so the spec passed in must outlive the form. Rows returned by
// ReportWindowSpec live in the static table.
TFrmDeviceReport::TFrmDeviceReport(const TReportWindowSpec& spec, QWidget* parent)
    : TbForm(parent, FrameOf(spec)), Spec(spec)
{
    // The object name is the row's translation section.
    setObjectName(Text(spec.FormName));
    setWindowTitle(Text(spec.Caption));
    lblDevice = new TULabel(Text(spec.LabelText), this);
    lblDevice->setObjectName(Text(spec.LabelName));
    // The label gets a fixed 12-pixel font regardless of the form's font.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    lblDevice->setFont(font);
    cboDevice = new TUComboBox(this);
    cboDevice->setObjectName(Text(spec.ListName));
    cboDevice->setFixedWidth(177);
    btnPrint = new TUBitBtn(QStringLiteral("打印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExport = new TUBitBtn(QStringLiteral("导出"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));

    // The device row is left-aligned. The two buttons are centred by the stretches on both sides,
    // and the vertical stretches centre both rows in the window.
    auto* pick = new QHBoxLayout;
    pick->addWidget(lblDevice);
    pick->addWidget(cboDevice);
    pick->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExport);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(pick);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    // Example: the transmitter platform row is fixed at 298 by 117; the single transmitter row
    // only starts at 304 by 151 and can be resized.
    if (spec.FixedSize)
        setFixedSize(spec.Width, spec.Height);
    else
        resize(spec.Width, spec.Height);

    connect(btnPrint, &QPushButton::clicked, this, &TFrmDeviceReport::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TFrmDeviceReport::btnExportClick);
    // The list is reread on each show, not only once, so the devices listed reflect the table at
    // the moment the window appears.
    OnShow(TOnShow::Each, [this] { FormShow(); });
    FormCreate();
}

// Example caption: name "A1" with a null model lists as "A1()".
void TFrmDeviceReport::FormShow()
{
    // A device without a model (or name) is still listed: a null would
    // blank the whole caption.
    const QString caption = SqlDialect::JoinTexts(
        {SqlDialect::IfNull(QStringLiteral("name"), QStringLiteral("''")), QStringLiteral("'('"),
         SqlDialect::IfNull(QStringLiteral("model"), QStringLiteral("''")), QStringLiteral("')'")});
    // The device type is bound as a parameter from the kind's number. Deleted rows (del not 0) are
    // left out, and devices are listed by id.
    const SqlStatement sql(QStringLiteral("select id,%1 as devicename from devicestation where "
                                          "del=0 and devtype=? order by id")
                               .arg(caption),
                           {int(Spec.Kind)});
    DataSet devices;
    // Each entry shows devicename and carries the id as its value.
    FillComboFromQuery(cboDevice, devices, sql, QString(), QStringLiteral("devicename"),
                       QStringLiteral("id"));
    // With no devices the combo stays empty, and Print or Export then show the not-selected box.
    if (cboDevice->count() > 0)
        cboDevice->setCurrentIndex(0);
}

bool TFrmDeviceReport::SelectedStation(int& stationId)
{
    // Both an empty list and a list with no current entry count as not selected.
    if (cboDevice->count() == 0 || cboDevice->currentIndex() < 0) {
        ShowUserMessage(GetUserMessage(Text(Spec.NotSelectedKey), Text(Spec.NotSelectedText)),
                        ProgramTitle, 0);
        return false;
    }
    // A value that does not parse as an integer gives -1, and the method still returns true.
    stationId = StrToIntDefTrim(cboDevice->GetSelectedValue(), -1);
    return true;
}

void TFrmDeviceReport::btnPrintClick()
{
    int station = -1;
    if (!SelectedStation(station))
        return;
    const QString wait = GetUserMessage(QStringLiteral("ThreadInfo_waite"),
                                        QStringLiteral("系统正在处理，请稍后..."));
    // Failed is what remains if the kind matches no case.
    TJobOutcome outcome = TJobOutcome::Failed;
    switch (Spec.Kind) {
    case TReportKind::TransmitterPlatform:
        // Mode 1 is the transmitter platform and mode 2 the single transmitter, matching each
        // row's kind.
        outcome = RunOtdReportPrint(station, 1, wait);
        break;
    case TReportKind::Transmitter:
        outcome = RunOtdReportPrint(station, 2, wait);
        break;
    case TReportKind::ReceiverPlatform:
        outcome = RunZKTReportPrint(station, wait);
        break;
    case TReportKind::OpticalNode:
        outcome = RunFnReportPrint(station, wait);
        break;
    case TReportKind::DownstreamReceiver:
        outcome = RunDorReportPrint(station, wait);
        break;
    }
    // A preview closed without printing is no failure and shows no box.
    ShowAlarmJobOutcome({outcome}, Text(Spec.PrintOkKey), QStringLiteral("打印成功"),
                        Text(Spec.PrintFailedKey), QStringLiteral("打印失败"));
}

void TFrmDeviceReport::btnExportClick()
{
    int station = -1;
    if (!SelectedStation(station))
        return;
    const QString wait = GetUserMessage(QStringLiteral("ReportFrm_export_waite"),
                                        QStringLiteral("数据正在输出，请稍后..."));
    // A default result is passed on if the kind matches no case.
    TJobResult outcome;
    switch (Spec.Kind) {
    case TReportKind::TransmitterPlatform:
        outcome = RunOtdReportExport(station, 1, wait);
        break;
    case TReportKind::Transmitter:
        outcome = RunOtdReportExport(station, 2, wait);
        break;
    case TReportKind::ReceiverPlatform:
        outcome = RunZKTReportExport(station, wait);
        break;
    case TReportKind::OpticalNode:
        outcome = RunFnReportExport(station, wait);
        break;
    case TReportKind::DownstreamReceiver:
        outcome = RunDorReportExport(station, wait);
        break;
    }
    // A cancelled save dialog is no failure and shows no box.
    ShowAlarmJobOutcome(outcome, QStringLiteral("umsg_export_ok"), QStringLiteral("导出成功"),
                        QStringLiteral("umsg_export_failed"), QStringLiteral("导出失败"));
}

void OpenDeviceReportWindow(int family, QWidget* parent)
{
    // Device types without a row open nothing and show no message.
    const TReportWindowSpec* spec = ReportWindowSpec(family);
    if (!spec)
        return;
    // The form lives on the stack; exec runs it modally and the form is destroyed when it returns.
    TFrmDeviceReport form(*spec, parent);
    form.exec();
}
