/*
 * Builds the group view of a ring of receivers: a scrolling sheet holding a list with a layered
 * header and one fixed-height row per member. Each row shows two optical inputs and the supply
 * voltages and currents. OpenGroupView clears the container and the poller, then loads the group's
 * undeleted JXN-5 devices and sizes the list for all of them. It reads each member of sort index 9
 * in turn, adding a filled row when the read succeeded and a bare row otherwise. ColumnsIn gives
 * the header and every row one shared set of column positions. A threshold query failure reaches
 * the user at most once per list.
 */
#include "panels/group/wreathnetfme.h"

#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "core/jobs/getthread.h"
#include "core/jobs/jobsteps.h"
#include "core/jobs/jobthreads.h"
#include "core/snmp/snmpsend.h"
#include "core/ui/translate.h"
#include "core/ui/uedit.h"
#include "panels/common/moduletextfrm.h"
#include "panels/common/panelfactory.h"
#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"
#include "panels/common/thresholds.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace panels;

namespace {

// Column positions of a row and of the headers above it (x, width).
struct Column
{
    int X, W;
};
// Left to right with 2 pixels between: the name, input 1 (power,
// wavelength, status, note), the supplies (voltage +5 V, +24 V, current
// +5 V, +24 V), input 2.
// The wavelength and note columns are wide enough for their headers
// ("Wavelength", "Source") inside their frames; the status columns are as
// wide as the longer status word in the edits' font, at least as designed.
struct RowColumns
{
    // Only Name has a fixed place; ColumnsIn fills in the rest.
    Column Name{0, 96}, PowerOne{}, WaveOne{}, StatusOne{}, FromOne{}, VoltOne{}, VoltTwo{},
        CurrOne{}, CurrTwo{}, PowerTwo{}, WaveTwo{}, StatusTwo{}, FromTwo{};
    // The right edge of the last column.
    int Width = 0;
};

RowColumns ColumnsIn(QWidget* parent)
{
    // A hidden edit under parent, so its font follows what the row's edits would inherit there; it
    // goes away when the function returns.
    TUEdit probe(parent); // measured with the font the row's edits take there
    probe.hide();
    // The status width starts at 62 and grows to the wider of the two status words; e.g. if one
    // word measures 70 pixels, both status columns are 70 wide.
    int status = 62;
    for (int state : {1, 2})
        status = std::max(status, WholeTextWidth(&probe, StatusWordText(state)));
    RowColumns c;
    // The first value column starts at 98: the name at 0, 96 wide, plus the 2-pixel gap.
    int x = c.Name.X + c.Name.W + 2;
    // Each call places a column at x and moves x past it and its gap.
    const auto next = [&x](int width) {
        const Column column{x, width};
        x += width + 2;
        return column;
    };
    c.PowerOne = next(50);
    c.WaveOne = next(76);
    c.StatusOne = next(status);
    c.FromOne = next(52);
    c.VoltOne = next(44);
    c.VoltTwo = next(44);
    c.CurrOne = next(44);
    c.CurrTwo = next(44);
    c.PowerTwo = next(50);
    c.WaveTwo = next(76);
    c.StatusTwo = next(status);
    c.FromTwo = next(52);
    // Drops the gap after the last column. With status 62, x ends at 98 + 656 of widths + 24 of
    // gaps = 778, so Width is 776.
    c.Width = x - 2;
    return c;
}

// Each row's height; its edits and buttons sit at y 8, 20 high.
constexpr int RowHeight = 36;

TUEdit* RowEdit(QWidget* parent, const char* name, Column c)
{
    TUEdit* e = ValueEdit(parent, name, c.W);
    // Absolute geometry, not a layout: the edit's place in the row is the column's x.
    e->setGeometry(c.X, 8, c.W, 20);
    return e;
}

TUBitBtn* NoteButton(QWidget* parent, const char* name, Column c)
{
    auto* b = new TUBitBtn(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    SetTag(b, KeepDesignTag);
    b->setGeometry(c.X, 8, c.W, 20);
    return b;
}

// A centred, raised, framed, word-wrapped caption at an absolute place in the header.
TULabel* HeaderLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                     int h)
{
    TULabel* l = Caption(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setGeometry(x, y, w, h);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    return l;
}

// An input's or supply's pair of edits.
struct InputEdits
{
    TUEdit *Power, *Wave, *Status;
};

} // namespace

// ---- the row ----

TFmeWreathNetDorModel::TFmeWreathNetDorModel(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("FmeWreathNetDorModel"));
    grpSubAreaName = new TUGroupBox(this);
    grpSubAreaName->setObjectName(QStringLiteral("grpSubAreaName"));
    SetTag(grpSubAreaName, KeepDesignTag); // its caption is the receiver's name
    const RowColumns c = ColumnsIn(this);
    // The last column inside the frame's border.
    resize(c.Width + 2, RowHeight);
    grpSubAreaName->setGeometry(0, 0, c.Width + 2, RowHeight);
    // The name sits in the first column, level with the values.
    grpSubAreaName->setStyleSheet(
        QStringLiteral("QGroupBox#grpSubAreaName { border: 1px solid #b8b8b8; margin-top: 0px; }"
                       "QGroupBox#grpSubAreaName::title { subcontrol-origin: padding; "
                       "subcontrol-position: left center; left: 4px; }"));
    QWidget* g = grpSubAreaName;
    EdtInputPowerOne = RowEdit(g, "EdtInputPowerOne", c.PowerOne);
    EdtInputWavelengthControlOne = RowEdit(g, "EdtInputWavelengthControlOne", c.WaveOne);
    EdtInputStatusOne = RowEdit(g, "EdtInputStatusOne", c.StatusOne);
    BtnFromOne = NoteButton(g, "BtnFromOne", c.FromOne);
    EdtPowerVoltageOne = RowEdit(g, "EdtPowerVoltageOne", c.VoltOne);
    EdtPowerVoltageTwo = RowEdit(g, "EdtPowerVoltageTwo", c.VoltTwo);
    EdtPowerCurrentOne = RowEdit(g, "EdtPowerCurrentOne", c.CurrOne);
    EdtPowerCurrentTwo = RowEdit(g, "EdtPowerCurrentTwo", c.CurrTwo);
    EdtInputPowerTwo = RowEdit(g, "EdtInputPowerTwo", c.PowerTwo);
    EdtInputWavelengthControlTwo = RowEdit(g, "EdtInputWavelengthControlTwo", c.WaveTwo);
    EdtInputStatusTwo = RowEdit(g, "EdtInputStatusTwo", c.StatusTwo);
    EdtFromTwo = NoteButton(g, "EdtFromTwo", c.FromTwo);
    // Both buttons open the same editor, differing only in the input number passed to OpenNote.
    connect(BtnFromOne, &QPushButton::clicked, this, &TFmeWreathNetDorModel::BtnFromOneClick);
    connect(EdtFromTwo, &QPushButton::clicked, this, &TFmeWreathNetDorModel::EdtFromTwoClick);
    // By default the editor runs modally; OpenNote skips the run when RunEditor is empty.
    RunEditor = [](TFrmModuleText& editor) { editor.exec(); };
}

