#include "QVBoardRequests.h"

namespace
{

QVBoardRequests*& installed()
{
    static QVBoardRequests* requests = nullptr;
    return requests;
}

QVBoardRequests*& withoutBoard()
{
    static QVBoardRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVBoardRequests::Install(QVBoardRequests* requests)
{
    installed() = requests;
}

void QVBoardRequests::InstallWithoutBoard(QVBoardRequests* requests)
{
    withoutBoard() = requests;
}

QVBoardRequests& QVBoardRequests::Current()
{
    static QVBoardRequests silent;
    if (installed())
        return *installed();
    return withoutBoard() ? *withoutBoard() : silent;
}
