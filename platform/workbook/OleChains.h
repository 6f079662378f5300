#pragma once

#include <QByteArray>
#include <QString>

namespace workbook
{

// Checks the sector chains of an OLE compound file (its master and allocation tables, its
// directory and its large streams): each must stay inside the file, end, and never come back
// to a sector it has passed. Gives the reason of a failure, else the empty text.
QString CheckOleChains(const QByteArray& file);

} // namespace workbook
