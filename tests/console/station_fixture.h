// The database fixture (manager "admin") with no operator logged in and an
// empty registry key; helpers to add operator rows and to answer modal forms.
#pragma once

#include "core/base/globals.h"
#include "core/base/prompter.h"
#include "core/db/dmconnect.h"
#include "tests/support/dbfixture.h"
#include "tests/support/onmodal.h"
#include "tests/support/qtprint.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class StationTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString RegistryFile() const;
    // Every line of today's daily log, and the registry file as text.
    QString LogText() const;
    QString RegistryText() const;

    // Adds an operator row as it stands (stored password as given); a rights
    // row only when rights is set. Returns the new id.
    int AddOperatorRow(const QString& name, const QString& storedPassword, int del,
                       std::optional<QString> rights, int isManager = 0);
    // A single text value of the first row of a statement.
    QString Scalar(const QString& sql, const QVariantList& params = {});
    int AdminId();
    // CurrentOperator as a logged-in operator of the database.
    void LogInAs(const QString& name);

    QStringList BoxTexts() const;
};