void TFmeWreathNetDorModel::resizeEvent(QResizeEvent* event)
{
    TbFrame::resizeEvent(event);
    // The group box follows the row's size, since it is placed by geometry rather than a layout.
    grpSubAreaName->resize(event->size());
}

void TFmeWreathNetDorModel::SetName(const QString& name)
{
    grpSubAreaName->setTitle(name);
}

void TFmeWreathNetDorModel::BtnFromOneClick()
{
    OpenNote(1);
}

void TFmeWreathNetDorModel::EdtFromTwoClick()
{
    OpenNote(2);
}

void TFmeWreathNetDorModel::OpenNote(int input)
{
    // The receiver's kind, so the note is the front note of that input's
    // module row, the one the receiver report prints.
    TFrmModuleText editor(window(), this);
    editor.SetTitle(QString::number(input) + QStringLiteral("#模块前级信号"));
    editor.SetDeviceIP(IP);
    // SetMac takes Community, which NewRow sets from the node's Mac.
    editor.SetMac(Community);
    editor.SetModuleIndex(input);
    editor.SetModel(Model);
    editor.SetSortIndex(9);
    if (RunEditor)
        RunEditor(editor);
}

// ---- the list ----

TFmeWreathNetDor::TFmeWreathNetDor(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("FmeWreathNetDor"));
    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    const RowColumns c = ColumnsIn(this);
    // Each row 2 pixels narrower than the list, its frame around the columns.
    setMinimumWidth(c.Width + 4);
    // The list starts 300 high until SetDeviceCount fixes its height for the members.
    resize(minimumWidth(), 300);
    // 73 high, below the headers, which end at 60.
    pnlTop->setGeometry(0, 0, width(), 73);
    QWidget* t = pnlTop;
    // Three header levels: groups at y 4, column headers at 22, and supply rails at 40 under the
    // 18-high voltage and current captions.
    const int top = 4, band = 18, second = top + band, sub = second + 18;
    // The device header spans all levels, 56 high, from 4 to 60.
    HeaderLabel(t, "lblDevice", QStringLiteral("前端设备"), c.Name.X, top, c.Name.W, 56);
    // Each group header spans from its first column's x to its last column's right edge.
    HeaderLabel(t, "lblPathOne", QStringLiteral("光收第一路"), c.PowerOne.X, top,
                c.FromOne.X + c.FromOne.W - c.PowerOne.X, band);
    HeaderLabel(t, "lblPower", QStringLiteral("电源"), c.VoltOne.X, top,
                c.CurrTwo.X + c.CurrTwo.W - c.VoltOne.X, band);
    HeaderLabel(t, "lblPathTwo", QStringLiteral("光收第二路"), c.PowerTwo.X, top,
                c.FromTwo.X + c.FromTwo.W - c.PowerTwo.X, band);
    struct Head
    {
        const char* name;
        const char* text;
        Column c;
        const char* unit; // appended after translation
    };
    const Head heads[] = {
        {"lblPowerOne", "光功率", c.PowerOne, " (mW)"},
        {"lblWaveOne", "波长", c.WaveOne, "(nm)"},
        {"lblStatusOne", "状态", c.StatusOne, nullptr},
        {"lblFromOne", "前级信号", c.FromOne, nullptr},
        {"lblPowerTwo", "光功率", c.PowerTwo, " (mW)"},
        {"lblWaveTwo", "波长", c.WaveTwo, "(nm)"},
        {"lblStatusTwo", "状态", c.StatusTwo, nullptr},
        {"lblFromTwo", "前级信号", c.FromTwo, nullptr},
    };
    // Each header is paired with its unit, which is appended only after TranslateFrame has run.
    QList<QPair<TULabel*, const char*>> withUnits;
    for (const Head& h : heads)
        withUnits << qMakePair(
            HeaderLabel(t, h.name, QString::fromUtf8(h.text), h.c.X, second, h.c.W, 38), h.unit);
    HeaderLabel(t, "lblVoltage", QStringLiteral("电压(V)"), c.VoltOne.X, second,
                c.VoltTwo.X + c.VoltTwo.W - c.VoltOne.X, 18);
    HeaderLabel(t, "lblCurrent", QStringLiteral("电流(A)"), c.CurrOne.X, second,
                c.CurrTwo.X + c.CurrTwo.W - c.CurrOne.X, 18);
    const struct
    {
        const char* name;
        const char* text;
        Column c;
    } rails[] = {{"lbl5VOne", "+5V", c.VoltOne},
                 {"lbl24VOne", "+24V", c.VoltTwo},
                 {"lbl5VTwo", "+5V", c.CurrOne},
                 {"lbl24VTwo", "+24V", c.CurrTwo}};
    for (const auto& r : rails)
        SetTag(HeaderLabel(t, r.name, QString::fromLatin1(r.text), r.c.X, sub, r.c.W, 20),
               KeepDesignTag);
    TranslateFrame();
    // Each unit goes on a new line, trimmed; e.g. a power header becomes its translated text, a
    // line break and "(mW)".
    for (const auto& [label, unit] : withUnits)
        if (unit)
            label->setText(label->text() + u'\n' + QString::fromLatin1(unit).trimmed());
}

