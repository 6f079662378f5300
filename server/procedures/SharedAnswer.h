#pragma once

#include <QByteArray>
#include <QHash>
#include <functional>
#include <mutex>

namespace qvserver
{

// An answer that many requests share: its rowset text (plain ASCII), made on first use, and its
// enciphered text made once per cipher key and then reused. The keys are told apart by a
// fingerprint, never the key itself. Once enciphered, the plain text is let go (and made again
// should it be asked for).
class SharedAnswer
{
public:
    using Write = std::function<QByteArray()>;
    using Encipher = std::function<QByteArray(const QByteArray& text)>;

    explicit SharedAnswer(Write write) : m_write(std::move(write)) {}

    QByteArray Text() const;
    // The text enciphered with the key of the fingerprint: made by encipher on first use (other
    // callers wait for it), the same bytes afterwards.
    QByteArray Enciphered(const QByteArray& keyFingerprint, const Encipher& encipher) const;

private:
    const Write m_write;
    mutable std::mutex m_mutex;
    mutable QByteArray m_text;
    mutable QHash<QByteArray, QByteArray> m_enciphered; // by key fingerprint
};

} // namespace qvserver
