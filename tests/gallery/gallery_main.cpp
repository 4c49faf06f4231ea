// The window gallery's program; Usage below says what it does.
#include "tests/gallery/gallery.h"

#include "core/base/globals.h"
#include "core/base/prompter.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/ui/qttranslations.h"
#include "notify/sheets/sheetpreview.h"
#include "platform/fonts/stationfonts.h"
#include "tests/gallery/picturecompare.h"
#include "tests/gallery/printcheck.h"
#include "tests/support/geometrycheck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <map>

namespace {

// Printed to stdout for --help, and after the reason on stderr for a usage error, so its option
// names must match those ReadArguments accepts.
const char Usage[] =
    "usage: halvex_gallery [OUTDIR [FILTER]]\n"
    "         writes OUTDIR/NAME-zh.png and NAME-en.png (OUTDIR: gallery) for every\n"
    "         window whose name contains FILTER\n"
    "       halvex_gallery --check [FILTER]\n"
    "         checks those windows instead (what tests/support/geometrycheck.h lists,\n"
    "         and of a print preview every printed cell: tests/gallery/printcheck.h),\n"
    "         names every fault and fails when there is one\n"
    "       halvex_gallery --compare DIR1 DIR2\n"
    "         names the pictures of DIR1 that DIR2 does not hold pixel for pixel;\n"
    "         fails when fewer than 95 % of them are the same\n"
    "       halvex_gallery --help\n";

// What the command line asks for; an unknown option or a missing or extra
// argument is a usage error, never a folder name.
struct Request
{
    // What starts as Pictures, so an empty command line writes every shot into the default folder.
    enum Mode { Pictures, Check, Compare, Help, Wrong } What = Pictures;
    // For Compare, Out holds the first folder to compare rather than an output folder.
    QString Out = QStringLiteral("gallery");
    QString Filter;
    QString Other; // --compare's second folder
    QString Error;
};

// Only the first argument can be an option. For example, "--check console" gives Check with filter
// "console", "out x y" gives Wrong with "too many arguments", and "-v" gives Wrong with "unknown
// option -v".
Request ReadArguments(const QStringList& args)
{
    Request r;
    // Replaces whatever mode was set before with Wrong, stores the reason and returns a copy of r,
    // so each error branch ends in a single return.
    const auto wrong = [&r](const QString& why) {
        r.What = Request::Wrong;
        r.Error = why;
        return r;
    };
    if (args.isEmpty())
        return r;
    const QString& first = args.front();
    if (first == QStringLiteral("--help") || first == QStringLiteral("-h")) {
        r.What = Request::Help;
        return args.size() == 1 ? r : wrong(QStringLiteral("--help takes no argument"));
    }
    if (first == QStringLiteral("--check")) {
        r.What = Request::Check;
        if (args.size() > 2)
            return wrong(QStringLiteral("--check takes one filter at most"));
        // value(1) gives an empty filter when --check stands alone, and an empty filter matches
        // every shot.
        r.Filter = args.value(1);
        return r;
    }
    if (first == QStringLiteral("--compare")) {
        r.What = Request::Compare;
        if (args.size() != 3)
            return wrong(QStringLiteral("--compare takes two folders"));
        r.Out = args[1];
        r.Other = args[2];
        return r;
    }
    // Tested only after the known options, so no output folder whose name starts with '-' can be
    // given.
    if (first.startsWith(u'-'))
        return wrong(QStringLiteral("unknown option %1").arg(first));
    if (args.size() > 2)
        return wrong(QStringLiteral("too many arguments"));
    r.Out = first;
    r.Filter = args.value(1);
    return r;
}

// The map is a function-local static, so GalleryShot objects in other source files find it built
// whatever order static initialisation takes. std::map keeps the shots in name order, which fixes
// the order of pictures and printed lines.
std::map<QString, GalleryMaker>& Shots()
{
    static std::map<QString, GalleryMaker> shots;
    return shots;
}

// Copies recursively. A missing source returns true, and a file already present at the target is
// kept, not overwritten. The first failed copy returns false and leaves what was already copied.
bool CopyTree(const QString& from, const QString& to)
{
    QDir src(from);
    if (!src.exists())
        return true;
    QDir().mkpath(to);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            if (!CopyTree(fi.filePath(), target))
                return false;
        } else if (!QFile::exists(target) && !QFile::copy(fi.filePath(), target)) {
            return false;
        }
    }
    return true;
}

} // namespace

void RegisterGalleryShot(const QString& name, GalleryMaker make)
{
    // A second registration under the same name replaces the first maker.
    Shots()[name] = std::move(make);
}

