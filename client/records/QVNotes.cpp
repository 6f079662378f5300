#include "QVNotes.h"

#include "QVMain.h"
#include "RecordFill.h"

using namespace recordfill;

namespace
{

std::optional<quint8> ByteReader(const QVariant& value)
{
    return QVMain::DataAccess().DBOByte(value);
}

std::optional<qint32> LongReader(const QVariant& value)
{
    return QVMain::DataAccess().DBOLong(value);
}

std::optional<qint16> ShortReader(const QVariant& value)
{
    const qint32 number = QVMain::DataAccess().DBOLong(value);
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(number);
}

} // namespace

void QVNotes::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    GuardedFill(rsData)
        .Column(QStringLiteral("NoteSys"), NoteSys, TrimmedText)
        .Column(QStringLiteral("DateEntered"), DateAdded, TrimmedText)
        .Column(QStringLiteral("EnteredByName"), LeftByName, Text)
        .Column(QStringLiteral("EnteredBySys"), LeftBySys, Text)
        .Column(QStringLiteral("NoteText"), MessageText, TrimmedText)
        .Column(QStringLiteral("DateRead"), DateRead, TrimmedText)
        .Column(QStringLiteral("EventRequest"), EventRequest, ByteReader)
        .Column(QStringLiteral("EventSys"), EventSys, LongReader)
        .Column(QStringLiteral("EventStatus"), EventStatus, ShortReader);
}
