// What the registration tests read back from the station database
// (QueryRows) and how gtest prints it.
#pragma once

#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "tests/support/dbfixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
