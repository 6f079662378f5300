#include "ChatLine.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

namespace
{

const QString TextMarker = QStringLiteral("<=>");
const QString ServerIdentity = QStringLiteral("ServerAdmin0");
const QString ServerFullName = QStringLiteral("ServerAdmin");

QString cleaned(QString text)
{
    return text.trimmed().remove(u'"');
}

// A value the server writes into a field: nothing in it may end the field, start the
// message text or form a frame marker.
QString fieldValue(QString text)
{
    return text.remove(u'|').remove(u'<').remove(u'>');
}

QString joinLine(const QStringList& fields, const QString& text)
{
    return fields.join(u'|') + u'|' + TextMarker + text;
}

QString generalDateNow(QString* biasMinutes)
{
    const QDateTime now = QDateTime::currentDateTime();
    *biasMinutes = QString::number(-now.offsetFromUtc() / 60);
    return QLocale::c().toString(now, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

} // namespace

ChatLine ChatLine::parse(const QString& line)
{
    ChatLine parsed;
    const qsizetype marker = line.indexOf(TextMarker);
    parsed.m_hasTextMarker = marker >= 0;
    parsed.m_fields = (marker >= 0 ? line.left(marker) : line).split(u'|');
    if (marker >= 0)
        parsed.m_text = line.mid(marker + TextMarker.size());
    return parsed;
}

QString ChatLine::field(int n) const
{
    return n >= 1 && n <= m_fields.size() ? cleaned(m_fields.at(n - 1)) : QString();
}

QStringList ChatLine::destinations() const
{
    QStringList identities;
    QSet<QString> seen;
    const QStringList parts = field(7).split(u'^');
    for (const QString& part : parts) {
        const QString identity = cleaned(part);
        if (identity.isEmpty())
            continue;
        const QString key = chatIdentityKey(identity);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        identities.append(identity);
    }
    return identities;
}

std::optional<ChatConnectionRequest> ChatLine::connectionRequest() const
{
    if (type() != u"CONNECTIONREQUEST" || !m_hasTextMarker)
        return std::nullopt;
    ChatConnectionRequest request;
    bool contactOk = false;
    bool organizationOk = false;
    request.ticket = m_text.trimmed();
    request.identity = field(4);
    request.fullName = field(5);
    request.contactSys = field(6).toInt(&contactOk);
    request.organizationSys = field(8).toInt(&organizationOk);
    request.organizationName = field(9);
    if (request.identity.isEmpty() || !contactOk || !organizationOk || request.contactSys <= 0 ||
        request.organizationSys <= 0)
        return std::nullopt;
    return request;
}

QString ChatLine::message(const QString& sentDateTime, const QString& timeZoneOffset,
                          const ChatUser& sender, const QStringList& destinations,
                          const QString& text)
{
    bool offsetOk = false;
    const int offset = timeZoneOffset.toInt(&offsetOk);
    return joinLine({QStringLiteral("MESSAGE"), fieldValue(sentDateTime),
                     QString::number(offsetOk ? offset : 0), fieldValue(sender.identity()),
                     fieldValue(sender.fullName), QString::number(sender.contactSys),
                     fieldValue(destinations.join(u'^'))},
                    text);
}

QString ChatLine::serverNotice(const QString& recipientIdentity, const QString& text)
{
    QString bias;
    const QString now = generalDateNow(&bias);
    return joinLine({QStringLiteral("SERVER"), now, bias, ServerIdentity, ServerFullName,
                     QStringLiteral("0"), fieldValue(recipientIdentity)},
                    text);
}
