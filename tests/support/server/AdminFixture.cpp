#include "AdminFixture.h"

#include "SecurityObjects.h"
#include "Sql.h"

#include <QSqlRecord>

using namespace qvserver;

AdminFixture::AdminFixture(TestDatabase& database) : db(database), server(database)
{
    const QSqlDatabase c = db.Db();
    org = SeedOrganization(c, QStringLiteral("Org A"));
    otherOrg = SeedOrganization(c, QStringLiteral("Org B"));
    users.insert(QStringLiteral("admin"),
                 SeedUser(c, org, QStringLiteral("admin"), QStringLiteral("pw"),
                          {rights::groups::Administrators}));
    users.insert(QStringLiteral("manager"),
                 SeedUser(c, org, QStringLiteral("manager"), QStringLiteral("pw"),
                          {rights::groups::CustomerManagers}, QStringLiteral("Manning")));
    users.insert(QStringLiteral("plain"),
                 SeedUser(c, org, QStringLiteral("plain"), QStringLiteral("pw"), {},
                          QStringLiteral("Able")));
    users.insert(QStringLiteral("bob"),
                 SeedUser(c, otherOrg, QStringLiteral("bob"), QStringLiteral("pw"),
                          {rights::groups::Administrators}));
    for (auto user = users.cbegin(); user != users.cend(); ++user)
        tokens.insert(user.key(),
                      server.sessions.Open(c, user->userSys, QStringLiteral("127.0.0.1")).token);
}

QString AdminFixture::Fill(QString statement) const
{
    statement.replace(QStringLiteral("{org}"), QString::number(org));
    statement.replace(QStringLiteral("{otherOrg}"), QString::number(otherOrg));
    for (auto user = users.cbegin(); user != users.cend(); ++user) {
        statement.replace(u'{' + user.key() + u'}', QString::number(user->userSys));
        statement.replace(u'{' + user.key() + QStringLiteral("Contact}"),
                          QString::number(user->contactSys));
    }
    for (auto key = keys.cbegin(); key != keys.cend(); ++key)
        statement.replace(u'{' + key.key() + u'}', QString::number(key.value()));
    return statement;
}

rowset::Recordset AdminFixture::Call(const QString& who, const QString& statement)
{
    const Outcome outcome = server.Call(Fill(statement), tokens.value(who));
    if (outcome.kind != Outcome::Kind::Rowset)
        return rowset::Recordset(QStringList{QStringLiteral("NoRowset")});
    return outcome.rowset;
}

int AdminFixture::Number(const QString& who, const QString& statement, const QString& column)
{
    return FirstValue(Call(who, statement), column).toInt();
}

QStringList AdminFixture::Stored(const QString& table, const QString& columns,
                                 const QString& condition)
{
    Sql query(db.Db(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                           .arg(columns, table, Fill(condition)));
    query.Exec();
    QStringList rows;
    while (query.Next()) {
        QStringList values;
        for (int i = 0; i < query.Query().record().count(); ++i)
            values << query.Value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}
