#pragma once

#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>
#include <algorithm>

// The controls a walk with Tab from the first one reaches, in the order reached, each once: a
// box made of several controls counts as the one of the list that holds them. The walk goes
// round the window twice over at most.
inline QList<QWidget*> TabWalk(QWidget* first, const QList<QWidget*>& controls)
{
    QList<QWidget*> reached;
    first->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 4 * int(controls.size()) + 8; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        const auto owner = std::find_if(controls.begin(), controls.end(), [focus](QWidget* c) {
            return c == focus || c->isAncestorOf(focus);
        });
        if (owner != controls.end() && !reached.contains(*owner))
            reached << *owner;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return reached;
}
