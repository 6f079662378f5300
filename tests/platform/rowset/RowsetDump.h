#pragma once

#include "Recordset.h"

#include <QDateTime>

// A recordset as one text, for comparing whole results: the column names, then one line per
// row with each value typed: s:text i:integer d:double b:True/False t:ISO date-time, - NULL.
// Date-times show their wall-clock time.
inline QString DumpRecordset(const rowset::Recordset& rs)
{
    QStringList lines;
    QStringList names;
    for (int c = 0; c < rs.ColumnCount(); ++c)
        names.append(rs.ColumnName(c));
    lines.append(names.join(u','));
    for (int r = 0; r < rs.RecordCount(); ++r) {
        QStringList values;
        for (int c = 0; c < rs.ColumnCount(); ++c) {
            const rowset::Field* field = rs.FieldAt(r, c);
            const QVariant& v = field->Value();
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                values.append(QStringLiteral("-"));
                break;
            case QMetaType::QString:
                values.append(QLatin1String("s:") + v.toString());
                break;
            case QMetaType::LongLong:
                values.append(QLatin1String("i:") + field->Text());
                break;
            case QMetaType::Double:
                values.append(QLatin1String("d:") + field->Text());
                break;
            case QMetaType::Bool:
                values.append(QLatin1String("b:") + field->Text());
                break;
            case QMetaType::QDateTime:
                values.append(QLatin1String("t:") +
                              v.toDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"));
                break;
            default:
                values.append(QLatin1String("?:") + v.toString());
            }
        }
        lines.append(values.join(u' '));
    }
    return lines.join(u'\n');
}
