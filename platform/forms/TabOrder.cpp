#include "TabOrder.h"

#include <QWidget>
#include <algorithm>

namespace forms
{

namespace
{

bool TakesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The controls a Tab stops at for one entry: itself, or the outermost controls inside it.
void AppendStops(QWidget* entry, QList<QWidget*>& stops)
{
    if (TakesTab(entry)) {
        stops << entry;
        return;
    }
    QList<QWidget*> inside;
    for (QWidget* next = entry->nextInFocusChain(); next && next != entry;
         next = next->nextInFocusChain()) {
        if (entry->isAncestorOf(next) && TakesTab(next))
            inside << next;
    }
    for (QWidget* control : std::as_const(inside)) {
        const bool nested = std::any_of(inside.cbegin(), inside.cend(), [control](QWidget* other) {
            return other != control && other->isAncestorOf(control);
        });
        if (!nested)
            stops << control;
    }
}

} // namespace

void SetTabOrder(const QList<QWidget*>& controls)
{
    QList<QWidget*> stops;
    for (QWidget* control : controls) {
        if (control)
            AppendStops(control, stops);
    }
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

} // namespace forms
