#include "QVIndexTab.h"

#include "EnterKey.h"
#include "TabPageFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

QVIndexTab::QVIndexTab(QWidget* parent) : QWidget(parent)
{
    m_bar = new QTabBar(this);
    m_bar->setObjectName(QStringLiteral("tabStrip"));
    m_bar->setDrawBase(true);
    m_bar->setUsesScrollButtons(false);
    // A window's tabs share one row; each caption keeps room beside it, also one that carries
    // no blanks of its own, so that no caption runs into the next.
    m_bar->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 6px; }"));
    m_pages = new QStackedWidget(this);
    m_pages->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_pages, 1);
    connect(m_bar, &QTabBar::currentChanged, this, &QVIndexTab::TabBarChanged);
    m_bar->installEventFilter(this);
    // Shortcuts, so that a control on a page that takes Tab itself (a date's sections) still
    // lets them through.
    m_next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    m_previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    for (QShortcut* shortcut : {m_next, m_previous})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_next, &QShortcut::activated, this, [this] { StepTab(true); });
    connect(m_previous, &QShortcut::activated, this, [this] { StepTab(false); });
}

void QVIndexTab::SetCaption(const QString& caption)
{
    const QStringList texts = caption.split(QLatin1Char('|'));
    m_reverting = true;
    while (m_bar->count() > texts.size()) {
        const int last = m_bar->count() - 1;
        m_bar->removeTab(last);
        delete m_pages->widget(last);
    }
    for (int i = 0; i < texts.size(); ++i) {
        if (i < m_bar->count()) {
            m_bar->setTabText(i, texts[i]);
            continue;
        }
        m_bar->addTab(texts[i]);
        auto* page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        m_pages->addWidget(page);
    }
    m_reverting = false;
    if (m_current >= m_bar->count() || m_current < 0) {
        m_current = m_bar->count() > 0 ? 0 : -1;
        m_bar->blockSignals(true);
        m_bar->setCurrentIndex(m_current);
        m_bar->blockSignals(false);
        m_pages->setCurrentIndex(m_current);
    }
}

QString QVIndexTab::Caption() const
{
    QStringList texts;
    for (int i = 0; i < m_bar->count(); ++i)
        texts << m_bar->tabText(i);
    return texts.join(QLatin1Char('|'));
}

int QVIndexTab::TabCount() const
{
    return m_bar->count();
}

QWidget* QVIndexTab::Page(int index) const
{
    return m_pages->widget(index);
}

int QVIndexTab::CurrTab() const
{
    return m_current;
}

void QVIndexTab::SetCurrTab(int index)
{
    if (index < 0 || index >= m_bar->count() || index == m_current || m_switching)
        return;
    // QTabBar refuses a disabled tab as current; lift the lock for the change.
    const bool enabled = m_bar->isTabEnabled(index);
    m_bar->setTabEnabled(index, true);
    m_bar->setCurrentIndex(index);
    SetTabEnabled(index, enabled);
}

bool QVIndexTab::TabEnabled(int index) const
{
    return m_bar->isTabEnabled(index);
}

void QVIndexTab::SetTabEnabled(int index, bool enabled)
{
    if (index < 0 || index >= m_bar->count() || m_bar->isTabEnabled(index) == enabled)
        return;
    // Disabling the current tab must not move the strip to another one.
    m_reverting = true;
    const bool signalsWereBlocked = m_bar->blockSignals(true);
    m_bar->setTabEnabled(index, enabled);
    m_bar->setCurrentIndex(m_current);
    m_bar->blockSignals(signalsWereBlocked);
    m_reverting = false;
}

void QVIndexTab::SetTabsFillStrip(bool fill)
{
    m_bar->setExpanding(fill);
    m_bar->setDocumentMode(false);
    m_bar->setSizePolicy(fill ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                         QSizePolicy::Fixed);
}

bool QVIndexTab::TabsFillStrip() const
{
    return m_bar->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding;
}

void QVIndexTab::TabBarChanged(int index)
{
    if (m_reverting || index == m_current)
        return;
    const int old = m_current;
    bool cancel = false;
    m_switching = true;
    const bool barWasEnabled = m_bar->isEnabled();
    m_bar->setEnabled(false);
    emit BeforeSwitch(old, index, cancel);
    m_bar->setEnabled(barWasEnabled);
    m_switching = false;
    if (cancel) {
        const bool signalsWereBlocked = m_bar->blockSignals(true);
        m_bar->setCurrentIndex(old);
        m_bar->blockSignals(signalsWereBlocked);
        return;
    }
    m_current = index;
    m_pages->setCurrentIndex(index);
    if (m_wizard)
        FocusIntoPage(index);
    emit Switch(old, index);
}

void QVIndexTab::SetWizard(bool wizard)
{
    m_wizard = wizard;
    m_next->setEnabled(!wizard);
    m_previous->setEnabled(!wizard);
}

// Brings the next or the previous enabled tab forward, round from the last to the first.
void QVIndexTab::StepTab(bool forward)
{
    const int count = m_bar->count();
    if (m_switching || count < 2 || m_current < 0)
        return;
    for (int step = 1; step < count; ++step) {
        const int index = (m_current + (forward ? step : count - step)) % count;
        if (!m_bar->isTabEnabled(index))
            continue;
        m_bar->setCurrentIndex(index);
        if (m_current == index)
            FocusIntoPage(index);
        return;
    }
}

// The focus given to the index tab itself goes on into its current page.
void QVIndexTab::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    FocusIntoPage(m_current);
}

// A window that opens with its first focus on the strip (nothing of the window was given it)
// hands it on into the current page, as the focus given to the index tab does; the strip the
// user Tabs to, or comes back to from another window, keeps it.
bool QVIndexTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar && event->type() == QEvent::FocusIn) {
        const bool opening = !m_stripFocused && static_cast<QFocusEvent*>(event)->reason() ==
                                                    Qt::ActiveWindowFocusReason;
        m_stripFocused = true;
        if (opening)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_bar->hasFocus())
                        FocusIntoPage(m_current);
                },
                Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void QVIndexTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_stripFocused = false;
}

// The page's first input control in the window's tab order takes the focus, unless the focus
// is on one of the page's input controls already. A page without one leaves the focus where it
// is, so Enter stays with the button it was on; where the focus fell onto one of the page's
// buttons because the page it was on went (a page of buttons only), it goes to the window's
// default button.
void QVIndexTab::FocusIntoPage(int index)
{
    QWidget* page = m_pages->widget(index);
    QWidget* focus = QApplication::focusWidget();
    const bool onPage = focus && page && page->isAncestorOf(focus);
    if (!page || (onPage && controls::TakesInput(focus)) || controls::FocusFirstControlOf(page))
        return;
    if (onPage)
        if (QPushButton* button = forms::DefaultButton(window()))
            button->setFocus(Qt::TabFocusReason);
}
