/*
 * Keeps a status bar of text panels that callers reach by key, plus an optional date and time pair
 * that a one-second timer refreshes in the default locale's short format.
 */
#include "PanelStatusBar.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTimer>

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {}

QLabel* PanelStatusBar::AddPanel(const QString& key, int stretch)
{
    auto* label = new QLabel(this);
    label->setObjectName(key);
    // Markup characters in a panel's text are shown as typed.
    label->setTextFormat(Qt::PlainText);
    addPermanentWidget(label, stretch);
    m_panels.insert(key, label);
    return label;
}

void PanelStatusBar::SetPanelText(const QString& key, const QString& text)
{
    // A key without a panel yields null, and the text is dropped silently.
    if (QLabel* label = m_panels.value(key))
        label->setText(text);
}

QString PanelStatusBar::PanelText(const QString& key) const
{
    const QLabel* label = m_panels.value(key);
    return label ? label->text() : QString();
}

void PanelStatusBar::AddClockPanels()
{
    m_date = new QLabel(this);
    m_time = new QLabel(this);
    addPermanentWidget(m_date);
    addPermanentWidget(m_time);
    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &PanelStatusBar::ShowClock);
    clock->start();
    // Fills both labels at once; the first timeout comes a second later.
    ShowClock();
}

void PanelStatusBar::ShowClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    m_date->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_time->setText(locale.toString(now.time(), QLocale::ShortFormat));
}
