// modQVMain::ApplyViewOptions: the lock-down options and full-screen mode on the board and the
// tray.

#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

namespace modQVMain
{

namespace
{

// Hides what a lock-down option set; a cleared option shows nothing again.
void HideWhen(bool blnHide, QAction* action)
{
    if (blnHide)
        action->setVisible(false);
}

void HideWhen(bool blnHide, QWidget* widget)
{
    if (blnHide)
        widget->hide();
}

void ApplyToBoard(frmQVView& view, const QVSettings& settings)
{
    const QList<QAction*>& button = view.ToolbarActions;
    HideWhen(settings.HideMyStatus, button[0]);
    if (settings.HideMyStatus)
        for (QWidget* area :
             {view.lblStatusTransIn, view.lblStatusTransOut, view.lblStatusTransUnavailable})
            area->setEnabled(false);
    HideWhen(settings.HideRefresh, button[1]);
    HideWhen(settings.HideSearch, button[2]);
    HideWhen(settings.HideMyNotes, button[3]);
    HideWhen(settings.HideCalendar || settings.FutureStatusDisabled, button[4]);
    // The time cards follow the status history's switch and the right, both of which can
    // change: the one button shown again.
    button[5]->setVisible(
        !(settings.HideMyTime || (settings.HideStatusHistory &&
                                  !QVMain::ActiveUser().CheckSecurity(rights::Administrator))));
    HideWhen(settings.HideSettings, button[6]);
    HideWhen(settings.HideHelp, button[7]);
    HideWhen(settings.HideLogoff, button[8]);
    HideWhen(settings.HideExit, button[10]);

    HideWhen(settings.HidePlusMinus, view.cmdExpand);
    HideWhen(settings.HidePlusMinus, view.cmdRetract);
    HideWhen(settings.HidePrint, view.cmdPrintGrid);
    HideWhen(settings.HideSupport || settings.HideHelpDesk, view.cmdSupport);
    HideWhen(settings.HideMore, view.cmdMoreOptions);
    if (settings.HideLegend) {
        view.frmLegend->setFixedWidth(0);
        view.frmLegend->hide();
    }
    view.ToolbarTop->setVisible(!settings.HideToolbar && !settings.FullScreenMode);
    // Full-screen mode, or back to the saved size, place and state; then the placeholder and
    // the top bar follow the buttons that show.
    view.ApplyFullScreenMode();
}

} // namespace

void LockStatusItems()
{
    if (!QVMain::Settings().HideMyStatus)
        return;
    frmQVMain& main = frmQVMain::Form();
    main.mnuMyStatus->setEnabled(false);
    main.mnuPopStatus->setEnabled(false);
}

void ApplyViewOptions()
{
    RunWithErrorFrame(QStringLiteral("modQVMain:ApplyViewOptions"), [] {
        const QVSettings& settings = QVMain::Settings();
        frmQVMain& main = frmQVMain::Form();
        LockStatusItems();
        main.mnuSettings->setVisible(!settings.HideSettings);
        main.mnuExit->setVisible(!settings.HideExit);
        main.mnuSignOut->setVisible(!settings.HideLogoff);
        main.mnuMyCalendar->setVisible(!settings.HideCalendar);
        main.mnuHelp->setVisible(!settings.HideHelp);
        main.mnuAbout->setVisible(!settings.HideHelp);
        if (frmQVView* view = frmQVView::IfLoaded())
            ApplyToBoard(*view, settings);
    });
}

} // namespace modQVMain
