#pragma once

#include "Recordset.h"

#include <QDateTime>
#include <QLocale>

// The board answer as the server writes it: one person per row, with the columns the board
// reads.
namespace boardrows
{

// The columns of the resources' answer.
inline QStringList ResourceColumns()
{
    return {QStringLiteral("blnResourceType"),     QStringLiteral("ResourceSys"),
            QStringLiteral("ResourceTypeSys"),     QStringLiteral("ResourceName"),
            QStringLiteral("ResourceDescription"), QStringLiteral("InColorCode"),
            QStringLiteral("OutColorCode"),        QStringLiteral("Unavailable")};
}

inline QStringList Columns()
{
    return {QStringLiteral("FirstName"),
            QStringLiteral("LastName"),
            QStringLiteral("ContactSys"),
            QStringLiteral("UserSys"),
            QStringLiteral("UserName"),
            QStringLiteral("OrganizationSys"),
            QStringLiteral("Ext"),
            QStringLiteral("CustomerAccountName"),
            QStringLiteral("AccountRepresentativeSys"),
            QStringLiteral("StatusSys"),
            QStringLiteral("Status"),
            QStringLiteral("ColorCode"),
            QStringLiteral("Counter"),
            QStringLiteral("ChatStatus"),
            QStringLiteral("Comment"),
            QStringLiteral("DateReturning"),
            QStringLiteral("DateUpdated"),
            QStringLiteral("MyFriend")};
}

struct Person {
    QString first;
    QString last;
    int contactSys;
    QString status;
    QString colour;
    QString comment;
    int counter = 0;
    int chat = 0;
    QDateTime returning = {};
    QDateTime updated = {};
    int myFriend = 0;
};

inline QString DateText(const QDateTime& value)
{
    return value.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                 .toString(value, QStringLiteral("M/d/yyyy h:mm:ss AP"))
                           : QString();
}

inline void Add(rowset::Recordset& rows, const Person& p)
{
    rows.AddRow({p.first, p.last, p.contactSys, p.contactSys + 1000,
                 p.first.toLower() + QLatin1Char('.') + p.last.toLower(), 3,
                 QString::number(200 + p.contactSys),
                 QStringLiteral("Customer %1").arg(p.contactSys),
                 QString::number(p.contactSys * 10), 1, p.status, p.colour, p.counter, p.chat,
                 p.comment, p.returning.isValid() ? QVariant(DateText(p.returning)) : QVariant(),
                 p.updated.isValid() ? QVariant(DateText(p.updated)) : QVariant(), p.myFriend});
}

// n colleagues with a mix of statuses, comments and counters; with changedEvery, every such
// colleague has the next status.
inline rowset::Recordset Staff(int n, int changedEvery = 0)
{
    static const char* const statuses[][2] = {
        {"In", "00FF00"}, {"Out", "FF0000"}, {"Lunch", "FFFF00"}, {"Meeting", "FF9900"}};
    rowset::Recordset rows(Columns());
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 1; i <= n; ++i) {
        const auto& status = statuses[(i + (changedEvery && i % changedEvery == 0 ? 1 : 0)) % 4];
        Add(rows, {QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i), i,
                   QString::fromLatin1(status[0]), QString::fromLatin1(status[1]),
                   i % 3 == 0 ? QStringLiteral("Back after the meeting with the team") : QString(),
                   i % 4 == 3 ? 1 : 0, i % 5 == 0 ? 1 : 0, now.addSecs(600 + i), now.addSecs(-60),
                   i % 7 == 0 ? 1 : 0});
    }
    return rows;
}

} // namespace boardrows
