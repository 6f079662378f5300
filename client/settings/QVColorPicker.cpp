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

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <functional>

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

// A swatch is a Tab stop: it shows the focus inside its border, and Space or Enter picks its
// colour as a click does.
class Swatch : public QLabel
{
public:
    Swatch(QVColorPicker* picker, std::function<void()> pick)
        : QLabel(picker), m_pick(std::move(pick))
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                      event->key() == Qt::Key_Enter)) {
            event->accept();
            m_pick();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        // The highlighted outline a focused button shows, with a line that stands out from the
        // swatch's own colour inside it.
        QPainter painter(this);
        const QRect inside = rect().adjusted(1, 1, -2, -2);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(inside.adjusted(1, 1, 0, 0));
        const QColor colour = palette().color(QPalette::Window);
        painter.setPen(QPen(colour.lightness() > 128 ? Qt::black : Qt::white, 1, Qt::DotLine));
        painter.drawRect(inside.adjusted(3, 3, -2, -2));
    }

private:
    std::function<void()> m_pick;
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
        auto* swatch =
            new Swatch(this, [this, index] { emit SelectionColor(m_colors.value(index)); });
        swatch->setObjectName(QStringLiteral("lblColor"));
        swatch->setFrameShape(QFrame::Box);
        swatch->setLineWidth(1);
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setAutoFillBackground(true);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->installEventFilter(this);
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Tab goes from Cancel through the swatches in their order.
        QWidget::setTabOrder(
            lblColor.isEmpty() ? static_cast<QWidget*>(cmdCancel) : lblColor.last(), swatch);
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

// A click on a swatch, released over it, picks its colour.
bool QVColorPicker::eventFilter(QObject* watched, QEvent* event)
{
    auto* swatch = qobject_cast<QLabel*>(watched);
    const qsizetype index = swatch ? lblColor.indexOf(swatch) : -1;
    if (index >= 0 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            swatch->rect().contains(mouse->position().toPoint()))
            emit SelectionColor(m_colors.value(index));
    }
    return QWidget::eventFilter(watched, event);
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
