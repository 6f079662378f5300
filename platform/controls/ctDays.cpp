/*
 * Shows one day as a scrolling column of time rows, lays overlapping items side by side in lanes,
 * and lets the user select, move, stretch, type and edit them. Items are addressed by number from
 * 1, with 0 for none, and the numbers kept for the selection, the open edit and the running drag
 * have to follow when an item is removed. Mouse and key handlers raise a signal first, then look
 * again at the cancel flag and the item's number, since a handler may have changed either, and go
 * on from there. A drag works on a preview of the times and an edit on one shared text box;
 * finishDrag and finishEdit store their results. Changes of times or row size go through
 * layoutLanes before the repaint, and painting, hit testing and printing share the same geometry.
 */
#include "ctDays.h"

#include "QVColorValue.h"
#include "Twips.h"
#include "ViewPrint.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// The rows end here, but an item's end may lie later, up to LastMinute; yOfMinute and paintDay
// deal with that case.
constexpr int kDayMinutes = 1440;
// Parts are numbered 1 to 5, and m_partFonts holds part n at index n - 1.
constexpr int kPartFonts = 5;
constexpr int kHourFont = 1;
constexpr int kMinuteFont = 2;
constexpr int kSecondTextFont = 3;
constexpr int kMarkerFont = 4;
constexpr int kEditorFont = 5;

// Reads a whole decimal number; text that is none gives the fallback. The callers pass the colour
// in use, so unreadable text changes nothing.
QColor colorOfText(const QString& value, const QColor& fallback)
{
    bool ok = false;
    const qint32 number = value.trimmed().toInt(&ok);
    return ok ? ColorFromValue(number) : fallback;
}

// The codes add up, so left and right held together give 3. It takes a set of buttons because a
// press passes one button and a move all those held.
int buttonCode(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// Shift counts 1, Ctrl 2 and Alt 4, so Shift with Alt gives 5.
int shiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Works on its own copy, so the caller's text keeps its breaks. A carriage return without a line
// feed after it stays.
QString lineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

float twips(int pixels)
{
    return float(PixelsToTwips(pixels));
}

// An empty result means no badge: textBody, paintDay and minimumSizeHint test for it before giving
// the marker any room. Unknown marker values end up there too.
QString markerLetter(int marker)
{
    switch (marker) {
    case ctDays::OutlookMarker:
        return QStringLiteral("O");
    case ctDays::GroupWiseMarker:
        return QStringLiteral("G");
    case ctDays::EventMarker:
        return QStringLiteral("E");
    default:
        return {};
    }
}

// The lines of a text as it wraps in the width: at word boundaries, a word wider than the width
// where it has to. At most maxLines; when the text needs more, the last one ends elided.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines)
{
    QStringList lines;
    if (maxLines < 1 || width < 1)
        return lines;
    const QFontMetrics metrics(font);
    const QStringList paragraphs = lineFeeds(text).split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        // Each paragraph has a layout of its own, and an empty one still yields a line, so blank
        // lines in the text take up room.
        QTextLayout layout(paragraphs[p], font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString shown = paragraphs[p].mid(line.textStart(), line.textLength()).trimmed();
            if (lines.size() == maxLines - 1) {
                // The room's last line: the rest of the text, elided where it runs on.
                QString rest = paragraphs[p].mid(line.textStart());
                // The later paragraphs join the last line, so the elision shows that more follows.
                // With room for 2 lines, "a", "b" and "c" on lines of their own come out as "a"
                // and "b c".
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q)
                    rest += QLatin1Char(' ') + paragraphs[q];
                lines << metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
                layout.endLayout();
                return lines;
            }
            lines << shown;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

ctDays::ctDays(QWidget* parent) : QAbstractScrollArea(parent), m_itemFont(font())
{
    // One entry for each part from the start, because partFont indexes the list without a check.
    for (int part = 0; part < kPartFonts; ++part)
        m_partFonts.append(m_itemFont.family());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width, and with it the width of the
    // lanes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button held would not arrive, and neither the cursor over
    // the bars nor MouseMove would follow the pointer.
    viewport()->setMouseTracking(true);
    // The items are painted at the scrolled offset, but the editor is a real child widget and has
    // to be moved along.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_editing != 0)
            placeEditor();
    });
    updateScrollBar();
}

ctDays::~ctDays() = default;

// Returns the new item's number, which is the count after appending, so the numbers of the items
// already there stay as they are.
int ctDays::AddItem(int startMinute, int endMinute, const QString& text, const QString& key)
{
    Item item;
    item.start = qBound(0, startMinute, LastMinute);
    // An end before the start is pulled up to it: 600 to 540 becomes 600 to 600, which is still
    // drawn one row high.
    item.end = qBound(item.start, endMinute, LastMinute);
    item.text = text;
    item.key = key;
    m_items.append(item);
    layoutLanes();
    viewport()->update();
    return int(m_items.size());
}

// The edit and the drag refer to items by number, so they go before the list does. ItemSelected is
// not raised for the lost selection.
void ctDays::ClearItems()
{
    dropAction();
    m_items.clear();
    m_selected = 0;
    viewport()->update();
}

void ctDays::RemoveItem(int item)
{
    if (!valid(item))
        return;
    // Remembered because closeEditor resets m_editing, while ItemEditEnds waits until the end,
    // when the list and the numbers agree again for its handler.
    const bool edited = m_editing == item;
    if (edited)
        closeEditor();
    if (m_dragItem == item)
        dropAction();
    m_items.removeAt(item - 1);
    // Numbers above the removed one move down by one: with item 3 selected, removing item 2 leaves
    // 2 selected, the same item as before. The edit and the drag follow in the same way.
    if (m_selected == item)
        m_selected = 0;
    else if (m_selected > item)
        --m_selected;
    if (m_editing > item)
        --m_editing;
    if (m_dragItem > item)
        --m_dragItem;
    layoutLanes();
    viewport()->update();
    if (edited)
        emit ItemEditEnds(item);
}

