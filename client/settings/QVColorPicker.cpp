#include "QVColorPicker.h"

#include "QVColorValue.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "SharedStatement.h"
#include "Twips.h"
#include "UserControlFocus.h"
#include "modQVErrorManagement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace
{

constexpr int kColumns = 5;
constexpr int kOrigin = 135;
constexpr int kColumnStep = 960;
constexpr int kRowStep = 1080;
constexpr int kSwatchWidth = 825;
constexpr int kSwatchHeight = 510;
constexpr int kNameTop = 540;
constexpr int kNameHeight = 375;
constexpr int kCancelLeft = 2182;
constexpr int kCancelWidth = 1050;
constexpr int kCancelHeight = 330;
constexpr int kGap = 500;
constexpr int kWidth = 5415;

// A colour swatch: a single border around the colour, drawn in the highlight colour and three
// times as thick while the swatch has the focus.
class Swatch : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

} // namespace

QVColorPicker::QVColorPicker(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(TwipsToPixels(kCancelLeft), TwipsToPixels(kOrigin),
                           TwipsToPixels(kCancelWidth), TwipsToPixels(kCancelHeight));
    resize(TwipsToPixels(kWidth), TwipsToPixels(kOrigin + kGap));
    connect(cmdCancel, &QPushButton::clicked, this, &QVColorPicker::SelectionCancel);
    // The focus a host gives the palette goes to Cancel, so Enter there only closes it.
    controls::FocusIntoFirstControl(this);
}

void QVColorPicker::ShowColor(int index, qint32 color, const QString& name)
{
    if (index >= lblColor.size()) {
        auto* swatch = new Swatch(this);
        swatch->setObjectName(QStringLiteral("lblColor"));
        swatch->setFrameShape(QFrame::Box);
        swatch->setLineWidth(1);
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setAutoFillBackground(true);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->setFocusPolicy(Qt::StrongFocus);
        swatch->installEventFilter(this);
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lblColor << swatch;
        lblColorName << label;
        m_colors << 0;
    }
    const int left = kOrigin + (index % kColumns) * kColumnStep;
    const int top = kOrigin + (index / kColumns) * kRowStep;
    m_colors[index] = color;
    QLabel* swatch = lblColor[index];
    swatch->setToolTip(name);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ColorFromValue(color));
    palette.setColor(QPalette::WindowText, Qt::black);
    swatch->setPalette(palette);
    swatch->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(kSwatchWidth),
                        TwipsToPixels(kSwatchHeight));
    QLabel* label = lblColorName[index];
    label->setText(name);
    label->setGeometry(TwipsToPixels(left), TwipsToPixels(top + kNameTop),
                       TwipsToPixels(kSwatchWidth), TwipsToPixels(kNameHeight));
    swatch->show();
    label->show();
}

// A click on a swatch, released over it, picks its colour; so do its keys.
bool QVColorPicker::eventFilter(QObject* watched, QEvent* event)
{
    auto* swatch = qobject_cast<QLabel*>(watched);
    const qsizetype index = swatch ? lblColor.indexOf(swatch) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            swatch->rect().contains(mouse->position().toPoint()))
            emit SelectionColor(m_colors.value(index));
        break;
    }
    case QEvent::KeyPress:
        if (SwatchKey(index, *static_cast<QKeyEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool QVColorPicker::SwatchKey(qsizetype index, const QKeyEvent& key)
{
    if (key.modifiers() & ~Qt::KeypadModifier)
        return false;
    qsizetype next = -1;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit SelectionColor(m_colors.value(index));
        return true;
    case Qt::Key_Left:
        next = index % kColumns == 0 ? index : index - 1;
        break;
    case Qt::Key_Right:
        next = index % kColumns == kColumns - 1 ? index : index + 1;
        break;
    case Qt::Key_Up:
        next = index - kColumns;
        break;
    case Qt::Key_Down:
        next = index + kColumns;
        break;
    default:
        return false;
    }
    if (next >= 0 && next < lblColor.size() && !lblColor[next]->isHidden())
        lblColor[next]->setFocus(Qt::TabFocusReason);
    return true;
}

QList<QWidget*> QVColorPicker::KeyStops() const
{
    QList<QWidget*> stops;
    for (QLabel* swatch : lblColor)
        if (!swatch->isHidden())
            stops << swatch;
    stops << cmdCancel;
    return stops;
}

bool QVColorPicker::focusNextPrevChild(bool next)
{
    if (isHidden())
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget*> stops = KeyStops();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void QVColorPicker::showEvent(QShowEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    m_opener = focus && focus != this && !isAncestorOf(focus) ? focus : nullptr;
    QWidget::showEvent(event);
}

void QVColorPicker::hideEvent(QHideEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (m_opener && m_opener->isVisible() && m_opener->isEnabled() &&
        (focus == this || isAncestorOf(focus)))
        m_opener->setFocus(Qt::OtherFocusReason);
    QWidget::hideEvent(event);
}

void QVColorPicker::LoadColorPicker(qint32 lngOrganizationSys)
{
    int shown = 0;
    RunWithErrorFrame(QStringLiteral("QVColorPicker:errLoadColorPicker"), [&] {
        shown = 0;
        g_strSQL = QStringLiteral("EXEC sp_GetColorList ") + QString::number(lngOrganizationSys);
        qint32 estimate = 0;
        const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate);
        if (!rs)
            throw QVError(QVError::ObjectNotSet,
                          QStringLiteral("Object variable or With block variable not set"));
        const QVDataAccess& dataAccess = QVMain::DataAccess();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++shown) {
            // A NULL code reads as an empty text, which is white.
            const qint32 color = QVMain::Functions().GetBackColorValue(
                dataAccess.DBOStr(rs->Fields(QStringLiteral("ColorCode"))));
            ShowColor(shown, color, dataAccess.DBOStr(rs->Fields(QStringLiteral("ColorName"))));
        }
    });
    for (int index = shown; index < lblColor.size(); ++index) {
        lblColor[index]->hide();
        lblColorName[index]->hide();
    }
    const int cancelTop =
        shown == 0 ? kOrigin : kOrigin + ((shown - 1) / kColumns) * kRowStep + kNameTop + kGap;
    cmdCancel->move(TwipsToPixels(kCancelLeft), TwipsToPixels(cancelTop));
    resize(width(), TwipsToPixels(cancelTop + kGap));
}