TFmeWreathNetDor::~TFmeWreathNetDor()
{
    // Slots never filled are nullptr, and deleting them does nothing.
    for (auto it = Rows.rbegin(); it != Rows.rend(); ++it)
        delete *it; // last first
    Rows.clear();
}

void TFmeWreathNetDor::SetDeviceCount(int count)
{
    // Rows from an earlier fill are deleted before the slots are reset.
    for (TFmeWreathNetDorModel* row : Rows)
        delete row;
    // A negative count gives no slots and a height of FirstRowTop + 60.
    Rows.assign(std::max(count, 0), nullptr);
    Added = 0;
    NextTop = FirstRowTop;
    // The height is fixed for count rows: e.g. 3 rows give 3 * RowStep + FirstRowTop + 60.
    setFixedHeight(std::max(count, 0) * RowStep + FirstRowTop + 60);
}

void TFmeWreathNetDor::resizeEvent(QResizeEvent* event)
{
    TbFrame::resizeEvent(event);
    // Rows fill the list's width less 2 pixels, the same as NewRow gives them.
    for (TFmeWreathNetDorModel* row : Rows)
        if (row)
            row->resize(width() - 2, RowHeight);
    pnlTop->resize(width(), pnlTop->height());
}

TFmeWreathNetDorModel* TFmeWreathNetDor::NewRow(const TMainNode& node)
{
    if (Added >= int(Rows.size()))
        Rows.resize(Added + 1, nullptr); // more rows than announced: grow
    auto* row = new TFmeWreathNetDorModel();
    row->setParent(this);
    row->TranslateFrame();
    row->move(0, NextTop);
    row->resize(width() - 2, RowHeight);
    row->SetIP(node.IP);
    row->SetCommunity(node.Mac);
    row->SetModel(node.Model);
    row->SetName(node.Name);
    row->show();
    // Added and NextTop stay unchanged here; AddDevice and AddDeviceValues advance them after the
    // row is placed, so each row sits RowStep below the last.
    Rows[Added] = row;
    return row;
}

