// A throw-away station folder: HALVEX_HOME points at it while a test runs.
#pragma once

#include "core/base/globals.h"
#include "core/base/prompter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Each test gets a fresh temporary folder that HALVEX_HOME names, a reloaded global state, an
// empty interface language and a scripted prompter; TearDown puts back the prompter that was
// installed before and HALVEX_HOME as it was.
class StationFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Both the old value and whether the variable was set are kept, because TearDown restores
        // a set variable but unsets one that was absent.
        OldHome = qgetenv("HALVEX_HOME");
        HadHome = qEnvironmentVariableIsSet("HALVEX_HOME");
        qputenv("HALVEX_HOME", Dir.path().toUtf8());
        InitGlobals();
        LanguageName.clear();
        Prompter = std::make_shared<ScriptedPrompter>();
        OldPrompter = SetPrompter(Prompter);
    }

    void TearDown() override
    {
        SetPrompter(OldPrompter);
        if (HadHome)
            qputenv("HALVEX_HOME", OldHome);
        else
            qunsetenv("HALVEX_HOME");
        LanguageName.clear();
    }

    // The trailing slash lets callers append relative paths directly, as in Home() + "LogFiles".
    QString Home() const { return Dir.path() + QLatin1Char('/'); }

    void WriteFile(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = Home() + relative;
        // Parent folders are made first, so a path such as "LogFiles/name.log" can be written into
        // a folder that does not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray ReadFile(const QString& path) const
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a log that was never written gives no
        // lines.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    std::shared_ptr<ScriptedPrompter> Prompter;
    std::shared_ptr<IPrompter> OldPrompter;
    QByteArray OldHome;
    bool HadHome = false;
};
