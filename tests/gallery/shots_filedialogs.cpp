// The file dialogs over the station folder, as the export and the note
// editor open them: folders and files listed by their names.
#include "tests/gallery/gallery.h"

#include "core/base/texts.h"
#include "platform/filedialog/filedialog.h"

#include <QFileDialog>

static GalleryShot shotExportDialog("filedialog-export", [](const GalleryEnv& env) {
    std::unique_ptr<QFileDialog> dialog = filedialog::MakeSaveDialog(
        nullptr, GetUserMessage(QStringLiteral("cs_SaveExcel_export"), QStringLiteral("文件导出")),
        env.Home,
        GetUserMessage(QStringLiteral("cs_SaveExcel_filter"),
                       QStringLiteral("Microsoft Excel 工作薄(*.xlsx)")));
    return std::unique_ptr<QWidget>(std::move(dialog));
});

static GalleryShot shotOpenDialog("filedialog-open", [](const GalleryEnv& env) {
    return std::unique_ptr<QWidget>(
        filedialog::MakeOpenDialog(nullptr, QString(), env.Home, QStringLiteral("*")));
});

static GalleryUnsteady unsteadyExport("filedialog-export",
                                      "lists a temporary folder and its times");
static GalleryUnsteady unsteadyOpen("filedialog-open", "lists a temporary folder and its times");
