#include "MailCalendar.h"

namespace mailclient
{

PushResult Push(Client client, const Appointment& appointment, bool remove)
{
    Q_UNUSED(client);
    Q_UNUSED(appointment);
    Q_UNUSED(remove);
    return {PushResult::NoClient, QString()};
}

} // namespace mailclient
