// Printing of the grid: a header of centred or left lines, then the visible columns and rows
// page by page, each page under the header and the column headers, with an optional footer.

#include "PrintJob.h"
#include "PrinterChoice.h"
#include "SpreadGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextOption>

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

// A font on paper: its size in points, times the sheet's scale.
QFont PaperFont(const QFont& font, qreal scale)
{
    QFont paper = font;
    paper.setPointSizeF((font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF()) *
                        scale);
    return paper;
}

// The colour mode of one job: the printer has its own back once the job is done.
class JobColour
{
public:
    JobColour(QPrinter& printer, bool colour) : m_printer(printer), m_colour(printer.colorMode())
    {
        printer.setColorMode(colour ? QPrinter::Color : QPrinter::GrayScale);
    }
    ~JobColour() { m_printer.setColorMode(m_colour); }
    JobColour(const JobColour&) = delete;
    JobColour& operator=(const JobColour&) = delete;

private:
    QPrinter& m_printer;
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
    // Both end after the painter.
    desktop::PrintJob job(printer, options.jobName);
    const JobColour colour(printer, options.colour);
    const qreal inches = options.marginTwips / 1440.0;
    printer.setPageMargins(QMarginsF(inches, inches, inches, inches), QPageLayout::Inch);

    QList<int> columns;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c) && PixelWidth(c) > 0)
            columns.append(c);
    const bool heads = options.colHeaders && !horizontalHeader()->isHidden();
    // Screen pixels to the printer's.
    const qreal toPaper = printer.logicalDpiX() / qreal(logicalDpiX());
    const auto cellFont = [&](const QTableWidgetItem* it, qreal scale) {
        const QVariant own = it ? it->data(Qt::FontRole) : QVariant();
        return PaperFont(own.isValid() ? own.value<QFont>() : font(), scale);
    };
    const auto isMark = [](const QTableWidgetItem* it) {
        return it->data(Qt::CheckStateRole).isValid() ||
               !it->data(Qt::DecorationRole).value<QPixmap>().isNull();
    };
    // Each column on paper at a scale of the grid's own type: as wide as on the screen or as its
    // widest text (a cell spanning columns and a wrapping column's text wrap instead), its
    // title's widest word at least.
    const auto measure = [&](qreal scale) {
        const QFontMetricsF gridMetrics(PaperFont(font(), scale), &printer);
        const QFontMetricsF headMetrics(PaperFont(horizontalHeader()->font(), scale), &printer);
        const qreal pad = gridMetrics.height() / 4;
        QList<desktop::SheetColumn> sheet;
        for (const int c : std::as_const(columns)) {
            const QTableWidgetItem* head = horizontalHeaderItem(c);
            const QString title = heads && head ? head->text() : QString();
            qreal wanted = std::max(PixelWidth(c) * toPaper * scale,
                                    desktop::WidestLine(headMetrics, title) + 2 * pad + 1);
            if (!WordWrap(c + 1))
                for (int r = 0; r < rowCount(); ++r) {
                    const QTableWidgetItem* it = item(r, c);
                    if (isRowHidden(r) || !it || isMark(it) || columnSpan(r, c) > 1)
                        continue;
                    wanted = std::max(
                        wanted, desktop::WidestLine(QFontMetricsF(cellFont(it, scale), &printer),
                                                    it->text()) +
                                    2 * pad + 1);
                }
            bool marks = false;
            for (int r = 0; r < rowCount() && !marks; ++r)
                marks = item(r, c) && isMark(item(r, c));
            const qreal least =
                marks ? PixelWidth(c) * toPaper * scale
                      : std::max(desktop::WidestWord(headMetrics, title) + 2 * pad + 1,
                                 gridMetrics.averageCharWidth() * 3);
            sheet.append({wanted, least});
        }
        return sheet;
    };
    qreal natural = 0;
    for (const desktop::SheetColumn& column : measure(1))
        natural += column.wanted;
    job.TurnForWidth(natural * 72 / printer.logicalDpiX());
    const QRect page = job.PaintRect();
    const qreal scale = desktop::SheetScale(natural, page.width(), QFontInfo(font()).pointSizeF());
    QList<qreal> widths = desktop::FitSheetColumns(measure(scale), page.width());
    qreal tableWidth = 0;
    for (const qreal width : std::as_const(widths))
        tableWidth += width;
    // A sheet narrower than the page is laid out at the page's width, its columns widened alike.
    if (tableWidth > 0 && tableWidth < page.width()) {
        for (qreal& width : widths)
            width *= page.width() / tableWidth;
        tableWidth = page.width();
    }

    QPainter painter;
    if (!desktop::BeginPrint(painter, printer))
        return false;
    const QList<HeaderLine> lines = HeaderLines(options.header);
    const QFont gridFont = PaperFont(font(), scale);
    const QFont headFont = PaperFont(horizontalHeader()->font(), scale);
    const QFontMetricsF metrics(gridFont, &printer);
    const qreal lineHeight = metrics.height();
    const qreal pad = lineHeight / 4;
    // The height of a text wrapped in a width, in a font.
    const auto textHeight = [&](const QString& text, const QFont& textFont, qreal width) {
        if (text.isEmpty())
            return qreal(0);
        painter.setFont(textFont);
        return painter
            .boundingRect(QRectF(0, 0, std::max(width, qreal(1)), 1e7), text,
                          desktop::PaperOption(Qt::AlignLeft | Qt::AlignTop))
            .height();
    };
    // A cell's width on paper: the visible columns it spans, and the last of them.
    const auto spanned = [&](int r, int i) {
        const int c = columns[i];
        qreal width = widths[i];
        int last = i;
        const int span = columnSpan(r, c);
        while (span > 1 && last + 1 < columns.size() && columns[last + 1] < c + span)
            width += widths[++last];
        return std::pair{width, last};
    };
    qreal headerHeight = 0;
    if (heads) {
        headerHeight =
            std::max(horizontalHeader()->minimumHeight(), horizontalHeader()->sizeHint().height()) *
            toPaper * scale;
        for (int i = 0; i < columns.size(); ++i) {
            const QTableWidgetItem* head = horizontalHeaderItem(columns[i]);
            headerHeight = std::max(
                headerHeight,
                textHeight(head ? head->text() : QString(), headFont, widths[i] - 2 * pad) + pad);
        }
    }
    const qreal footerHeight = options.footer.isEmpty() ? 0 : lineHeight * 3 / 2;
    const qreal pageHeight = page.height() - footerHeight;
    const QColor ink = options.colour ? palette().color(QPalette::Text) : QColor(Qt::black);
    const QColor lineColour = options.colour ? palette().color(QPalette::Mid) : QColor(Qt::gray);
    const QColor shading =
        options.colour ? palette().color(QPalette::Button) : QColor(224, 224, 224);

    qreal sheetTop = 0;
    auto closeSheet = [&](qreal bottom) {
        if (options.border && bottom > sheetTop) {
            painter.setPen(ink);
            painter.drawRect(QRectF(0, sheetTop, tableWidth, bottom - sheetTop));
        }
        if (footerHeight > 0) {
            painter.setPen(ink);
            painter.setFont(gridFont);
            painter.drawText(QRectF(0, pageHeight, page.width(), footerHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, options.footer);
        }
    };
    // The page's header is its heading: bold and a quarter larger than the sheet's type.
    QFont headingFont = gridFont;
    headingFont.setBold(true);
    headingFont.setPointSizeF(gridFont.pointSizeF() * 1.25);
    const qreal headingHeight = QFontMetricsF(headingFont, &printer).height();
    auto startPage = [&]() {
        painter.setFont(headingFont);
        painter.setPen(ink);
        qreal y = 0;
        for (const HeaderLine& line : lines) {
            const Qt::Alignment align = line.centred ? Qt::AlignHCenter : Qt::AlignLeft;
            const qreal height =
                std::max(headingHeight, textHeight(line.text, headingFont, page.width()));
            painter.setFont(headingFont);
            painter.drawText(QRectF(0, y, page.width(), height), line.text,
                             desktop::PaperOption(align | Qt::AlignVCenter));
            y += height;
        }
        if (!lines.isEmpty())
            y += lineHeight / 2;
        sheetTop = y;
        if (headerHeight > 0) {
            qreal x = 0;
            for (int i = 0; i < columns.size(); ++i) {
                const QRectF cell(x, y, widths[i], headerHeight);
                if (options.headerShading)
                    painter.fillRect(cell, shading);
                if (options.gridLines) {
                    painter.setPen(lineColour);
                    painter.drawRect(cell);
                }
                painter.setPen(ink);
                painter.setFont(headFont);
                const QTableWidgetItem* head = horizontalHeaderItem(columns[i]);
                painter.drawText(cell.adjusted(pad, 0, -pad, 0), head ? head->text() : QString(),
                                 desktop::PaperOption(Qt::AlignCenter));
                x += widths[i];
            }
            y += headerHeight;
        }
        return y;
    };

    qreal y = startPage();
    bool rowsOnPage = false;
    for (int r = 0; r < rowCount(); ++r) {
        if (isRowHidden(r) || rowHeight(r) <= 0)
            continue;
        // As tall as its tallest text wrapped in its cell; a row without wrapping text is as
        // tall as on the screen at least (a row with it was fitted to the screen's widths).
        qreal needed = lineHeight + pad;
        bool wraps = false;
        for (int i = 0; i < columns.size(); ++i) {
            const QTableWidgetItem* it = item(r, columns[i]);
            if (it && !isMark(it) && !it->text().isEmpty()) {
                needed = std::max(needed, textHeight(it->text(), cellFont(it, scale),
                                                     spanned(r, i).first - 2 * pad) +
                                              pad);
                wraps = wraps || WordWrap(columns[i] + 1);
            }
            i = spanned(r, i).second;
        }
        const qreal height = wraps ? needed : std::max(needed, rowHeight(r) * toPaper * scale);
        if (rowsOnPage && (y + height > pageHeight || RowPageBreak(r + 1))) {
            closeSheet(y);
            printer.newPage();
            y = startPage();
            rowsOnPage = false;
        }
        qreal x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const auto [width, last] = spanned(r, i);
            const QRectF cell(x, y, width, height);
            const QTableWidgetItem* it = item(r, columns[i]);
            if (options.colour && it && it->background().style() != Qt::NoBrush)
                painter.fillRect(cell, it->background());
            if (options.gridLines) {
                painter.setPen(lineColour);
                painter.drawRect(cell);
            }
            if (it) {
                const QBrush fore = it->foreground();
                painter.setPen(!options.colour || fore.style() == Qt::NoBrush ? ink : fore.color());
                const QPixmap picture = it->data(Qt::DecorationRole).value<QPixmap>();
                if (it->data(Qt::CheckStateRole).isValid()) {
                    // A box, crossed when checked, in lines that show on paper.
                    QRectF box(0, 0, metrics.ascent(), metrics.ascent());
                    box.moveCenter(cell.center());
                    painter.setPen(QPen(painter.pen().color(), box.width() / 10));
                    painter.drawRect(box);
                    if (it->checkState() == Qt::Checked) {
                        painter.drawLine(box.topLeft(), box.bottomRight());
                        painter.drawLine(box.topRight(), box.bottomLeft());
                    }
                } else if (!picture.isNull()) {
                    // Centred, as large as the cell allows, its proportions kept.
                    const QSizeF size =
                        QSizeF(picture.size())
                            .scaled(cell.size() - QSizeF(2, 2), Qt::KeepAspectRatio);
                    painter.drawPixmap(
                        QRectF(cell.center() - QPointF(size.width(), size.height()) / 2, size),
                        picture, QRectF(picture.rect()));
                } else {
                    painter.setFont(cellFont(it, scale));
                    Qt::Alignment alignment = Qt::Alignment(it->textAlignment());
                    if (!(alignment & Qt::AlignHorizontal_Mask))
                        alignment |= Qt::AlignLeft;
                    if (!(alignment & Qt::AlignVertical_Mask))
                        alignment |= Qt::AlignVCenter;
                    painter.drawText(cell.adjusted(pad, 0, -pad, 0), it->text(),
                                     desktop::PaperOption(alignment));
                }
            }
            x += width;
            i = last;
        }
        y += height;
        rowsOnPage = true;
    }
    closeSheet(y);
    return painter.end();
}
