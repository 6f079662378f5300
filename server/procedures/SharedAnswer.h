#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace qvserver
{

// An answer that many requests share: its rowset text (plain ASCII), made on first use, and its
// enciphered text made once per cipher key and then reused. The keys are told apart by a
// fingerprint, never the key itself. Once enciphered, the plain text is let go (and made again
// should it be asked for), but for an answer that others are based on.
//
// An answer based on another (whose text begins the same way, as a viewer's board begins as
// the board of nobody's friends) shares the other's enciphered bytes up to the last whole
// 48 bytes (cipher blocks and Base64 groups) they have in common: with a zero initial vector
// those bytes come out the same, and only the rest is enciphered and kept as its own.
class SharedAnswer
{
public:
    using Write = std::function<QByteArray()>;

    struct Cipher {
        std::function<QByteArray(const QByteArray& text)> encipher;
        // The rest of a text after a first part whose last cipher block is given.
        std::function<QByteArray(QByteArrayView lastBlock, const QByteArray& rest)> after;
    };

    // The enciphered text: the first headLength bytes of head, then tail.
    struct Enciphered {
        QByteArray head;
        qsizetype headLength = 0;
        QByteArray tail;

        qsizetype Size() const { return headLength + tail.size(); }
        QByteArray Joined() const { return head.left(headLength) + tail; }
    };

    explicit SharedAnswer(Write write, std::shared_ptr<const SharedAnswer> base = nullptr)
        : m_write(std::move(write)), m_base(std::move(base))
    {
    }

    QByteArray Text() const;
    // The text enciphered with the key of the fingerprint: made on first use (other callers
    // wait for it), the same bytes afterwards.
    Enciphered Encipher(const QByteArray& keyFingerprint, const Cipher& cipher) const;
    // The bytes it holds of its own (its text while kept, its enciphered bytes but those of its
    // base).
    qsizetype Bytes() const { return m_bytes.load(); }

private:
    // Its text, kept while it is a base.
    QByteArray KeptText() const;

    const Write m_write;
    const std::shared_ptr<const SharedAnswer> m_base;
    mutable std::mutex m_mutex;
    mutable QByteArray m_text;
    mutable bool m_isBase = false;
    mutable QHash<QByteArray, Enciphered> m_enciphered; // by key fingerprint
    mutable std::atomic<qsizetype> m_bytes{0};
};

} // namespace qvserver
