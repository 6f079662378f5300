#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace errors
{

// A failure with its number (91, or an HRESULT such as 0x80004005 as a signed 32-bit value)
// and a readable description.
class Error : public std::exception
{
public:
    // An object reference that was never set (a missing recordset, a missing record).
    static constexpr qint32 ObjectNotSet = 91;
    // Unspecified failure (E_FAIL).
    static constexpr qint32 EFail = qint32(0x80004005);
    // A failure of the program itself (a C++ exception that is not an Error).
    static constexpr qint32 Internal = 51;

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

} // namespace errors
