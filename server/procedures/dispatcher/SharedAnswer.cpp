#include "SharedAnswer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace qvserver
{
namespace
{

// Plain bytes in a whole number of cipher blocks (16) and Base64 groups (3 to 4 characters).
constexpr qsizetype kShareUnit = 48;

// How many bytes the texts begin with alike: a page at a time, then byte by byte.
qsizetype CommonStart(const QByteArray& a, const QByteArray& b)
{
    constexpr qsizetype kPage = 4096;
    const qsizetype length = std::min(a.size(), b.size());
    qsizetype at = 0;
    while (at + kPage <= length && std::memcmp(a.constData() + at, b.constData() + at, kPage) == 0)
        at += kPage;
    while (at < length && a[at] == b[at])
        ++at;
    return at;
}

// The length of a text's cipher text: CBC blocks with their padding, in Base64.
qsizetype CipherTextBytes(qsizetype plain)
{
    return ((plain / 16 + 1) * 16 + 2) / 3 * 4;
}

// The last cipher block of Base64 cipher text of whole 48-byte units that ends at end.
QByteArray LastBlockBefore(const char* end)
{
    return QByteArray::fromBase64(QByteArray::fromRawData(end - 64, 64)).last(16);
}

QByteArray LastBlock(const SharedAnswer::Enciphered& enciphered)
{
    return LastBlockBefore(enciphered.head.constData() + enciphered.headLength);
}

// Appends the cipher text's characters from `from` to `to`, wherever they lie in its two parts.
void AppendRange(const SharedAnswer::Enciphered& enciphered, qsizetype from, qsizetype to,
                 QByteArray& out)
{
    const qsizetype inHead = std::min(to, enciphered.headLength);
    if (from < inHead)
        out.append(enciphered.head.constData() + from, inHead - from);
    const qsizetype tailFrom = std::max(from, enciphered.headLength) - enciphered.headLength;
    const qsizetype tailTo = to - enciphered.headLength;
    if (tailFrom < tailTo)
        out.append(enciphered.tail.constData() + tailFrom, tailTo - tailFrom);
}

// The cipher-text buffers of answers that went, reused for answers of about their size once
// nothing else holds them (a connection sending one holds its bytes until they are written): a
// large board made again after each write does not fault in megabytes of fresh pages each time.
class CipherTextBuffers
{
public:
    // Smaller buffers cost the allocator little.
    static constexpr qsizetype kLeast = qsizetype(1) << 20;
    static constexpr std::size_t kFree = 4;

    // An empty buffer with room for bytes: a free one no larger than a quarter more, else new.
    QByteArray Take(qsizetype bytes)
    {
        QByteArray taken;
        if (bytes >= kLeast) {
            const std::lock_guard lock(m_mutex);
            auto best = m_free.end();
            for (auto it = m_free.begin(); it != m_free.end(); ++it) {
                // Held by none but this pool: no one can take another hold of it meanwhile.
                if (it->isDetached() && it->capacity() >= bytes &&
                    it->capacity() <= bytes + bytes / 4 &&
                    (best == m_free.end() || it->capacity() < best->capacity()))
                    best = it;
            }
            if (best != m_free.end()) {
                // What the last holder did with its bytes comes before what is written now.
                std::atomic_thread_fence(std::memory_order_acquire);
                taken = std::move(*best);
                m_free.erase(best);
            }
        }
        taken.resize(0);
        taken.reserve(bytes);
        return taken;
    }

    // The oldest is let go beyond kFree.
    void Give(QByteArray buffer)
    {
        if (buffer.capacity() < kLeast)
            return;
        const std::lock_guard lock(m_mutex);
        if (m_free.size() >= kFree)
            m_free.erase(m_free.begin());
        m_free.push_back(std::move(buffer));
    }

private:
    std::mutex m_mutex;
    std::vector<QByteArray> m_free; // oldest first
};

CipherTextBuffers& Buffers()
{
    static CipherTextBuffers buffers;
    return buffers;
}

} // namespace

bool TextPieces::Append(QByteArray& out, qsizetype atLeast)
{
    const qsizetype had = out.size();
    for (;;) {
        if (const QByteArrayView held = Held(); !held.isEmpty()) {
            out.append(held);
            Skip(held.size());
            if (out.size() - had >= atLeast)
                return true;
            continue;
        }
        if (!Next(out, atLeast - (out.size() - had)))
            return false;
        if (out.size() - had >= atLeast)
            return true;
    }
}

bool EncipherNextPiece(TextPieces& text, const SharedAnswer::Cipher& cipher, QByteArray& chain,
                       QByteArray& plain, QByteArray& out, bool& done)
{
    done = false;
    // The plain bytes still to be enciphered by this call, about.
    qsizetype left = SharedAnswer::kPieceBytes;
    for (;;) {
        QByteArrayView held = text.Held();
        if (held.isEmpty()) {
            if (!text.Next(plain, left - plain.size())) {
                if (!cipher.piece(chain, plain, true, out))
                    return false;
                plain.resize(0);
                done = true;
                return true;
            }
            if (!text.Held().isEmpty())
                continue;
            break;
        }
        // What plain holds, made up to whole units from the held bytes, before them.
        const qsizetype fill =
            std::min(held.size(), (kShareUnit - plain.size() % kShareUnit) % kShareUnit);
        plain.append(held.first(fill));
        held = held.sliced(fill);
        if (plain.size() % kShareUnit != 0) {
            text.Skip(fill);
            continue;
        }
        if (!plain.isEmpty()) {
            if (!cipher.piece(chain, plain, false, out))
                return false;
            left -= plain.size();
            plain.resize(0);
        }
        const qsizetype take =
            std::min(held.size(), std::max(left, kShareUnit)) / kShareUnit * kShareUnit;
        if (take > 0 && !cipher.piece(chain, held.first(take), false, out))
            return false;
        left -= take;
        held = held.sliced(take);
        // Fewer bytes than a unit left of the held part wait in plain for those after them.
        qsizetype taken = fill + take;
        if (held.size() < kShareUnit) {
            plain.append(held);
            taken += held.size();
        }
        text.Skip(taken);
        if (left < kShareUnit)
            return true;
    }
    // Written up to the piece's size: its whole units enciphered.
    const qsizetype take = plain.size() / kShareUnit * kShareUnit;
    if (!cipher.piece(chain, QByteArrayView(plain).first(take), false, out))
        return false;
    plain.remove(0, take);
    return true;
}

SharedAnswer::~SharedAnswer()
{
    // Its own cipher text: the tail when it shares a head, else the head.
    for (Enciphered& enciphered : m_enciphered)
        Buffers().Give(std::move(enciphered.tail.isEmpty() ? enciphered.head : enciphered.tail));
}

QByteArray SharedAnswer::Text() const
{
    if (m_pieces) {
        QByteArray text;
        text.reserve(m_size);
        const std::unique_ptr<TextPieces> pieces = m_pieces(0);
        while (pieces->Append(text, kPieceBytes)) {
        }
        return text;
    }
    const std::lock_guard lock(m_mutex);
    return m_text.isNull() ? m_write() : m_text;
}

qsizetype SharedAnswer::SharedStart(const QByteArray& keyFingerprint, const Cipher& cipher,
                                    Enciphered& head) const
{
    if (!m_base || m_common < kShareUnit)
        return 0;
    const Enciphered base = m_base->Encipher(keyFingerprint, cipher);
    if (base.head.isEmpty() || !base.tail.isEmpty() || base.headLength != base.head.size())
        return 0;
    const qsizetype shared = std::min(m_common, m_size - 1) / kShareUnit * kShareUnit;
    head = {base.head, shared / 3 * 4, {}};
    return shared;
}

SharedAnswer::Enciphered SharedAnswer::EncipherPieces(const QByteArray& keyFingerprint,
                                                      const Cipher& cipher) const
{
    Enciphered made;
    const qsizetype shared = SharedStart(keyFingerprint, cipher, made);
    // With room for the Base64 encoder's closing zero, so that the last piece does not move it.
    QByteArray out = Buffers().Take(CipherTextBytes(m_size - shared) + 1);
    // Past what it shares with its base, the earlier answer's bytes as far as the texts agree.
    qsizetype from = shared;
    const std::optional<Enciphered> earlier =
        m_earlier ? m_earlier->Made(keyFingerprint) : std::nullopt;
    m_earlier.reset();
    const qsizetype again = std::min(m_earlierCommon, m_size - 1) / kShareUnit * kShareUnit;
    if (earlier && again > shared && earlier->Size() >= again / 3 * 4) {
        AppendRange(*earlier, shared / 3 * 4, again / 3 * 4, out);
        from = again;
    }
    QByteArray chain = !out.isEmpty() ? LastBlockBefore(out.constEnd())
                       : shared > 0   ? LastBlock(made)
                                      : QByteArray(16, '\0');
    QByteArray plain;
    plain.reserve(kPieceBytes + kPieceBytes / 8);
    const std::unique_ptr<TextPieces> pieces = m_pieces(from);
    for (bool done = false; !done;) {
        if (!EncipherNextPiece(*pieces, cipher, chain, plain, out, done))
            return {};
    }
    if (shared == 0)
        return {out, out.size(), {}};
    made.tail = out;
    return made;
}

SharedAnswer::Sending SharedAnswer::Send(const QByteArray& keyFingerprint,
                                         const Cipher& cipher) const
{
    Sending sending;
    if (!m_pieces || m_kept) {
        sending.kept = Encipher(keyFingerprint, cipher);
        return sending;
    }
    const qsizetype shared = SharedStart(keyFingerprint, cipher, sending.kept);
    sending.chain = shared > 0 ? LastBlock(sending.kept) : QByteArray(16, '\0');
    sending.rest = m_pieces(shared);
    sending.restBytes = CipherTextBytes(m_size - shared);
    return sending;
}

QByteArray SharedAnswer::KeptText() const
{
    if (m_pieces)
        return Text();
    const std::lock_guard lock(m_mutex);
    m_isBase = true;
    if (m_text.isNull()) {
        m_text = m_write();
        m_bytes += m_text.size();
    }
    return m_text;
}

std::optional<SharedAnswer::Enciphered> SharedAnswer::Made(const QByteArray& keyFingerprint) const
{
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_enciphered.constFind(keyFingerprint); found != m_enciphered.constEnd())
        return *found;
    return std::nullopt;
}

