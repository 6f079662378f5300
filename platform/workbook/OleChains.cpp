#include "OleChains.h"

#include <QList>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace workbook
{

namespace
{

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr int kHeaderTableEntries = 109;

class Chains
{
public:
    explicit Chains(const QByteArray& file) : m_file(file) {}

    QString check()
    {
        if (m_file.size() < 512)
            return QStringLiteral("its header is cut short");
        const quint16 shift = word16(0x1E);
        if (shift != 9 && shift != 12)
            return QStringLiteral("its sector size is wrong");
        m_sectorSize = 1 << shift;
        m_sectors = quint32((m_file.size() - 512 + m_sectorSize - 1) / m_sectorSize);

        // The allocation table's sectors: 109 in the header, then the chain of master sectors.
        QList<quint32> tableSectors;
        for (int i = 0; i < kHeaderTableEntries; ++i) {
            const quint32 sector = word32(0x4C + 4 * i);
            if (sector != kFree)
                tableSectors.append(sector);
        }
        std::vector<bool> seen(m_sectors, false);
        const quint32 perMaster = m_sectorSize / 4 - 1;
        quint32 master = word32(0x44);
        for (quint32 count = word32(0x48); count > 0 && master != kEndOfChain; --count) {
            if (master >= m_sectors || seen[master])
                return loops();
            seen[master] = true;
            const qint64 at = offset(master);
            for (quint32 i = 0; i < perMaster; ++i) {
                const quint32 sector = word32(at + 4 * i);
                if (sector != kFree)
                    tableSectors.append(sector);
            }
            master = word32(at + 4 * perMaster);
        }
        m_table.reserve(size_t(tableSectors.size()) * (m_sectorSize / 4));
        for (quint32 sector : std::as_const(tableSectors)) {
            if (sector >= m_sectors)
                return loops();
            for (quint32 i = 0; i < m_sectorSize / 4; ++i)
                m_table.push_back(word32(offset(sector) + 4 * i));
        }

        const quint32 directory = word32(0x30);
        if (!walk(directory))
            return loops();
        const quint32 miniTable = word32(0x3C);
        if (miniTable != kEndOfChain && !walk(miniTable))
            return loops();
        const quint32 cutoff = word32(0x38);
        // Each directory entry of a large stream, and the root's mini stream.
        quint32 sector = directory;
        for (quint32 steps = 0; sector != kEndOfChain && steps < m_sectors; ++steps) {
            const qint64 at = offset(sector);
            for (quint32 entry = 0; entry < m_sectorSize / 128; ++entry) {
                const qint64 base = at + entry * 128;
                const quint8 type = quint8(word16(base + 66) & 0xFF);
                const quint32 start = word32(base + 116);
                const quint32 size = word32(base + 120);
                if ((type == 5 || (type == 2 && size >= cutoff)) && size > 0 && !walk(start))
                    return loops();
            }
            sector = m_table[sector];
        }
        return {};
    }

private:
    static QString loops() { return QStringLiteral("its sector chains loop or leave the file"); }
    qint64 offset(quint32 sector) const { return 512 + qint64(sector) * m_sectorSize; }
    quint16 word16(qint64 at) const
    {
        quint16 value = 0;
        if (at >= 0 && at + 2 <= m_file.size())
            std::memcpy(&value, m_file.constData() + at, 2);
        return qFromLittleEndian(value);
    }
    quint32 word32(qint64 at) const
    {
        quint32 value = qToLittleEndian(kEndOfChain);
        if (at >= 0 && at + 4 <= m_file.size())
            std::memcpy(&value, m_file.constData() + at, 4);
        return qFromLittleEndian(value);
    }
    bool walk(quint32 sector) const
    {
        std::vector<bool> seen(m_sectors, false);
        while (sector != kEndOfChain) {
            if (sector >= m_sectors || sector >= m_table.size() || seen[sector])
                return false;
            seen[sector] = true;
            sector = m_table[sector];
        }
        return true;
    }

    const QByteArray& m_file;
    quint32 m_sectorSize = 512;
    quint32 m_sectors = 0;
    std::vector<quint32> m_table;
};

} // namespace

QString CheckOleChains(const QByteArray& file)
{
    return Chains(file).check();
}

} // namespace workbook
