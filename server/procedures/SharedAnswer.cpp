#include "SharedAnswer.h"

#include <algorithm>
#include <cstring>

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

} // namespace

QByteArray SharedAnswer::Text() const
{
    const std::lock_guard lock(m_mutex);
    return m_text.isNull() ? m_write() : m_text;
}

QByteArray SharedAnswer::KeptText() const
{
    const std::lock_guard lock(m_mutex);
    m_isBase = true;
    if (m_text.isNull()) {
        m_text = m_write();
        m_bytes += m_text.size();
    }
    return m_text;
}

SharedAnswer::Enciphered SharedAnswer::Encipher(const QByteArray& keyFingerprint,
                                                const Cipher& cipher) const
{
    // Its lock held while it waits for its base's: a base never waits on the answers based on it.
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_enciphered.constFind(keyFingerprint); found != m_enciphered.constEnd())
        return *found;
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
        const QByteArray lastGroup = QByteArray::fromBase64(
            QByteArray::fromRawData(made.head.constData() + made.headLength - 64, 64));
        made.tail =
            cipher.after(QByteArrayView(lastGroup).last(16),
                         QByteArray::fromRawData(text.constData() + shared, text.size() - shared));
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
