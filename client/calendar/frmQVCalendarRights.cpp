/*
 * Decides whether the signed-in user may change a contact's calendar items, and strips message-id
 * tags from a text. The user's own contact, administrators and calendar managers are allowed; on a
 * type 0 calendar the item itself can narrow that.
 */
#include "CalendarItemTag.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "ctDays.h"
#include "frmQVCalendar.h"

namespace
{

constexpr qint32 kAdministrator = 10000000;
constexpr qint32 kCalendarManager = 10000016;

} // namespace

bool frmQVCalendar::CheckSecurity(qint32 lngContactSys, qint16 intIndex)
{
    const QVUser& user = QVMain::ActiveUser();
    const bool own = lngContactSys == user.ContactSys();
    const bool administrator = user.CheckSecurity(kAdministrator);
    const bool manager = user.CheckSecurity(kCalendarManager);
    const bool allowed = own || administrator || manager;
    if (CurrentCalendarType != 0 || intIndex <= 0)
        return allowed;
    if (!ctDays || intIndex > ctDays->ItemCount())
        return false;
    // A field 6 that is not a number (a typed item's) is not processed.
    const CalendarItemTag tag = CalendarItemTag::Parse(ctDays->ItemTag(intIndex));
    // With the setting on, a processed item is closed to its own contact and to calendar managers
    // too; administrators still pass.
    if (!user.CheckSecurity(kAdministrator) && tag.Processed.value_or(0) == 1 &&
        QVMain::Settings().DisableEditDeleteFutureStatus)
        return false;
    return allowed;
}

QString frmQVCalendar::StripMsgIDTags(const QString& text) const
{
    return QString(text).remove(QStringLiteral("</MsgID>")).remove(QStringLiteral("<MsgID>"));
}
