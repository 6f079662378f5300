#include "ViewPrint.h"

#include "PrintJob.h"
#include "PrinterChoice.h"

#include <QPagedPaintDevice>
#include <QPainter>

bool PrintView(QPagedPaintDevice& device, const QString& title, const QString& subTitle,
               const QSize& viewSize, bool fit, const std::function<void(QPainter&)>& draw)
{
    const desktop::PrintJob job(device, title);
    QPainter painter;
    if (!desktop::BeginPrint(painter, device))
        return false;
    const QRect page = painter.viewport();
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    painter.setFont(titleFont);
    const QRect titleBox = painter.boundingRect(page, Qt::AlignHCenter | Qt::TextWordWrap, title);
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::TextWordWrap, title);
    painter.setFont(QFont());
    const QRect subBox = painter.boundingRect(page.adjusted(0, titleBox.height(), 0, 0),
                                              Qt::AlignHCenter | Qt::TextWordWrap, subTitle);
    painter.drawText(subBox, Qt::AlignHCenter | Qt::TextWordWrap, subTitle);
    const QRect rest = page.adjusted(0, subBox.bottom() - page.top() + subBox.height() / 2, 0, 0);
    qreal scale = 1;
    if (viewSize.width() > 0 && viewSize.height() > 0) {
        const qreal fitted =
            qMin(qreal(rest.width()) / viewSize.width(), qreal(rest.height()) / viewSize.height());
        scale = fit || fitted < 1 ? fitted : 1;
    }
    // The view is drawn at screen resolution, twice over for a sharper page, then scaled.
    QImage image(viewSize * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        QPainter view(&image);
        draw(view);
    }
    const QSizeF target = QSizeF(viewSize) * scale;
    painter.drawImage(QRectF(rest.left() + (rest.width() - target.width()) / 2, rest.top(),
                             target.width(), target.height()),
                      image);
    return painter.end();
}
