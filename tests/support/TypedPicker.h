#pragma once

#include <QDateTimeEdit>
#include <QString>
#include <QTest>

// Types the text into the widget as a keyboard does: Shift is pressed and released around
// each character that needs it (capitals, ":").
inline void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const bool shifted = c.isUpper() || QStringLiteral("~!@#$%^&*()_+{}|:\"<>?").contains(c);
        if (shifted)
            QTest::keyPress(widget, Qt::Key_Shift);
        QTest::keyClick(widget, c.toLatin1(), shifted ? Qt::ShiftModifier : Qt::NoModifier);
        if (shifted)
            QTest::keyRelease(widget, Qt::Key_Shift);
    }
}

// Types into a date or time picker of a window as a user does: the window is made active, the
// picker takes the focus as by Tab (its first part selected), the keys are typed, and Tab
// leaves it. False when the window could not take the focus or the picker kept it.
inline bool TypeIntoPicker(QDateTimeEdit* picker, const QString& keys)
{
    QWidget* window = picker->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    picker->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([picker] { return picker->hasFocus(); }))
        return false;
    TypeKeys(picker, keys);
    QTest::keyClick(picker, Qt::Key_Tab);
    return !picker->hasFocus();
}
