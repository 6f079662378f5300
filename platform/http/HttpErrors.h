#pragma once

#include <QNetworkReply>
#include <QString>
#include <exception>

namespace http
{

// The failure numbers of the request, as signed 32-bit values.
// The server or the page could not be reached.
inline constexpr qint32 ErrResourceNotFound = qint32(0x800C0005);
// The address does not form a valid URL.
inline constexpr qint32 ErrInvalidUrl = qint32(0x800401E4);
// The transfer broke off while the answer was arriving.
inline constexpr qint32 ErrDownloadFailure = qint32(0x800C0008);
// Any other failure of the exchange.
inline constexpr qint32 ErrUnspecified = qint32(0x80004005);

// A failed exchange, with its failure number and a readable description.
class Error : public std::exception
{
public:
    Error(qint32 number, QString description)
        : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
    {
    }
    qint32 Number() const { return m_number; }
    const QString& Description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};

// The failure number of a finished reply's error; 0 when the exchange counts as answered.
// An HTTP status, whatever it is, is an answer: only the transport can fail.
// answerStarted tells whether any of the answer had arrived when the error came.
qint32 MapNetworkError(QNetworkReply::NetworkError error, bool answerStarted);

} // namespace http
