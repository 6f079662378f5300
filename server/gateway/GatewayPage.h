#pragma once

#include "Dispatcher.h"
#include "Encryption.h"
#include "RequestReplay.h"
#include "SharedAnswer.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qvserver
{

// The gateway page /XMLGW2.asp without its HTTP: the form field strSQL, deciphered, run by the
// dispatcher, answered as the enciphered rowset text (never compressed). Only a request that
// cannot be read or deciphered, a statement of no known procedure, or a database that cannot be
// reached gets an answer that is not a rowset. A shared answer is enciphered once and its bytes
// reused.
class GatewayPage
{
public:
    static constexpr const char* kCookieName = "QVSession";
    // The status of the answer to a request that needs a session and has none the server
    // knows (never given, signed out, disabled user, expired); a right that is lacking is
    // answered 200 with the refusal rowset.
    static constexpr int kSessionGone = 401;
    // The header naming the call a request is a try of: every try of one call carries the same
    // id, and the statement runs once for it (a request without it runs each time).
    static constexpr const char* kRequestIdHeader = "QV-Request-Id";

    // secureCookie: the page is served over HTTPS, and the session cookie says so.
    GatewayPage(Dispatcher& dispatcher, const Encryption& cipher, bool secureCookie = false);

    struct Answer {
        int status = 200;
        QByteArray body; // the first bodyLength bytes of it, then bodyTail
        QByteArray contentType;
        QByteArray setCookie;  // the value of a Set-Cookie header; empty for none
        bool deferred = false; // not answered: call again with onConnectionLoop false
        // All of body when negative; less when body holds bytes other answers share (the first
        // part of a shared answer), and bodyTail follows.
        qsizetype bodyLength = -1;
        QByteArray bodyTail;
        // After bodyTail, the rest of a shared answer that is not kept, enciphered a piece at a
        // time with cipher as it is sent.
        std::shared_ptr<SharedAnswer::Sending> rest;
        const SharedAnswer::Cipher* cipher = nullptr;

        // A short plain-text answer, such as an error's.
        static Answer Plain(int status, const char* text);
    };

    // onConnectionLoop: the caller serves other connections on its thread, so a request that
    // would wait on a password hash or a board read anew, or on an earlier try of its call still
    // running, is deferred instead of run. requestId: the request identity header's value.
    Answer Handle(QByteArrayView body, QByteArrayView cookieHeader, const QString& clientAddress,
                  bool onConnectionLoop = false, QByteArrayView requestId = {});

    // The session token of a Cookie header; empty when it carries none.
    static QString SessionToken(QByteArrayView cookieHeader);

private:
    QByteArray Encipher(const QByteArray& text) const;
    // The cipher of shared answers.
    const SharedAnswer::Cipher m_answerCipher;

    Dispatcher& m_dispatcher;
    const Encryption& m_cipher;
    const QByteArray m_keyFingerprint; // tells the cipher's key apart without holding it
    const bool m_secureCookie;
    RequestReplay m_replay;
};

} // namespace qvserver