// Searches from the last item back, because later items are painted over earlier ones and the
// topmost should get the click.
int ctDays::ItemAt(int x, int y) const
{
    for (int item = int(m_items.size()); item >= 1; --item)
        if (ItemRect(item).contains(x, y))
            return item;
    return 0;
}

void ctDays::SetSelectedItem(int item)
{
    // A number outside the list clears the selection instead of being refused.
    if (!valid(item))
        item = 0;
    // A selected item and a selected empty row exclude each other. This comes before the early
    // return, so the row goes even when the item was selected already.
    if (item != 0)
        m_selectedRow = -1;
    if (item == m_selected)
        return;
    m_selected = item;
    viewport()->update();
    emit ItemSelected(item);
}

QString ctDays::ItemText(int item) const
{
    return valid(item) ? m_items[item - 1].text : QString();
}

// An open edit of the item takes over the new text. m_editStartText stays as it was, so Esc still
// brings back the text from before the edit.
void ctDays::SetItemText(int item, const QString& text)
{
    if (!valid(item))
        return;
    m_items[item - 1].text = text;
    if (m_editing == item)
        m_editor->setPlainText(text);
    viewport()->update();
}

QString ctDays::ItemText2(int item) const
{
    return valid(item) ? m_items[item - 1].text2 : QString();
}

void ctDays::SetItemText2(int item, const QString& text)
{
    if (valid(item)) {
        m_items[item - 1].text2 = text;
        viewport()->update();
    }
}

QString ctDays::ItemKey(int item) const
{
    return valid(item) ? m_items[item - 1].key : QString();
}

void ctDays::SetItemKey(int item, const QString& key)
{
    if (valid(item))
        m_items[item - 1].key = key;
}

QString ctDays::ItemTag(int item) const
{
    return valid(item) ? m_items[item - 1].tag : QString();
}

void ctDays::SetItemTag(int item, const QString& tag)
{
    if (valid(item))
        m_items[item - 1].tag = tag;
}

// While the item is being dragged this is still its old start; finishDrag stores the new one.
int ctDays::ItemStart(int item) const
{
    return valid(item) ? m_items[item - 1].start : 0;
}

int ctDays::ItemEnd(int item) const
{
    return valid(item) ? m_items[item - 1].end : 0;
}

int ctDays::ItemMarker(int item) const
{
    return valid(item) ? m_items[item - 1].marker : NoMarker;
}

void ctDays::SetItemMarker(int item, int marker)
{
    if (valid(item)) {
        m_items[item - 1].marker = marker;
        viewport()->update();
    }
}

bool ctDays::ItemLock(int item) const
{
    return valid(item) && m_items[item - 1].lock;
}

// This lock stops both the text edit, in beginEdit, and dragging by the bars. The item can still
// be selected.
void ctDays::SetItemLock(int item, bool locked)
{
    if (valid(item)) {
        m_items[item - 1].lock = locked;
        viewport()->update();
    }
}

bool ctDays::ItemLock2(int item) const
{
    return valid(item) && m_items[item - 1].lock2;
}

// The second lock stops dragging only: beginEdit does not test it, so the text stays editable.
// Both locks hatch the bars alike.
void ctDays::SetItemLock2(int item, bool locked)
{
    if (valid(item)) {
        m_items[item - 1].lock2 = locked;
        viewport()->update();
    }
}

// An invalid QColor means the default: the pale colour for the fill, a darker shade of the deep
// one for the outline, and the palette's text colour.
void ctDays::SetItemColors(int item, const QColor& fill, const QColor& outline, const QColor& text)
{
    if (!valid(item))
        return;
    Item& it = m_items[item - 1];
    it.fill = fill;
    it.outline = outline;
    it.textColor = text;
    viewport()->update();
}

QColor ctDays::ItemFillColor(int item) const
{
    return valid(item) ? m_items[item - 1].fill : QColor();
}

// Called from a MouseDown or ItemEditBegins handler, this stops what the signal announced, because
// the code that raised it tests m_cancelled on return. The flag is cleared before those signals,
// so a call at another time does not block a later action. It also drops what is already under
// way.
void ctDays::CancelEdit()
{
    m_cancelled = true;
    dropAction();
}

// Leaves the stored text and times alone and raises neither ItemChanged nor ItemEditEnds. A newly
// typed item stays in the list, unlike with Esc.
void ctDays::dropAction()
{
    if (m_editing != 0)
        closeEditor();
    if (m_drag != Drag::None) {
        m_drag = Drag::None;
        m_dragItem = 0;
        viewport()->update();
    }
}

// The limits may run to 1440 so that a working day can end at midnight. paintDay goes by each
// row's start: 480 to 1020 in 30-minute rows lights the rows from 8:00 through 16:30.
void ctDays::SetWorkStart(qint32 minute)
{
    m_workStart = qBound(0, minute, kDayMinutes);
    viewport()->update();
}

void ctDays::SetWorkEnd(qint32 minute)
{
    m_workEnd = qBound(0, minute, kDayMinutes);
    viewport()->update();
}

// Read from the scroll position and rounded down to the start of a row, so it may differ from the
// minute last set.
int ctDays::TopTime() const
{
    return minuteAt(0);
}

// The minute is kept as well as scrolled to, because showEvent applies it again once the view is
// shown. The scroll bar limits the value, so a late time goes only as far up as the day's end
// allows.
void ctDays::SetTopTime(int minute)
{
    m_topTime = qBound(0, minute, kDayMinutes);
    updateScrollBar();
    verticalScrollBar()->setValue(yOfMinute(m_topTime));
}

