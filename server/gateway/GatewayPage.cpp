#include "GatewayPage.h"

#include "FormFields.h"
#include "RowsetWriter.h"
#include "ServerLog.h"

#include <QCryptographicHash>

namespace qvserver
{
namespace
{

// A digest of a fixed text enciphered with the key: the same for the same key, and no way back
// to the key.
QByteArray KeyFingerprint(const Encryption& cipher)
{
    return QCryptographicHash::hash(
        cipher.EncryptSQLData(QStringLiteral("Quorvane key fingerprint")).toLatin1(),
        QCryptographicHash::Sha256);
}

} // namespace

GatewayPage::GatewayPage(Dispatcher& dispatcher, const Encryption& cipher, bool secureCookie)
    : m_answerCipher{[this](const QByteArray& text) { return Encipher(text); },
                     [this](QByteArrayView lastBlock, const QByteArray& rest) {
                         return m_cipher.EncryptSQLBytesAfter(lastBlock, rest);
                     },
                     [this](QByteArray& chain, QByteArrayView piece, bool last, QByteArray& out) {
                         return m_cipher.EncryptSQLBytesPiece(chain, piece, last, out);
                     }},
      m_dispatcher(dispatcher), m_cipher(cipher), m_keyFingerprint(KeyFingerprint(cipher)),
      m_secureCookie(secureCookie)
{
}

// The rowset text is plain ASCII, its own Windows-1252 bytes.
QByteArray GatewayPage::Encipher(const QByteArray& text) const
{
    return m_cipher.EncryptSQLBytes(text);
}

QString GatewayPage::SessionToken(QByteArrayView cookieHeader)
{
    const QByteArrayView name(kCookieName);
    for (QByteArrayView part : QByteArray(cookieHeader.data(), cookieHeader.size()).split(';')) {
        part = part.trimmed();
        if (part.size() > name.size() && part.startsWith(name) && part[name.size()] == '=')
            return QString::fromLatin1(part.sliced(name.size() + 1));
    }
    return {};
}

GatewayPage::Answer GatewayPage::Answer::Plain(int status, const char* text)
{
    Answer answer;
    answer.status = status;
    answer.body = QByteArray(text);
    answer.contentType = QByteArrayLiteral("text/plain; charset=us-ascii");
    return answer;
}

GatewayPage::Answer GatewayPage::Handle(QByteArrayView body, QByteArrayView cookieHeader,
                                        const QString& clientAddress, bool onConnectionLoop,
                                        QByteArrayView requestId)
{
    const std::optional<QByteArray> field = FormField(body, "strSQL");
    if (!field || field->isEmpty()) {
        qCWarning(serverLog).noquote() << "request from" << clientAddress << "without strSQL";
        return Answer::Plain(400, "Bad request\n");
    }
    const QString statement = m_cipher.DecryptSQLData(QString::fromLatin1(*field));
    if (statement.isEmpty()) {
        qCWarning(serverLog).noquote()
            << "request from" << clientAddress << "could not be deciphered";
        return Answer::Plain(400, "Bad request\n");
    }

    const QString session = SessionToken(cookieHeader);
    const Outcome outcome = m_replay.Run(session, requestId, statement, !onConnectionLoop, [&] {
        return m_dispatcher.Run({statement, clientAddress, session, onConnectionLoop, false});
    });
    if (outcome.kind == Outcome::Kind::Deferred) {
        Answer deferred;
        deferred.deferred = true;
        return deferred;
    }
    if (outcome.kind == Outcome::Kind::Unparsable)
        return Answer::Plain(400, "Statement refused\n");
    if (outcome.kind == Outcome::Kind::Unavailable)
        return Answer::Plain(503, "Service unavailable\n");

    Answer answer;
    // The refusal rowset all the same, so that a request before the sign-in reads it as before.
    if (outcome.sessionGone)
        answer.status = kSessionGone;
    if (outcome.shared) {
        auto sending = std::make_shared<SharedAnswer::Sending>(
            outcome.shared->Send(m_keyFingerprint, m_answerCipher));
        // The rest's sending holds none of them: they go once they are sent.
        answer.body = std::exchange(sending->kept.head, {});
        answer.bodyLength = sending->kept.headLength;
        answer.bodyTail = std::exchange(sending->kept.tail, {});
        if (sending->rest) {
            answer.rest = std::move(sending);
            answer.cipher = &m_answerCipher;
        }
    } else {
        answer.body = Encipher(rowset::WriteRowset(outcome.rowset).toLatin1());
    }
    answer.contentType = QByteArrayLiteral("text/plain; charset=windows-1252");
    if (outcome.sessionCookie) {
        answer.setCookie = QByteArray(kCookieName) + '=' + outcome.sessionCookie->toLatin1() +
                           "; Path=/; HttpOnly; SameSite=Strict";
        if (m_secureCookie)
            answer.setCookie += "; Secure";
        if (outcome.sessionCookie->isEmpty())
            answer.setCookie += "; Max-Age=0";
    }
    return answer;
}

} // namespace qvserver
