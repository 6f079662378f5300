#include "RowsetWriter.h"

#include "IsoDateTime.h"
#include "RegionalDateTime.h"

#include <QLocale>
#include <QSet>
#include <cmath>
#include <limits>
#include <optional>

namespace rowset
{
namespace
{

ColumnType TypeOfValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ColumnType::Boolean;
    case QMetaType::LongLong:
        return ColumnType::Integer;
    case QMetaType::Double:
        return ColumnType::Double;
    case QMetaType::QDateTime:
        return ColumnType::DateTime;
    default:
        return ColumnType::String;
    }
}

ColumnType TypeOfColumn(const Recordset& recordset, int column)
{
    std::optional<ColumnType> type;
    for (int row = 0; row < recordset.RecordCount(); ++row) {
        const Field* field = recordset.FieldAt(row, column);
        if (field->IsNull())
            continue;
        ColumnType t = TypeOfValue(field->Value());
        if (!type)
            type = t;
        else if (*type != t && ((*type == ColumnType::Integer && t == ColumnType::Double) ||
                                (*type == ColumnType::Double && t == ColumnType::Integer)))
            type = ColumnType::Double;
        else if (*type != t)
            return ColumnType::String;
    }
    return type.value_or(ColumnType::String);
}

std::optional<qint64> IntegerOf(const QVariant& value)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        double d = value.toDouble();
        if (d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18)
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> DoubleOf(const QVariant& value)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        double number = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> BooleanOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text == u"1" || text == u"-1" || text.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (text == u"0" || text.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> DateTimeOf(const QVariant& value)
{
    QDateTime dt;
    if (value.typeId() == QMetaType::QDateTime)
        dt = value.toDateTime();
    else if (value.typeId() == QMetaType::QString)
        dt = text::ParseRegionalDateTime(value.toString());
    return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
}

// The value as it stands in the row, or nothing for NULL.
std::optional<QString> WireText(const Field& field, ColumnType type)
{
    if (field.IsNull())
        return std::nullopt;
    const QVariant& value = field.Value();
    switch (type) {
    case ColumnType::String:
        return field.Text();
    case ColumnType::Integer:
        if (auto v = IntegerOf(value))
            return QString::number(*v);
        return std::nullopt;
    case ColumnType::Double:
        if (auto v = DoubleOf(value))
            return QString::number(*v, 'g', QLocale::FloatingPointShortest);
        return std::nullopt;
    case ColumnType::Boolean:
        if (auto v = BooleanOf(value))
            return QString(*v ? u'1' : u'0');
        return std::nullopt;
    case ColumnType::DateTime:
        if (auto v = DateTimeOf(value))
            return iso::Write(*v);
        return std::nullopt;
    }
    return std::nullopt;
}

void AppendReference(QString& out, char32_t code)
{
    out += QLatin1String("&#x");
    out += QString::number(uint(code), 16).toUpper();
    out += u';';
}

// An attribute value between single quotes.
void AppendEscaped(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c < 0x7F) {
            switch (c) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case u'<':
                out += QLatin1String("&lt;");
                break;
            case u'>':
                out += QLatin1String("&gt;");
                break;
            case u'\'':
                out += QLatin1String("&apos;");
                break;
            case u'"':
                out += QLatin1String("&quot;");
                break;
            default:
                out += QChar(c);
            }
        } else if (c == u'\t') {
            out += QLatin1String("&#9;");
        } else if (c == u'\n') {
            out += QLatin1String("&#10;");
        } else if (c == u'\r') {
            out += QLatin1String("&#13;");
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            AppendReference(out, QChar::surrogateToUcs4(c, text.at(i + 1).unicode()));
            ++i;
        } else if (c >= 0x7F && !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF) {
            AppendReference(out, c);
        }
        // Other control characters, lone surrogates and U+FFFE/U+FFFF cannot be carried.
    }
}

bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        bool other = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
        if (!letter && (i == 0 || !other))
            return false;
    }
    return true;
}

// The attribute names of the rows: the column's own name where it can be one, else "cN".
QStringList AttributeNames(const Recordset& recordset)
{
    QStringList names;
    QSet<QString> used;
    for (int i = 0; i < recordset.ColumnCount(); ++i) {
        QString name = recordset.ColumnName(i);
        if (!IsPlainName(name) || used.contains(name)) {
            const QString base = QStringLiteral("c%1").arg(i);
            name = base;
            for (int n = 1; used.contains(name); ++n)
                name = base + u'_' + QString::number(n);
        }
        used.insert(name);
        names.append(name);
    }
    return names;
}

