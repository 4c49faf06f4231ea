// The operator tables (sp_Ope with one sp_Pow row each) as the operator and
// rights forms read and change them. Every value is a bound parameter.
// Readers show and log a failure through the query functions and give false.
#pragma once

#include "core/base/globals.h"

#include <QString>

#include <optional>
#include <vector>

// Entry limits of the operator forms.
constexpr int MaxOpeNameLength = 20;
constexpr int MaxOpeTrueNameLength = 20;
constexpr int MaxOpePasswordLength = 20;
constexpr int MaxOpeLinkLength = 50;

// Every live operator with his rights row, in id order.
bool ReadLiveOperators(std::vector<TFRecNode>& rows);

// Live operators who are not managers (the rights editor's list).
bool ReadNonManagerOperators(std::vector<TFRecNode>& rows);

struct OperatorCriteria
{
    bool ByName = false;
    QString Name; // equal to the trimmed text
    bool ByTrueName = false;
    QString TrueName; // equal to the trimmed text
    bool ByLink = false;
    QString Link; // contained
};
bool SearchOperators(const OperatorCriteria& criteria, std::vector<TFRecNode>& rows);

// Whether a live operator holds the name; nullopt when the look-up failed.
std::optional<bool> LiveOperatorExists(const QString& name);

// Whether the texts fit the operator tables: within the entry limits and
// free of control characters (name and password also not empty).
bool OperatorEntryValid(const QString& name, const QString& trueName, const QString& password,
                        const QString& link);

// Adds an operator (password hashed) and his rights row (IsManager, empty
// rights string) in one transaction on the main connection. False (rolled
// back) on any failure or invalid entry.
bool AddOperator(const QString& name, const QString& trueName, const QString& password,
                 const QString& link, bool manager, qint64* newId = nullptr);

// Rewrites the operator row of record.OpeId (password hashed) and, when the
// role differs from record.IsManager, his manager flag; one transaction.
bool ModifyOperator(const TFRecNode& record, const QString& trueName, const QString& password,
                    const QString& link, bool manager);

// Soft delete (Del 1); the rights row stays. Silent on failure.
bool DeleteOperator(int opeId);

// Writes the rights string of an operator (failure shown and logged).
bool UpdateRightsString(int opeId, const QString& rights);
