/*
 * Places controls from design coordinates in twips and widens or heightens a caption's rectangle
 * when its text needs more room than the design gave. PlacedLabel applies that growth through
 * CaptionRoom; PlacedButton keeps its geometry as given.
 */
#include "DesignPlaces.h"

#include "Twips.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace admin
{

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

QPushButton* PlacedButton(const QString& name, const QString& caption, QWidget* parent,
                          QRect geometry)
{
    auto* cmd = new QPushButton(caption, parent);
    cmd->setObjectName(name);
    cmd->setGeometry(geometry);
    return cmd;
}

QRect CaptionRoom(const QWidget* caption, QRect geometry, Qt::Alignment alignment)
{
    const QSize wanted = caption->sizeHint();
    if (wanted.width() > geometry.width()) {
        const int extra = wanted.width() - geometry.width();
        // setLeft keeps the right edge still, so right-aligned text grows leftwards: left 100,
        // width 50 and a wanted 70 give left 80, width 70.
        if (alignment & Qt::AlignRight)
            geometry.setLeft(std::max(0, geometry.left() - extra));
        else if (alignment & Qt::AlignHCenter)
            geometry.adjust(-std::min(geometry.left(), extra / 2), 0, extra - extra / 2, 0);
        else
            geometry.setWidth(wanted.width());
    }
    if (wanted.height() > geometry.height()) {
        // Taken before setHeight, which would shift the centre.
        const int middle = geometry.center().y();
        geometry.setHeight(wanted.height());
        geometry.moveTop(std::max(0, middle - wanted.height() / 2));
    }
    return geometry;
}

QLabel* PlacedLabel(const QString& caption, QWidget* parent, QRect geometry, bool rightAligned)
{
    auto* label = new QLabel(caption, parent);
    const Qt::Alignment alignment =
        (rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    label->setAlignment(alignment);
    // Measured after the text is set, with the label's font at this moment.
    label->setGeometry(CaptionRoom(label, geometry, alignment));
    return label;
}

void UseDesignType(QWidget* widget)
{
    QFont font = widget->font();
    font.setPointSizeF(8.25);
    widget->setFont(font);
}

} // namespace admin
