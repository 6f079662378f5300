// Printing of the grid: a header of centred or left lines, then the visible columns and rows
// page by page, each page under the header and the column headers, with an optional footer.

#include "PrinterChoice.h"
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

// A font sized in the grid's own pixels: the painter's scale takes the sheet to the paper, so a
// size in points would be taken to the printer's resolution twice.
QFont ScreenFont(QFont font, int dpi)
{
    if (font.pointSizeF() > 0)
        font.setPixelSize(qMax(1, qRound(font.pointSizeF() * dpi / 72.0)));
    return font;
}

// The page layout, job name and colour of one job: the printer gets them for the job and has
// its own back once the job is done, so the program's next print is as the user left it.
class JobSettings
{
public:
    JobSettings(QPrinter& printer, const SpreadGrid::PrintOptions& options)
        : m_printer(printer), m_layout(printer.pageLayout()), m_docName(printer.docName()),
          m_colour(printer.colorMode())
    {
        const qreal inches = options.marginTwips / 1440.0;
        printer.setPageMargins(QMarginsF(inches, inches, inches, inches), QPageLayout::Inch);
        if (!options.jobName.isEmpty())
            printer.setDocName(options.jobName);
        printer.setColorMode(options.colour ? QPrinter::Color : QPrinter::GrayScale);
    }
    ~JobSettings()
    {
        m_printer.setPageLayout(m_layout);
        m_printer.setDocName(m_docName);
        m_printer.setColorMode(m_colour);
    }
    JobSettings(const JobSettings&) = delete;
    JobSettings& operator=(const JobSettings&) = delete;

private:
    QPrinter& m_printer;
    const QPageLayout m_layout;
    const QString m_docName;
    const QPrinter::ColorMode m_colour;
};

} // namespace

bool SpreadGrid::Print(QPrinter& printer, const QString& header, int marginTwips)
{
    PrintOptions options;
    options.header = header;
    options.marginTwips = marginTwips;
    return Print(printer, options);
}

bool SpreadGrid::Print(QPrinter& printer, const PrintOptions& options)
{
    if (m_batch)
        Settle();
    const JobSettings job(printer, options); // ends after the painter
    QPainter painter;
    if (!desktop::BeginPrint(painter, printer))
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

    const QList<HeaderLine> lines = HeaderLines(options.header);
    const QFont gridFont = ScreenFont(font(), logicalDpiY());
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    const int headerHeight =
        !options.colHeaders || horizontalHeader()->isHidden() ? 0 : lineHeight + 4;
    const int footerHeight = options.footer.isEmpty() ? 0 : lineHeight * 3 / 2;
    const int pageHeight = int(page.height() / scale) - footerHeight;
    const QColor ink = options.colour ? palette().color(QPalette::Text) : QColor(Qt::black);
    const QColor lineColour = options.colour ? palette().color(QPalette::Mid) : QColor(Qt::gray);
    const QColor shading =
        options.colour ? palette().color(QPalette::Button) : QColor(224, 224, 224);

    int sheetTop = 0;
    auto closeSheet = [&](int bottom) {
        if (options.border && bottom > sheetTop) {
            painter.setPen(ink);
            painter.drawRect(QRect(0, sheetTop, tableWidth, bottom - sheetTop));
        }
        if (footerHeight > 0) {
            painter.setPen(ink);
            painter.setFont(gridFont);
            painter.drawText(QRect(0, pageHeight, pageWidth, footerHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, options.footer);
        }
    };
    auto startPage = [&]() {
        painter.setFont(gridFont);
        painter.setPen(ink);
        int y = 0;
        for (const HeaderLine& line : lines) {
            painter.drawText(QRect(0, y, pageWidth, lineHeight),
                             (line.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                             line.text);
            y += lineHeight;
        }
        if (!lines.isEmpty())
            y += lineHeight / 2;
        sheetTop = y;
        if (headerHeight > 0) {
            int x = 0;
            for (int c : columns) {
                const QRect cell(x, y, columnWidth(c), headerHeight);
                if (options.headerShading)
                    painter.fillRect(cell, shading);
                painter.setPen(options.gridLines ? lineColour : ink);
                if (options.gridLines)
                    painter.drawRect(cell);
                painter.setPen(ink);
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
    bool rowsOnPage = false;
    for (int r = 0; r < rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        const int height = rowHeight(r);
        if (rowsOnPage && (y + height > pageHeight || RowPageBreak(r + 1))) {
            closeSheet(y);
            printer.newPage();
            y = startPage();
            rowsOnPage = false;
        }
        int x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            int width = columnWidth(c);
            // A spanning cell takes the visible columns it covers.
            const int span = columnSpan(r, c);
            int covered = i;
            while (span > 1 && covered + 1 < columns.size() && columns[covered + 1] < c + span)
                width += columnWidth(columns[++covered]);
            const QRect cell(x, y, width, height);
            const QTableWidgetItem* it = item(r, c);
            if (options.colour && it && it->background().style() != Qt::NoBrush)
                painter.fillRect(cell, it->background());
            if (options.gridLines) {
                painter.setPen(lineColour);
                painter.drawRect(cell);
            }
            if (it) {
                const QBrush fore = it->foreground();
                painter.setPen(!options.colour || fore.style() == Qt::NoBrush ? ink : fore.color());
                const QVariant cellFont = it->data(Qt::FontRole);
                painter.setFont(cellFont.isValid()
                                    ? ScreenFont(cellFont.value<QFont>(), logicalDpiY())
                                    : gridFont);
                QString text = it->text();
                if (it->data(Qt::CheckStateRole).isValid() && text.isEmpty())
                    text = it->checkState() == Qt::Checked ? QStringLiteral("X") : QString();
                const int alignment = it->textAlignment() ? it->textAlignment()
                                                          : int(Qt::AlignLeft | Qt::AlignVCenter);
                painter.drawText(cell.adjusted(3, 0, -3, 0),
                                 alignment | (WordWrap(c + 1) ? Qt::TextWordWrap : 0), text);
                painter.setFont(gridFont);
            }
            x += width;
            i = covered;
        }
        y += height;
        rowsOnPage = true;
    }
    closeSheet(y);
    return painter.end();
}
