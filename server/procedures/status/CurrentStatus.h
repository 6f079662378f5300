#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace qvserver
{
class Arguments;
class ProcedureContext;
} // namespace qvserver

namespace qvserver::procedures
{

// A contact's new current status, as a change records it. Null keys and dates name none.
struct StatusChange {
    qint32 contactSys = 0;
    qint32 organizationSys = 0;
    qint32 statusSys = 0;
    QString comment;    // unset: written as an empty text
    QVariant returning; // ISO text of the server's zone, or null
    QVariant locationSys;
    QVariant accountSys;
    bool counter = false;
    QVariant userSys;    // who made the change
    QVariant sessionSys; // from which session; null for the server's own changes
    QString now;         // when, as date columns hold it
};

// A key argument as a change records it (a location, an account, a return status): NULL for
// none, whether sent as NULL, 0 or less. The dispatcher has refused one of another organisation.
QVariant KeyOrNull(const Arguments& arguments, const QString& name);

// Makes the change the contact's current status and adds it to the status history with the
// paid flag its status has now: the one writer of both (qv_SetStatus, WriteOutStatus and the
// future-status processor). The caller holds the write transaction.
void WriteCurrentStatus(const QSqlDatabase& db, const StatusChange& change);

// The organisation's first live Out status, or null when it has none.
QVariant FirstOutStatus(const QSqlDatabase& db, qint32 organizationSys);

// Makes the call's target organisation's first live Out status the contact's current one, changed
// by the caller's session at now. Refuses when the organisation has none.
void WriteOutStatus(ProcedureContext& context, qint32 contactSys, const QString& now);

// A new organisation's statuses: In, Out and Unavailable, one of each type in that order, each
// with its colour (a status always has one).
void WriteStandardStatuses(const QSqlDatabase& db, qint32 organizationSys);

// A new user's first status, written with the user whichever way the user is added: the first
// live Out status of the contact's organisation, as of now, by userSys (null: the server).
// Nothing when the contact holds a status already or the organisation has no Out status; no
// history row, as nobody changed a status.
void WriteFirstStatus(const QSqlDatabase& db, qint32 contactSys, const QVariant& userSys,
                      const QString& now);

} // namespace qvserver::procedures
