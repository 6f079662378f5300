/*
 * Installs an application-wide event filter that swallows certain key presses bound for widgets
 * that take typed text. TakesTypedText picks the widgets, and the filter then judges the held
 * modifiers and the character the key would type.
 */
#include "AltKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace controls
{
namespace
{

bool TakesTypedText(const QObject* widget)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

class AltKeysTypeNothing : public QObject
{
public:
    AltKeysTypeNothing() : QObject(qApp) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !TakesTypedText(watched))
            return false;
        // A key an access key took never comes here: the shortcut consumed it.
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers();
        const QString text = key->text();
        // Alt+Q carries the text "q" and is swallowed; Alt+Left has no text and Alt+Backspace only
        // a control character, so both reach the widget.
        return (held & Qt::AltModifier) && !(held & (Qt::ControlModifier | Qt::MetaModifier)) &&
               !text.isEmpty() && text.at(0).isPrint();
    }
};

} // namespace

void InstallAltKeysTypeNothing()
{
    // Null again once the application has deleted the filter, its child, so a later application
    // gets its own; a repeated call adds none.
    static QPointer<AltKeysTypeNothing> filter;
    if (!filter && qApp)
        filter = new AltKeysTypeNothing;
}

} // namespace controls