void ctDays::SetItemFont(const QString& name, const QString& size, bool bold)
{
    QFont font(name);
    bool ok = false;
    const double points = size.trimmed().toDouble(&ok);
    // Text that is not a positive number keeps the size in use. The conversion expects a decimal
    // point: "8.25" is taken, "8,25" is not.
    font.setPointSizeF(ok && points > 0 ? points : m_itemFont.pointSizeF());
    font.setBold(bold);
    m_itemFont = font;
    Refresh();
}

void ctDays::SetPartFontName(int part, const QString& name)
{
    if (part >= 1 && part <= kPartFonts) {
        m_partFonts[part - 1] = name;
        Refresh();
    }
}

QString ctDays::PartFontName(int part) const
{
    return part >= 1 && part <= kPartFonts ? m_partFonts[part - 1] : QString();
}

// The part must be 1 to 5. The minute and marker parts are drawn at 0.7 of the item size, so 10
// points become 7. SetItemFont's bold has no effect here; headings are made bold by the callers.
QFont ctDays::partFont(int part) const
{
    QFont font(m_partFonts[part - 1]);
    font.setPointSizeF(part == kMinuteFont || part == kMarkerFont ? m_itemFont.pointSizeF() * 0.7
                                                                  : m_itemFont.pointSizeF());
    font.setBold(part == kMarkerFont);
    return font;
}

void ctDays::SetLayoutSettings(qint32 first, qint32 rowsPerHour, qint32 third)
{
    // Each of these divides 60 evenly, so a row is a whole number of minutes. Another value leaves
    // the rows as they were, while the first and third settings are stored as given.
    const QList<qint32> allowed = {1, 2, 3, 4, 6};
    m_layout = {first, allowed.contains(rowsPerHour) ? rowsPerHour : m_layout[1], third};
    Refresh();
}

void ctDays::SetPaleColor(const QString& value)
{
    m_pale = colorOfText(value, m_pale);
    viewport()->update();
}

// The bars use this colour itself; the lock hatching, the default outline and the marker badge use
// darker shades of it.
void ctDays::SetDeepColor(const QString& value)
{
    m_deep = colorOfText(value, m_deep);
    viewport()->update();
}

// Turning it on throws away an edit or drag under way without storing it. Selecting and the mouse
// signals go on working.
void ctDays::SetReadOnly(bool on)
{
    m_readOnly = on;
    if (on)
        dropAction();
}

// Setting true acts once and is not remembered; false does nothing. The selected row is cleared,
// but a selected item stays selected.
void ctDays::SetReset(bool on)
{
    if (!on)
        return;
    CancelEdit();
    m_selectedRow = -1;
    viewport()->update();
}

// The order counts: the lanes depend on the minutes of a row and the scroll range on its height,
// and the editor can be placed only when both are right.
void ctDays::Refresh()
{
    layoutLanes();
    updateScrollBar();
    updateGeometry();
    if (m_editing != 0) {
        m_editor->setFont(QFont(partFont(kEditorFont)));
        placeEditor();
    }
    viewport()->update();
}

// Geometry. Rows and minutes are measured on the whole day; the scroll bar's value is the
// pixel offset of the view's top.

int ctDays::BarHeight() const
{
    // A quarter of the font's height but at least 4 pixels, so the bars stay easy to grab: 16
    // pixels give 4, 24 give 6.
    return qMax(4, QFontMetrics(m_itemFont).height() / 4);
}

// One line of the taller font between two bars, so an item of a single row has room for one line.
// With fonts 16 pixels high that is 16 + 2 * 4 + 2 = 26.
int ctDays::rowHeight() const
{
    const int text =
        qMax(QFontMetrics(m_itemFont).height(), QFontMetrics(partFont(kHourFont)).height());
    return text + 2 * BarHeight() + 2;
}

int ctDays::timeColumnWidth() const
{
    return QFontMetrics(partFont(kHourFont)).horizontalAdvance(QStringLiteral("12")) +
           QFontMetrics(partFont(kMinuteFont)).horizontalAdvance(QStringLiteral("am")) + 12;
}

int ctDays::contentHeight() const
{
    return 24 * m_layout[1] * rowHeight();
}

// Gives pixels from the top of the day; callers subtract the scroll offset. Multiplying first
// keeps places within a row: minute 45 in 30-minute rows of 26 pixels lies at 39. Times after
// midnight stop at the day's bottom.
int ctDays::yOfMinute(int minute) const
{
    return int(qint64(qMin(minute, kDayMinutes)) * rowHeight() / RowMinutes());
}

// Takes a height in the view and gives the start of the row there. Scrolled by 260 with rows of 26
// pixels and 30 minutes, y = 10 is in row 10, minute 300. Points past either end give the first or
// last row.
int ctDays::minuteAt(int y) const
{
    const int row = (y + verticalScrollBar()->value()) / rowHeight();
    return qBound(0, row * RowMinutes(), kDayMinutes - RowMinutes());
}

QRect ctDays::RowRect(int minute) const
{
    // Limited to the last minute of the day, so 1440 gives the last row and not one below it.
    const int row = qBound(0, minute, kDayMinutes - 1) / RowMinutes();
    return {timeColumnWidth(), row * rowHeight() - verticalScrollBar()->value(),
            viewport()->width() - timeColumnWidth(), rowHeight()};
}

