// The people a module's alarms are sent to (table m_Module_Alarm): one row
// per module, person, phone and alarm state.
#pragma once

#include "core/base/globals.h"

#include <QList>
#include <QString>

#include <optional>

// A module of the settings window's list (TObjAlarmModule: the chassis node
// has module index "0" and an empty table name) and one row of m_Module_Alarm
// (TObjAlarmOpe: Phone2..Phone4 hold PhoneX1..PhoneX3), each value as text.

// A recipient line of the settings window: the row and its alarm state's
// label in the current language.
struct TRecipientLine
{
    TObjAlarmOpe Ope;
    QString StateLabel;
};

// An id of the module as a number: a text that is not one is -1.
int ModuleNumber(const QString& text);

// The recipients of a module ordered by name, one per alarm state; false
// after the query's box.
bool LoadRecipients(const TObjAlarmModule& module, QList<TRecipientLine>& rows);

// The alarm states ticked for a person on a module.
bool LoadRecipientStates(const TObjAlarmModule& module, const QString& name, const QString& phone,
                         QList<int>& states);

// True when another name has this number with this phone type, on any module;
// a mobile number matches whatever country code it was stored with.
// nullopt when the query failed.
std::optional<bool> NumberUsedByOther(const QString& phone, int phoneType, const QString& name);

// What the forms save for one person.
struct TRecipientRows
{
    QString Name, Phone, Link;
    int PhoneType = 0;
    QString X1, X2, X3;
    QList<int> States; // in list order
};

// In one transaction: removes this module's rows of the person (old: name,
// phone, in any of its stored forms, and phone type they were found by) and
// inserts one row per state.
// False, and the table as it was, on any failure.
bool SaveRecipient(const TObjAlarmModule& module, const QString& oldName, const QString& oldPhone,
                   int oldPhoneType, const TRecipientRows& rows);

// Removes the one line of a person and alarm state on a module, in a
// transaction; false and nothing removed on a failure.
bool DeleteRecipientLine(const TObjAlarmModule& module, const TObjAlarmOpe& ope);

// The search of the recipient forms: one person per distinct number.
struct TRecipientCriteria
{
    bool ByName = false, ByPhone = false, ByLink = false;
    QString Name, Phone, Link;
};
bool SearchRecipients(const TRecipientCriteria& criteria, QList<TObjAlarmOpe>& rows);
