#include "SmtpSink.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

// One client of the sink, on the sink's thread.
class SmtpSession : public QObject
{
public:
    SmtpSession(QTcpSocket* socket, SmtpSink* sink)
        : QObject(socket), m_socket(socket), m_sink(sink)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { Read(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        const SmtpSink::Behaviour behaviour = sink->Current();
        if (behaviour.turnsAway) {
            Say("421 sink.test busy, closing");
            socket->disconnectFromHost();
            return;
        }
        Answer(Step::Greeting, "220 sink.test ESMTP", behaviour.greetingDelayMs);
    }

private:
    using Step = SmtpSink::Step;

    void Say(const QByteArray& line) { m_socket->write(line + "\r\n"); }

    // The script's line for the step of this mail, if any.
    std::optional<SmtpSink::Scripted> Scripted(Step step) const
    {
        for (const SmtpSink::Scripted& line : m_sink->Current().script) {
            if (line.step == step && (line.recipient.isEmpty() || step < Step::Recipient ||
                                      line.recipient == m_recipient))
                return line;
        }
        return std::nullopt;
    }

    // Answers the step as the script says, or with the usual line (after the delay; what the
    // client sends meanwhile waits). False when the answer closes the connection.
    bool Answer(Step step, const QByteArray& usual, int delayMs = 0)
    {
        const std::optional<SmtpSink::Scripted> scripted = Scripted(step);
        const QByteArray line = scripted ? scripted->answer : usual;
        const bool closes = scripted && scripted->closes;
        if (step == Step::Dot && line.startsWith('2'))
            m_sink->Took(m_mail);
        if (scripted && scripted->delayMs > 0)
            delayMs = scripted->delayMs;
        if (delayMs <= 0) {
            Finish(line, closes);
            return !closes;
        }
        m_waiting = true;
        QTimer::singleShot(delayMs, this, [this, line, closes] {
            m_waiting = false;
            Finish(line, closes);
            if (!closes)
                Read();
        });
        return !closes;
    }

    void Finish(const QByteArray& line, bool closes)
    {
        if (!line.isEmpty())
            Say(line);
        if (!closes)
            return;
        m_closed = true;
        if (line.isEmpty())
            m_socket->abort();
        else
            m_socket->disconnectFromHost();
    }

    void Read()
    {
        while (!m_waiting && !m_closed && m_socket->canReadLine()) {
            QByteArray line = m_socket->readLine();
            if (m_inData && line != ".\r\n" && line != ".\n") {
                m_textBytes += int(line.size());
                const std::optional<SmtpSink::Scripted> cut = Scripted(Step::Text);
                if (cut && m_textBytes >= cut->textBytes) {
                    Finish(cut->answer, true);
                    return;
                }
            }
            line.chop(line.endsWith("\r\n") ? 2 : 1);
            if (m_inData) {
                if (line == ".") {
                    m_inData = false;
                    Answer(Step::Dot, "250 taken", m_sink->Current().dataDelayMs);
                    m_mail = {};
                } else {
                    m_mail.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                }
                continue;
            }
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                Answer(Step::Hello, "250 sink.test");
            } else if (verb == "MAIL") {
                m_mail.from = Path(line);
                Answer(Step::Sender, "250 ok");
            } else if (verb == "RCPT") {
                const QString recipient = Path(line);
                m_recipient = recipient;
                m_sink->WasAsked(recipient);
                const SmtpSink::Behaviour behaviour = m_sink->Current();
                if (const std::optional<SmtpSink::Scripted> scripted = Scripted(Step::Recipient)) {
                    if (scripted->answer.startsWith('2'))
                        m_mail.to << recipient;
                    Answer(Step::Recipient, {});
                } else if (recipient == behaviour.refused) {
                    Say("550 no such mailbox");
                } else if (recipient == behaviour.deferred) {
                    Say("450 mailbox busy, try again later");
                } else {
                    m_mail.to << recipient;
                    Say("250 ok");
                }
            } else if (verb == "DATA") {
                if (!m_mail.to.isEmpty() && m_mail.to.contains(m_sink->Current().brokenOff)) {
                    m_mail = {};
                    m_socket->abort();
                    return;
                }
                const std::optional<SmtpSink::Scripted> scripted = Scripted(Step::Data);
                m_inData = !scripted || scripted->answer.startsWith('3');
                m_textBytes = 0;
                Answer(Step::Data, "354 go on");
            } else if (verb == "QUIT") {
                Say("221 bye");
                m_socket->disconnectFromHost();
            } else {
                Say("250 ok");
            }
        }
    }

    static QString Path(const QByteArray& line)
    {
        const qsizetype open = line.indexOf('<');
        const qsizetype close = line.indexOf('>', open);
        return QString::fromUtf8(line.mid(open + 1, close - open - 1));
    }

    QTcpSocket* m_socket;
    SmtpSink* m_sink;
    bool m_inData = false;
    bool m_waiting = false;
    bool m_closed = false;
    int m_textBytes = 0; // of the text so far
    QString m_recipient; // the last recipient asked for
    SmtpSink::Mail m_mail;
};

QByteArray SmtpSink::Mail::Header(const QByteArray& name) const
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    for (const QByteArray& line : data.left(end).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith(name.toLower() + ':'))
            return trimmed.mid(name.size() + 1).trimmed();
    }
    return {};
}

QString SmtpSink::Mail::Body() const
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    QByteArray encoded = data.mid(end + 4);
    encoded.replace("\r\n", "");
    return QString::fromUtf8(QByteArray::fromBase64(encoded));
}

SmtpSink::SmtpSink() : SmtpSink(Behaviour{}) {}

SmtpSink::SmtpSink(Behaviour behaviour) : m_behaviour(std::move(behaviour))
{
    m_context.moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_server = new QTcpServer;
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                    {
                        const QMutexLocker lock(&m_mutex);
                        ++m_sessions;
                    }
                    new SmtpSession(socket, this);
                }
            });
            m_server->listen(QHostAddress::LocalHost);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

SmtpSink::~SmtpSink()
{
    QMetaObject::invokeMethod(
        &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void SmtpSink::SetBehaviour(const Behaviour& behaviour)
{
    const QMutexLocker lock(&m_mutex);
    m_behaviour = behaviour;
}

SmtpSink::Behaviour SmtpSink::Current()
{
    const QMutexLocker lock(&m_mutex);
    return m_behaviour;
}

void SmtpSink::Took(const Mail& mail)
{
    const QMutexLocker lock(&m_mutex);
    m_mails << mail;
    m_arrived.wakeAll();
}

QList<SmtpSink::Mail> SmtpSink::WaitFor(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    while (m_mails.size() < count && !deadline.hasExpired())
        m_arrived.wait(&m_mutex, deadline);
    return m_mails;
}

QList<SmtpSink::Mail> SmtpSink::Mails()
{
    const QMutexLocker lock(&m_mutex);
    return m_mails;
}

void SmtpSink::WasAsked(const QString& recipient)
{
    const QMutexLocker lock(&m_mutex);
    m_asked << recipient;
}

int SmtpSink::Asked(const QString& recipient)
{
    const QMutexLocker lock(&m_mutex);
    return int(m_asked.count(recipient));
}

int SmtpSink::Sessions()
{
    const QMutexLocker lock(&m_mutex);
    return m_sessions;
}
