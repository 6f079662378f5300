#pragma once

#include <QtGlobal>

class QVContact;

// What windows below the board ask of it. The board installs itself when it is created and
// takes itself out when it closes; while no board is installed the shell's answer without the
// board takes the requests (it opens the calendar alone), and without that every request is
// dropped.
class QVBoardRequests
{
public:
    virtual ~QVBoardRequests() = default;

    // Reloads the grid for the chosen view and group.
    virtual void ReloadGrid(bool blnGuestFirstLoad) { Q_UNUSED(blnGuestFirstLoad); }
    // Opens the calendar of SelectedContact (CalendarType 0 status, 1 resources).
    virtual void OpenCalendarRequest(const QVContact& SelectedContact, qint32 CalendarType)
    {
        Q_UNUSED(SelectedContact);
        Q_UNUSED(CalendarType);
    }

    // The one installed; nullptr puts back the answer without the board.
    static void Install(QVBoardRequests* requests);
    // The answer while no board is installed; nullptr puts back the silent default.
    static void InstallWithoutBoard(QVBoardRequests* requests);
    static QVBoardRequests& Current();
};
