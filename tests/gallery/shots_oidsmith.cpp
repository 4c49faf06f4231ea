// The MIB import tool's windows, filled from the test modules.
#include "tests/gallery/gallery.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/oidfile.h"
#include "oidsmith/ui/aboutdlg.h"
#include "oidsmith/ui/importtexts.h"
#include "oidsmith/ui/logwindow.h"
#include "oidsmith/ui/mainwindow.h"
#include "oidsmith/ui/oidselection.h"
#include "oidsmith/ui/oidtreemodel.h"
#include "oidsmith/ui/parseerror.h"
#include "oidsmith/ui/progressform.h"
#include "oidsmith/ui/searchdlg.h"

#include <QTreeView>

namespace {
// Every path below is built on the source folder fixed at build time.
QString Source()
{
    return QStringLiteral(HALVEX_GALLERY_SOURCE_DIR);
}

// The tool reads its standard modules from the repository's copy.
void UseToolFolder()
{
    // qputenv changes the whole process's environment, so the setting stays for the shots that run
    // after this one.
    qputenv("OIDSMITH_HOME", (Source() + QStringLiteral("/oidsmith")).toUtf8());
}

QString TestModules()
{
    return Source() + QStringLiteral("/tests/data/mibs/import");
}

QString HfcModule()
{
    return TestModules() + QStringLiteral("/KESTRIN-HFC-TEST-MIB.mib");
}

QString StdMib()
{
    return Source() + QStringLiteral("/oidsmith/stdmib/");
}
} // namespace

// The main window with the test module imported. The tree is built only after the import, so it
// holds the imported entries.
static GalleryShot shotMain("oidsmith-main", [](const GalleryEnv&) {
    UseToolFolder();
    auto w = std::make_unique<TForm1>();
    toolcontroller& c = w->Controller();
    c.ImportMibFile(HfcModule(), TestModules(), false, StdMib());
    c.BuildOidTree(QString());
    // Show a table column in the editor, its group opened in the tree.
    const toidtreemodel* tree = c.Tree();
    QModelIndex pick;
    // Walks every node in order and keeps the first leaf whose entry is a table column; the
    // !pick.isValid() test makes later matches leave pick alone.
    for (QModelIndex n = tree->FirstNode(); n.isValid(); n = tree->NextNode(n))
        if (tree->IsLeaf(n) && tree->EntryOf(n)->kind == mkTable && !pick.isValid())
            pick = n;
    c.Selection()->setCurrentIndex(pick, QItemSelectionModel::ClearAndSelect);
    w->Tree()->expand(pick.parent());
    w->Tree()->scrollTo(pick);
    return std::unique_ptr<QWidget>(std::move(w));
});

// The search and replace shots share these options, which differ only in the argument given to
// Prepare.
static tsearchoptions GallerySearch{
    QStringLiteral("octets"), QStringLiteral("bytes"), true, false, true, false, false, false};

static GalleryShot shotSearch("oidsmith-search", [](const GalleryEnv&) {
    auto w = std::make_unique<Tsearchdlg>(GallerySearch);
    w->Prepare(false);
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotReplace("oidsmith-replace", [](const GalleryEnv&) {
    auto w = std::make_unique<Tsearchdlg>(GallerySearch);
    w->Prepare(true);
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotParseError("oidsmith-parseerror", [](const GalleryEnv&) {
    UseToolFolder();
    // The test module with a stray character in line 30.
    tmibfile mib;
    mib.LoadFromFile(HfcModule().toStdString());
    QStringList lines = QString::fromStdString(mib.ModuleText).split(QStringLiteral("\r\n"));
    lines.removeLast();
    lines[29] += QStringLiteral(" # stray");
    tparseerrorview view;
    view.FileName = HfcModule();
    view.Lines = lines;
    // The changed text is expected to throw. If it does not, Message stays empty and Line keeps
    // its default.
    try {
        mib.LoadFromText(
            (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString(),
            HfcModule().toStdString());
        mib.ParseModule();
    } catch (const eparseexception& e) {
        view.Message = QString::fromStdString(e.Message());
        // The error position is mapped to a line in ModuleText as reloaded from the changed text,
        // not as read from the file.
        view.Line = LineOfPosition(QString::fromStdString(mib.ModuleText), e.Position());
    }
    view.FirstVisible = FirstVisibleLine(view.Line);
    auto w = std::make_unique<Tperror>();
    w->Fill(view);
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotLog("oidsmith-log", [](const GalleryEnv&) {
    UseToolFolder();
    toidfile library;
    QStringList log;
    // The callback appends every log text to the local list by reference. Verbosity is set before
    // the import, so the messages reach it.
    library.OnLog = [&log](toidfile&, const std::string& text) {
        log << QString::fromStdString(text);
    };
    library.Verbosity = 2;
    library.ImportMib(HfcModule().toStdString(), TestModules().toStdString(),
                      StdMib().toStdString());
    tstrings report;
    library.Stats().WriteReport(report);
    // The window shows a heading line, then the statistics report, a blank line and the collected
    // log.
    QStringList text{QStringLiteral("Import successful!")};
    for (const std::string& line : report)
        text << QString::fromStdString(line);
    text << QString() << log;
    auto w = std::make_unique<Tlogwindow>();
    w->SetText(text.join(QLatin1Char('\n')));
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotProgress("oidsmith-progress", [](const GalleryEnv&) {
    auto w = std::make_unique<TProgressForm>();
    w->SetHtml(SearchProgressHtml(QStringLiteral("SNMPv2-TC"), QStringLiteral("SNMPv2-TC.mib")));
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotAbout("oidsmith-about", [](const GalleryEnv&) {
    auto w = std::make_unique<TAboutdlg>();
    w->SetVersion(QStringLiteral("Kestrin Oidsmith V1.3b "));
    return std::unique_ptr<QWidget>(std::move(w));
});