SharedAnswer::Enciphered SharedAnswer::Encipher(const QByteArray& keyFingerprint,
                                                const Cipher& cipher) const
{
    // Its lock held while it waits for its base's: a base never waits on the answers based on it.
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_enciphered.constFind(keyFingerprint); found != m_enciphered.constEnd())
        return *found;
    if (m_pieces) {
        const Enciphered made = EncipherPieces(keyFingerprint, cipher);
        if (m_kept) {
            m_enciphered.insert(keyFingerprint, made);
            m_bytes += made.tail.isEmpty() ? made.head.size() : made.tail.size();
        }
        return made;
    }
    const QByteArray text = m_text.isNull() ? m_write() : m_text;
    Enciphered made;
    qsizetype shared = 0;
    if (m_base) {
        // Its text kept first, so that enciphering it does not let it go.
        const QByteArray baseText = m_base->KeptText();
        const Enciphered base = m_base->Encipher(keyFingerprint, cipher);
        if (!base.head.isEmpty() && base.tail.isEmpty() && base.headLength == base.head.size()) {
            const qsizetype common = CommonStart(text, baseText);
            // Some of the text is left to the tail, which ends with the padding.
            shared = std::min(common, text.size() - 1) / kShareUnit * kShareUnit;
            made.head = base.head;
            made.headLength = shared / 3 * 4;
        }
    }
    if (shared > 0) {
        made.tail = cipher.after(LastBlock(made), QByteArray::fromRawData(text.constData() + shared,
                                                                          text.size() - shared));
    }
    // The rest's cipher text holds at least its padding: empty, it failed.
    if (made.tail.isEmpty()) {
        shared = 0;
        made = {cipher.encipher(text), 0, {}};
        made.headLength = made.head.size();
    }
    m_enciphered.insert(keyFingerprint, made);
    m_bytes += made.tail.size() + (shared > 0 ? 0 : made.head.size());
    if (!m_isBase && !m_text.isNull()) {
        m_bytes -= m_text.size();
        m_text = QByteArray();
    }
    return made;
}

} // namespace qvserver
