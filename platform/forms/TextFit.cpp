#include "TextFit.h"

#include "FitParts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <cmath>

namespace forms
{

bool fit::InLayout(const QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && InLayout(item->layout(), widget)))
            return true;
    }
    return false;
}

int WrappedAtBlanksWidth(const QLabel* label)
{
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return 0;
    const QFontMetricsF metrics(label->font());
    qreal widest = 0;
    for (const QString& word :
         label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    const QMargins margins = label->contentsMargins();
    return int(std::ceil(widest)) + 1 + margins.left() + margins.right() + 2 * label->margin();
}

namespace
{

using fit::InLayout;

// The parent places the widget itself: no layout of the parent's holds it, and it is no
// item view's cell widget or editor.
bool PlacedByHand(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return false;
    if (parent->layout() && InLayout(parent->layout(), widget))
        return false;
    return !qobject_cast<const QAbstractItemView*>(parent->parentWidget());
}

int PushButtonWidth(const QPushButton* button)
{
    const QStyle* style = button->style();
    // A caption of several lines is as wide as its longest.
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
                style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    if (button->autoDefault())
        width += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button);
    return width;
}

// The size the control needs for its whole text; an invalid size where it needs nothing.
QSize Needed(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty())
            return QSize();
        if (label->wordWrap()) {
            const int width = std::max(label->width(), WrappedAtBlanksWidth(label));
            return QSize(width, label->heightForWidth(width));
        }
        return label->sizeHint();
    }
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text().isEmpty() ? QSize() : QSize(PushButtonWidth(button), 0);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().isEmpty() ? QSize() : button->sizeHint();
    // A combo box sized to a minimum length keeps its width: its long entries are cut.
    if (auto* combo = qobject_cast<QComboBox*>(widget);
        combo && combo->sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon)
        return QSize();
    if (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget))
        return QSize(widget->sizeHint().width(), 0);
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->layout() ? group->layout()->totalMinimumSize()
                               : QSize(group->minimumSizeHint().width(), 0);
    if (widget->layout() && !qobject_cast<QAbstractItemView*>(widget))
        return widget->layout()->totalMinimumSize();
    return QSize();
}

Qt::Alignment HorizontalAnchor(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return QStyle::visualAlignment(label->layoutDirection(), label->alignment()) &
               Qt::AlignHorizontal_Mask;
    if (qobject_cast<const QPushButton*>(widget))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Widens (or heightens) a parent placed by hand to hold a grown child.
void Hold(QWidget* parent, const QRect& child)
{
    const QSize wanted = parent->size().expandedTo(QSize(child.right() + 1, child.bottom() + 1));
    if (wanted == parent->size())
        return;
    if (parent->isWindow()) {
        if (parent->minimumWidth() == parent->maximumWidth())
            parent->setFixedWidth(wanted.width());
        if (parent->minimumHeight() == parent->maximumHeight())
            parent->setFixedHeight(wanted.height());
        parent->setMinimumSize(parent->minimumSize().expandedTo(wanted));
        parent->resize(wanted);
        // A window grown past the screen's edge moves back onto it, as far as it can.
        if (const QScreen* screen = parent->screen(); screen && parent->isVisible()) {
            const QRect free = screen->availableGeometry();
            const QRect frame = parent->frameGeometry();
            const int grownBy = wanted.width() - parent->geometry().width();
            const int past = frame.right() + std::max(0, grownBy) - free.right();
            if (past > 0)
                parent->move(std::max(free.left(), parent->x() - past), parent->y());
        }
        return;
    }
    QWidget* holder = parent->parentWidget();
    if (holder && holder->layout() && InLayout(holder->layout(), parent)) {
        // The layout gives it the room once it is its minimum.
        parent->setMinimumSize(parent->minimumSize().expandedTo(wanted));
        return;
    }
    if (!PlacedByHand(parent))
        return;
    const bool inside = holder->rect().contains(parent->geometry());
    parent->setMinimumSize(parent->minimumSize().expandedTo(wanted));
    parent->resize(wanted);
    if (inside)
        Hold(holder, parent->geometry());
}

// A frame or group box beneath the widget (an earlier sibling) in which the widget starts:
// the widget is drawn as a part of it.
QWidget* FrameBeneath(const QWidget* widget)
{
    const QObjectList& siblings = widget->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(widget) - 1; i >= 0; --i) {
        auto* frame = qobject_cast<QFrame*>(siblings.at(i));
        QWidget* box = frame && frame->frameShape() != QFrame::NoFrame
                           ? static_cast<QWidget*>(frame)
                           : qobject_cast<QGroupBox*>(siblings.at(i));
        if (box && box->isVisible() && box->geometry().contains(widget->geometry().topLeft()))
            return box;
    }
    return nullptr;
}

