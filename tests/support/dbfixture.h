// A throw-away station folder with a fresh database built by the initializer,
// a data module on it and a scripted prompter.
#pragma once

#include "core/base/prompter.h"
#include "core/db/dmconnect.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

class DbTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    QString Home() const;
    QString DatabaseFile() const { return Home() + "dat.mdb"; }
    // A further copy of the fresh database in the station folder.
    QString MakeDatabaseCopy(const QString& name) const;
    static QString JetString(const QString& file);
    // Puts the shipped english.lng (under language/) and standard.ini in the
    // station folder, as an installed station has them; false if one failed.
    bool CopyShippedLanguage() const;

    // The lines of today's daily log.
    QStringList LogLines() const;
    // Lets posted boxes reach the prompter.
    static void ProcessEvents();

    std::unique_ptr<QTemporaryDir> Dir;
    std::shared_ptr<ScriptedPrompter> Prompter;
    std::shared_ptr<IPrompter> OldPrompter;
    std::unique_ptr<TDMConnect> Dm;

    // Built once per test program; each test works on its own copy.
    static std::unique_ptr<QTemporaryDir> TemplateDir;
    static const char* AdminPassword;
};

// The rows of a query on the station database, each row's columns joined by
// "|"; a query that fails is a test failure.
QStringList QueryRows(const QString& sql, const QVariantList& params = {});
