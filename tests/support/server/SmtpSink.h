#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <memory>

class QTcpServer;

// A mail relay of the test's own on 127.0.0.1: speaks enough SMTP (220, EHLO/HELO 250,
// MAIL/RCPT 250, DATA 354, ".", QUIT 221) to take mail, and keeps each message. It answers on
// a thread of its own, so a caller that waits for the relay on the test's thread is served.
// It can be slow, before its greeting or before it takes a message's text; it can refuse a
// recipient with 550, defer one with 450, break off a mail at its DATA, or turn every session
// away with 421; a script answers any step as it says, or closes there, in the text too; and it
// can change how it behaves while it runs.
class SmtpSink
{
public:
    enum class Step { Greeting, Hello, Sender, Recipient, Data, Text, Dot };
    // One step answered otherwise than usual.
    struct Scripted {
        Step step = Step::Greeting;
        QByteArray answer;   // said in place of the usual answer; empty: nothing is said
        bool closes = false; // the connection closes after the answer (unread data dropped)
        QString recipient;   // from the recipient on: only in a mail to this one (empty: any)
        int textBytes = 0;   // Step::Text: once this many bytes of the text came
        int delayMs = 0;     // the answer comes this late
    };

    struct Behaviour {
        int greetingDelayMs = 0; // before the 220
        int dataDelayMs = 0;     // before the 250 that takes a message's text
        QString refused;         // a recipient answered 550
        QString deferred;        // a recipient answered 450
        QString brokenOff;       // the connection closed at the DATA of a mail to this recipient
        bool turnsAway = false;  // every session greeted with 421 and closed
        QList<Scripted> script;  // the first that fits a step answers it
    };

    struct Mail {
        QString from;    // the envelope sender
        QStringList to;  // the envelope recipients
        QByteArray data; // the message as it came, dot-stuffing undone
        QByteArray Header(const QByteArray& name) const; // one header's value, or empty
        QString Body() const;                            // the Base64 body decoded
    };

    SmtpSink();
    explicit SmtpSink(Behaviour behaviour);
    ~SmtpSink();

    quint16 Port() const { return m_port; }
    // Sessions from now on behave so.
    void SetBehaviour(const Behaviour& behaviour);
    // Waits until at least count messages came (at most timeoutMs); answers all of them.
    QList<Mail> WaitFor(int count, int timeoutMs = 10000);
    QList<Mail> Mails();
    // How often a recipient was asked for, taken or refused.
    int Asked(const QString& recipient);
    // How many sessions began.
    int Sessions();

private:
    friend class SmtpSession;
    void Took(const Mail& mail);
    void WasAsked(const QString& recipient);
    Behaviour Current();

    Behaviour m_behaviour; // under m_mutex

    QThread m_thread;
    QObject m_context;              // lives on m_thread: what runs there runs through it
    QTcpServer* m_server = nullptr; // lives on m_thread
    quint16 m_port = 0;
    QMutex m_mutex;
    QWaitCondition m_arrived;
    QList<Mail> m_mails;
    QStringList m_asked;
    int m_sessions = 0;
};