TFmeWreathNetDorModel* TFmeWreathNetDor::AddDevice(const TMainNode& node)
{
    TFmeWreathNetDorModel* row = NewRow(node);
    ++Added;
    NextTop += RowStep;
    return row;
}

TFmeWreathNetDorModel* TFmeWreathNetDor::AddDeviceValues(const TMainNode& node,
                                                         const QStringList& inputs,
                                                         const QStringList&,
                                                         const QStringList& power)
{
    TFmeWreathNetDorModel* row = NewRow(node);
    // Each input line is shown in order; ShowInput picks the edits by k.
    for (int k = 0; k < inputs.size(); ++k)
        ShowInput(row, node, k, inputs.at(k));
    for (int k = 0; k < power.size(); ++k)
        ShowPower(row, node, k, power.at(k));
    ++Added;
    NextTop += RowStep;
    return row;
}

void TFmeWreathNetDor::Report(bool ok, const QString& error)
{
    // A success reports nothing, and once a box has appeared later failures return here.
    if (ok || FailureShown)
        return;
    FailureShown = true; // once per view, not once per value
    ShowUserMessage(error, ProgramTitle, MB_OK);
}

void TFmeWreathNetDor::ShowInput(TFmeWreathNetDorModel* row, const TMainNode& node, int k,
                                 const QString& line)
{
    const QStringList f = line.split(u',');
    const auto status = FieldNumber(LineField(f, 3));
    if (!status)
        return; // an input without its status is not shown
    const auto power = FieldNumber(LineField(f, 1));
    const auto wave = FieldNumber(LineField(f, 2));
    // k 0 fills the first input's edits and any other k the second's.
    const InputEdits e = k == 0
                             ? InputEdits{row->EdtInputPowerOne, row->EdtInputWavelengthControlOne,
                                          row->EdtInputStatusOne}
                             : InputEdits{row->EdtInputPowerTwo, row->EdtInputWavelengthControlTwo,
                                          row->EdtInputStatusTwo};
    e.Power->setText(power ? QString::number(*power) : QString());
    e.Wave->setText(wave ? QString::number(*wave) : QString());
    // The status word is set from the parsed number, which the early return guarantees.
    e.Status->setText(StatusWordText(int(*status)));

    // Table rows count from 1: input k reads row k + 1.
    const TThresholdSet rows = TableThresholds(node.Id, k + 1, QStringLiteral("opRxInputTable"));
    Report(rows.Ok, rows.Error);
    // ShowNamed leaves the edit alone when the power did not parse or the row is missing.
    ShowNamed(e.Power, rows, QStringLiteral("dorInputPower"), power);
    const TDiscreteSet states =
        DiscreteThresholds(node.Id, k + 1, QStringLiteral("opRxInputTable"));
    Report(states.Ok, states.Error);
    for (const TDiscreteRow& s : states.Rows) {
        // The status is painted as a warning when it equals any discrete row's alarm value; an
        // alarm value that does not parse never equals the parsed status.
        if (FieldNumber(s.AlarmValue) == status) {
            PaintColour(e.Status, ClassWarning);
            break;
        }
    }
}

