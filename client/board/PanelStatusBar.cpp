#include "PanelStatusBar.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {}

QLabel* PanelStatusBar::AddPanel(const QString& key, int stretch)
{
    auto* label = new QLabel(this);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    addPermanentWidget(label, stretch);
    m_panels.insert(key, label);
    return label;
}

void PanelStatusBar::SetPanelText(const QString& key, const QString& text)
{
    if (QLabel* label = m_panels.value(key))
        label->setText(text);
}

QString PanelStatusBar::PanelText(const QString& key) const
{
    const QLabel* label = m_panels.value(key);
    return label ? label->text() : QString();
}
