#include "QVBoardRequests.h"

namespace
{

QVBoardRequests*& installed()
{
    static QVBoardRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVBoardRequests::Install(QVBoardRequests* requests)
{
    installed() = requests;
}

QVBoardRequests& QVBoardRequests::Current()
{
    static QVBoardRequests silent;
    return installed() ? *installed() : silent;
}