// The item must be valid. Width and offset are passed in so that printing can use another frame
// than the view. For a width of 300, a left edge of 51 and two lanes, a lane is 123 wide, and the
// second item starts at 175 and is 121 wide.
QRect ctDays::itemRectIn(int item, int width, int offset) const
{
    const Item& it = m_items[item - 1];
    const int left = timeColumnWidth() + 1;
    const int laneWidth = qMax(1, (width - left - 2) / it.lanes);
    const int top = yOfMinute(it.start) - offset;
    // Short or empty time spans still get a full row, which keeps them visible and clickable;
    // layoutLanes counts them as that long too.
    const int height = qMax(rowHeight(), yOfMinute(it.end) - yOfMinute(it.start));
    return {left + it.lane * laneWidth + 1, top, laneWidth - 2, height};
}

QRect ctDays::ItemRect(int item) const
{
    if (!valid(item))
        return {};
    QRect rect = itemRectIn(item, viewport()->width(), verticalScrollBar()->value());
    if (m_drag != Drag::None && item == m_dragItem) {
        const int offset = verticalScrollBar()->value();
        // The item follows the drag's preview times but keeps its lane until the drop. setTop
        // leaves the bottom edge where it was and so changes the height, which is why the height
        // is set after it.
        rect.setTop(yOfMinute(m_dragStart) - offset);
        rect.setHeight(qMax(rowHeight(), yOfMinute(m_dragEnd) - yOfMinute(m_dragStart)));
    }
    return rect;
}

// Items that overlap share the width: each gets the first lane free at its start, and every
// item of a group of overlapping items the number of lanes the group needs.
void ctDays::layoutLanes()
{
    // Sorts indexes and not the items, since the host knows items by their place in the list. The
    // stable sort keeps items with the same start in the order they were added.
    QList<int> order(m_items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_items[a].start < m_items[b].start; });
    // An item shorter than a row is drawn a full row high, so it holds its lane that long;
    // otherwise the next item could be drawn over it.
    const auto shownEnd = [this](const Item& it) { return qMax(it.end, it.start + RowMinutes()); };
    QList<int> group;
    QList<int> laneEnds;
    int groupEnd = -1;
    // The number of lanes is known only when the group is complete, so it is written back to all
    // its members here.
    const auto closeGroup = [&] {
        for (int index : group)
            m_items[index].lanes = qMax(1, int(laneEnds.size()));
        group.clear();
        laneEnds.clear();
    };
    // With 30-minute rows, items at 540-600, 570-630 and 600-660 form one group: the first takes
    // lane 0, the second lane 1, and the third lane 0 again, free from 600. All three get 2 lanes.
    // An item starting at 660 opens a new group, as touching is not overlapping.
    for (int index : order) {
        Item& it = m_items[index];
        if (it.start >= groupEnd)
            closeGroup();
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > it.start)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.append(0);
        laneEnds[lane] = shownEnd(it);
        it.lane = lane;
        group.append(index);
        groupEnd = qMax(groupEnd, shownEnd(it));
    }
    // The last group has no later item to close it.
    closeGroup();
    // minimumSizeHint depends on the lane counts, so the layout around the view has to ask again.
    updateGeometry();
}