void TFmeWreathNetDor::ShowPower(TFmeWreathNetDorModel* row, const TMainNode& node, int k,
                                 const QString& line)
{
    const QStringList f = line.split(u',');
    // Field 0 is the voltage and field 1 the current, shown as read; ShowNamed may then rescale
    // them.
    const QString voltageText = LineField(f, 0).trimmed();
    const QString currentText = LineField(f, 1).trimmed();
    TUEdit* voltage = k == 0 ? row->EdtPowerVoltageOne : row->EdtPowerVoltageTwo;
    TUEdit* current = k == 0 ? row->EdtPowerCurrentOne : row->EdtPowerCurrentTwo;
    voltage->setText(voltageText);
    // An empty current leaves that edit's earlier text and colour alone.
    if (!currentText.isEmpty())
        current->setText(currentText);
    // Supply k reads dorDCPowerTable row k + 1; k 0 fills the first voltage and current columns,
    // any other k the second.
    const TThresholdSet rows = TableThresholds(node.Id, k + 1, QStringLiteral("dorDCPowerTable"));
    Report(rows.Ok, rows.Error);
    ShowNamed(voltage, rows, QStringLiteral("dorDCPowerVoltage"), FieldNumber(voltageText));
    if (!currentText.isEmpty())
        ShowNamed(current, rows, QStringLiteral("dorDCPowerCurrent"), FieldNumber(currentText));
}

// ---- the view ----

