#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QTextOption>

class QPagedPaintDevice;

namespace desktop
{

// The smallest type of a printed sheet, in points: a sheet wider than its page is scaled down
// no further and wraps its text instead.
constexpr qreal kReadablePoints = 7;

// The least margin of a printed page on each side, in points: 750 twips (about 13 mm), the
// margins of the program's printed grids, so that nothing prints at the paper's edge.
constexpr qreal kLeastMarginPoints = 37.5;

// One print job's name, page orientation and margins on a printer or PDF writer: the page keeps
// at least the least margin on each side, the device's own where wider. The device has its own
// back when the job ends, so the program's next print is as the user left it.
class PrintJob
{
public:
    PrintJob(QPagedPaintDevice& device, const QString& name);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Turns the page for this job when a sheet `points` wide is wider than the page's printable
    // width and the other orientation is wider; before the painter begins.
    void TurnForWidth(qreal points);
    // The printable area of the page in the device's pixels, its origin where the painter's is.
    QRect PaintRect() const;

private:
    QPagedPaintDevice& m_device;
    const QPageLayout m_layout;
    const QString m_name;
};

// A printed table's column: the width its widest text wants and the least it can be given.
struct SheetColumn {
    qreal wanted = 0;
    qreal least = 0;
};

// The columns' widths in `room`: each as wide as it wants where they all fit; otherwise the
// widest are cut to one common width (none below its least), so that they fill the room and
// wrap their text; where even their least widths are too wide, all give way alike.
QList<qreal> FitSheetColumns(const QList<SheetColumn>& columns, qreal room);

// The scale at which a sheet `width` wide fits `room`, for type `points` large: at most 1, and
// never so small that the type prints below the readable size (type smaller than that is raised
// to it).
qreal SheetScale(qreal width, qreal room, qreal points);

// The widest line of a text on paper, its lines broken at '\n'.
qreal WidestLine(const QFontMetricsF& metrics, const QString& text);
// The widest word of a text: a column is never narrower than it.
qreal WidestWord(const QFontMetricsF& metrics, const QString& text);
// A cell's text on paper: wrapped at blanks, or anywhere in a word longer than its cell.
QTextOption PaperOption(Qt::Alignment alignment);

} // namespace desktop
