// Printing of the grid: a header of centred or left lines, then the visible columns and rows
// page by page, each page under the header and the column headers.

#include "SpreadGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>

namespace
{

struct HeaderLine {
    QString text;
    bool centred = false;
};

// "/n" starts a new line; a line that begins with "/c" is centred.
QList<HeaderLine> HeaderLines(const QString& header)
{
    QList<HeaderLine> lines;
    for (QString part : header.split(QStringLiteral("/n"))) {
        HeaderLine line;
        if (part.startsWith(QLatin1String("/c"))) {
            line.centred = true;
            part = part.mid(2);
        }
        line.text = part;
        lines.append(line);
    }
    while (!lines.isEmpty() && lines.last().text.isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

bool SpreadGrid::Print(QPrinter& printer, const QString& header, int marginTwips)
{
    if (m_batch)
        Settle();
    const qreal inches = marginTwips / 1440.0;
    printer.setPageMargins(QMarginsF(inches, inches, inches, inches), QPageLayout::Inch);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    QList<int> columns;
    int tableWidth = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c)) {
            columns.append(c);
            tableWidth += columnWidth(c);
        }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal deviceScale = printer.logicalDpiX() / qreal(logicalDpiX());
    qreal scale = deviceScale;
    if (tableWidth > 0 && tableWidth * scale > page.width())
        scale = page.width() / qreal(tableWidth);
    painter.scale(scale, scale);
    const int pageWidth = int(page.width() / scale);
    const int pageHeight = int(page.height() / scale);

    const QList<HeaderLine> lines = HeaderLines(header);
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : lineHeight + 4;
    painter.setFont(font());

    auto startPage = [&]() {
        painter.setFont(font());
        int y = 0;
        for (const HeaderLine& line : lines) {
            painter.drawText(QRect(0, y, pageWidth, lineHeight),
                             (line.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                             line.text);
            y += lineHeight;
        }
        if (!lines.isEmpty())
            y += lineHeight / 2;
        if (headerHeight > 0) {
            int x = 0;
            for (int c : columns) {
                const QRect cell(x, y, columnWidth(c), headerHeight);
                painter.fillRect(cell, palette().color(QPalette::Button));
                painter.drawRect(cell);
                const QTableWidgetItem* head = horizontalHeaderItem(c);
                painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                                 head ? head->text() : QString());
                x += columnWidth(c);
            }
            y += headerHeight;
        }
        return y;
    };

    int y = startPage();
    const int firstRowY = y;
    for (int r = 0; r < rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        const int height = rowHeight(r);
        const bool full = y + height > pageHeight || RowPageBreak(r + 1);
        if (full && y > firstRowY) {
            printer.newPage();
            y = startPage();
        }
        int x = 0;
        for (int c : columns) {
            const QRect cell(x, y, columnWidth(c), height);
            const QTableWidgetItem* it = item(r, c);
            if (it && it->background().style() != Qt::NoBrush)
                painter.fillRect(cell, it->background());
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell);
            if (it) {
                const QVariant cellFont = it->data(Qt::FontRole);
                painter.setFont(cellFont.isValid() ? cellFont.value<QFont>() : font());
                const QBrush fore = it->foreground();
                painter.setPen(fore.style() == Qt::NoBrush ? palette().color(QPalette::Text)
                                                           : fore.color());
                QString text = it->text();
                if (it->data(Qt::CheckStateRole).isValid() && text.isEmpty())
                    text = it->checkState() == Qt::Checked ? QStringLiteral("X") : QString();
                const int alignment = it->textAlignment() ? it->textAlignment()
                                                          : int(Qt::AlignLeft | Qt::AlignVCenter);
                painter.drawText(cell.adjusted(3, 0, -3, 0),
                                 alignment | (WordWrap(c + 1) ? Qt::TextWordWrap : 0), text);
            }
            x += columnWidth(c);
        }
        y += height;
    }
    return painter.end();
}
