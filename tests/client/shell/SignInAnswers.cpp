/*
 * Keeps one ready-made rowset per procedure name and lets the recording gateway answer from that
 * table. Set encodes the rows at once, Demo fills in a whole sign-in, and Install hands the
 * gateway a copy of the table. Call Install again after a later Set, or the gateway goes on giving
 * the old answers.
 */
#include "SignInAnswers.h"

#include "RowsetWriter.h"

void SignInAnswers::Set(const QString& procedure, const QStringList& columns,
                        const QVector<QVector<QVariant>>& rows)
{
    rowset::Recordset rowsetData(columns);
    for (const auto& row : rows)
        rowsetData.AddRow(row);
    // insert replaces an earlier entry, so a test can override a single demo answer.
    m_answers.insert(procedure, rowset::WriteRowset(rowsetData));
}

void SignInAnswers::Demo()
{
    Set(QStringLiteral("LoginCheck"),
        {"UserSys", "UserName", "ContactSys", "SessionSys", "OrganizationSys", "OrgName",
         "ServerTimeZoneOffset", "Intranet", "InStatusSys", "OutStatusSys", "UnavailableStatusSys",
         "OrganizationLocationSys", "LocationName", "FirstName", "LastName", "EmailAddress",
         "SupportToEmail", "ShowLocation", "MarqueeFontSize"},
        {{42, "ann", 7, 900, 3, "Demo Org", -60, 0, 11, 12, 13, 21, " Head Office ", "Ann",
          "Example", "ann@demo.example", "help@demo.example", 1, 0}});
    Set(QStringLiteral("qv_GetContactStatus"), {"StatusSys", "StatusTypeSys", "Status"},
        {{12, 2, "Out"}});
    Set(QStringLiteral("qv_GetContactGroups"), {"GroupSys"}, {{5}, {9}});
    Set(QStringLiteral("qv_GetAvailableStatuses"), {"StatusSys", "StatusTypeSys", "Status"},
        {{11, 1, "In"}, {12, 2, "Out"}, {13, 3, "Lunch"}});
    Set(QStringLiteral("qv_GetOrganizationLocations"), {"OrganizationLocationSys", "LocationName"},
        {{21, "Head Office"}, {22, "Warehouse"}});
    Set(QStringLiteral("qv_GetUserSecurityObjects"), {"SecurityObjectSys"}, {{10000016}});
    Set(QStringLiteral("SetSession"), {"Result"}, {{1}});
    Set(QStringLiteral("qv_SetStatus"), {"Result"}, {{1}});
}

void SignInAnswers::Install(RecordingGateway& gateway) const
{
    // The responder holds copies and not this object, so it does not depend on the object's
    // lifetime.
    const QHash<QString, QString> answers = m_answers;
    const QString empty = rowset::WriteRowset(rowset::Recordset({QStringLiteral("Result")}));
    gateway.SetResponder([answers, empty](const LocalHttpServer::Request& request) {
        return EncipheredAnswer(answers.value(Procedure(RequestStatement(request)), empty));
    });
}

// The match is by position: "EXEC qv_SetStatus ..." gives word 1, "SELECT * FROM Days" gives word
// 3. A column list with spaces in it would shift the result. Repeated spaces do not count as
// words.
QString SignInAnswers::Procedure(const QString& statement)
{
    const QStringList words = statement.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.value(0).compare(QStringLiteral("SELECT"), Qt::CaseInsensitive) == 0)
        return words.value(3);
    // value() returns an empty string if the statement has too few words, and such a statement
    // gets the rowset without rows.
    return words.value(1);
}