void ctDays::updateScrollBar()
{
    // The range is empty when the whole day fits into the view.
    verticalScrollBar()->setRange(0, qMax(0, contentHeight() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(rowHeight());
}

// Where a layout places the view, each lane is wide enough for its items' titles, and for their
// texts' first lines where short (else their longest words), so that they wrap between words.
QSize ctDays::minimumSizeHint() const
{
    const QFontMetrics itemMetrics(m_itemFont);
    QFont headingFont = partFont(kSecondTextFont);
    headingFont.setBold(true);
    const QFontMetrics headingMetrics(headingFont);
    const int chars = itemMetrics.averageCharWidth();
    // Twelve average characters are the least width, with or without items.
    int lanes = chars * 12;
    // With characters of 7 pixels, an item that needs 100 pixels and shares two lanes asks for
    // (100 + 8) * 2 + 2 = 218.
    for (const Item& it : m_items) {
        const QString text = lineFeeds(it.text);
        int need = headingMetrics.horizontalAdvance(it.text2);
        const int firstLine = itemMetrics.horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0));
        if (firstLine <= chars * 15) {
            need = std::max(need, firstLine);
        } else {
            for (const QString& word :
                 text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                need = std::max(need, itemMetrics.horizontalAdvance(word));
        }
        if (!markerLetter(it.marker).isEmpty())
            need += QFontMetrics(partFont(kMarkerFont)).height() + 2;
        // The item's frame and margins, and the gap between lanes; a lane no wider than 30
        // characters.
        lanes = std::max(lanes, (std::min(need, chars * 30) + 8) * it.lanes + 2);
    }
    const int width = timeColumnWidth() + 1 + lanes + verticalScrollBar()->sizeHint().width();
    return {width, 4 * rowHeight()};
}

QSize ctDays::sizeHint() const
{
    return {minimumSizeHint().width() * 2, 20 * rowHeight()};
}

// Drawing.

// The room for an item's texts in its box: inside its bars and margins, left of its marker.
QRect ctDays::textBody(const Item& it, const QRect& box) const
{
    const int bar = BarHeight();
    QRect body = box.adjusted(3, bar, -3, -bar);
    // The badge is a square as high as the marker font. paintDay starts it 2 pixels right of this
    // room, so it ends at the item's right margin.
    if (!markerLetter(it.marker).isEmpty())
        body.setRight(body.right() - QFontMetrics(partFont(kMarkerFont)).height() - 1);
    return body;
}

// The lines an item shows in its room. From two lines high its title (the second text) heads
// it, in as many lines as it needs there, and its text fills the lines left below, so a short
// item shows its whole title before its text; an item of one line shows its text alone. Both
// wrap between words; the last line of either ends elided where the room runs out.
QList<ctDays::ShownLine> ctDays::shownLines(const Item& it, QSize room) const
{
    QList<ShownLine> shown;
    const int lineHeight = QFontMetrics(m_itemFont).height();
    int height = room.height();
    // Whether a title fits is measured in lines of the item font. In a room of 50 pixels with both
    // fonts 16 high, a title of one line leaves 34, enough for two lines of text.
    if (height / lineHeight >= 2 && !it.text2.isEmpty()) {
        QFont headingFont = partFont(kSecondTextFont);
        headingFont.setBold(true);
        const int headingHeight = QFontMetrics(headingFont).height();
        for (const QString& line :
             wrappedLines(it.text2, headingFont, room.width(), height / headingHeight))
            shown.append({line, true});
        height -= int(shown.size()) * headingHeight;
    }
    // Without a title at least one line is tried, even in a room lower than a line. Below a title
    // the count may be zero, and then no text follows.
    const int lines = std::max(shown.isEmpty() ? 1 : 0, height / lineHeight);
    for (const QString& line : wrappedLines(it.text, m_itemFont, room.width(), lines))
        shown.append({line, false});
    return shown;
}

QStringList ctDays::ItemLines(int item) const
{
    QStringList lines;
    if (!valid(item))
        return lines;
    const Item& it = m_items[item - 1];
    // Goes through the same steps as painting, so the lines break and end as they do on the
    // screen, also during a drag.
    for (const ShownLine& shown : shownLines(it, textBody(it, ItemRect(item)).size()))
        lines << shown.text;
    return lines;
}

void ctDays::paintDay(QPainter& painter, int width, int offset, int height) const
{
    // The view passes its scroll position as the offset, Print passes 0 and the full height.
    // Rectangles therefore come from itemRectIn, because ItemRect is tied to the viewport.
    const int rows = 24 * m_layout[1];
    const int rowH = rowHeight();
    const int timeWidth = timeColumnWidth();
    const QColor outside = palette().color(QPalette::Window);
    const QColor inside = palette().color(QPalette::Base);
    const QColor line = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::Text);
    painter.fillRect(QRect(0, 0, width, height), outside);
    const QFont hourFont = partFont(kHourFont);
    const QFont minuteFont = partFont(kMinuteFont);
    const QFontMetrics hourMetrics(hourFont);
    for (int row = 0; row < rows; ++row) {
        const int top = row * rowH - offset;
        if (top + rowH < 0 || top > height)
            continue;
        const int minute = row * RowMinutes();
        const QRect slot(timeWidth, top, width - timeWidth, rowH);
        if (minute >= m_workStart && minute < m_workEnd)
            painter.fillRect(slot, inside);
        if (minute == m_selectedRow)
            painter.fillRect(slot, palette().color(QPalette::Highlight).lighter(160));
        painter.setPen(line);
        // A full hour's line runs through the time column as well; the rows between start theirs
        // at its right edge.
        painter.drawLine(minute % 60 == 0 ? 0 : timeWidth, top, width, top);
        if (minute % 60 != 0)
            continue;
        const int hour = minute / 60;
        // On a 12-hour clock, hours 0 and 12 both show 12, and 13 shows 1.
        const QString hourText = QString::number(hour % 12 == 0 ? 12 : hour % 12);
        const int hourWidth = hourMetrics.horizontalAdvance(hourText);
        painter.setPen(text);
        painter.setFont(hourFont);
        painter.drawText(QRect(2, top, timeWidth - 4, rowH), Qt::AlignLeft | Qt::AlignTop,
                         hourText);
        painter.setFont(minuteFont);
        painter.drawText(QRect(4 + hourWidth, top + 1, timeWidth - hourWidth - 6, rowH),
                         Qt::AlignLeft | Qt::AlignTop,
                         hour < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
    }
    painter.setPen(line);
    painter.drawLine(timeWidth, 0, timeWidth, height);

    const int bar = BarHeight();
    for (int item = 1; item <= m_items.size(); ++item) {
        const Item& it = m_items[item - 1];
        QRect box = itemRectIn(item, width, offset);
        if (m_drag != Drag::None && item == m_dragItem) {
            box.setTop(yOfMinute(m_dragStart) - offset);
            box.setHeight(qMax(rowH, yOfMinute(m_dragEnd) - yOfMinute(m_dragStart)));
        }
        if (box.bottom() < 0 || box.top() > height)
            continue;
        painter.fillRect(box, it.fill.isValid() ? it.fill : m_pale);
        const QBrush barBrush(m_deep);
        const QBrush lockedBrush(m_deep.darker(150), Qt::BDiagPattern);
        const QRect topBar(box.left(), box.top(), box.width(), bar);
        const QRect bottomBar(box.left(), box.bottom() - bar + 1, box.width(), bar);
        painter.fillRect(topBar, barBrush);
        painter.fillRect(bottomBar, barBrush);
        // The pattern paints only its strokes, so the plain bars have to be under it already.
        if (it.lock || it.lock2) {
            painter.fillRect(topBar, lockedBrush);
            painter.fillRect(bottomBar, lockedBrush);
        }
        // An item that runs past midnight ends open at the day's bottom.
        if (it.end > kDayMinutes)
            painter.fillRect(bottomBar, QBrush(m_deep.darker(150), Qt::Dense5Pattern));
        // The selection's outline takes the place of the item's own colour.
        painter.setPen(item == m_selected     ? QPen(palette().color(QPalette::Highlight), 2)
                       : it.outline.isValid() ? QPen(it.outline)
                                              : QPen(m_deep.darker(130)));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so one is taken
        // off to stay inside the box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        QRect body = textBody(it, box);
        const QString letter = markerLetter(it.marker);
        if (!letter.isEmpty()) {
            const QFont markerFont = partFont(kMarkerFont);
            const int side = QFontMetrics(markerFont).height();
            const QRect badge(body.right() + 2, body.top(), side, side);
            painter.setPen(m_deep.darker(170));
            painter.drawRect(badge.adjusted(0, 0, -1, -1));
            painter.setFont(markerFont);
            painter.drawText(badge, Qt::AlignCenter, letter);
        }
        // The editor shows this item's text; painting it too would let the old lines show around
        // the editor's edges.
        if (item == m_editing)
            continue;
        painter.setPen(it.textColor.isValid() ? it.textColor : text);
        QFont headingFont = partFont(kSecondTextFont);
        headingFont.setBold(true);
        for (const ShownLine& shown : shownLines(it, body.size())) {
            const QFont& font = shown.heading ? headingFont : m_itemFont;
            const int lineHeight = QFontMetrics(font).height();
            painter.setFont(font);
            painter.drawText(QRect(body.left(), body.top(), body.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignTop, shown.text);
            body.setTop(body.top() + lineHeight);
        }
    }
}

void ctDays::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    paintDay(painter, viewport()->width(), verticalScrollBar()->value(), viewport()->height());
}

bool ctDays::Print(QPagedPaintDevice& device)
{
    // Prints the whole day at the view's present width, so the lanes and line breaks match the
    // screen while the scroll position plays no part.
    const QSize size(viewport()->width(), contentHeight());
    return PrintView(
        device, ReportTitle, ReportSubTitle, size, PrintOption != 0,
        [this, size](QPainter& painter) { paintDay(painter, size.width(), 0, size.height()); });
}

void ctDays::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll range depends on the viewport's height and the item boxes on its width, so an
    // open editor has to be placed again as well.
    updateScrollBar();
    if (m_editing != 0)
        placeEditor();
}

