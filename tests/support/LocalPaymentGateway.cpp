/*
 * Plays the payment service over TLS for a test, with a key and certificate made afresh in a
 * temporary folder that lives as long as the object. Start() must succeed before Url() or
 * WriteSettings() give anything a client can use. Each complete request is decoded, recorded and
 * compared with the expected pairs before the chosen answer is looked at, so a request that gets
 * no reply can still be examined. Replies echo the request's own fields in a text delimited by
 * bars.
 */
#include "LocalPaymentGateway.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

namespace
{

// The first pair of that name counts; a missing one gives an empty text, which keeps its place in
// the reply.
QString Value(const LocalPaymentGateway::Pairs& pairs, const char* name)
{
    for (const auto& [key, value] : pairs)
        if (key == name)
            return value;
    return QString();
}

} // namespace

LocalPaymentGateway::LocalPaymentGateway(QObject* parent)
    : QObject(parent), m_server(new QSslServer(this))
{
    // This signal comes once a connection is in the pending queue, which for a TLS server is after
    // the handshake, so the sockets taken there are ready for encrypted traffic.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this,
            &LocalPaymentGateway::onConnection);
}

LocalPaymentGateway::~LocalPaymentGateway() = default;

// Works in a fixed order: folder, certificate, TLS configuration, listening. The first step that
// fails sets the error text and ends the start.
bool LocalPaymentGateway::Start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString key = m_dir.filePath(QStringLiteral("server.key"));
    QProcess openssl;
    // The key is written without a passphrase so that it can be loaded unattended. The address
    // stands as an IP in the subject alternative name because clients connect by IP and match it
    // there.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", CertificateFile()});
    // The wait also fails when openssl cannot be started or takes over 30 seconds; standard error
    // may then be empty, so the message adds the process's own error text.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl: %1")
                      .arg(QString::fromLocal8Bit(openssl.readAllStandardError() +
                                                  openssl.errorString().toLocal8Bit()));
        return false;
    }
    QFile keyFile(key);
    const QList<QSslCertificate> certificate = QSslCertificate::fromPath(CertificateFile());
    if (certificate.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the certificate made by openssl cannot be read");
        return false;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate.first());
    // The algorithm must match the elliptic curve key requested from openssl above, or the key
    // would load as null.
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
    // The peer here is the client, which is not asked for a certificate; how the client checks
    // this server is not affected.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    // Set before listening, so that the first connection already finds the certificate and key.
    m_server->setSslConfiguration(tls);
    if (!m_server->listen(QHostAddress::LocalHost)) {
        m_error = m_server->errorString();
        return false;
    }
    return true;
}

QString LocalPaymentGateway::Url() const
{
    // The port is the one the system gave at listen(), and 0 before that.
    return QStringLiteral("https://127.0.0.1:%1/gateway/transact.dll").arg(m_server->serverPort());
}

QString LocalPaymentGateway::CertificateFile() const
{
    return m_dir.filePath(QStringLiteral("server.pem"));
}

void LocalPaymentGateway::Clear()
{
    // Only what was received is forgotten: the expected pairs, chosen answer, status and
    // transaction counter stay for the next request.
    m_requests.clear();
    m_mismatches.clear();
}

bool LocalPaymentGateway::WriteSettings(const QString& path, const QString& login,
                                        const QString& transactionKey, bool trustCertificate) const
{
    // QSettings merges into an existing file, so an old ca_file entry would survive a call without
    // trustCertificate if the file were not removed first.
    QFile::remove(path);
    {
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("gateway"));
        file.setValue(QStringLiteral("url"), Url());
        file.setValue(QStringLiteral("login"), login);
        file.setValue(QStringLiteral("transaction_key"), transactionKey);
        if (trustCertificate)
            file.setValue(QStringLiteral("ca_file"), CertificateFile());
        file.endGroup();
        // Writes now rather than at destruction, so that a failure shows in the status read next.
        file.sync();
        if (file.status() != QSettings::NoError)
            return false;
    }
    // Done after the block has ended the QSettings object, so nothing writes the file after its
    // permissions are set.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Keeps the pairs in the order sent and keeps repeated names, since the comparison with the