// Processes events in slices of at most 20 ms until ms have passed, so timers and queued signals
// are delivered. With ms of 0 or less it returns at once.
void GallerySettle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one, so the gallery runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until main returns, so the registry root it names stays in place for the whole run. It
    // is used only when the environment names no root of its own.
    QTemporaryDir registryRoot;
    if (qEnvironmentVariableIsEmpty("HALVEX_REGISTRY_ROOT"))
        qputenv("HALVEX_REGISTRY_ROOT", registryRoot.path().toUtf8());
    QApplication app(argc, argv);
    // Qt's file dialogs keep their column widths and sidebar in the user's
    // settings and start from them: the gallery's own, fresh each run, so
    // other runs and programs leave no trace in its pictures.
    QTemporaryDir settingsRoot;
    // Set before any shot can make a QSettings object.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsRoot.path());
    // mid(1) drops the program name.
    const Request request = ReadArguments(QCoreApplication::arguments().mid(1));
    switch (request.What) {
    case Request::Help:
        std::printf("%s", Usage);
        return 0;
    case Request::Wrong:
        std::fprintf(stderr, "halvex_gallery: %s\n%s", qPrintable(request.Error), Usage);
        return 2;
    case Request::Compare:
        // Compare works on files alone and returns before fonts, database or prompter are set up.
        // 95 is the percentage of steady pictures that must match.
        return ComparePictureFolders(request.Out, request.Other, 95);
    default:
        break;
    }
    // The station's fonts, as both programs choose them.
    ChooseStationFonts();
    // A preprocessor definition; the language and resource folders, standard.ini and the db source
    // are all taken from this folder.
    const QString source = QStringLiteral(HALVEX_GALLERY_SOURCE_DIR);
    const bool check = request.What == Request::Check;
    const QString& out = request.Out;
    const QString& filter = request.Filter;
    if (check) {
        // Measured with the fonts a station has, or the measure means nothing.
        if (const QString fonts = CheckSetUpFonts(); !fonts.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(fonts));
            return 1;
        }
    } else {
        // Check writes no pictures, so only picture mode creates the output folder.
        QDir().mkpath(out);
    }

    // Installed before any maker runs, so every box a window raises is answered by script instead
    // of waiting for a click.
    auto prompter = std::make_shared<ScriptedPrompter>();
    SetPrompter(prompter);
    int written = 0, failed = 0, faults = 0;
    const struct
    {
        const char* language;
        const char* suffix;
    } languages[] = {{"", "zh"}, {"english", "en"}};
    for (const auto& lang : languages) {
        // Removed with its database at the end of each pass.
        QTemporaryDir home;
        const QString h = home.path() + "/";
        CopyTree(source + "/language", h + "language");
        CopyTree(source + "/resource", h + "resource");
        // standard.ini is placed at the top of the station folder as well as under language/.
        QFile::copy(source + "/language/standard.ini", h + "standard.ini");
        QDir().mkpath(h + "LogFiles");
        QDir().mkpath(h + "miblib");
        const InitDbResult r =
            InitializeStationDatabase(source + "/db", h + "dat.mdb", "gallery-Pa55");
        if (!r.ok) {
            std::fprintf(stderr, "database: %s\n", qPrintable(r.error));
            return 1;
        }
        // HALVEX_HOME is given without the trailing slash that h and env.Home carry.
        qputenv("HALVEX_HOME", home.path().toUtf8());
        InitGlobals();
        LanguageName = QString::fromLatin1(lang.language);
        // Qt's own texts (file dialogs, standard buttons) as the station shows them.
        InstallQtTranslations(LanguageName);
        // The database type is cleared and the connection string is pointed at this pass's dat.mdb
        // before the TDMConnect below is made.
        DatabaseType.clear();
        ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + h +
                           "dat.mdb;Persist Security Info=False";
        TDMConnect dm;
        const GalleryEnv env{h, LanguageName, QString::fromLatin1(lang.suffix)};
        // The filter is a case-sensitive substring test, so "alarms" picks all three alarm shots.
        for (auto& [name, make] : Shots()) {
            if (!filter.isEmpty() && !name.contains(filter))
                continue;
            std::unique_ptr<QWidget> w = make(env);
            // A maker that returns null counts as a failure in both modes but stops neither the
            // pass nor the run.
            if (!w) {
                std::fprintf(stderr, "%s: no window\n", qPrintable(name));
                ++failed;
                continue;
            }
            w->show();
            // A layout settles through a chain of posted events (a status
            // bar's height, then its window's); on a loaded machine the
            // settling time alone may end before the chain does.
            for (int round = 0; round < 10; ++round)
                QCoreApplication::processEvents();
            // After the posted layout events, 150 ms more of events lets timers and workers fill
            // the window.
            GallerySettle(150);
            // For example, shot "alarms-current" in the English pass gives
            // OUTDIR/alarms-current-en.png.
            const QString file = out + "/" + name + "-" + env.Suffix + ".png";
            if (check) {
                // Each fault is tagged with the shot name and language, for example
                // "devices-list-zh".
                QStringList found = CheckGeometry(*w, name + "-" + env.Suffix);
                // A print preview is checked on what it prints as well.
                if (const auto* preview = dynamic_cast<const TSheetPreviewDialog*>(w.get()))
                    found += CheckPrintedCells(preview->PrintedSheet(), preview->PrintedRows(),
                                               name + "-" + env.Suffix);
                for (const QString& fault : found)
                    std::printf("%s\n", qPrintable(fault));
                faults += int(found.size());
            } else if (w->grab().save(file)) {
                ++written;
                std::printf("%s\n", qPrintable(file));
            } else {
                std::fprintf(stderr, "%s: cannot write\n", qPrintable(file));
                ++failed;
            }
            // The window is closed and destroyed, then given one more pass of events, before the
            // next maker runs.
            w->close();
            w.reset();
            QCoreApplication::processEvents();
        }
    }
    if (check) {
        std::printf("%d faults\n", faults);
        // Check fails on any fault and also on any maker that gave no window.
        return failed == 0 && faults == 0 ? 0 : 1;
    }
    std::printf("%d pictures written, %d failed\n", written, failed);
    return failed == 0 ? 0 : 1;
}
