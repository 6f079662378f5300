#include "OleChains.h"

#include <QtEndian>
#include <cstring>
#include <optional>
#include <vector>

namespace workbook
{

namespace
{

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr int kHeaderTableEntries = 109;
constexpr int kEntryBytes = 128;
constexpr int kNameBytes = 64;
constexpr quint8 kStream = 2;
constexpr quint8 kRoot = 5;

quint16 Word16(const QByteArray& data, qint64 at)
{
    quint16 value = 0;
    if (at >= 0 && at + 2 <= data.size())
        std::memcpy(&value, data.constData() + at, 2);
    return qFromLittleEndian(value);
}

quint32 Word32(const QByteArray& data, qint64 at)
{
    quint32 value = qToLittleEndian(kEndOfChain);
    if (at >= 0 && at + 4 <= data.size())
        std::memcpy(&value, data.constData() + at, 4);
    return qFromLittleEndian(value);
}

// The units of a chain through table from start, each unitSize bytes of data from base: size
// bytes, or up to the end of the chain when size is negative. Empty when the chain loops or
// leaves the table or the data.
QByteArray Gather(const QByteArray& data, qint64 base, quint32 unitSize,
                  const std::vector<quint32>& table, quint32 start, qint64 size)
{
    QByteArray out;
    std::vector<bool> seen(table.size(), false);
    for (quint32 unit = start; unit != kEndOfChain && (size < 0 || out.size() < size);
         unit = table[unit]) {
        const qint64 at = base + qint64(unit) * unitSize;
        if (unit >= table.size() || seen[unit] || at >= data.size())
            return {};
        seen[unit] = true;
        out.append(data.constData() + at, qMin<qint64>(unitSize, data.size() - at));
    }
    if (size >= 0 && out.size() > size)
        out.truncate(size);
    return out;
}

struct Entry {
    QString name;
    quint8 type;
    quint32 start;
    quint32 size;
};

class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray& file) : m_file(file) {}

    // Reads the header and the allocation table, naming each table sector at most once and
    // keeping no more entries than the file has sectors.
    QString load()
    {
        if (m_file.size() < 512)
            return QStringLiteral("its header is cut short");
        const quint16 shift = Word16(m_file, 0x1E);
        if (shift != 9 && shift != 12)
            return QStringLiteral("its sector size is wrong");
        m_sectorSize = 1u << shift;
        if (m_file.size() < m_sectorSize)
            return QStringLiteral("its header is cut short");
        // The header fills sector -1: sector n starts at (n + 1) sector sizes.
        m_sectors = quint32((m_file.size() - 1) / m_sectorSize);

        std::vector<bool> named(m_sectors, false);
        std::vector<quint32> tableSectors;
        auto name = [&](quint32 sector) {
            if (sector == kFree)
                return true;
            if (sector >= m_sectors || named[sector])
                return false;
            named[sector] = true;
            tableSectors.push_back(sector);
            return true;
        };
        for (int i = 0; i < kHeaderTableEntries; ++i)
            if (!name(Word32(m_file, 0x4C + 4 * i)))
                return loops();
        std::vector<bool> masters(m_sectors, false);
        const quint32 perMaster = m_sectorSize / 4 - 1;
        quint32 master = Word32(m_file, 0x44);
        for (quint32 count = Word32(m_file, 0x48); count > 0 && master != kEndOfChain; --count) {
            if (master >= m_sectors || masters[master])
                return loops();
            masters[master] = true;
            const qint64 at = offset(master);
            for (quint32 i = 0; i < perMaster; ++i)
                if (!name(Word32(m_file, at + 4 * i)))
                    return loops();
            master = Word32(m_file, at + 4 * perMaster);
        }
        m_table.reserve(qMin<size_t>(tableSectors.size() * (m_sectorSize / 4), m_sectors));
        for (quint32 sector : tableSectors)
            for (quint32 i = 0; i < m_sectorSize / 4 && m_table.size() < m_sectors; ++i)
                m_table.push_back(Word32(m_file, offset(sector) + 4 * i));
        return {};
    }

