#pragma once

#include <QDateTime>
#include <QString>

// The user's mail-client calendar, as the status window writes a future status into it.
// No calendar store is configured yet, so every push answers NoClient and changes nothing.
namespace mailclient
{

enum class Client { Outlook, GroupWise };

struct Appointment {
    QDateTime start;
    QDateTime end;
    QString subject; // the comment, or the status text when the comment is blank
    QString body;
    QString id; // the item to replace; empty for a new one
};

struct PushResult {
    enum Outcome { Stored, Deleted, NoClient, Failed };
    Outcome outcome = NoClient;
    QString id; // the stored item's id; empty unless Stored
};

// Creates or replaces the appointment (or, with remove, deletes the item of appointment.id)
// in the given client's calendar.
PushResult Push(Client client, const Appointment& appointment, bool remove);

} // namespace mailclient
