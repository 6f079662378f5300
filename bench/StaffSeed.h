#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

// Fills the demo organisation of the server's database up to `staff` enabled staff members
// (contact and user, signing in with the administrator's password), straight in the database,
// in one transaction. Each new member is handed to `added` (the open database, its ContactSys,
// its number), which may add rows of its own; false from it ends the seed as failed.
inline bool SeedStaff(const QString& databasePath, int staff,
                      const std::function<bool(QSqlDatabase&, const QVariant&, int)>& added = {})
{
    const QString name = QStringLiteral("bench-staff-seed");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT organization_sys, password_hash FROM users "
                                  "ORDER BY user_sys LIMIT 1"));
            q.next();
            const QVariant org = q.value(0);
            const QVariant hash = q.value(1);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM users WHERE organization_sys = ? AND "
                                     "guest = 0 AND current_value = 1"));
            q.addBindValue(org);
            q.exec();
            q.next();
            const int existing = q.value(0).toInt();
            q.finish();
            db.transaction();
            QSqlQuery contact(db);
            contact.prepare(QStringLiteral(
                "INSERT INTO contacts (organization_sys, first_name, last_name, ext, date_added) "
                "VALUES (?, ?, ?, ?, '2024-01-01 00:00:00') RETURNING contact_sys"));
            QSqlQuery user(db);
            user.prepare(QStringLiteral(
                "INSERT INTO users (contact_sys, organization_sys, user_name, user_name_key, "
                "password_hash, date_added) VALUES (?, ?, ?, ?, ?, '2024-01-01 00:00:00')"));
            ok = true;
            for (int count = existing; ok && count < staff; ++count) {
                contact.addBindValue(org);
                contact.addBindValue(QStringLiteral("Person%1").arg(count));
                contact.addBindValue(QStringLiteral("Staff%1").arg(count % 97));
                contact.addBindValue(QString::number(1000 + count));
                ok = contact.exec() && contact.next();
                const QVariant contactSys = contact.value(0);
                contact.finish();
                user.addBindValue(contactSys);
                user.addBindValue(org);
                user.addBindValue(QStringLiteral("bench%1").arg(count));
                user.addBindValue(QStringLiteral("bench%1").arg(count));
                user.addBindValue(hash);
                ok = ok && user.exec() && (!added || added(db, contactSys, count));
            }
            ok = ok && db.commit();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