TFmeWreathNet::TFmeWreathNet(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("FmeWreathNet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Scroll = new QScrollArea(this);
    Scroll->setFrameShape(QFrame::NoFrame);
    // Not resizable: the sheet is sized by hand from the list's size, so it can scroll sideways
    // when the view is narrower than the list.
    Scroll->setWidgetResizable(false);
    layout->addWidget(Scroll);
    Sheet = new QWidget();
    Scroll->setWidget(Sheet);
    DorList = new TFmeWreathNetDor(Sheet);
    // A 5-pixel margin on the left, matched by the +10 widths below.
    DorList->move(5, 0);
    // The list whole, 5 pixels free on either side.
    setMinimumWidth(DorList->minimumWidth() + 10);
}

void TFmeWreathNet::resizeEvent(QResizeEvent* event)
{
    TbFrame::resizeEvent(event);
    // The list never narrows below its minimum; e.g. a view 900 wide gives a list 890 wide, and a
    // narrower view keeps the list at its minimum while the sheet scrolls.
    const int width = std::max(event->size().width() - 10, DorList->minimumWidth());
    DorList->resize(width, DorList->height());
    Sheet->resize(width + 10, DorList->height());
}

void TFmeWreathNet::SetDeviceCount(int count)
{
    DorList->SetDeviceCount(count);
    // After SetDeviceCount fixes the list's height, the sheet takes that height; its width only
    // grows here.
    Sheet->resize(std::max(Sheet->width(), DorList->width() + 10), DorList->height());
}

TFmeWreathNetDorModel* TFmeWreathNet::AddDevice(const TMainNode& node)
{
    return DorList->AddDevice(node);
}

TFmeWreathNetDorModel* TFmeWreathNet::AddDeviceValues(const TMainNode& node,
                                                      const QStringList& inputs,
                                                      const QStringList& outputs,
                                                      const QStringList& power)
{
    return DorList->AddDeviceValues(node, inputs, outputs, power);
}

// ---- opening ----

QList<TMainNode> GroupMembers(int groupId)
{
    // A failed query returns the empty list, the same as a group with no members.
    QList<TMainNode> members;
    DataSet ds;
    // Members are undeleted devices of model JXN-5 in group groupId that join to their sub-area,
    // device type and ring table rows.
    if (!ReopenDataSet(
            ds,
            SqlStatement(
                QStringLiteral("select devicestation.*,SubAreaName,label from "
                               "Devicestation,nm_SubArea,DevType,RingNetDeviceTb where "
                               "model='JXN-5' and devicestation.parentid=nm_SubArea.SubAreaId and "
                               "DevType.id=Devicestation.DevType and "
                               "RingNetDeviceTb.stationid=devicestation.id and NetId=? and "
                               "devicestation.del=0"),
                {groupId}),
            false))
        return members;
    for (; !ds.Eof(); ds.Next()) {
        TMainNode n;
        n.Id = ds.Int(QStringLiteral("id"));
        n.IP = ds.Text(QStringLiteral("ip"));
        n.Mac = ds.Text(QStringLiteral("mac"));
        n.Name = ds.Text(QStringLiteral("name"));
        n.SubAreaName = ds.Text(QStringLiteral("SubAreaName"));
        n.SortIndex = ds.Int(QStringLiteral("SORT_INDEX"));
        n.Address = ds.Text(QStringLiteral("address"));
        n.Model = ds.Text(QStringLiteral("model"));
        n.DevIdStr = ds.Text(QStringLiteral("devidstr"));
        n.Mode = ds.Int(QStringLiteral("mode"));
        n.FixDate = ds.DateTime(QStringLiteral("fixdate"));
        members << n;
    }
    return members;
}

namespace {

// The receiver read of one member, after one plain get of its input count:
// a member that does not answer that costs one time-out, not the retries
// and resends of every read of the full step.
class TProbedReceiverRead : public TGetThreadDevice
{
protected:
    void RunJob() override
    {
        QString value;
        if (!SnmpSingleGet(devices::EOid(QStringLiteral("9.2.0")), ThreadInfo.Community,
                           ThreadInfo.Host, value)) {
            // JobResult false makes OpenGroupView add a bare row for this member; clearing the
            // steps leaves nothing more for the thread to read.
            JobResult = false;
            ThreadInfo.ClearSteps();
            return;
        }
        // The full read of the steps DescribeGetJob set up for this member.
        RunGetJob();
    }
};

} // namespace

TFmeWreathNet* OpenGroupView(int groupId, QWidget* container, TGetThread* poller)
{
    // The poller and the container's direct TbFrame children are cleared before the members are
    // read, so the old view is gone even when no new one is made.
    if (poller)
        poller->Clear();
    if (container) {
        for (TbFrame* old :
             container->findChildren<TbFrame*>(QString(), Qt::FindDirectChildrenOnly))
            delete old;
    }
    const QList<TMainNode> members = GroupMembers(groupId);
    // With no members the result is nullptr, and the old view has already been removed.
    if (members.isEmpty())
        return nullptr;
    auto* view = new TFmeWreathNet(container);
    view->TranslateFrame();
    if (container) {
        // A container without a layout gets a margin-free vertical one.
        if (!container->layout()) {
            auto* layout = new QVBoxLayout(container);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        container->layout()->addWidget(view);
    }
    // The list is sized for every member, though only members of sort index 9 get rows.
    view->SetDeviceCount(int(members.size()));
    view->show();
    const QString wait = GetUserMessage(QStringLiteral("ThreadInfo_get_rundate_info"),
                                        QStringLiteral("系统正在采集设备信息..."));
    // Each member is read in turn, and JobResult is checked as soon as RunJobThread returns.
    for (const TMainNode& node : members) {
        if (node.SortIndex != 9)
            continue;
        DescribeGetJob(node, StepDor);
        RunJobThread(JobWaitText(wait), std::make_unique<TProbedReceiverRead>());
        // DeviceTableList1 to 3 are the inputs, outputs and power lists the job filled.
        if (JobResult)
            view->AddDeviceValues(node, DeviceTableList1, DeviceTableList2, DeviceTableList3);
        else
            view->AddDevice(node);
    }
    return view;
}
