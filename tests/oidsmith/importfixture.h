#pragma once

// A prepared program folder for import tests: the shipped "stdmib" folder
// copied beside a temporary "executable", found through OIDSMITH_HOME.

#include "oidsmith/oidfile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline QString SourceDir()
{
    return qEnvironmentVariable("HALVEX_SOURCE_DIR", QStringLiteral(".")) + QLatin1Char('/');
}

inline QString ImportDataDir()
{
    return SourceDir() + QStringLiteral("tests/data/mibs/import");
}

inline void WriteTextFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

class ImportFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        ASSERT_TRUE(QDir(FHome.path()).mkdir(QStringLiteral("stdmib")));
        const QDir shipped(SourceDir() + QStringLiteral("oidsmith/stdmib"));
        const QStringList files = shipped.entryList({QStringLiteral("*.mib")}, QDir::Files);
        ASSERT_FALSE(files.isEmpty());
        for (const QString& name : files)
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), StdMibFolder() + name));
        qputenv("OIDSMITH_HOME", FHome.path().toUtf8());
    }

    void TearDown() override { qunsetenv("OIDSMITH_HOME"); }

    QString Home() const { return FHome.path() + QLatin1Char('/'); }
    QString StdMibFolder() const { return Home() + QStringLiteral("stdmib/"); }

    // Runs one import with the test modules' folder as the MIB folder.
    bool Import(toidfile& library, const QString& fileName)
    {
        return library.ImportMib(ImportDataDir() + QLatin1Char('/') + fileName, ImportDataDir(),
                                 StdMibFolder());
    }

private:
    QTemporaryDir FHome;
};
