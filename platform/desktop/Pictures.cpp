#include "Pictures.h"

#include <QToolButton>

namespace desktop
{

QIcon Picture(const QString& standardName)
{
    return QIcon::fromTheme(
        standardName, QIcon(QStringLiteral(":/pictures/") + standardName + QStringLiteral(".png")));
}

QToolButton* PictureButton(const QString& caption, const QString& standardName, QWidget* parent,
                           const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(Picture(standardName));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setGeometry(geometry);
    button->ensurePolished();
    if (button->sizeHint().width() > geometry.width()) {
        const qsizetype middle = caption.size() / 2;
        const qsizetype before = caption.lastIndexOf(u' ', middle);
        const qsizetype after = caption.indexOf(u' ', middle);
        const qsizetype blank =
            before < 0 ? after : (after < 0 || middle - before <= after - middle ? before : after);
        if (blank >= 0) {
            button->setText(caption.left(blank) + u'\n' + caption.mid(blank + 1));
            if (button->sizeHint().height() > geometry.height())
                button->setIconSize(QSize(16, 16));
        }
    }
    return button;
}

} // namespace desktop