    // Walks every chain once, with one map of the sectors the chains have passed.
    QString check()
    {
        if (QString reason = load(); !reason.isEmpty())
            return reason;
        m_used.assign(m_table.size(), false);
        if (!walk(Word32(m_file, 0x30)))
            return loops();
        const quint32 miniTable = Word32(m_file, 0x3C);
        if (miniTable != kEndOfChain && !walk(miniTable))
            return loops();
        const quint32 cutoff = Word32(m_file, 0x38);
        bool chains = true;
        const bool named = eachEntry([&](const Entry& entry) {
            const bool large =
                entry.type == kRoot || (entry.type == kStream && entry.size >= cutoff);
            chains = !large || entry.size == 0 || walk(entry.start);
            return chains;
        });
        if (!chains)
            return loops();
        if (!named)
            return QStringLiteral("a directory entry's name is longer than %1 bytes")
                .arg(kNameBytes);
        return {};
    }

    QByteArray stream(QStringView name)
    {
        std::optional<Entry> root;
        std::optional<Entry> found;
        if (!load().isEmpty())
            return {};
        eachEntry([&](const Entry& entry) {
            if (!root)
                root = entry;
            else if (entry.type == kStream && entry.name.compare(name, Qt::CaseInsensitive) == 0)
                found = entry;
            return !found;
        });
        if (!found)
            return {};
        const qint64 size = qMin<qint64>(found->size, m_file.size());
        if (found->size >= Word32(m_file, 0x38))
            return Gather(m_file, m_sectorSize, m_sectorSize, m_table, found->start, size);
        if (Word16(m_file, 0x20) != 6)
            return {};
        // A small stream lies in the mini stream, the root entry's stream of 64-byte units.
        const QByteArray miniBytes =
            Gather(m_file, m_sectorSize, m_sectorSize, m_table, Word32(m_file, 0x3C), -1);
        std::vector<quint32> miniTable(size_t(miniBytes.size() / 4));
        for (size_t i = 0; i < miniTable.size(); ++i)
            miniTable[i] = Word32(miniBytes, qint64(i) * 4);
        const QByteArray mini = Gather(m_file, m_sectorSize, m_sectorSize, m_table, root->start,
                                       qMin<qint64>(root->size, m_file.size()));
        return Gather(mini, 0, 64, miniTable, found->start, size);
    }

private:
    static QString loops() { return QStringLiteral("its sector chains loop or leave the file"); }
    qint64 offset(quint32 sector) const { return (qint64(sector) + 1) * m_sectorSize; }

    bool walk(quint32 sector)
    {
        for (; sector != kEndOfChain; sector = m_table[sector]) {
            if (sector >= m_table.size() || m_used[sector])
                return false;
            m_used[sector] = true;
        }
        return true;
    }

    // Calls visit with each directory entry, in the order of the directory's chain, while it
    // gives true. False when an entry claims a name past its 64 bytes, or visit gave false.
    template <typename Visit> bool eachEntry(Visit visit) const
    {
        std::vector<bool> seen(m_table.size(), false);
        for (quint32 sector = Word32(m_file, 0x30); sector != kEndOfChain;
             sector = m_table[sector]) {
            if (sector >= m_table.size() || seen[sector])
                return true;
            seen[sector] = true;
            for (qint64 base = offset(sector); base < offset(sector + 1); base += kEntryBytes) {
                const quint16 nameBytes = Word16(m_file, base + kNameBytes);
                if (nameBytes > kNameBytes)
                    return false;
                Entry entry{{},
                            quint8(Word16(m_file, base + 66) & 0xFF),
                            Word32(m_file, base + 116),
                            Word32(m_file, base + 120)};
                for (int i = 0; i + 2 < nameBytes; i += 2)
                    entry.name += QChar(Word16(m_file, base + i));
                if (!visit(entry))
                    return false;
            }
        }
        return true;
    }

    const QByteArray& m_file;
    quint32 m_sectorSize = 512;
    quint32 m_sectors = 0;
    std::vector<quint32> m_table;
    std::vector<bool> m_used;
};

} // namespace

QString CheckOleChains(const QByteArray& file)
{
    return CompoundFile(file).check();
}

QByteArray OleStream(const QByteArray& file, QStringView name)
{
    return CompoundFile(file).stream(name);
}

} // namespace workbook
