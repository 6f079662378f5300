#pragma once

#include <QString>
#include <stdexcept>

namespace qvserver
{

// A database operation that failed: the statement could not be prepared or run, a constraint
// refused it, or the connection is gone (connectionLost).
class StorageError : public std::runtime_error
{
public:
    explicit StorageError(const QString& text, bool connectionLost = false)
        : std::runtime_error(text.toStdString()), m_connectionLost(connectionLost)
    {
    }
    QString Text() const { return QString::fromStdString(what()); }
    bool ConnectionLost() const { return m_connectionLost; }

private:
    bool m_connectionLost;
};

} // namespace qvserver
