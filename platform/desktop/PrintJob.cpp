#include "PrintJob.h"

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>

namespace desktop
{
namespace
{

QString JobName(const QPagedPaintDevice& device)
{
    if (const auto* printer = dynamic_cast<const QPrinter*>(&device))
        return printer->docName();
    if (const auto* writer = dynamic_cast<const QPdfWriter*>(&device))
        return writer->title();
    return QString();
}

void SetJobName(QPagedPaintDevice& device, const QString& name)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setDocName(name);
    else if (auto* writer = dynamic_cast<QPdfWriter*>(&device))
        writer->setTitle(name);
}

} // namespace

PrintJob::PrintJob(QPagedPaintDevice& device, const QString& name)
    : m_device(device), m_layout(device.pageLayout()), m_name(JobName(device))
{
    SetJobName(device, name);
    const QMarginsF own = m_layout.margins(QPageLayout::Point);
    const QMarginsF kept(
        std::max(own.left(), kLeastMarginPoints), std::max(own.top(), kLeastMarginPoints),
        std::max(own.right(), kLeastMarginPoints), std::max(own.bottom(), kLeastMarginPoints));
    if (kept != own)
        device.setPageMargins(kept, QPageLayout::Point);
}

PrintJob::~PrintJob()
{
    m_device.setPageLayout(m_layout);
    SetJobName(m_device, m_name);
}

void PrintJob::TurnForWidth(qreal points)
{
    const QPageLayout layout = m_device.pageLayout();
    if (points <= layout.paintRect(QPageLayout::Point).width())
        return;
    QPageLayout turned = layout;
    turned.setOrientation(layout.orientation() == QPageLayout::Portrait ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    if (turned.paintRect(QPageLayout::Point).width() > layout.paintRect(QPageLayout::Point).width())
        m_device.setPageOrientation(turned.orientation());
}

QRect PrintJob::PaintRect() const
{
    const QRect paint = m_device.pageLayout().paintRectPixels(m_device.logicalDpiX());
    return QRect(0, 0, paint.width(), paint.height());
}

QList<qreal> FitSheetColumns(const QList<SheetColumn>& columns, qreal room)
{
    QList<qreal> widths;
    // Where even the least widths do not fit, they give way alike and wrap anywhere.
    qreal least = 0;
    for (const SheetColumn& column : columns)
        least += column.least;
    if (least > room && least > 0) {
        for (const SheetColumn& column : columns)
            widths.append(column.least * room / least);
        return widths;
    }
    qreal wanted = 0;
    for (const SheetColumn& column : columns)
        wanted += std::max(column.wanted, column.least);
    // The common width of the cut columns, found by halving: the sheet at that cap is as wide
    // as the room, or as narrow as the columns' least widths allow.
    qreal cap = 0;
    for (const SheetColumn& column : columns)
        cap = std::max(cap, column.wanted);
    if (wanted > room) {
        const auto widthAt = [&](qreal at) {
            qreal sum = 0;
            for (const SheetColumn& column : columns)
                sum += std::max(column.least, std::min(column.wanted, at));
            return sum;
        };
        qreal low = 0;
        for (int step = 0; step < 40; ++step) {
            const qreal mid = (low + cap) / 2;
            (widthAt(mid) > room ? cap : low) = mid;
        }
        cap = low;
    }
    for (const SheetColumn& column : columns)
        widths.append(std::max(column.least, std::min(column.wanted, cap)));
    return widths;
}

qreal SheetScale(qreal width, qreal room, qreal points)
{
    const qreal fit = width > room && width > 0 ? room / width : 1;
    return points > 0 ? std::max(fit, kReadablePoints / points) : fit;
}

qreal WidestLine(const QFontMetricsF& metrics, const QString& text)
{
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

qreal WidestWord(const QFontMetricsF& metrics, const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    qreal widest = 0;
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

QTextOption PaperOption(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace desktop