void ctDays::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_drawn)
        return;
    // Set before the signal, so that a further show event raised by the handler does not start
    // this again.
    m_drawn = true;
    emit FirstDraw();
    updateScrollBar();
    // Comes after FirstDraw, so a top time set by its handler counts, and after the range is
    // renewed, which would otherwise limit the value wrongly.
    SetTopTime(m_topTime);
}

// The mouse.

void ctDays::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The edit is stored before MouseDown goes out, so its handler already sees the new text.
    if (event->button() == Qt::LeftButton && m_editing != 0)
        finishEdit(true);
    // Other buttons leave an open edit open, with the keys going to it.
    const auto keepEditing = qScopeGuard([this] {
        if (m_editing != 0)
            m_editor->setFocus();
    });
    int button = buttonCode(event->button());
    m_cancelled = false;
    m_menuAt = event->globalPosition().toPoint();
    emit MouseDown(button, shiftCode(event->modifiers()), twips(point.x()), twips(point.y()));
    if (m_cancelled) {
        m_cancelled = false;
        return;
    }
    // Only the left button selects; a handler of the other buttons selects as it needs.
    if (event->button() != Qt::LeftButton)
        return;
    // Looked up after the signal, because the MouseDown handler may have added or removed items.
    const int item = ItemAt(point.x(), point.y());
    if (item == 0) {
        SetSelectedItem(0);
        // A click in the time column clears the item selection but leaves the selected row as it
        // was.
        if (point.x() >= timeColumnWidth())
            m_selectedRow = minuteAt(point.y());
        viewport()->update();
        return;
    }
    SetSelectedItem(item);
    // The ItemSelected handler may have changed the list or the selection; the press goes on only
    // if the same number is still under the pointer and selected.
    if (m_readOnly || ItemAt(point.x(), point.y()) != item || m_selected != item)
        return;
    const Item& it = m_items[item - 1];
    const QRect box = ItemRect(item);
    // The top bar moves, the bottom bar stretches, and the room between edits the text. For a box
    // from 100 to 151 with bars of 4, y up to 103 moves and y from 148 stretches.
    const Drag kind = point.y() < box.top() + BarHeight()      ? Drag::Move
                      : point.y() > box.bottom() - BarHeight() ? Drag::Stretch
                                                               : Drag::None;
    if (kind == Drag::None) {
        beginEdit(item, QString());
        return;
    }
    if (it.lock || it.lock2)
        return;
    m_cancelled = false;
    emit ItemEditBegins(item);
    if (m_cancelled || !valid(item)) {
        m_cancelled = false;
        return;
    }
    m_drag = kind;
    m_dragItem = item;
    // Read from the list again and not through the reference above, which may no longer hold if
    // the handler added or removed items.
    m_dragStart = m_items[item - 1].start;
    m_dragEnd = m_items[item - 1].end;
    // Measured from the top of the day, so scrolling during the drag counts as travel.
    m_dragOrigin = point.y() + verticalScrollBar()->value();
}

