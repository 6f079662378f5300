#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QPlainTextEdit;
class QPagedPaintDevice;

// A day schedule: the rows of one day, half an hour each at start, under a time column, and
// items laid over them from a start to an end minute (an end of 1470, half past midnight,
// shows as running past the day's end). Items are numbered from 1 in the order they are added;
// removing one renumbers those after it.
//
// The user selects an item or an empty row with the mouse, moves an item by its top bar,
// stretches it by its bottom bar, retypes its text in place (a press on its text, a key typed on
// the selected item, or F2), and types a new item into the selected empty row. None of this while
// the schedule is read-only; a locked item is never moved, stretched or retyped, one with the
// second lock keeps its times.
//
// Event order:
// - the menu key on the selected item is a right press on it: MouseDown with button 2 at its
//   centre; MenuPosition() tells where a menu belongs, the pointer's place for a press;
// - a left press first ends an open in-place edit; then MouseDown; then, unless the handler
//   called CancelEdit (or set the reset switch), the press selects, and on an item's text
//   begins its in-place edit, on a bar its move or stretch; other buttons only raise MouseDown
//   (their handler selects as it needs) and leave an open edit open;
// - ItemSelected follows each change of the selected item, by a click or by SetSelectedItem
//   (not by removing items);
// - ItemEditBegins comes before any in-place change, move or stretch, with 0 for typing into
//   an empty row; CancelEdit in its handler stops the change;
// - a typed row: ItemEditBegins(0), the item is added with the typed text, ItemTyped, then
//   ItemSelected; the edit then goes on in place;
// - an in-place edit ends with ItemChanged (when the text changed, and always for a typed item)
//   and then ItemEditEnds; removing the item under edit ends it with ItemEditEnds alone, and
//   so does Escape in a typed item's edit, which removes the item;
// - a move or stretch ends with ItemMoved (when the times changed; the item already holds them)
//   and then ItemEditEnds.
class ctDays : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // The markers an item can show.
    enum Marker { NoMarker = 0, OutlookMarker = 1, GroupWiseMarker = 2, EventMarker = 3 };
    // The last minute an item can end at.
    static constexpr int LastMinute = 1470;

    explicit ctDays(QWidget* parent = nullptr);
    ~ctDays() override;

    // Items. AddItem answers the new item's number; minutes are kept within 0 to LastMinute,
    // an end before its start is taken as the start.
    int AddItem(int startMinute, int endMinute, const QString& text, const QString& key);
    void ClearItems();
    void RemoveItem(int item);
    int ItemCount() const { return int(m_items.size()); }
    // The item at a point of the control, in pixels; 0 for none (the topmost where items
    // overlap).
    int ItemAt(int x, int y) const;
    int SelectedItem() const { return m_selected; }
    void SetSelectedItem(int item);
    // The start minute of the selected empty row, -1 for none.
    int SelectedRow() const { return m_selectedRow; }

    QString ItemText(int item) const;
    void SetItemText(int item, const QString& text);
    QString ItemText2(int item) const;
    void SetItemText2(int item, const QString& text);
    QString ItemKey(int item) const;
    void SetItemKey(int item, const QString& key);
    QString ItemTag(int item) const;
    void SetItemTag(int item, const QString& tag);
    int ItemStart(int item) const;
    int ItemEnd(int item) const;
    int ItemMarker(int item) const;
    void SetItemMarker(int item, int marker);
    bool ItemLock(int item) const;
    void SetItemLock(int item, bool locked);
    bool ItemLock2(int item) const;
    void SetItemLock2(int item, bool locked);
    // An item's own fill, outline and text colours in place of the schedule's; an invalid
    // colour keeps the schedule's.
    void SetItemColors(int item, const QColor& fill, const QColor& outline, const QColor& text);
    QColor ItemFillColor(int item) const;

    // Where an item and the row holding a minute are drawn, in the control's pixels.
    QRect ItemRect(int item) const;
    QRect RowRect(int minute) const;
    // The lines an item shows as it is drawn, its title's first.
    QStringList ItemLines(int item) const;
    // The height of an item's top and bottom bars.
    int BarHeight() const;

    // Where a menu asked for by the last press or the menu key opens, on the screen.
    QPoint MenuPosition() const { return m_menuAt; }

    // Ends the in-place edit (its text put back) or mouse action that has begun, without
    // events; called from MouseDown or ItemEditBegins it stops what the user began.
    void CancelEdit();

    // Working hours, shown on a lighter ground.
    qint32 WorkStart() const { return m_workStart; }
    qint32 WorkEnd() const { return m_workEnd; }
    void SetWorkStart(qint32 minute);
    void SetWorkEnd(qint32 minute);
    // The minute shown at the top.
    int TopTime() const;
    void SetTopTime(int minute);

    // The items' font; the time column's hours (part 1) and minutes (part 2), second texts
    // (3), markers (4) and the in-place editor (5) take their own font names at its size.
    void SetItemFont(const QString& name, const QString& size, bool bold);
    QFont ItemFont() const { return m_itemFont; }
    void SetPartFontName(int part, const QString& name);
    QString PartFontName(int part) const;

    // The display setting (1, one day, is the only display) and three layout settings: the
    // second is the rows per hour (1, 2, 3, 4 or 6; 2 at start), the others are kept only.
    qint32 DisplaySetting() const { return m_display; }
    void SetDisplaySetting(qint32 value) { m_display = value; }
    void SetLayoutSettings(qint32 first, qint32 rowsPerHour, qint32 third);
    QList<qint32> LayoutSettings() const { return m_layout; }
    int RowMinutes() const { return 60 / m_layout[1]; }

    // Colours as decimal texts of platform colour values: the pale one fills items, the deep
    // one their bars and frames.
    void SetPaleColor(const QString& value);
    void SetDeepColor(const QString& value);
    QColor PaleColor() const { return m_pale; }
    QColor DeepColor() const { return m_deep; }

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    // Writing true drops any edit or mouse action without events and the selected row; the
    // switch reads false again at once.
    void SetReset(bool on);
    void Refresh();

    // Printing: title, sub-title and the option (0 prints the whole day at its size, any other
    // value fits it to the page).
    QString ReportTitle;
    QString ReportSubTitle;
    int PrintOption = 0;
    bool Print(QPagedPaintDevice& device);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void FirstDraw();
    // A key typed into the schedule or its editor, as a character code (13 Enter, 27 Escape,
    // 8 Backspace); a handler may replace it, 0 drops it.
    void KeyPress(int& keyCode);
    // Button 1 left, 2 right, 4 middle; shift 1, control 2, alt 4; the point in twips.
    void MouseDown(int& button, int shift, float x, float y);
    void MouseMove(int& button, int shift, float x, float y);
    void ItemSelected(int item);
    void ItemDblClick(int item);
    void ItemEditBegins(int item);
    // The second value is 1: the text changed.
    void ItemChanged(int item, int what);
    void ItemEditEnds(int item);
    void ItemMoved(int item, const QString& text, int startMinute, int endMinute);
    // The two values are the new item's start and end minute; the flag is 0 (typed).
    void ItemTyped(int item, int startMinute, int endMinute, int flag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        int start;
        int end;
        QString text;
        QString text2;
        QString key;
        QString tag;
        int marker = NoMarker;
        bool lock = false;
        bool lock2 = false;
        QColor fill;
        QColor outline;
        QColor textColor;
        int lane = 0;
        int lanes = 1;
    };
    enum class Drag { None, Move, Stretch };
    struct ShownLine {
        QString text;
        bool heading = false;
    };

    bool valid(int item) const { return item >= 1 && item <= m_items.size(); }
    int rowHeight() const;
    int timeColumnWidth() const;
    int contentHeight() const;
    int yOfMinute(int minute) const;
    int minuteAt(int y) const;
    QRect itemRectIn(int item, int width, int offset) const;
    void layoutLanes();
    void updateScrollBar();
    void paintDay(QPainter& painter, int width, int offset, int height) const;
    QFont partFont(int part) const;
    QRect textBody(const Item& it, const QRect& box) const;
    QList<ShownLine> shownLines(const Item& it, QSize room) const;
    int keyCodeOf(const QKeyEvent* event) const;
    bool beginEdit(int item, const QString& typed);
    void typeNewItem(const QString& typed);
    void openEditor(int item, const QString& text);
    void finishEdit(bool keep);
    void placeEditor();
    void closeEditor();
    void dropAction();
    void finishDrag();

    QList<Item> m_items;
    int m_selected = 0;
    int m_selectedRow = -1;
    qint32 m_workStart = 480;
    qint32 m_workEnd = 1020;
    qint32 m_display = 1;
    QList<qint32> m_layout = {1, 2, 1};
    QFont m_itemFont;
    QStringList m_partFonts;
    QColor m_pale = QColor(255, 244, 188);
    QColor m_deep = QColor(250, 215, 120);
    bool m_readOnly = false;
    bool m_drawn = false;
    int m_topTime = 420;

    // What the user has begun.
    bool m_cancelled = false;
    QPlainTextEdit* m_editor = nullptr;
    int m_editing = 0;
    QString m_editStartText;
    bool m_editTyped = false;
    Drag m_drag = Drag::None;
    int m_dragItem = 0;
    int m_dragStart = 0;
    int m_dragEnd = 0;
    int m_dragOrigin = 0;
    QPoint m_menuAt;
};
