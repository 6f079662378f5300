#pragma once

#include "ChatUser.h"

#include <QString>
#include <QStringList>
#include <optional>

// One chat line: fields separated by "|", numbered from 1, and the message text after the
// first "<=>".
class ChatLine
{
public:
    static ChatLine parse(const QString& line);

    // Field n as clients read it: without leading and trailing blanks and double quotes;
    // empty beyond the last field.
    QString field(int n) const;
    qsizetype fieldCount() const { return m_fields.size(); }
    QString type() const { return field(1); }
    // The text after the first "<=>", exactly as sent.
    const QString& text() const { return m_text; }
    bool hasTextMarker() const { return m_hasTextMarker; }

    // The identities of field 7: split at "^", cleaned as fields are, empty ones left out and
    // repeats (compared without regard to case) given once.
    QStringList destinations() const;

    // The fields of a CONNECTIONREQUEST line, or nothing when the line is not a well-formed
    // one (identity, ContactSys > 0 and OrganizationSys > 0 are required). The ticket is the
    // message text, without blanks around it; it may be empty.
    std::optional<ChatConnectionRequest> connectionRequest() const;

    // A MESSAGE line from sender to destinations, the sender fields taken from the user.
    static QString message(const QString& sentDateTime, const QString& timeZoneOffset,
                           const ChatUser& sender, const QStringList& destinations,
                           const QString& text);
    // A SERVER notice for the recipient, sent in the name of the server's own identity.
    static QString serverNotice(const QString& recipientIdentity, const QString& text);

private:
    QStringList m_fields;
    QString m_text;
    bool m_hasTextMarker = false;
};