void ctDays::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    int button = buttonCode(event->buttons());
    emit MouseMove(button, shiftCode(event->modifiers()), twips(point.x()), twips(point.y()));
    // Tested after the signal, since a MouseMove handler may have ended the drag.
    if (m_drag != Drag::None && valid(m_dragItem)) {
        const Item& it = m_items[m_dragItem - 1];
        const int travel = point.y() + verticalScrollBar()->value() - m_dragOrigin;
        // Rounds to the nearest row: 40 pixels of travel at 26 a row make 2 rows. It is counted
        // from the item's stored times, which do not change during the drag, so rounding does not
        // add up from move to move.
        const int rows = int(std::lround(double(travel) / rowHeight()));
        const int minutes = rows * RowMinutes();
        if (m_drag == Drag::Move) {
            const int length = it.end - it.start;
            // Limits the start so that the item keeps its full length at both ends of the range.
            m_dragStart = qBound(0, it.start + minutes, LastMinute - length);
            m_dragEnd = m_dragStart + length;
        } else {
            // An item can be shortened to one row, or, if it was shorter already, not below its
            // present end. In 30-minute rows, 540-600 may shrink to 570, while 540-550 stays at
            // 550 or grows.
            m_dragEnd = qBound(qMin(it.end, it.start + RowMinutes()), it.end + minutes, LastMinute);
        }
        viewport()->update();
        return;
    }
    const int item = ItemAt(point.x(), point.y());
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The cursor promises a drag only where mousePressEvent would start one, on the same bar
    // heights.
    if (item > 0 && !m_readOnly && !ItemLock(item) && !ItemLock2(item)) {
        const QRect box = ItemRect(item);
        if (point.y() < box.top() + BarHeight())
            shape = Qt::SizeAllCursor;
        else if (point.y() > box.bottom() - BarHeight())
            shape = Qt::SizeVerCursor;
    }
    viewport()->setCursor(shape);
}

void ctDays::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_drag != Drag::None)
        finishDrag();
}

void ctDays::finishDrag()
{
    const int item = m_dragItem;
    const int start = m_dragStart;
    const int end = m_dragEnd;
    // The drag is over before any signal goes out, so a handler that calls back finds no drag to
    // drop and ItemRect shows the stored times.
    m_drag = Drag::None;
    m_dragItem = 0;
    if (!valid(item))
        return;
    Item& it = m_items[item - 1];
    const bool moved = it.start != start || it.end != end;
    if (moved) {
        it.start = start;
        it.end = end;
        layoutLanes();
    }
    viewport()->update();
    // A bar pressed and released without travel raises only ItemEditEnds, which answers the
    // ItemEditBegins of the press.
    if (moved)
        emit ItemMoved(item, it.text, start, end);
    emit ItemEditEnds(item);
}

void ctDays::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int item = ItemAt(point.x(), point.y());
    // Double clicks on text being edited arrive in eventFilter, because the editor lies over them.
    if (event->button() == Qt::LeftButton && item > 0)
        emit ItemDblClick(item);
}

// Typing and the in-place edit.

int ctDays::keyCodeOf(const QKeyEvent* event) const
{
    // Enter, Esc and Backspace have no printable text and get their codes here. Other keys give
    // their character's code, or -1 for keys such as the arrows, which then keep their usual
    // effect.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    const QString text = event->text();
    return text.size() == 1 && text[0].isPrint() ? text[0].unicode() : -1;
}

void ctDays::keyPressEvent(QKeyEvent* event)
{
    if (m_editing != 0) {
        // Keys can reach the view while an edit is open. Sent on as an event, they pass through
        // eventFilter like keys typed in the editor.
        QApplication::sendEvent(m_editor, event);
        return;
    }
    if (event->key() == Qt::Key_F2) {
        if (valid(m_selected))
            beginEdit(m_selected, QString());
        return;
    }
    int code = keyCodeOf(event);
    if (code < 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    emit KeyPress(code);
    // The handler can change the code, and 0 means it has dealt with the key.
    if (code == 0)
        return;
    if (code < 32) {
        // Enter and Esc its KeyPress leaves go on to the window's default and cancel buttons.
        event->ignore();
        return;
    }
    const QString typed{QChar(char16_t(code))};
    // The character is added to the end of the selected item's text; with an empty row selected it
    // begins a new item.
    if (valid(m_selected))
        beginEdit(m_selected, typed);
    else if (m_selectedRow >= 0)
        typeNewItem(typed);
}

void ctDays::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for with the mouse has already raised MouseDown through its press. One from the
    // keyboard is reported as a right press at the item's centre, so the same handler can serve
    // both.
    if (event->reason() == QContextMenuEvent::Mouse || !valid(m_selected)) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    event->accept();
    const QPoint centre = ItemRect(m_selected).center();
    m_menuAt = viewport()->mapToGlobal(centre);
    int button = 2;
    emit MouseDown(button, shiftCode(event->modifiers()), twips(centre.x()), twips(centre.y()));
}

bool ctDays::beginEdit(int item, const QString& typed)
{
    // Returns whether the edit was opened. One edit can be open at a time, so an open one refuses
    // the next.
    if (m_readOnly || !valid(item) || m_items[item - 1].lock || m_editing != 0)
        return false;
    m_cancelled = false;
    emit ItemEditBegins(item);
    if (m_cancelled || !valid(item)) {
        m_cancelled = false;
        return false;
    }
    m_editTyped = false;
    // Kept without the typed character: for "Lunch" and a typed "x" the editor opens with
    // "Lunchx", and Esc brings back "Lunch".
    m_editStartText = m_items[item - 1].text;
    openEditor(item, m_editStartText + typed);
    return true;
}

void ctDays::typeNewItem(const QString& typed)
{
    if (m_readOnly || m_editing != 0)
        return;
    const int start = m_selectedRow;
    m_cancelled = false;
    // The item does not exist yet, so 0 stands for its number.
    emit ItemEditBegins(0);
    if (m_cancelled) {
        m_cancelled = false;
        return;
    }
    const int end = qMin(start + RowMinutes(), int(LastMinute));
    const int item = AddItem(start, end, typed, QString());
    // Cleared before ItemTyped, so that the next key does not start another item in this row.
    m_selectedRow = -1;
    emit ItemTyped(item, start, end, 0);
    if (!valid(item))
        return;
    SetSelectedItem(item);
    if (!valid(item) || m_editing != 0)
        return;
    // Makes Esc remove the item again and a normal end report ItemChanged even if the text stayed
    // the same.
    m_editTyped = true;
    // Read back from the item, as the ItemTyped handler may have changed the text.
    m_editStartText = m_items[item - 1].text;
    openEditor(item, m_editStartText);
}

