#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests find their data through HALVEX_SOURCE_DIR.
    if (qEnvironmentVariableIsEmpty("HALVEX_SOURCE_DIR"))
        qputenv("HALVEX_SOURCE_DIR", HALVEX_SOURCE_DIR_DEFAULT);
    // No test touches the real registry files of the user running it.
    QTemporaryDir registryRoot;
    if (qEnvironmentVariableIsEmpty("HALVEX_REGISTRY_ROOT"))
        qputenv("HALVEX_REGISTRY_ROOT", registryRoot.path().toUtf8());
    // Nor the user's cache (the MIB tool keeps its folder indexes there).
    QTemporaryDir cacheRoot;
    qputenv("XDG_CACHE_HOME", cacheRoot.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
