// The report windows: the device list of each report's type, the boxes of the
// buttons, and an export through the window from a simulated device.
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "notify/reports/reportfrm.h"
#include "tests/core/devices/devicesim.h"
#include "tests/notify/sheets/sheetpeers.h"
#include "tests/support/dbfixture.h"

#include <QFile>

namespace {

// Each test runs on the database DbTest prepares, with a TTestSheetDesk installed in place of the
// current desk and one sub-area row with id 1, which every row from Device names as its parentid.
class ReportWindows : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Desk = std::make_shared<TTestSheetDesk>();
        // SetSheetDesk hands back the desk it replaces; TearDown puts that one back so the test
        // desk does not outlive the test.
        OldDesk = SetSheetDesk(Desk);
        Exec("INSERT INTO nm_SubArea (SubAreaId, SubAreaName) VALUES (1, '机房')");
    }
    void TearDown() override
    {
        SetSheetDesk(OldDesk);
        // LanguageName is cleared so a language chosen during a test does not carry into later
        // tests.
        LanguageName.clear();
        DbTest::TearDown();
    }
    // A failing statement fails the test with the SQL in the message; being an assertion inside a
    // helper, it returns only from Exec, not from the test.
    void Exec(const QString& sql)
    {
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, SqlStatement(sql), true)) << sql.toStdString();
    }
    // The host goes into ip and the community into mac. A null model becomes SQL NULL and any
    // other model is quoted, so "M1" gives 'M1'. The multi-argument arg fills %3 to %6 in one
    // pass, and del then fills %7.
    void Device(int id, int devtype, const QString& name, const QString& model, int del = 0,
                const QString& host = "127.0.0.1", const QString& community = "dor")
    {
        Exec(
            QStringLiteral("INSERT INTO Devicestation (id, parentid, SORT_INDEX, Devtype, ip, mac, "
                           "name, model, del) VALUES (%1, 1, 9, %2, '%3', '%4', '%5', %6, %7)")
                .arg(id)
                .arg(devtype)
                .arg(host, community, name,
                     model.isNull() ? QStringLiteral("NULL") : "'" + model + "'")
                .arg(del));
    }
    static QStringList Items(const TUComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // The texts of the boxes Prompter has recorded, in the order they were shown.
    QStringList BoxTexts() const
    {
        QStringList out;
        for (const auto& box : Prompter->Boxes())
            out << box.Text;
        return out;
    }

    std::shared_ptr<TTestSheetDesk> Desk;
    std::shared_ptr<ISheetDesk> OldDesk;
};

} // namespace

// Of the five rows, three are live devices of type 3, one of type 3 is marked deleted and one is
// of type 2. A window lists only the live devices of its own family as name(model), so "old" is
// left out and a device without a model shows as "C()".
TEST_F(ReportWindows, EachWindowListsTheLiveDevicesOfItsType)
{
    Device(1, 3, "A", "M1");
    Device(2, 3, "B", "M2");
    Device(3, 3, "old", "M3", 1);
    Device(4, 3, "C", QString()); // no model: still listed
    Device(5, 2, "T", "QJ4712");
    struct Case
    {
        int Family;
        const char* Name;
        const char* Caption;
        QStringList Items;
    } cases[] = {
        {3, "FrmReportJxn5", "下行光收打印", {"A(M1)", "B(M2)", "C()"}},
        {2, "FrmReportQJ47XX", "光发单机打印", {"T(QJ4712)"}},
        {1, "FrmReportJbm", "光发平台打印", {}},
        {7, "FrmReportZKT", "光收平台打印", {}},
        {4, "FrmReportPMV4", "光工作站打印", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TReportWindowSpec* spec = ReportWindowSpec(c.Family);
        ASSERT_NE(spec, nullptr);
        TFrmDeviceReport form(*spec);
        form.FormShow();
        EXPECT_EQ(form.objectName(), c.Name);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(Items(form.DeviceList()), c.Items);
        // An empty list has no selection, which Qt reports as -1; otherwise the first device is
        // selected.
        EXPECT_EQ(form.DeviceList()->currentIndex(), c.Items.isEmpty() ? -1 : 0);
    }
    // Family 9 has no window spec.
    EXPECT_EQ(ReportWindowSpec(9), nullptr);
}

// Family 1 has no devices, so both buttons only prompt, and the desk is never asked for a path or
// a preview.
TEST_F(ReportWindows, ButtonsWithoutADeviceSayWhatToChoose)
{
    TFrmDeviceReport form(*ReportWindowSpec(1));
    form.FormShow();
    form.btnPrintClick();
    form.btnExportClick();
    ProcessEvents();
    EXPECT_EQ(BoxTexts(), (QStringList{"请选择光发平台", "请选择光发平台"}));
    EXPECT_EQ(Desk->SaveAsked() + Desk->PreviewsShown(), 0);
}

TEST_F(ReportWindows, ExportAndPrintThroughTheWindowReportTheirOutcome)
{
    SnmpSimulator sim(QStringLiteral("tests/data/devices/dor.snmprec"));
    ASSERT_TRUE(sim.Ready()) << sim.Error().toStdString();
    // Held by pointer so it can be ended before the silent pinger is set up further down.
    auto pinger = std::make_unique<TScopedPinger>(std::make_shared<TAlwaysAnswers>());
    Device(1, 3, "A", "M1", 0, sim.Target(), "dor");
    Device(2, 3, "B", "M2", 0, sim.Target(), "dor");
    TFrmDeviceReport form(*ReportWindowSpec(3));
    form.FormShow();

    Desk->SaveAs = Home() + "window.xlsx";
    form.btnExportClick();
    EXPECT_TRUE(QFile::exists(Desk->SaveAs));
    // A folder that is not there: the box says why.
    Desk->SaveAs = Home() + "missing/window.xlsx";
    form.btnExportClick();
    EXPECT_FALSE(QFile::exists(Desk->SaveAs));
    Desk->PreviewAnswer = TTestSheetDesk::Preview::Close; // closed without printing: no box
    form.btnPrintClick();
    // Selects the second device, "B", for the print that must fail.
    form.DeviceList()->setCurrentIndex(1);
    pinger.reset();
    TScopedPinger silent(std::make_shared<TNeverAnswers>()); // the device does not answer
    form.btnPrintClick();
    ProcessEvents();
    EXPECT_EQ(BoxTexts(), (QStringList{"导出成功", "导出失败\n文件或目录不存在", "打印失败"}));
    // Only the first print reached the preview; the second failed before showing one.
    EXPECT_EQ(Desk->PreviewsShown(), 1);
}
