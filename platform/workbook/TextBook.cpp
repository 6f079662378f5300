#include "TextBook.h"

#include "SheetBuilder.h"
#include "Windows1252.h"

#include <QStringDecoder>

namespace workbook
{

namespace
{

QString Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF") ? QStringDecoder::Utf16LE
                                                      : QStringDecoder::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return text::FromWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QString ReadText(const QByteArray& bytes, const QString& sheetName, Sheet& sheet)
{
    const QString text = Decode(bytes);
    const qsizetype firstBreak = text.indexOf(u'\n');
    const QChar delimiter = QStringView(text).left(firstBreak).contains(u'\t') ? u'\t' : u',';

    SheetBuilder builder(sheet);
    builder.setName(sheetName);
    int row = 1;
    int column = 1;
    QString field;
    auto store = [&]() -> QString {
        if (column > kMaxColumns)
            return QStringLiteral("line %1 has more than %2 fields").arg(row).arg(kMaxColumns);
        QString reason = builder.set(column, row, field);
        field.clear();
        return reason;
    };

    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == u'"' && field.isEmpty()) {
            // A quoted field: up to the lone closing quote; "" stands for one quote. What
            // follows the closing quote up to the delimiter is kept as written.
            ++i;
            while (i < size) {
                if (text.at(i) == u'"') {
                    if (i + 1 < size && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            continue;
        }
        if (c == delimiter) {
            if (QString reason = store(); !reason.isEmpty())
                return reason;
            ++column;
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (QString reason = store(); !reason.isEmpty())
                return reason;
            i += (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') ? 2 : 1;
            column = 1;
            ++row;
            continue;
        }
        field += c;
        ++i;
    }
    return store();
}

} // namespace workbook