void ctDays::openEditor(int item, const QString& text)
{
    // Made at the first edit and used again for later ones. As a child of the viewport it shares
    // the coordinates of ItemRect and is deleted with it.
    if (m_editor == nullptr) {
        m_editor = new QPlainTextEdit(viewport());
        m_editor->setFrameShape(QFrame::NoFrame);
        m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_editor->setContextMenuPolicy(Qt::NoContextMenu);
        // Tab moves the focus away, which ends the edit and keeps the text.
        m_editor->setTabChangesFocus(true);
        m_editor->document()->setDocumentMargin(0);
        m_editor->installEventFilter(this);
        m_editor->viewport()->setMouseTracking(true);
        // Keys and focus changes go to the editor itself but mouse events to its viewport, so both
        // need the filter.
        m_editor->viewport()->installEventFilter(this);
    }
    // Set before placeEditor, which takes the item from it.
    m_editing = item;
    m_editor->setFont(partFont(kEditorFont));
    m_editor->setPlainText(text);
    placeEditor();
    m_editor->show();
    m_editor->setFocus();
    // The caret goes behind the character that opened the edit, so typing runs on from it.
    m_editor->moveCursor(QTextCursor::End);
    viewport()->update();
}

void ctDays::placeEditor()
{
    // Leaves the bars uncovered, so the item can still be grabbed by them. An item must be under
    // edit and the editor must exist.
    m_editor->setGeometry(ItemRect(m_editing).adjusted(2, BarHeight(), -2, -BarHeight()));
}

void ctDays::closeEditor()
{
    // Cleared first: hiding the editor takes its focus, and the filter would otherwise end the
    // edit a second time.
    m_editing = 0;
    m_editor->hide();
    setFocus();
    viewport()->update();
}

// Ends the open edit: keep takes the editor's text, otherwise the text before the edit stays
// (a typed item goes).
void ctDays::finishEdit(bool keep)
{
    const int item = m_editing;
    if (item == 0)
        return;
    // Escape on an item typed into an empty row takes the item away again.
    if (!keep && m_editTyped) {
        // RemoveItem also closes the editor and raises ItemEditEnds, so the begin signal still
        // gets its end.
        RemoveItem(item);
        return;
    }
    // The editor keeps line breaks as line feeds; an unchanged text keeps its own breaks.
    QString text = m_editStartText;
    if (keep && m_editor->toPlainText() != lineFeeds(m_editStartText)) {
        text = m_editor->toPlainText();
        // Breaks go back to the kind the text had: "a\r\nb" edited to three lines is stored as
        // "a\r\nb\r\nc".
        if (m_editStartText.contains(QStringLiteral("\r\n")))
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    const bool changed = m_editTyped || text != m_editStartText;
    // Closed before the signals, so that their handlers may change items or open another edit.
    closeEditor();
    if (!valid(item))
        return;
    m_items[item - 1].text = text;
    if (changed)
        emit ItemChanged(item, 1);
    emit ItemEditEnds(item);
}

bool ctDays::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editing == 0 || (watched != m_editor && watched != m_editor->viewport()))
        return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut && watched == m_editor) {
        // A menu keeps the edit open, and so does a press in the schedule: the press decides.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt moves the focus to the view before it delivers the press. mousePressEvent then ends
        // the edit for the left button and gives the focus back for the others.
        const bool pressedHere =
            reason == Qt::MouseFocusReason && QApplication::focusWidget() == this;
        if (reason != Qt::PopupFocusReason && !pressedHere)
            finishEdit(true);
        return false;
    }
    // Taken from the editor, which would select a word, and reported for the item.
    if (event->type() == QEvent::MouseButtonDblClick) {
        emit ItemDblClick(m_editing);
        return true;
    }
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
        // The editor covers the item's text: the schedule still reports the pointer over it,
        // and presses of the other buttons are the schedule's.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Positions arrive relative to the editor, while the signals and mousePressEvent count
        // from the schedule's viewport.
        const QPointF point = static_cast<QWidget*>(watched)->mapTo(viewport(), mouse->position());
        if (event->type() == QEvent::MouseMove) {
            int button = buttonCode(mouse->buttons());
            emit MouseMove(button, shiftCode(mouse->modifiers()), twips(qRound(point.x())),
                           twips(qRound(point.y())));
            return false;
        }
        // The left button is left to the editor, to place the caret and select text.
        if (mouse->button() == Qt::LeftButton)
            return false;
        QMouseEvent press(QEvent::MouseButtonPress, point, mouse->globalPosition(), mouse->button(),
                          mouse->buttons(), mouse->modifiers());
        mousePressEvent(&press);
        return true;
    }
    if (event->type() != QEvent::KeyPress || watched != m_editor)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int original = keyCodeOf(key);
    if (original < 0)
        return false;
    int code = original;
    emit KeyPress(code);
    // The key is used up if the handler set 0 or ended the edit itself; there would be no editor
    // left to type into.
    if (m_editing == 0 || code == 0)
        return true;
    // Enter ends the edit and puts in no line break, whatever modifier keys are held.
    if (code == 13) {
        finishEdit(true);
        return true;
    }
    if (code == 27) {
        finishEdit(false);
        return true;
    }
    // The handler replaced the character, so the new one goes in and the original is held back: 97
    // changed to 65 types "A". An unchanged key goes on to the editor as usual.
    if (code != original && code >= 32) {
        m_editor->insertPlainText(QString(QChar(char16_t(code))));
        return true;
    }
    return false;
}
