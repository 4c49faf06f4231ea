/*
 * Reads and writes the rows of m_Module_Alarm that say which people get a module's alarms. Every
 * module query binds ModuleKey's three values against kModuleWhere or against the same columns. A
 * mobile number is matched through NumberForms and NumberCondition, so a row stored with a country
 * code counts as the same phone. SaveRecipient and DeleteRecipientLine run their statements inside
 * RunInTransaction, and Must turns a failed statement into a DbError; the other functions only
 * read.
 */
#include "notify/sms/forms/recipientstore.h"

#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/db/transaction.h"
#include "notify/sms/phonenumber.h"

#include <optional>

int ModuleNumber(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are ignored: "3" gives 3, while "" or "x" gives -1.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

namespace {

void Must(bool ok)
{
    if (!ok)
        throw DbError(QStringLiteral("the statement did not run"));
}

QVariantList ModuleKey(const TObjAlarmModule& m)
{
    // The order (station, module, table name) is the order of the placeholders in kModuleWhere and
    // of the insert's first three columns.
    return {ModuleNumber(m.StationId), ModuleNumber(m.ModuleIndex), m.TableName};
}

// coalesce lets a NULL TableName match the empty table name of a chassis node.
const QString kModuleWhere =
    QStringLiteral("Stationid = ? and Moduleid = ? and coalesce(TableName, '') = ?");

// Every form one phone may stand in: a mobile number was stored with its
// "+86", "0086" or "86" before the station kept numbers without them, and
// such a row is the same phone.
QVariantList NumberForms(const QString& phone, int phoneType)
{
    // Only mobile numbers (type 0) have other forms; any other type is matched as the trimmed
    // text.
    if (phoneType != 0)
        return {phone.trimmed()};
    const QString local = WithoutCountryCode(phone);
    QVariantList forms{local};
    // The prefixed forms are added only when the part without a country code has exactly
    // MobilePhoneDigits characters; otherwise that part is the only form.
    if (local.size() == MobilePhoneDigits)
        for (const char* prefix : {"+86", "0086", "86"})
            forms << QLatin1String(prefix) + local;
    return forms;
}

// "OpePhone in (?, ...)" for the forms.
QString NumberCondition(const QVariantList& forms)
{
    QStringList marks;
    // One mark is written per form, so four forms give "OpePhone in (?, ?, ?, ?)"; NumberForms
    // always returns at least one form.
    for (qsizetype i = 0; i < forms.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("OpePhone in (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace

bool LoadRecipients(const TObjAlarmModule& module, QList<TRecipientLine>& rows)
{
    rows.clear();
    DataSet ds;
    // The inner join drops any row whose AlarmState has no entry in AlarmValueTb.
    SqlStatement st(QStringLiteral("select m.OpeTrueName, m.OpePhone, m.OpeLink, m.AlarmState, "
                                   "m.PhoneType, m.PhoneX1, m.PhoneX2, m.PhoneX3, a.Lalbel, "
                                   "a.Lalbele from m_Module_Alarm m inner join AlarmValueTb a on "
                                   "m.AlarmState = a.id where m.Stationid = ? and m.Moduleid = ? "
                                   "and coalesce(m.TableName, '') = ? order by m.OpeTrueName"),
                    ModuleKey(module));
    if (!ReopenDataSet(ds, st, false))
        return false;
    // A non-empty LanguageName selects the Lalbele label column, otherwise Lalbel.
    const bool english = !LanguageName.isEmpty();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TRecipientLine line;
        TObjAlarmOpe& o = line.Ope;
        o.TrueName = ds.Text(QStringLiteral("OpeTrueName"));
        o.Phone = ds.Text(QStringLiteral("OpePhone"));
        o.Contact = ds.Text(QStringLiteral("OpeLink"));
        o.AlarmState = ds.Text(QStringLiteral("AlarmState"));
        o.PhoneType = ds.Text(QStringLiteral("PhoneType"));
        o.Phone2 = ds.Text(QStringLiteral("PhoneX1"));
        o.Phone3 = ds.Text(QStringLiteral("PhoneX2"));
        o.Phone4 = ds.Text(QStringLiteral("PhoneX3"));
        line.StateLabel = ds.Text(english ? QStringLiteral("Lalbele") : QStringLiteral("Lalbel"));
        rows.append(line);
    }
    return true;
}

bool LoadRecipientStates(const TObjAlarmModule& module, const QString& name, const QString& phone,
                         QList<int>& states)
{
    states.clear();
    DataSet ds;
    QVariantList params = ModuleKey(module);
    // The phone is compared as stored, without NumberForms, so a row kept with a country code is
    // found only when phone is given in that same form.
    params << name << phone;
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select AlarmState from m_Module_Alarm where ") +
                                        kModuleWhere +
                                        QStringLiteral(" and OpeTrueName = ? and OpePhone = ?"),
                                    params),
                       false))
        return false;
    for (ds.First(); !ds.Eof(); ds.Next())
        states.append(ds.Int(QStringLiteral("AlarmState")));
    return true;
}

std::optional<bool> NumberUsedByOther(const QString& phone, int phoneType, const QString& name)
{
    const QVariantList forms = NumberForms(phone, phoneType);
    QVariantList params = forms;
    // The parameters follow the placeholders: the forms first, then the type, then the name. The
    // count runs over every module.
    params << phoneType << name;
    DataSet ds;
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select count(*) as n from m_Module_Alarm "
                                                   "where ") +
                                        NumberCondition(forms) +
                                        QStringLiteral(" and PhoneType = ? and OpeTrueName <> ?"),
                                    params),
                       false))
        return std::nullopt;
    return ds.Int(QStringLiteral("n")) > 0;
}

