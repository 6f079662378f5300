#include "QVChatWindows.h"

QVChatWindows& QVChatWindows::Open()
{
    static QVChatWindows windows;
    return windows;
}

void QVChatWindows::Add(frmQVChat* window)
{
    m_windows.append(window);
}

void QVChatWindows::Remove(frmQVChat* window)
{
    const qsizetype at = m_windows.indexOf(window);
    if (at >= 0)
        m_windows.removeAt(at);
}
