#include "QVTipWindow.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

namespace
{

constexpr int kStem = 10;
constexpr int kRadius = 8;

QStyle::StandardPixmap iconPixmap(qint32 icon)
{
    switch (icon) {
    case 2:
        return QStyle::SP_MessageBoxWarning;
    case 3:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

QVTipWindow::QVTipWindow(QWidget* tool, bool balloon, bool centered)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_tool(tool), m_balloon(balloon),
      m_centered(centered), m_iconLabel(new QLabel(this)), m_titleLabel(new QLabel(this)),
      m_textLabel(new QLabel(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(m_iconLabel);
    titleRow->addWidget(m_titleLabel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6 + (m_balloon ? kStem : 0), 8, 6);
    layout->setSpacing(4);
    layout->addLayout(titleRow);
    layout->addWidget(m_textLabel);
    m_iconLabel->hide();
    m_titleLabel->hide();

    m_delay.setSingleShot(true);
    m_visible.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &QVTipWindow::showTip);
    connect(&m_visible, &QTimer::timeout, this, &QVTipWindow::hideTip);
    connect(tool, &QObject::destroyed, this, &QObject::deleteLater);

    tool->setMouseTracking(true);
    tool->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(tool)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
    applyLook();
}

void QVTipWindow::SetTitle(qint32 icon, const QString& title)
{
    m_icon = icon;
    m_title = title;
    m_titleLabel->setText(title);
    m_titleLabel->setVisible(!title.isEmpty());
    const bool showIcon = icon >= 1 && icon <= 3 && !title.isEmpty();
    if (showIcon) {
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
        m_iconLabel->setPixmap(style()->standardIcon(iconPixmap(icon)).pixmap(size, size));
    }
    m_iconLabel->setVisible(showIcon);
    adjustSize();
}

void QVTipWindow::SetText(const QString& text)
{
    m_text = text;
    m_textLabel->setText(text);
    adjustSize();
}

void QVTipWindow::SetTextColor(const QColor& color)
{
    m_textColor = color;
    applyLook();
}

void QVTipWindow::SetBackColor(const QColor& color)
{
    m_backColor = color;
    applyLook();
}

void QVTipWindow::SetTimes(int visibleMs, int delayMs)
{
    m_visible.setInterval(qMax(0, visibleMs));
    m_delay.setInterval(qMax(0, delayMs));
}

void QVTipWindow::applyLook()
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::WindowText,
                     m_textColor.isValid() ? m_textColor : palette.color(QPalette::ToolTipText));
    for (QLabel* label : {m_titleLabel, m_textLabel})
        label->setPalette(palette);
    update();
}

bool QVTipWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (isVisible())
            place();
        else
            m_delay.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Hide:
        hideTip();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void QVTipWindow::showTip()
{
    if (!m_tool || !m_tool->isVisible())
        return;
    adjustSize();
    place();
    show();
    raise();
    m_visible.start();
}

void QVTipWindow::hideTip()
{
    m_delay.stop();
    m_visible.stop();
    hide();
}

void QVTipWindow::place()
{
    QPoint at;
    if (m_centered && m_tool)
        at = m_tool->mapToGlobal(QPoint(m_tool->width() / 2, m_tool->height())) -
             QPoint(width() / 2, 0);
    else
        at = QCursor::pos() + QPoint(m_balloon ? -kStem * 2 : 0, 20);
    if (const QScreen* screen = m_tool ? m_tool->screen() : nullptr) {
        const QRect room = screen->availableGeometry();
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - height())));
    }
    move(at);
}

void QVTipWindow::paintEvent(QPaintEvent*)
{
    const QPalette tips = QToolTip::palette();
    const QColor back = m_backColor.isValid() ? m_backColor : tips.color(QPalette::ToolTipBase);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(tips.color(QPalette::ToolTipText));
    painter.setBrush(back);
    const QRectF body = QRectF(rect()).adjusted(0.5, (m_balloon ? kStem : 0) + 0.5, -0.5, -0.5);
    QPainterPath path;
    if (m_balloon) {
        path.addRoundedRect(body, kRadius, kRadius);
        const qreal x = m_centered ? body.center().x() : body.left() + kStem * 2;
        QPainterPath stem;
        stem.moveTo(x - kStem / 2.0, body.top() + 1);
        stem.lineTo(x, 0.5);
        stem.lineTo(x + kStem / 2.0, body.top() + 1);
        stem.closeSubpath();
        path = path.united(stem);
    } else {
        path.addRect(body);
    }
    painter.drawPath(path);
}
