#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace workbook
{

// Checks the sector chains of an OLE compound file (its master and allocation tables, its
// directory and its large streams): each must stay inside the file, end, and share no sector
// with another; each directory entry's name must fit its 64 bytes. Gives the reason of a
// failure, else the empty text. Time and memory grow linearly with the file's size.
QString CheckOleChains(const QByteArray& file);

// The content of the first stream with this name (any case) in a compound file that passed
// CheckOleChains; empty when there is none or its chain cannot be followed.
QByteArray OleStream(const QByteArray& file, QStringView name);

} // namespace workbook
