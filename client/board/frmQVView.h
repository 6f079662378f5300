#pragma once

#include "LoadedForm.h"

#include <QMainWindow>
#include <QSet>

class PanelStatusBar;
class QTimer;

// The status board.
class frmQVView : public QMainWindow, public LoadedForm<frmQVView>
{
    Q_OBJECT

public:
    frmQVView();

    // Colours the legend from the status list.
    void LoadLegendColors();
    // Marks (or unmarks) a contact as signed into chat.
    void UpdateChatStatus(qint32 ContactSys, bool blnSignedIn);
    bool IsSignedIntoChat(qint32 ContactSys) const { return m_chatContacts.contains(ContactSys); }

    // Panels "status" (the own status) and "chatstatus" (the chat state).
    PanelStatusBar* StatusBarBottom = nullptr;
    // Counts lngRefreshTimerSeconds up once a second toward the next timed reload.
    QTimer* tmrRefresh = nullptr;
    qint32 lngRefreshTimerSeconds = 0;

private:
    QSet<qint32> m_chatContacts;
};
