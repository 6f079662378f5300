#include "SharedAnswer.h"

namespace qvserver
{

QByteArray SharedAnswer::Enciphered(const QByteArray& keyFingerprint,
                                    const Encipher& encipher) const
{
    const std::lock_guard lock(m_mutex);
    auto found = m_enciphered.constFind(keyFingerprint);
    if (found == m_enciphered.constEnd())
        found = m_enciphered.insert(keyFingerprint, encipher(m_rows));
    return *found;
}

} // namespace qvserver
