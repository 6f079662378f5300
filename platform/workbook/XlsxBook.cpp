#include "XlsxBook.h"

namespace workbook
{

QString ReadXlsx(const QString&, Sheet&)
{
    return QStringLiteral("xlsx workbooks are not read yet");
}

} // namespace workbook
