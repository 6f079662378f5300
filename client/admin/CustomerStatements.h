#pragma once

#include "QVDataAccess.h"

#include <QString>
#include <QStringList>

// The statements of the My Customers tab and its customer contacts.
namespace CustomerStatements
{

// The customer's columns, in the order of the information panel's boxes.
inline const QStringList& CustomerColumns()
{
    static const QStringList columns = {
        QStringLiteral("AccountName"), QStringLiteral("AccountNumber"), QStringLiteral("Address1"),
        QStringLiteral("Address2"),    QStringLiteral("City"),          QStringLiteral("State"),
        QStringLiteral("Zip"),         QStringLiteral("Country"),       QStringLiteral("Phone"),
        QStringLiteral("Fax")};
    return columns;
}

QString AccountList(qint32 lngOrganizationSys);
QString SearchAccounts(qint32 lngOrganizationSys, const QString& strSearch);
QString OneAccount(qint32 lngOrganizationSys, qint32 lngAccountSys);
// strEditKey "-1" for a new customer.
QString AccountCheckExists(const QString& strName, qint32 lngOrganizationSys,
                           const QString& strEditKey);
// fields: the ten values in the order of CustomerColumns.
QString SaveAccount(const QString& strEditKey, const QStringList& fields, qint32 lngUserSys,
                    qint32 lngOrganizationSys);
QString DeleteAccount(qint32 lngAccountSys, qint32 lngUserSys);

QString Representatives(qint32 lngAccountSys);
QString Representative(qint32 lngAccountSys, qint32 lngAccountRepresentativeSys);
QString ContactList(qint32 lngOrganizationSys);
QString RepresentativeTypes(qint32 lngOrganizationSys);
QString RepresentativeTypeExists(qint32 lngOrganizationSys, const QString& strDescription);
QString AddRepresentativeType(qint32 lngOrganizationSys, const QString& strDescription,
                              qint32 lngUserSys);
// lngAccountRepresentativeSys 0 adds; intPosition is the row count then, else the row's index.
QString SaveRepresentative(qint32 lngAccountRepresentativeSys, int intPosition,
                           qint32 lngAccountSys, qint32 lngContactSys, qint32 lngTypeSys,
                           const QString& strComment);
QString RemoveRepresentative(qint32 lngAccountRepresentativeSys);

// A write's answer: a row, whose Success and Result columns (where it has them) are not 0.
bool WriteAccepted(const RecordsetPtr& rsAnswer);

} // namespace CustomerStatements
