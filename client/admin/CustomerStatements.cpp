/*
 * Builds the SQL text for customers, their representatives and the representative types; nothing
 * here sends it. Text values pass through Quoted and integers through Number, and the arguments
 * are positional, so their order must match what each procedure takes. WriteAccepted is the other
 * half: it judges the answer to a write once the caller has sent it.
 */
#include "CustomerStatements.h"

#include "QVMain.h"
#include "StatementAnswer.h"

namespace CustomerStatements
{

namespace
{

QString Quoted(const QString& text)
{
    return QVMain::DataAccess().DBIn(text, false, false);
}

QString Number(qint32 value)
{
    return QString::number(value);
}

} // namespace

QString AccountList(qint32 lngOrganizationSys)
{
    return QStringLiteral("EXEC qv_GetAccounts ") + Number(lngOrganizationSys);
}

QString SearchAccounts(qint32 lngOrganizationSys, const QString& strSearch)
{
    // The -1 fills the account position, where OneAccount puts a real key, so that the search text
    // lands third: organization 7 gives "EXEC qv_GetAccounts 7,-1," and then the quoted text.
    return AccountList(lngOrganizationSys) + QStringLiteral(",-1,") + Quoted(strSearch);
}

QString OneAccount(qint32 lngOrganizationSys, qint32 lngAccountSys)
{
    return AccountList(lngOrganizationSys) + QLatin1Char(',') + Number(lngAccountSys);
}

QString AccountCheckExists(const QString& strName, qint32 lngOrganizationSys,
                           const QString& strEditKey)
{
    return QStringLiteral("EXEC qv_AccountCheckExists ") + Quoted(strName) + QLatin1Char(',') +
           Number(lngOrganizationSys) + QLatin1Char(',') + strEditKey;
}

QString SaveAccount(const QString& strEditKey, const QStringList& fields, qint32 lngUserSys,
                    qint32 lngOrganizationSys)
{
    // A new customer's key "-1" is sent as 0, while AccountCheckExists sends it unchanged; an
    // existing key such as "57" becomes "57,".
    const QString keyPart =
        strEditKey == QLatin1String("-1") ? QStringLiteral("0, ") : strEditKey + QLatin1Char(',');
    // The first two fields do not sit side by side: the order is key, name, 1, user, account
    // number, organization. DeleteAccount relies on the same first four positions.
    QString statement = QStringLiteral("EXEC qv_InsertUpdateAccounts ") + keyPart +
                        Quoted(fields.value(0)) + QStringLiteral(",1,") + Number(lngUserSys) +
                        QLatin1Char(',') + Quoted(fields.value(1)) + QLatin1Char(',') +
                        Number(lngOrganizationSys);
    // Starts at 2 because name and number are already placed. It counts columns rather than
    // fields, and value() yields an empty string past the end, so a short list still sends every
    // argument.
    for (int field = 2; field < CustomerColumns().size(); ++field)
        statement += QLatin1Char(',') + Quoted(fields.value(field));
    return statement;
}

QString DeleteAccount(qint32 lngAccountSys, qint32 lngUserSys)
{
    // Calls the procedure SaveAccount uses, with NULL for the name and -1 where a save sends 1:
    // account 12 and user 5 give "EXEC qv_InsertUpdateAccounts 12, NULL, -1, 5".
    return QStringLiteral("EXEC qv_InsertUpdateAccounts ") + Number(lngAccountSys) +
           QStringLiteral(", NULL, -1, ") + Number(lngUserSys);
}

QString Representatives(qint32 lngAccountSys)
{
    return QStringLiteral("EXEC qv_GetAccountRepresentatives ") + Number(lngAccountSys);
}

QString Representative(qint32 lngAccountSys, qint32 lngAccountRepresentativeSys)
{
    return Representatives(lngAccountSys) + QLatin1Char(',') + Number(lngAccountRepresentativeSys);
}

QString ContactList(qint32 lngOrganizationSys)
{
    return QStringLiteral("EXEC qv_GetContactList ") + Number(lngOrganizationSys);
}

QString RepresentativeTypes(qint32 lngOrganizationSys)
{
    return QStringLiteral("EXEC qv_GetAccountRepresentativeTypes ") + Number(lngOrganizationSys);
}

QString RepresentativeTypeExists(qint32 lngOrganizationSys, const QString& strDescription)
{
    // A plain query rather than a procedure: a returned row means that this organization already
    // has the description.
    return QStringLiteral("SELECT AccountRepresentativeDescription FROM "
                          "AccountRepresentativeTypes WHERE OrganizationSys = ") +
           Number(lngOrganizationSys) + QStringLiteral(" AND AccountRepresentativeDescription = ") +
           Quoted(strDescription);
}

QString AddRepresentativeType(qint32 lngOrganizationSys, const QString& strDescription,
                              qint32 lngUserSys)
{
    return QStringLiteral("EXEC qv_InsertUpdateRepresentativeTypes ") + Number(lngOrganizationSys) +
           QLatin1Char(',') + Quoted(strDescription) + QLatin1Char(',') + Number(lngUserSys);
}

QString SaveRepresentative(qint32 lngAccountRepresentativeSys, int intPosition,
                           qint32 lngAccountSys, qint32 lngContactSys, qint32 lngTypeSys,
                           const QString& strComment)
{
    return QStringLiteral("EXEC qv_InsertUpdateAccountReps ") +
           Number(lngAccountRepresentativeSys) + QStringLiteral(",1,") + Number(intPosition) +
           QLatin1Char(',') + Number(lngAccountSys) + QLatin1Char(',') + Number(lngContactSys) +
           QLatin1Char(',') + Number(lngTypeSys) + QLatin1Char(',') + Quoted(strComment);
}

QString RemoveRepresentative(qint32 lngAccountRepresentativeSys)
{
    // The second argument is 0 where SaveRepresentative sends 1, and the remaining arguments are
    // left out.
    return QStringLiteral("EXEC qv_InsertUpdateAccountReps ") +
           Number(lngAccountRepresentativeSys) + QStringLiteral(",0");
}

bool WriteAccepted(const RecordsetPtr& rsAnswer)
{
    if (!StatementAccepted(rsAnswer))
        return false;
    const QVDataAccess& data = QVMain::DataAccess();
    // Any value but 0 passes, so -1 is accepted here although admin::WriterAgreed, which wants
    // exactly 1, would refuse it.
    return !data.CheckColumnExistsInRecordset(rsAnswer, QStringLiteral("Success")) ||
           data.DBOLong(rsAnswer->Fields(QStringLiteral("Success"))) != 0;
}

} // namespace CustomerStatements
