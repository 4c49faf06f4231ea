/*
 * Stores and checks the phone number rules of table m_Config_Phone, and checks a recipient's entry
 * against them. Rows of one PhoneType hold either a length in PhoneLength or a text in PhoneValue.
 * ValueColumn and StoredValue pick that column and the value's kind, so reads, inserts, updates
 * and deletes compare like with like. AddRule and ReplaceRule first ask RefusedNewValue, which
 * looks the value up through ReadRulesHolding. LoadPhoneRules gathers all three types into a
 * TPhoneRules, which CheckRecipient takes together with the entry of the new or modify form.
 */
#include "notify/sms/forms/phonerules.h"

#include "core/base/convert.h"
#include "core/db/queries.h"
#include "notify/sms/phonenumber.h"
#include "notify/sms/smstypes.h"

int RuleLengthOf(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 12 " gives 12, while "12a" or an empty text gives -1.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

bool IsLengthRule(const QString& type)
{
    // Only the PHS service type keeps a text; every other type, including one that is none of the
    // three constants, is treated as a length.
    return type != RulePhsService;
}

namespace {

QString ValueColumn(const QString& type)
{
    return IsLengthRule(type) ? QStringLiteral("PhoneLength") : QStringLiteral("PhoneValue");
}

QVariant StoredValue(const QString& type, const QString& text)
{
    // For a length type the text "11" becomes the integer 11, so it is compared with the integer
    // column; a service number stays text.
    return IsLengthRule(type) ? QVariant(RuleLengthOf(text)) : QVariant(text);
}

// Reads columns of the rules of the type that hold the value, then what
// follows the condition (an order).
bool ReadRulesHolding(DataSet& ds, const QString& columns, const QString& type, const QString& text,
                      const QString& tail = QString())
{
    // The value is bound as the second parameter, so the statement text holds only column names,
    // the fixed condition and the tail.
    return ReopenDataSet(ds,
                         SqlStatement(QStringLiteral("select ") + columns +
                                          QStringLiteral(" from m_Config_Phone where "
                                                         "PhoneType = ? and ") +
                                          ValueColumn(type) + QStringLiteral(" = ?") + tail,
                                      {type, StoredValue(type, text)}),
                         false);
}

// True when a row of the type holds the value; nullopt when the query failed.
std::optional<bool> RuleExists(const QString& type, const QString& text)
{
    DataSet ds;
    if (!ReadRulesHolding(ds, QStringLiteral("count(*) as n"), type, text))
        return std::nullopt;
    // Any count above zero means the value is held; duplicate rows count the same as one.
    return ds.Int(QStringLiteral("n")) > 0;
}

// What stops a new value of the type from being stored (empty, held by a
// rule already, or a failed look-up); nullopt when it may be.
std::optional<TRuleOutcome> RefusedNewValue(const QString& type, const QString& value)
{
    // The checks run in this order, so an empty value is refused without touching the database.
    if (value.isEmpty())
        return TRuleOutcome::Empty;
    const auto exists = RuleExists(type, value);
    if (!exists)
        return TRuleOutcome::Failed;
    if (*exists)
        return TRuleOutcome::Exists;
    return std::nullopt;
}

bool Run(const SqlStatement& statement)
{
    TQuery query;
    return ExcuteQuery(query, statement, false);
}

} // namespace

bool LoadRuleRows(const QString& type, QList<TRuleRow>& rows)
{
    rows.clear();
    DataSet ds;
    if (!ReopenDataSet(
            ds,
            SqlStatement(QStringLiteral("select ID, PhoneLength, PhoneValue from "
                                        "m_Config_Phone where PhoneType = ? order by ID"),
                         {type}),
            false))
        return false;
    // The value is read as text from the type's own column, so a length comes back as its digits,
    // such as "11".
    for (ds.First(); !ds.Eof(); ds.Next())
        rows.append({ds.Int64(QStringLiteral("ID")), ds.Text(ValueColumn(type))});
    return true;
}

bool LoadPhoneRules(TPhoneRules& rules)
{
    // The rules are reset first so old lists are not added to; on a false return the lists keep
    // the types read before the failing query.
    rules = {};
    QList<TRuleRow> rows;
    if (!LoadRuleRows(RuleMobileLength, rows))
        return false;
    // Lengths become numbers here, so CheckRecipient compares character counts as integers.
    for (const TRuleRow& r : rows)
        rules.MobileLengths.append(RuleLengthOf(r.Value));
    if (!LoadRuleRows(RulePhsService, rows))
        return false;
    for (const TRuleRow& r : rows)
        rules.ServiceNumbers.append(r.Value);
    if (!LoadRuleRows(RulePhsLength, rows))
        return false;
    for (const TRuleRow& r : rows)
        rules.PhsLengths.append(RuleLengthOf(r.Value));
    return true;
}

TRuleOutcome AddRule(const QString& type, const QString& text)
{
    const QString value = text.trimmed();
    if (const auto refused = RefusedNewValue(type, value))
        return *refused;
    const bool length = IsLengthRule(type);
    // The column a type does not use is filled with 0 or an empty text, so both columns are set on
    // every inserted row.
    const bool ok = Run(SqlStatement(
        QStringLiteral("insert into m_Config_Phone (PhoneType, PhoneLength, PhoneValue) "
                       "values (?, ?, ?)"),
        {type, length ? RuleLengthOf(value) : 0, length ? QString(QLatin1String("")) : value}));
    return ok ? TRuleOutcome::Done : TRuleOutcome::Failed;
}

TRuleOutcome ReplaceRule(const QString& type, const QString& current, const QString& text)
{
    const QString value = text.trimmed();
    if (const auto refused = RefusedNewValue(type, value))
        return *refused;
    // This test comes after the refusal checks, so an empty or already held new value is reported
    // before a missing selection.
    if (current.isEmpty())
        return TRuleOutcome::NoCurrent;
    DataSet ds;
    // Rows holding current are read in ID order and only the first one's ID is updated, so with
    // duplicates of current just the row with the lowest ID changes.
    if (!ReadRulesHolding(ds, QStringLiteral("ID"), type, current, QStringLiteral(" order by ID")))
        return TRuleOutcome::Failed;
    // No row holds current, for example when it was changed or removed since it was selected.
    if (ds.IsEmpty())
        return TRuleOutcome::NoCurrent;
    const bool ok = Run(SqlStatement(QStringLiteral("update m_Config_Phone set ") +
                                         ValueColumn(type) + QStringLiteral(" = ? where ID = ?"),
                                     {StoredValue(type, value), ds.Int64(QStringLiteral("ID"))}));
    return ok ? TRuleOutcome::Done : TRuleOutcome::Failed;
}

TRuleOutcome DeleteRule(const QString& type, const QString& text)
{
    const QString value = text.trimmed();
    // No look-up precedes the delete, so a value that no row holds still gives Done.
    if (value.isEmpty())
        return TRuleOutcome::Empty;
    const bool ok =
        Run(SqlStatement(QStringLiteral("delete from m_Config_Phone where PhoneType = ? and ") +
                             ValueColumn(type) + QStringLiteral(" = ?"),
                         {type, StoredValue(type, value)}));
    return ok ? TRuleOutcome::Done : TRuleOutcome::Failed;
}

// ---- a recipient's entry ----

namespace {

QString Listed(const QStringList& values, const QString& suffix)
{
    QString text;
    // Each value is followed by the suffix, so ["11", "12"] with "位  " gives "11位  12位  ",
    // trailing suffix included.
    for (const QString& v : values)
        text += v + suffix;
    return text;
}

QStringList Numbers(const QList<int>& values)
{
    QStringList list;
    for (int v : values)
        list.append(QString::number(v));
    return list;
}

} // namespace

TRecipientCheck CheckRecipient(const TRecipientEntry& entry, const TPhoneRules& rules, bool modify)
{
    TRecipientCheck r;
    // Records the field to focus and picks the message key of the new or modify form. It returns a
    // copy of r, so every failure leaves Ok false.
    const auto fail = [&](TRecipientField focus, const char* newKey, const char* modifyKey,
                          const QString& def, QVariantList args = {}) {
        r.Focus = focus;
        r.Key = QString::fromLatin1(modify ? modifyKey : newKey);
        r.Default = def;
        r.Args = std::move(args);
        return r;
    };
    using F = TRecipientField;
    // Checks stop at the first failure and return it, so only one message is given at a time: name
    // first, then the phone fields, then the alarm states.
    if (entry.Name.trimmed().isEmpty())
        return fail(F::Name, "TFrmConfigMessageOpeNew_input_name",
                    "TFrmConfigMessageOpeModify_input_name", QStringLiteral("请输入真实姓名！"));
    if (entry.Mobile) {
        const QString phone = entry.Phone.trimmed();
        if (phone.isEmpty())
            return fail(F::Mobile, "TFrmConfigMessageOpeNew_input_phone",
                        "TFrmConfigMessageOpeModify_input_phone",
                        QStringLiteral("请输入手机号码！"));
        // The lengths are those of the number without its country code.
        if (!rules.MobileLengths.contains(int(WithoutCountryCode(phone).size())))
            return fail(F::Mobile, "TFrmConfigMessageOpeNew_PhoneLength_err",
                        "TFrmConfigMessageOpeModify_phonelength_err",
                        QStringLiteral("手机号码位数出错，目前系统支持 %s 手机号码，请检查"),
                        {Listed(Numbers(rules.MobileLengths), QStringLiteral("位  "))});
        // Passing the length rule is not enough: CheckPhoneNumber with psMobilePhone must also
        // accept the number, and its Number, not the typed text, is what r carries.
        const TPhoneCheck number = CheckPhoneNumber(phone, psMobilePhone);
        if (!number.Ok())
            return fail(F::Mobile, "TFrmConfigMessageOpeNew_phone_invalid",
                        "TFrmConfigMessageOpeModify_phone_invalid",
                        QStringLiteral("手机号码只能由数字组成，可以以一个“+”开头；国家代码只能是"
                                       "+86、0086或86，其后须为11位手机号码，请检查"));
        // PhoneType 0 marks a mobile number and 1 a PHS number; the store's NumberForms treats
        // only 0 as mobile.
        r.PhoneType = 0;
        r.Number = number.Number;
    } else {
        const QString x1 = entry.X1.trimmed(), x2 = entry.X2.trimmed(), x3 = entry.X3.trimmed();
        if (x1.isEmpty())
            return fail(F::PhsService, "TFrmConfigMessageOpeNew_input_phs_spid",
                        "TFrmConfigMessageOpeModify_input_spid",
                        QStringLiteral("请输入小灵通特服号！"));
        // The trimmed entry must equal one of the rule texts exactly; the rule texts themselves
        // are compared as loaded.
        if (!rules.ServiceNumbers.contains(x1))
            return fail(F::PhsService, "TFrmConfigMessageOpeNew_spid_err",
                        "TFrmConfigMessageOpeModify_spid_err",
                        modify
                            ? QStringLiteral("小灵通特服号出错，目前系统支持的特服号： %s ，请检查")
                            : QStringLiteral("小灵通特服号出错，目前系统支持的特服号：%s ，请检查"),
                        {Listed(rules.ServiceNumbers, QStringLiteral("  "))});
        if (x2.isEmpty())
            return fail(F::PhsArea, "TFrmConfigMessageOpeNew_input_spid",
                        "TFrmConfigMessageOpeModify_input_lcid",
                        QStringLiteral("请输入小灵通区号！"));
        if (x3.isEmpty())
            return fail(F::PhsLocal, "TFrmConfigMessageOpeNew_input_phs_number",
                        "TFrmConfigMessageOpeModify_input_phs_number",
                        QStringLiteral("请输入小灵通号码！"));
        // The local part's own character count is checked, not that of the joined number.
        if (!rules.PhsLengths.contains(int(x3.size())))
            return fail(F::PhsLocal, "TFrmConfigMessageOpeNew_phonelength_err",
                        "TFrmConfigMessageOpeModify_phslength_err",
                        QStringLiteral("小灵通号码位数出错，目前系统支持 %s 小灵通号码，请检查"),
                        {Listed(Numbers(rules.PhsLengths), QStringLiteral("位  "))});
        // The three parts are joined with nothing between them before the check. The '+' test on
        // the area and local parts is separate from that check of the joined text.
        const TPhoneCheck number = CheckPhoneNumber(x1 + x2 + x3, psSpecialPhone);
        if (!number.Ok() || x2.startsWith(QLatin1Char('+')) || x3.startsWith(QLatin1Char('+')))
            return fail(F::PhsLocal, "TFrmConfigMessageOpeNew_phs_invalid",
                        "TFrmConfigMessageOpeModify_phs_invalid",
                        QStringLiteral("小灵通号码只能由数字组成，合起来不超过20位，请检查"));
        r.PhoneType = 1;
        r.Number = number.Number;
    }
    // The alarm states are checked last, so phone errors are reported before an empty selection.
    if (entry.TickedStates <= 0)
        return fail(F::Alarms, "TFrmConfigMessageOpeNew_select_alarmtype",
                    "TFrmConfigMessageOpeModify_select_alarmtype",
                    QStringLiteral("请选择报警类型！"));
    // A passing result carries no message key or default text, only the phone type and number to
    // store.
    r.Ok = true;
    r.Key.clear();
    r.Default.clear();
    return r;
}
