#include "QVTooltip.h"

#include "QVColorValue.h"

QVTooltip::~QVTooltip()
{
    Destroy();
}

void QVTooltip::SetIcon(qint32 value)
{
    m_icon = value;
    if (m_window && m_icon != 0 && !m_title.isEmpty())
        m_window->SetTitle(m_icon, m_title);
}

void QVTooltip::SetTitle(const QString& value)
{
    m_title = value;
    if (m_window && m_icon != 0 && !m_title.isEmpty())
        m_window->SetTitle(m_icon, m_title);
}

void QVTooltip::SetForeColor(qint32 value)
{
    m_foreColor = value;
    if (m_window)
        m_window->SetTextColor(ColorFromValue(value));
}

void QVTooltip::SetBackColor(qint32 value)
{
    m_backColor = value;
    if (m_window)
        m_window->SetBackColor(ColorFromValue(value));
}

void QVTooltip::SetTipText(const QString& value)
{
    m_tipText = value;
    if (m_window)
        m_window->SetText(m_tipText);
}

bool QVTooltip::Create(QWidget* parent)
{
    Destroy();
    if (!parent)
        return false;
    m_window = new QVTipWindow(parent, m_style == 1, m_centered);
    m_window->SetText(m_tipText);
    if (!m_title.isEmpty() || m_icon != 0)
        m_window->SetTitle(m_icon, m_title);
    if (m_foreColor != 0)
        m_window->SetTextColor(ColorFromValue(m_foreColor));
    if (m_backColor != 0)
        m_window->SetBackColor(ColorFromValue(m_backColor));
    m_window->SetTimes(m_visibleTime, m_delayTime);
    return false;
}

void QVTooltip::Destroy()
{
    delete m_window;
}
