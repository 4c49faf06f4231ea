// The phone number rules (table m_Config_Phone): the mobile number lengths,
// PHS service numbers and PHS local number lengths the recipient forms
// accept, and the checks of a recipient's entry against them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// PhoneType of the rule rows.
inline const QString RuleMobileLength = QStringLiteral("10");
inline const QString RulePhsService = QStringLiteral("20");
inline const QString RulePhsLength = QStringLiteral("21");

// A length rule's value compared and stored as a number; a text that is not
// one counts as -1.
int RuleLengthOf(const QString& text);
bool IsLengthRule(const QString& type);

struct TPhoneRules
{
    QList<int> MobileLengths;
    QStringList ServiceNumbers;
    QList<int> PhsLengths;
};
// False (after the query's box) when the table cannot be read.
bool LoadPhoneRules(TPhoneRules& rules);

// The values of one rule type, in table order, as the window's grid shows them.
struct TRuleRow
{
    qint64 Id = 0;
    QString Value;
};
bool LoadRuleRows(const QString& type, QList<TRuleRow>& rows);

enum class TRuleOutcome { Done, Empty, Exists, Failed, NoCurrent };
// Each takes the edit's text (trimmed here); a failed statement has shown its
// box. Replace changes the row holding current; Delete removes every row
// holding text.
TRuleOutcome AddRule(const QString& type, const QString& text);
TRuleOutcome ReplaceRule(const QString& type, const QString& current, const QString& text);
TRuleOutcome DeleteRule(const QString& type, const QString& text);

// ---- a recipient's entry ----

enum class TRecipientField { Name, Mobile, PhsService, PhsArea, PhsLocal, Alarms };

struct TRecipientEntry
{
    QString Name;
    bool Mobile = true; // the mobile button, else the PHS one
    QString Phone;      // mobile number
    QString X1, X2, X3; // PHS service number, area code, local number
    int TickedStates = 0;
};

struct TRecipientCheck
{
    bool Ok = false;
    TRecipientField Focus = TRecipientField::Name;
    QString Key, Default;
    QVariantList Args;
    // When Ok: what is stored and sent.
    int PhoneType = 0;
    QString Number;
};

// The checks of the new (modify false) and modify forms, in the forms'
// order, then the station's number rule, so a number the modem would send
// to someone else is never stored.
TRecipientCheck CheckRecipient(const TRecipientEntry& entry, const TPhoneRules& rules, bool modify);