// expected pairs goes by position.
LocalPaymentGateway::Pairs LocalPaymentGateway::DecodeForm(const QByteArray& body)
{
    Pairs pairs;
    if (body.isEmpty())
        return pairs;
    // Splitting comes before percent-decoding, so an encoded "%26" stays part of its value instead
    // of starting a new pair.
    for (const QByteArray& pair : body.split('&')) {
        // A piece without an equals sign becomes a name with an empty value.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Must come before percent-decoding, which may yield real plus signs: "a%2Bb+c" becomes
        // "a+b c", not "a b c".
        value.replace('+', ' ');
        pairs.append({QByteArray::fromPercentEncoding(name),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

void LocalPaymentGateway::onConnection()
{
    while (QTcpSocket* next = m_server->nextPendingConnection()) {
        auto* socket = qobject_cast<QSslSocket*>(next);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Data may have arrived before readyRead was connected, and the signal is not repeated for
        // it; without this call such a request could wait forever.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

// Runs once per arrival of data and does nothing visible until the headers and the announced body
// are complete.
void LocalPaymentGateway::onReadyRead(QSslSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    qsizetype length = 0;
    Request request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Header names are case-insensitive in HTTP; lowering them lets the comparisons below use
        // one spelling.
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "content-type")
            request.contentType = value;
    }
    // With the blank line at 200 and a length of 300, the request is complete at 504 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Emptied once the body is copied out, so that later data on this socket does not bring the
    // same request up again.
    buffer.clear();
    request.pairs = DecodeForm(request.body);
    m_requests.append(request);
    check(request.pairs);

    switch (m_answer) {
    case Answer::Silence:
        return;
    case Answer::HangUp:
        // The client sees the connection close without a single byte of an answer.
        socket->disconnectFromHost();
        return;
    default:
        break;
    }
    // The status is set apart from the kind of answer, so an approval can go out with an error
    // status.
    const QByteArray body = replyTo(request);
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                  " Status\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

// Compares by position and adds to the list, which grows over several requests until Clear(). With
// nothing expected, a request of five pairs is noted as "5 pairs instead of 0".
void LocalPaymentGateway::check(const Pairs& pairs)
{
    if (pairs.size() != m_expected.size())
        m_mismatches.append(
            QStringLiteral("%1 pairs instead of %2").arg(pairs.size()).arg(m_expected.size()));
    // Only the common length is compared. A pair left out early shifts the later ones, so one
    // omission can give several entries besides the count.
    for (qsizetype i = 0; i < qMin(pairs.size(), m_expected.size()); ++i) {
        // The four texts go in through one arg() call, so a "%1" inside a value is not taken for a
        // placeholder.
        if (pairs[i] != m_expected[i])
            m_mismatches.append(QStringLiteral("pair %1: %2=\"%3\" instead of %4=\"%5\"")
                                    .arg(i + 1)
                                    .arg(QString::fromLatin1(pairs[i].first), pairs[i].second,
                                         QString::fromLatin1(m_expected[i].first),
                                         m_expected[i].second));
    }
}

// Builds the body for the answers that send one. The values start as an approval, which a short
// reply keeps, and the declined and error cases overwrite them.
QByteArray LocalPaymentGateway::replyTo(const Request& request)
{
    // Returns before an ID is assigned, so LastTransactionId() keeps its earlier value.
    if (m_answer == Answer::NoDelimiter)
        return "<html><body>The service is not available.</body></html>";

    const Pairs& p = request.pairs;
    QString code = QStringLiteral("1"), reason = QStringLiteral("1"),
            text = QStringLiteral("This transaction has been approved."),
            authorisation = QStringLiteral("A1B2C3"), avs = QStringLiteral("Y");
    if (m_answer == Answer::Declined) {
        code = QStringLiteral("2");
        reason = QStringLiteral("2");
        text = QStringLiteral("This transaction has been declined.");
        authorisation = QStringLiteral("000000");
        avs = QStringLiteral("N");
    } else if (m_answer == Answer::Error) {
        code = QStringLiteral("3");
        reason = QStringLiteral("6");
        text = QStringLiteral("The credit card number is invalid.");
        authorisation = QStringLiteral("000000");
        avs = QStringLiteral("P");
    }
    // An error reports "0" and uses up no number: approval, error, approval give 2000000001, 0 and
    // 2000000002.
    m_lastTransactionId =
        m_answer == Answer::Error ? QStringLiteral("0") : QString::number(m_nextTransactionId++);
    // Elements 0 to 39 of the delimited reply, then the merchant-defined tail left empty.
    QStringList elements = {code,
                            QStringLiteral("1"),
                            reason,
                            text,
                            authorisation,
                            avs,
                            m_lastTransactionId,
                            Value(p, "x_invoice_num"),
                            Value(p, "x_description"),
                            Value(p, "x_amount"),
                            Value(p, "x_method"),
                            Value(p, "x_type"),
                            Value(p, "x_cust_id"),
                            Value(p, "x_first_name"),
                            Value(p, "x_last_name"),
                            Value(p, "x_company"),
                            Value(p, "x_address"),
                            Value(p, "x_city"),
                            Value(p, "x_state"),
                            Value(p, "x_zip"),
                            Value(p, "x_country"),
                            Value(p, "x_phone"),
                            QString(),
                            Value(p, "x_email"),
                            Value(p, "x_ship_to_first_name"),
                            Value(p, "x_ship_to_last_name"),
                            Value(p, "x_ship_to_company"),
                            Value(p, "x_ship_to_address"),
                            Value(p, "x_ship_to_city"),
                            Value(p, "x_ship_to_state"),
                            Value(p, "x_ship_to_zip"),
                            Value(p, "x_ship_to_country"),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("FALSE"),
                            Value(p, "x_po_num"),
                            QStringLiteral("0123456789ABCDEF0123456789ABCDEF"),
                            m_answer == Answer::Approved ? QStringLiteral("M") : QString(),
                            QString()};
    // A short reply of ten keeps elements 0 to 9, ending with the amount; the others get 28 empty
    // ones after the 40 above, 68 in all.
    if (m_answer == Answer::ShortReply)
        elements = elements.mid(0, m_shortReplyElements);
    else
        elements += QStringList(28, QString());
    return elements.join(QLatin1Char('|')).toUtf8();
}
