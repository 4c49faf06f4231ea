// The short result boxes the station shows after a search, an export, a print
// or a change, set up as the program's prompter sets them up: a short text is
// where a box is narrower than its title.
#include "tests/gallery/gallery.h"

#include "core/base/prompter.h"
#include "core/base/texts.h"
#include "core/ui/qtprompter.h"

#include <QMessageBox>

namespace {

std::unique_ptr<QWidget> ResultBox(const char* key, const char16_t* chinese)
{
    auto box = std::make_unique<QMessageBox>();
    SetUpStationBox(*box, GetUserMessage(QString::fromLatin1(key), QString::fromUtf16(chinese)),
                    ProgramTitle, MB_OK);
    return box;
}

} // namespace

static GalleryShot shotNoResult("boxes-no-result", [](const GalleryEnv&) {
    return ResultBox("TFrmAlarmHistory_no_result", u"未检索到相关信息。");
});

static GalleryShot shotExportOk("boxes-export-ok", [](const GalleryEnv&) {
    return ResultBox("umsg_export_ok", u"导出成功");
});

static GalleryShot shotExportFailed("boxes-export-failed", [](const GalleryEnv&) {
    return ResultBox("umsg_export_failed", u"导出失败！");
});

static GalleryShot shotPrintOk("boxes-print-ok", [](const GalleryEnv&) {
    return ResultBox("umsg_print_ok", u"打印成功");
});

static GalleryShot shotDeleteFailed("boxes-delete-failed", [](const GalleryEnv&) {
    return ResultBox("TFrmAlarmCurrent_DEL_FAILED", u"删除失败！");
});

static GalleryShot shotDeviceUpdated("boxes-device-updated", [](const GalleryEnv&) {
    return ResultBox("TFrmDeviceModify_UPDATE_OK", u"设备更新成功");
});
