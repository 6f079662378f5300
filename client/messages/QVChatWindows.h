#pragma once

#include <QList>

class frmQVChat;

// The open chat windows, in the order they were added: the board's collection of chats.
// Whoever opens a chat window adds it; a window takes out its own entry when it closes, and
// no other, whatever tag the others carry.
class QVChatWindows
{
public:
    static QVChatWindows& Open();

    void Add(frmQVChat* window);
    // Takes out the entry of that window, if it has one.
    void Remove(frmQVChat* window);

    int Count() const { return static_cast<int>(m_windows.size()); }
    // From 1.
    frmQVChat* Item(int index) const { return m_windows.at(index - 1); }
    QList<frmQVChat*>::const_iterator begin() const { return m_windows.cbegin(); }
    QList<frmQVChat*>::const_iterator end() const { return m_windows.cend(); }

private:
    QList<frmQVChat*> m_windows;
};
