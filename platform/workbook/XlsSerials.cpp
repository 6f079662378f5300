#include "XlsSerials.h"

#include "NumberFormat.h"
#include "SheetBuilder.h"
#include "XlsRecords.h"

#include <cmath>
#include <cstring>

namespace workbook
{

namespace
{

using biff::Read;

constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kFormula = 0x0006;

double ReadDouble(const char* at)
{
    const quint64 bits = Read<quint64>(at);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double RkValue(quint32 rk)
{
    double value = 0;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

// Whether freexl shows a serial of a date style as another time than it is: it counts every
// fourth year a leap year, so from 1 March 2100 on its days drift one a century; it begins the
// 1904 system a day late; and it shows a time that rounds to midnight as 24:00:00.
bool FreexlMisdates(double value, bool date1904)
{
    constexpr double kMarch2100 = 73110; // in the 1900 system
    constexpr double kDays1904 = 1462;   // the 1904 system's origin in the 1900 system
    if (date1904 ? value < 1 || value >= kMarch2100 - kDays1904
                 : value < 1 || (value >= 60 && value < 61) || value >= kMarch2100)
        return true;
    return std::llround((value - std::floor(value)) * 86400.0) == 86400;
}

} // namespace

OddSerials SerialsFreexlMisreads(const QByteArray& stream)
{
    bool date1904 = false;
    qint64 sheet = -1;
    biff::Records(stream, 0, true, [&](quint16 type, const char* data, quint16 length) {
        if (type == kDateMode && length >= 2)
            date1904 = Read<quint16>(data) == 1;
        else if (type == kBoundSheet && length >= 6 && sheet < 0 && quint8(data[5]) == 0)
            sheet = Read<quint32>(data);
    });

    OddSerials serials;
    serials.date1904 = date1904;
    auto keep = [&](int row, int column, double value) {
        const bool odd = !ShowsAsDate(value, date1904) || FreexlMisdates(value, date1904);
        if (odd && column < kMaxColumns)
            serials.values.insert(CellKey(column + 1, row + 1), value);
    };
    biff::Records(stream, sheet, true, [&](quint16 type, const char* data, quint16 length) {
        if (length < 4)
            return;
        const quint16 row = Read<quint16>(data);
        const quint16 column = Read<quint16>(data + 2);
        if (type == kNumber && length >= 14) {
            keep(row, column, ReadDouble(data + 6));
        } else if (type == kRk && length >= 10) {
            keep(row, column, RkValue(Read<quint32>(data + 6)));
        } else if (type == kFormula && length >= 14 && Read<quint16>(data + 12) != 0xFFFF) {
            keep(row, column, ReadDouble(data + 6));
        } else if (type == kMulRk && length >= 6) {
            for (qint64 i = 0; 4 + i * 6 + 6 <= length - 2; ++i)
                keep(row, column + int(i), RkValue(Read<quint32>(data + 4 + i * 6 + 2)));
        }
    });
    return serials;
}

} // namespace workbook