bool SaveRecipient(const TObjAlarmModule& module, const QString& oldName, const QString& oldPhone,
                   int oldPhoneType, const TRecipientRows& rows)
{
    return RunInTransaction([&](TDbConnection& conn, TQuery& query) {
        const QVariantList forms = NumberForms(oldPhone, oldPhoneType);
        QVariantList params = ModuleKey(module);
        // QList's << with a list appends each element, so the forms fill the marks of the in-list
        // one by one.
        params << oldName << forms << oldPhoneType;
        // The old rows are deleted first so the new set replaces them; with an empty States list
        // the person is only removed from this module.
        Must(ExcuteQuery(
            conn, query,
            SqlStatement(QStringLiteral("delete from m_Module_Alarm where ") + kModuleWhere +
                             QStringLiteral(" and OpeTrueName = ? and ") + NumberCondition(forms) +
                             QStringLiteral(" and PhoneType = ?"),
                         params),
            true));
        // One insert is made per state, each with the new name, phone, link, type and parts.
        for (int state : rows.States) {
            QVariantList values = ModuleKey(module);
            values << rows.Name << rows.Phone << rows.Link << state << rows.PhoneType << rows.X1
                   << rows.X2 << rows.X3;
            Must(
                ExcuteQuery(conn, query,
                            SqlStatement(QStringLiteral("insert into m_Module_Alarm (Stationid, "
                                                        "Moduleid, TableName, OpeTrueName, "
                                                        "OpePhone, OpeLink, AlarmState, "
                                                        "PhoneType, PhoneX1, PhoneX2, PhoneX3) "
                                                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                         values),
                            true));
        }
    });
}

bool DeleteRecipientLine(const TObjAlarmModule& module, const TObjAlarmOpe& ope)
{
    return RunInTransaction([&](TDbConnection& conn, TQuery& query) {
        QVariantList params = ModuleKey(module);
        // AlarmState and PhoneType are compared as numbers; a text that is not a number becomes
        // -1, and the delete then removes nothing yet still succeeds.
        params << ope.TrueName << ope.Phone << ModuleNumber(ope.AlarmState)
               << ModuleNumber(ope.PhoneType);
        Must(ExcuteQuery(conn, query,
                         SqlStatement(QStringLiteral("delete from m_Module_Alarm where ") +
                                          kModuleWhere +
                                          QStringLiteral(" and OpeTrueName = ? and OpePhone = ? "
                                                         "and AlarmState = ? and PhoneType = ?"),
                                      params),
                         true));
    });
}

bool SearchRecipients(const TRecipientCriteria& criteria, QList<TObjAlarmOpe>& rows)
{
    rows.clear();
    // "1 = 1" lets each chosen criterion be appended with " and"; with none chosen, every distinct
    // number is listed.
    SqlStatement st(QStringLiteral("select distinct OpePhone from m_Module_Alarm where 1 = 1"));
    if (criteria.ByName) {
        st.text += QStringLiteral(" and OpeTrueName = ?");
        st.params << criteria.Name.trimmed();
    }
    if (criteria.ByPhone) {
        st.text += QStringLiteral(" and OpePhone = ?");
        st.params << criteria.Phone.trimmed();
    }
    if (criteria.ByLink) {
        st.text +=
            QStringLiteral(" and ") + SqlDialect::ContainsCondition(QStringLiteral("OpeLink"));
        // The link is bound as given, while the name and phone are trimmed.
        st.params << criteria.Link;
    }
    st.text += QStringLiteral(" order by OpePhone");
    DataSet phones;
    if (!ReopenDataSet(phones, st, false))
        return false;
    for (phones.First(); !phones.Eof(); phones.Next()) {
        DataSet first;
        // This look-up matches the phone alone, so the name and link taken are those of the first
        // row the database returns for that number, which need not meet the other criteria.
        if (!ReopenDataSet(first,
                           SqlStatement(QStringLiteral("select OpeTrueName, OpePhone, OpeLink, "
                                                       "PhoneType, PhoneX1, PhoneX2, PhoneX3 from "
                                                       "m_Module_Alarm where OpePhone = ?"),
                                        {phones.Text(QStringLiteral("OpePhone"))}),
                           false))
            return false;
        // A number whose rows are gone between the two queries is skipped.
        if (first.IsEmpty())
            continue;
        TObjAlarmOpe o;
        o.TrueName = first.Text(QStringLiteral("OpeTrueName"));
        o.Phone = first.Text(QStringLiteral("OpePhone"));
        o.Contact = first.Text(QStringLiteral("OpeLink"));
        // Kept so a person chosen keeps the phone's kind and parts.
        o.PhoneType = first.Text(QStringLiteral("PhoneType"));
        o.Phone2 = first.Text(QStringLiteral("PhoneX1"));
        o.Phone3 = first.Text(QStringLiteral("PhoneX2"));
        o.Phone4 = first.Text(QStringLiteral("PhoneX3"));
        rows.append(o);
    }
    return true;
}
