#include "DefaultButtonLook.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionButton>

namespace forms
{
namespace
{

// Another push button of the widget's window has the focus.
bool FocusOnAnotherButton(const QWidget* widget)
{
    const auto* focused = qobject_cast<const QPushButton*>(QApplication::focusWidget());
    return widget && focused && focused != widget && focused->window() == widget->window();
}

class DefaultButtonLookStyle : public QProxyStyle
{
public:
    // Over the style the program had.
    explicit DefaultButtonLookStyle(const QString& base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QStyleOptionButton plain;
        QProxyStyle::drawPrimitive(element, Plain(option, widget, plain), painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QStyleOptionButton plain;
        QProxyStyle::drawControl(element, Plain(option, widget, plain), painter, widget);
    }

private:
    // The button's option without its default look while another button has the focus.
    static const QStyleOption* Plain(const QStyleOption* option, const QWidget* widget,
                                     QStyleOptionButton& plain)
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button || !(button->features & QStyleOptionButton::DefaultButton) ||
            !qobject_cast<const QPushButton*>(widget) || !FocusOnAnotherButton(widget))
            return option;
        plain = *button;
        plain.features &= ~QStyleOptionButton::DefaultButton;
        return &plain;
    }
};

// A focus move repaints the default buttons of the window the focus went to (the window it left
// is repainted once the focus is back in it; the widget that lost it may be going).
void RepaintDefaults(const QWidget* focused)
{
    if (!focused)
        return;
    for (QPushButton* button : focused->window()->findChildren<QPushButton*>())
        if (button->isDefault())
            button->update();
}

} // namespace

void InstallDefaultButtonLook()
{
    static QPointer<QStyle> style;
    // Only a program with windows has a style to draw them.
    if (style || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    style = new DefaultButtonLookStyle(QApplication::style()->name());
    QApplication::setStyle(style);
    QObject::connect(qApp, &QApplication::focusChanged, style,
                     [](QWidget*, QWidget* now) { RepaintDefaults(now); });
}

} // namespace forms
