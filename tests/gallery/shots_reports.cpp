// The device report windows, each with a few devices of its type listed.
#include "tests/gallery/gallery.h"

#include "core/db/queries.h"
#include "notify/reports/reportfrm.h"

namespace {

// Two devices of every reported type in one room (once per database).
void AddReportDevices()
{
    // Device 9101 works as a marker. If its row exists, the fixture is already in place and
    // nothing is inserted.
    TQuery q;
    DataSet seen;
    if (ReopenDataSet(seen, SqlStatement("select id from Devicestation where id=9101"), false) &&
        !seen.Eof())
        return;
    // Room 9100 is the parent of every device below.
    ExcuteQuery(q,
                SqlStatement("INSERT INTO nm_SubArea (SubAreaId, SubAreaName) VALUES (9100, "
                             "'一号机房')"),
                false);
    // Type goes into Devtype. It gives two devices each for types 1, 2 and 3, and one each for
    // types 4 and 7.
    const struct
    {
        int Id;
        int Type;
        const char* Name;
        const char* Model;
    } devices[] = {
        {9101, 1, "中心光发平台", "JBM-2400"}, {9102, 1, "分前端光发平台", "JBM-2400"},
        {9103, 2, "1310光发一号", "QJ4712"},   {9104, 2, "1310光发二号", "QJ4716"},
        {9105, 3, "下行光收A", "JXN-5"},       {9106, 3, "下行光收B", nullptr},
        {9107, 4, "光工作站一号", "PMV-4"},    {9108, 7, "上行光收平台", "ZKT-3600"},
    };
    for (const auto& d : devices) {
        ExcuteQuery(
            q,
            SqlStatement("INSERT INTO Devicestation (id, parentid, SORT_INDEX, Devtype, ip, "
                         "mac, name, model, del) VALUES (?, 9100, 6, ?, '10.0.0.1', "
                         "'public', ?, ?, 0)",
                         {d.Id, d.Type, QString::fromUtf8(d.Name),
                          d.Model ? QVariant(QString::fromUtf8(d.Model)) : QVariant()}),
            false);
    }
}

// Makes sure the devices exist, then builds the report window from the spec returned for the
// family.
std::unique_ptr<QWidget> ReportWindow(int family)
{
    AddReportDevices();
    return std::make_unique<TFrmDeviceReport>(*ReportWindowSpec(family));
}

} // namespace

// The family numbers 1, 2, 3, 4 and 7 match the Type values inserted above.
static GalleryShot shotJbm("reports-transmitter-platform",
                           [](const GalleryEnv&) { return ReportWindow(1); });
static GalleryShot shotQJ47XX("reports-transmitter",
                              [](const GalleryEnv&) { return ReportWindow(2); });
static GalleryShot shotJxn5("reports-downstream-receiver",
                            [](const GalleryEnv&) { return ReportWindow(3); });
static GalleryShot shotPMV4("reports-optical-node",
                            [](const GalleryEnv&) { return ReportWindow(4); });
static GalleryShot shotZKT("reports-receiver-platform",
                           [](const GalleryEnv&) { return ReportWindow(7); });