void Fit(QWidget* widget)
{
    if (!widget->isVisible() || !PlacedByHand(widget) || widget->width() <= 0 ||
        widget->height() <= 0)
        return;
    QWidget* parent = widget->parentWidget();
    const QRect was = widget->geometry();
    // A control that starts inside its parent belongs to it: the parent is made to hold it whole,
    // whether it grew or was placed past the parent's edge. In a group box it grows no further
    // up or left than the room under the caption and inside the border.
    const bool inside = parent->rect().contains(was.topLeft());
    const QRect room = qobject_cast<QGroupBox*>(parent) ? parent->contentsRect() : parent->rect();
    const QSize needed = Needed(widget);
    QRect grown = was;
    if (needed.isValid() && needed.width() > was.width()) {
        const int extra = needed.width() - was.width();
        const Qt::Alignment anchor = HorizontalAnchor(widget);
        const int left = anchor.testFlag(Qt::AlignRight)     ? was.x() - extra
                         : anchor.testFlag(Qt::AlignHCenter) ? was.x() - extra / 2
                                                             : was.x();
        grown.setRect(inside ? std::max(left, room.left()) : left, was.y(), needed.width(),
                      was.height());
    }
    if (needed.isValid() && needed.height() > was.height()) {
        // Wrapped text reads on downwards; a single line keeps its middle.
        const auto* label = qobject_cast<const QLabel*>(widget);
        const int top =
            label && label->wordWrap() ? was.y() : was.y() - (needed.height() - was.height()) / 2;
        grown.setTop(inside ? std::max(top, std::min(room.top(), was.y())) : top);
        grown.setHeight(needed.height());
    }
    const bool grew = grown != was;
    if (grew)
        widget->setGeometry(grown);
    if (QWidget* frame = FrameBeneath(widget);
        frame && !frame->geometry().contains(widget->geometry())) {
        frame->resize(frame->geometry().united(widget->geometry()).size());
        Hold(parent, frame->geometry());
    }
    // Placed past the edge, a label is left there (it may scroll through its frame), and of
    // a window's own children only a button is held (a window may cut off what it hides).
    const bool held = !qobject_cast<QLabel*>(widget) &&
                      (!parent->isWindow() || qobject_cast<QAbstractButton*>(widget));
    if (inside && (grew || held))
        Hold(parent, widget->geometry());
}

// A window whose own layout needs more room than the window was given grows to it.
void FitWindow(QWidget* window)
{
    if (window->isVisible() && window->layout())
        Hold(window, QRect(QPoint(), window->layout()->totalMinimumSize()));
}

// The columns of the item view whose viewport the widget is (a header's own viewport is none).
QHeaderView* ViewportColumns(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    return view && view->viewport() == widget && !qobject_cast<QHeaderView*>(view)
               ? fit::ColumnHeader(view)
               : nullptr;
}

class TextFitFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (auto* header = qobject_cast<QHeaderView*>(widget))
                fit::WatchColumns(header);
            else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
                // A header the program hides is fitted all the same.
                if (QHeaderView* columns = fit::ColumnHeader(view))
                    fit::WatchColumns(columns);
            }
            Fit(widget);
            if (widget->isWindow())
                FitWindow(widget);
            break;
        case QEvent::Resize:
        case QEvent::FontChange:
            // A list given more room, or another font, fits its columns again; only another
            // font may widen its window.
            if (auto* header = qobject_cast<QHeaderView*>(widget); fit::Watched(header))
                fit::FitColumnsLater(header, event->type() == QEvent::FontChange);
            else if (QHeaderView* columns = ViewportColumns(widget); fit::Watched(columns))
                fit::FitColumnsLater(columns, false);
            Fit(widget);
            break;
        case QEvent::LayoutRequest:
            if (widget->isWindow())
                FitWindow(widget);
            // A child's text changed where no layout holds it.
            if (!widget->layout())
                for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    Fit(child);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (auto* header = qobject_cast<QHeaderView*>(widget->parentWidget()))
                fit::SetDragging(header, event->type() == QEvent::MouseButtonPress);
            break;
        case QEvent::ToolTip:
            if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
                view && view->viewport() == widget && !qobject_cast<QHeaderView*>(view))
                return fit::ShowCellTip(view, static_cast<QHelpEvent*>(event));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void InstallTextFit()
{
    static QPointer<TextFitFilter> filter;
    if (!filter && qApp) {
        filter = new TextFitFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace forms
