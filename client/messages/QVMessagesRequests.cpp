#include "QVMessagesRequests.h"

namespace
{

QVMessagesRequests*& installed()
{
    static QVMessagesRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVMessagesRequests::Install(QVMessagesRequests* requests)
{
    installed() = requests;
}

QVMessagesRequests& QVMessagesRequests::Current()
{
    static QVMessagesRequests silent;
    return installed() ? *installed() : silent;
}
