/*
 * Holds a handler pointer it does not own and falls back to a do-nothing object while that pointer
 * is null.
 */
#include "QVImportRequests.h"

namespace
{

QVImportRequests*& Installed()
{
    static QVImportRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVImportRequests::Install(QVImportRequests* requests)
{
    Installed() = requests;
}

QVImportRequests& QVImportRequests::Current()
{
    static QVImportRequests silent;
    return Installed() ? *Installed() : silent;
}