struct ColumnSchema {
    const char* type;
    qsizetype maxLength;
    const char* dbtype;
};

ColumnSchema SchemaOf(ColumnType type, const QVector<std::optional<QString>>& cells, int column,
                      int columns)
{
    switch (type) {
    case ColumnType::Integer: {
        for (qsizetype i = column; i < cells.size(); i += columns) {
            if (cells.at(i)) {
                qint64 v = cells.at(i)->toLongLong();
                if (v < std::numeric_limits<qint32>::min() ||
                    v > std::numeric_limits<qint32>::max())
                    return {"i8", 8, nullptr};
            }
        }
        return {"int", 4, nullptr};
    }
    case ColumnType::Double:
        return {"float", 8, nullptr};
    case ColumnType::Boolean:
        return {"boolean", 2, nullptr};
    case ColumnType::DateTime:
        return {"dateTime", 16, "timestamp"};
    case ColumnType::String:
        break;
    }
    qsizetype longest = 1;
    for (qsizetype i = column; i < cells.size(); i += columns) {
        if (cells.at(i))
            longest = std::max(longest, cells.at(i)->size());
    }
    return {"string", longest, nullptr};
}

} // namespace

QString WriteRowset(const Recordset& recordset, const QVector<ColumnType>* types)
{
    const int columns = recordset.ColumnCount();
    const int rows = recordset.RecordCount();
    QVector<ColumnType> columnTypes;
    if (types && types->size() == columns) {
        columnTypes = *types;
    } else {
        for (int c = 0; c < columns; ++c)
            columnTypes.append(TypeOfColumn(recordset, c));
    }

    QVector<std::optional<QString>> cells;
    cells.reserve(qsizetype(rows) * columns);
    qsizetype textSize = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            cells.append(WireText(*recordset.FieldAt(r, c), columnTypes.at(c)));
            textSize += cells.last() ? cells.last()->size() : 0;
        }
    }
    const QStringList attributes = AttributeNames(recordset);

    QString out;
    out.reserve(1024 + columns * 160 + textSize + qsizetype(rows) * (16 + columns * 24));
    out += QLatin1String("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
                         "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
                         "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
                         "\txmlns:z='#RowsetSchema'>\n"
                         "<s:Schema id='RowsetSchema'>\n"
                         "\t<s:ElementType name='row' content='eltOnly'>\n");
    for (int c = 0; c < columns; ++c) {
        const ColumnSchema schema = SchemaOf(columnTypes.at(c), cells, c, columns);
        out += QLatin1String("\t\t<s:AttributeType name='");
        AppendEscaped(out, attributes.at(c));
        out += u'\'';
        if (attributes.at(c) != recordset.ColumnName(c)) {
            out += QLatin1String(" rs:name='");
            AppendEscaped(out, recordset.ColumnName(c));
            out += u'\'';
        }
        out += QStringLiteral(" rs:number='%1' rs:nullable='true'>\n").arg(c + 1);
        out += QLatin1String("\t\t\t<s:datatype dt:type='");
        out += QLatin1String(schema.type);
        out += u'\'';
        if (schema.dbtype) {
            out += QLatin1String(" rs:dbtype='");
            out += QLatin1String(schema.dbtype);
            out += u'\'';
        }
        out += QStringLiteral(" dt:maxLength='%1'/>\n").arg(schema.maxLength);
        out += QLatin1String("\t\t</s:AttributeType>\n");
    }
    out += QLatin1String("\t\t<s:extends type='rs:rowbase'/>\n"
                         "\t</s:ElementType>\n"
                         "</s:Schema>\n"
                         "<rs:data>\n");
    for (int r = 0; r < rows; ++r) {
        out += QLatin1String("\t<z:row");
        for (int c = 0; c < columns; ++c) {
            const std::optional<QString>& cell = cells.at(qsizetype(r) * columns + c);
            if (!cell)
                continue;
            out += u' ';
            out += attributes.at(c);
            out += QLatin1String("='");
            AppendEscaped(out, *cell);
            out += u'\'';
        }
        out += QLatin1String("/>\n");
    }
    out += QLatin1String("</rs:data>\n</xml>");
    return out;
}

} // namespace rowset
