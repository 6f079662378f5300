#include "XlsBook.h"

namespace workbook
{

QString ReadXls(const QString&, Sheet&)
{
    return QStringLiteral("xls workbooks are not read yet");
}

} // namespace workbook
