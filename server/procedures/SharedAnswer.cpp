#include "SharedAnswer.h"

namespace qvserver
{

QByteArray SharedAnswer::Text() const
{
    const std::lock_guard lock(m_mutex);
    return m_text.isNull() ? m_write() : m_text;
}

QByteArray SharedAnswer::Enciphered(const QByteArray& keyFingerprint,
                                    const Encipher& encipher) const
{
    const std::lock_guard lock(m_mutex);
    auto found = m_enciphered.constFind(keyFingerprint);
    if (found == m_enciphered.constEnd()) {
        if (m_text.isNull())
            m_text = m_write();
        found = m_enciphered.insert(keyFingerprint, encipher(m_text));
        m_text = QByteArray();
    }
    return *found;
}

} // namespace qvserver
