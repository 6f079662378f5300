#pragma once

#include "Recordset.h"

#include <QString>
#include <QVector>

namespace rowset
{

// The type a column is written with (dt:type): String "string", Integer "int" (or "i8" when
// a value needs more than 32 bits), Double "float", Boolean "boolean", DateTime "dateTime".
enum class ColumnType { String, Integer, Double, Boolean, DateTime };

// Writes a recordset in the XML persistence format, as ADO saves one: single quotes, the
// schema with nested s:datatype elements, then rs:data with one z:row per row.
// - types: one per column; when not given (or of the wrong length) each column's type is
//   taken from its values (all NULL: String; integers and doubles mixed: Double; other mixes:
//   String). A value that does not convert to its column's type is written as NULL.
// - NULL leaves the attribute out. Text is escaped so that a reader gives back the exact
//   text: & < > ' " as entities, tab, CR and LF and every character above U+007E as
//   character references (so the output is plain ASCII); control characters that XML
//   cannot carry are dropped.
// - Date-times are written in local time, "yyyy-MM-ddTHH:mm:ss" (".zzz" with milliseconds).
// - A column name that is no plain XML name (blanks, a leading digit, non-ASCII letters,
//   a name used twice, ...) is written as name='cN' with rs:name holding the real name.
QString WriteRowset(const Recordset& recordset, const QVector<ColumnType>* types = nullptr);

} // namespace rowset
