// halvex_gallery [OUTDIR] [FILTER]: writes OUTDIR/NAME-zh.png and NAME-en.png
// for every registered shot whose name contains FILTER.
// halvex_gallery --check [FILTER]: checks those windows instead (what
// tests/support/geometrycheck.h lists) and names every fault; fails when
// there is one.
#include "tests/gallery/gallery.h"

#include "core/base/globals.h"
#include "core/base/prompter.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "tests/support/geometrycheck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <map>

namespace {

std::map<QString, GalleryMaker>& Shots()
{
    static std::map<QString, GalleryMaker> shots;
    return shots;
}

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
    Shots()[name] = std::move(make);
}

void GallerySettle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir registryRoot;
    if (qEnvironmentVariableIsEmpty("HALVEX_REGISTRY_ROOT"))
        qputenv("HALVEX_REGISTRY_ROOT", registryRoot.path().toUtf8());
    QApplication app(argc, argv);
    const QString source = QStringLiteral(HALVEX_GALLERY_SOURCE_DIR);
    const bool check = argc > 1 && qstrcmp(argv[1], "--check") == 0;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (check) {
        // Measured with the fonts a station has, or the measure means nothing.
        if (const QString fonts = CheckSetUpFonts(); !fonts.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(fonts));
            return 1;
        }
    } else {
        QDir().mkpath(out);
    }

    auto prompter = std::make_shared<ScriptedPrompter>();
    SetPrompter(prompter);
    int written = 0, failed = 0, faults = 0;
    const struct
    {
        const char* language;
        const char* suffix;
    } languages[] = {{"", "zh"}, {"english", "en"}};
    for (const auto& lang : languages) {
        QTemporaryDir home;
        const QString h = home.path() + "/";
        CopyTree(source + "/language", h + "language");
        CopyTree(source + "/resource", h + "resource");
        QFile::copy(source + "/language/standard.ini", h + "standard.ini");
        QDir().mkpath(h + "LogFiles");
        QDir().mkpath(h + "miblib");
        const InitDbResult r =
            InitializeStationDatabase(source + "/db", h + "dat.mdb", "gallery-Pa55");
        if (!r.ok) {
            std::fprintf(stderr, "database: %s\n", qPrintable(r.error));
            return 1;
        }
        qputenv("HALVEX_HOME", home.path().toUtf8());
        InitGlobals();
        LanguageName = QString::fromLatin1(lang.language);
        DatabaseType.clear();
        ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + h +
                           "dat.mdb;Persist Security Info=False";
        TDMConnect dm;
        const GalleryEnv env{h, LanguageName, QString::fromLatin1(lang.suffix)};
        for (auto& [name, make] : Shots()) {
            if (!filter.isEmpty() && !name.contains(filter))
                continue;
            std::unique_ptr<QWidget> w = make(env);
            if (!w) {
                std::fprintf(stderr, "%s: no window\n", qPrintable(name));
                ++failed;
                continue;
            }
            w->show();
            GallerySettle(150);
            const QString file = out + "/" + name + "-" + env.Suffix + ".png";
            if (check) {
                const QStringList found = CheckGeometry(*w, name + "-" + env.Suffix);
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
            w->close();
            w.reset();
            QCoreApplication::processEvents();
        }
    }
    if (check) {
        std::printf("%d faults\n", faults);
        return failed == 0 && faults == 0 ? 0 : 1;
    }
    std::printf("%d pictures written, %d failed\n", written, failed);
    return failed == 0 ? 0 : 1;
}
