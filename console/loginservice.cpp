/*
 * Carries out the login check behind the dialog. Login trims and checks the input, reads the live
 * operator row and verifies the password, replacing a stored value that needs rehashing. It then
 * saves or clears the remembered name and password and reads the rights row. Only after all of
 * that does it set CurrentOperator and parse the rights. Read wraps each query so that a database
 * failure becomes DatabaseError, with LastError set and logged. An unknown name or an overlong
 * password still goes through VerifyAgainstDummy before the result is returned.
 */
#include "console/loginservice.h"

#include "console/passwordhash.h"
#include "console/rights.h"
#include "console/startup.h"
#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"
#include "core/db/servertime.h"
#include "platform/protectedvalue.h"

namespace {

// Replaces a legacy plain password (or a weak hash) by a fresh hash. Only the
// row that still holds the value just checked is touched.
void RehashPassword(int opeId, const QString& password, const QString& oldValue)
{
    // An empty hash from HashPassword leaves the stored value unchanged.
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return;
    TQuery query;
    try {
        // The old value is part of the where clause. If another session changed the password after
        // it was read, no row matches and the newer value stays.
        ExcuteQuery(query,
                    SqlStatement(QStringLiteral("update sp_Ope set OpePwd = ? where OpeId = ? and "
                                                "OpePwd = ?"),
                                 {hash, opeId, oldValue}),
                    true);
    } catch (const std::exception&) {
        // The next login tries again; the reason is the engine's and may
        // quote values, so only the fact is logged.
        WriteLog(QStringLiteral("the password of operator %1 could not be rehashed").arg(opeId),
                 QStringLiteral("Login"));
    }
}

} // namespace

LoginService::LoginService()
{
    PreparePasswordChecks();
}

bool RememberOperator(const QString& name, const QString& password, bool remember)
{
    RegistryKey key(StationRegistryKeyPath);
    if (!key.Create())
        return false;
    const ProtectedStore store;
    // With remember off, both values are written as empty strings, which clears them. The password
    // goes through ProtectedStore, not a plain WriteString.
    const bool nameOk = key.WriteString(RegValue::RememberedName, remember ? name : QString());
    const bool pwdOk =
        store.WriteValue(key, RegValue::RememberedPassword, remember ? password : QString());
    // Both writes are attempted even when the first fails. The result is true only if both
    // succeeded.
    return nameOk && pwdOk;
}

bool LoginService::Read(DataSet& dataSet, const SqlStatement& statement)
{
    try {
        // The query functions only log a connection that cannot be opened;
        // here it is the answer the operator needs.
        if (!DMConnect)
            throw DbError(QStringLiteral("the data module is not created"));
        // Connects on demand, so the first login after start opens the connection inside this try,
        // where a failure becomes LastError.
        if (!DMConnect->connHFC.Connected())
            DMConnect->connHFC.Connect();
        ReopenDataSet(dataSet, statement, true);
        return true;
    } catch (const std::exception& e) {
        LastError = QString::fromStdString(e.what());
        WriteLog(LastError, QStringLiteral("Login"));
        return false;
    }
}

LoginResult LoginService::Login(const QString& nameText, const QString& passwordText, bool remember)
{
    LastError.clear();
    const QString name = nameText.trimmed();
    if (name.isEmpty())
        return LoginResult::EmptyName;
    const QString password = passwordText.trimmed();
    if (password.isEmpty())
        return LoginResult::EmptyPassword;

    DataSet ope;
    bool found = false;
    // A name longer than the column can hold is never queried and counts as not found.
    if (name.size() <= MaxOperatorNameLength) {
        if (!Read(ope, SqlStatement(QStringLiteral("select OpeId, OpeName, OpePwd, "
                                                   "OpeTrueName, OpeLink from sp_Ope "
                                                   "where OpeName = ? and Del = 0"),
                                    {name})))
            return LoginResult::DatabaseError;
        found = !ope.IsEmpty();
    }
    if (!found) {
        // Only the first MaxPasswordLength characters are verified.
        VerifyAgainstDummy(password.left(MaxPasswordLength));
        return LoginResult::NoOperator;
    }

    TFRecNode op;
    op.OpeId = ope.Int(QStringLiteral("OpeId"));
    op.OpeName = ope.Text(QStringLiteral("OpeName"));
    op.OpePwd = ope.Text(QStringLiteral("OpePwd"));
    op.OpeTrueName = ope.Text(QStringLiteral("OpeTrueName"));
    op.OpeLink = ope.Text(QStringLiteral("OpeLink"));

    // This is checked only after the operator was found. An overlong password gives WrongPassword
    // but still runs one dummy verification first.
    if (password.size() > MaxPasswordLength) {
        VerifyAgainstDummy(password.left(MaxPasswordLength));
        return LoginResult::WrongPassword;
    }
    const PasswordCheck check = VerifyPassword(password, op.OpePwd);
    if (!check.Match)
        return LoginResult::WrongPassword;
    if (check.NeedsRehash) {
        // The re-read is not wrapped in Read. If it fails or finds no row, op.OpePwd keeps the
        // value that was just verified.
        RehashPassword(op.OpeId, password, op.OpePwd);
        // CurrentOperator holds what the row now holds.
        DataSet again;
        if (ReopenDataSet(again,
                          SqlStatement(QStringLiteral("select OpePwd from sp_Ope where OpeId = ?"),
                                       {op.OpeId}),
                          false) &&
            !again.IsEmpty())
            op.OpePwd = again.Text(QStringLiteral("OpePwd"));
    }

    // Runs before the rights are read, so an operator without a rights row still has the name and
    // password stored or cleared.
    if (!RememberOperator(name, password, remember))
        return LoginResult::RememberFailed;

    // Uses the server's clock, not the workstation's.
    op.LoginTime = DateTimeToSqlText(GetServerTime());

    DataSet pow;
    if (!Read(pow, SqlStatement(QStringLiteral("select IsManager, PowString from sp_Pow "
                                               "where OpeId = ?"),
                                {op.OpeId})))
        return LoginResult::DatabaseError;
    // Only the first rights row is used if there are several.
    if (pow.IsEmpty())
        return LoginResult::NoRights;
    op.IsManager = pow.Int(QStringLiteral("IsManager"));
    op.PowString = pow.Text(QStringLiteral("PowString"));

    // The only point where shared state changes. Every earlier return leaves CurrentOperator and
    // the rights as they were.
    CurrentOperator = op;
    ParseRightsString(op.IsManager, op.PowString);
    return LoginResult::Success;
}
