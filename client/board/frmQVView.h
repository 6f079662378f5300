#pragma once

#include "LoadedForm.h"
#include "QVBoardRequests.h"

#include <QMainWindow>
#include <QSet>

class PanelStatusBar;
class QVContact;
class QVMessageBlock;
class QTabBar;
class QTimer;

// The status board.
class frmQVView : public QMainWindow, public LoadedForm<frmQVView>, public QVBoardRequests
{
    Q_OBJECT

public:
    frmQVView();
    ~frmQVView() override;

    void ReloadGrid(bool blnGuestFirstLoad) override;
    void OpenCalendarRequest(const QVContact& SelectedContact, qint32 CalendarType) override;
    // Lays the window out again (the marquee line takes its settings from here).
    void ResizeControls();
    // Redraws the status bar's panels.
    void UpdateStatusBar();
    // Redraws the notes button from the own contact's unread count.
    void UpdateNoteCount();
    // Routes an incoming chat message to its chat window.
    void DisplayOutput(QVMessageBlock& objChatMessage, qint32 lngUserNameColor,
                       qint32 lngMessageColor);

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
    // 1 Standard, 2 Mini, 3 Customers, 4 Guest Log, 5 Resources.
    qint32 ActiveView = 1;
    // The view tab strip (absent until the board builds it); each tab's data holds its key,
    // "ViewChoiceCustomers" marking the customers view.
    QTabBar* TabCategories = nullptr;

private:
    QSet<qint32> m_chatContacts;
};
