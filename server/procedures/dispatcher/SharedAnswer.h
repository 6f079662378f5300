#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qvserver
{

// An answer's text written a part at a time, into a buffer its caller reuses. Parts of it may
// be held already made (Held), to be read where they lie rather than written again.
class TextPieces
{
public:
    virtual ~TextPieces() = default;
    // Appends the text's next part to out, at least atLeast bytes while it lasts, but stops where
    // a held part comes; false once all of it is written.
    virtual bool Next(QByteArray& out, qsizetype atLeast) = 0;
    // The text's next bytes where they are held already made (valid while the text lives):
    // some or all of them are taken with Skip. Empty where Next writes the next bytes.
    virtual QByteArrayView Held() const { return {}; }
    // Moves past the first bytes of Held().
    virtual void Skip(qsizetype bytes) { Q_UNUSED(bytes); }
    // Next with the held parts on the way copied; false once all of it is appended.
    bool Append(QByteArray& out, qsizetype atLeast);
};

// An answer that many requests share: its rowset text (plain ASCII), made on first use, and its
// enciphered text made once per cipher key and then reused. The keys are told apart by a
// fingerprint, never the key itself. Once enciphered, the plain text is let go (and made again
// should it be asked for), but for an answer that others are based on.
//
// An answer based on another (whose text begins the same way, as a viewer's board begins as
// the board of nobody's friends) shares the other's enciphered bytes up to the last whole
// 48 bytes (cipher blocks and Base64 groups) they have in common: with a zero initial vector
// those bytes come out the same, and only the rest is enciphered and kept as its own.
//
// An answer written in pieces knows its length before it is written, and is never whole in
// memory as plain text. When it is not kept, each request enciphers it anew as it is sent, a
// piece at a time (Send), after the bytes it shares with its base.
//
// A kept answer made again after a change (the same viewer's board after a row changed) may
// take its enciphered bytes from the earlier answer as far as their texts are the same, past
// what it shares with its base; only the rest is enciphered. The earlier answer is let go once
// it has served.
class SharedAnswer
{
public:
    // About how much plain text is enciphered at a time: whole cipher blocks and Base64 groups.
    static constexpr qsizetype kPieceBytes = 2048 * 48;

    using Write = std::function<QByteArray()>;
    // The text from a byte on.
    using Pieces = std::function<std::unique_ptr<TextPieces>(qsizetype from)>;

    struct Cipher {
        std::function<QByteArray(const QByteArray& text)> encipher;
        // The rest of a text after a first part whose last cipher block is given.
        std::function<QByteArray(QByteArrayView lastBlock, const QByteArray& rest)> after;
        // A piece of a text after those before it (Encryption::EncryptSQLBytesPiece), for an
        // answer written in pieces.
        std::function<bool(QByteArray& chain, QByteArrayView piece, bool last, QByteArray& out)>
            piece;
    };

    // The enciphered text: the first headLength bytes of head, then tail.
    struct Enciphered {
        QByteArray head;
        qsizetype headLength = 0;
        QByteArray tail;

        qsizetype Size() const { return headLength + tail.size(); }
        QByteArray Joined() const { return head.left(headLength) + tail; }
    };

    // What a request sends: the enciphered bytes kept, then (with rest) the rest of the text
    // from its byte `from` on, enciphered after the last cipher block chain as it is sent.
    struct Sending {
        Enciphered kept;
        std::unique_ptr<TextPieces> rest;
        QByteArray chain;
        qsizetype restBytes = 0; // its cipher text
    };

    explicit SharedAnswer(Write write, std::shared_ptr<const SharedAnswer> base = nullptr)
        : m_write(std::move(write)), m_base(std::move(base))
    {
    }
    // A text of size bytes written in pieces, the first common of them the same as its base's;
    // kept: enciphered once per key and kept, else enciphered for each request that sends it.
    // earlier: the kept answer it is made again for, whose first earlierCommon bytes are the same.
    SharedAnswer(qsizetype size, Pieces pieces, std::shared_ptr<const SharedAnswer> base,
                 qsizetype common, bool kept, std::shared_ptr<const SharedAnswer> earlier = nullptr,
                 qsizetype earlierCommon = 0)
        : m_base(std::move(base)), m_pieces(std::move(pieces)), m_size(size), m_common(common),
          m_kept(kept), m_earlier(kept ? std::move(earlier) : nullptr),
          m_earlierCommon(earlierCommon)
    {
    }
    ~SharedAnswer();

    QByteArray Text() const;
    // The text enciphered with the key of the fingerprint: made on first use (other callers
    // wait for it), the same bytes afterwards.
    Enciphered Encipher(const QByteArray& keyFingerprint, const Cipher& cipher) const;
    // What a request sends: the enciphered text as Encipher gives it when it is kept, else the
    // bytes shared with its base and the rest to be enciphered as it goes.
    Sending Send(const QByteArray& keyFingerprint, const Cipher& cipher) const;
    // The bytes it holds of its own (its text while kept, its enciphered bytes but those of its
    // base).
    qsizetype Bytes() const { return m_bytes.load(); }
    // The answer whose enciphered bytes it shares; none for one that shares none.
    const SharedAnswer* Base() const { return m_base.get(); }
    // The enciphered text of the key when it is made already; never enciphers.
    std::optional<Enciphered> Made(const QByteArray& keyFingerprint) const;

private:
    // Its text, kept while it is a base.
    QByteArray KeptText() const;
    // Of an answer written in pieces: how many of its first bytes are enciphered as its base's,
    // whose enciphered bytes are in head. Under m_mutex.
    qsizetype SharedStart(const QByteArray& keyFingerprint, const Cipher& cipher,
                          Enciphered& head) const;
    Enciphered EncipherPieces(const QByteArray& keyFingerprint, const Cipher& cipher) const;

    const Write m_write;
    const std::shared_ptr<const SharedAnswer> m_base;
    const Pieces m_pieces;
    const qsizetype m_size = 0;
    const qsizetype m_common = 0;
    const bool m_kept = true;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const SharedAnswer> m_earlier; // until it is enciphered
    const qsizetype m_earlierCommon = 0;
    mutable QByteArray m_text;
    mutable bool m_isBase = false;
    mutable QHash<QByteArray, Enciphered> m_enciphered; // by key fingerprint
    mutable std::atomic<qsizetype> m_bytes{0};
};

// Enciphers about kPieceBytes more of the text and appends their cipher text to out: the parts
// it writes gathered in plain first, the parts it holds enciphered where they lie. plain holds
// what was taken but not yet enciphered (fewer than 48 bytes between calls), chain the last
// cipher block; done is set once all of the text is enciphered. False on failure.
bool EncipherNextPiece(TextPieces& text, const SharedAnswer::Cipher& cipher, QByteArray& chain,
                       QByteArray& plain, QByteArray& out, bool& done);

} // namespace qvserver
