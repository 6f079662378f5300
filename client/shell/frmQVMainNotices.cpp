// The main window's pop-up notices and the automatic calendar synchronisation's count.

#include "ErrorFrame.h"
#include "PopupNotify.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "RegionalDateTime.h"
#include "RegionalFormats.h"
#include "frmOutlookImport.h"
#include "frmQVCalendar.h"
#include "frmQVMain.h"
#include "frmQVView.h"

#include <QLocale>
#include <QTimer>

namespace
{

const QString AllowClick = QStringLiteral("ALLOW CLICK");
const QString AutoSyncToolTip =
    QStringLiteral("Please wait while Quorvane Automatically Synchronizes your Calendar");

} // namespace

void frmQVMain::ShowNotificationsPopup(const RecordsetPtr& rstNotifications,
                                       const QString& strMessage, const QString& strToolTipText,
                                       const QString& strTooltipTitle, qint32 lngDuration)
{
    controls::Notice notice;
    notice.displayTime = lngDuration != 0 ? lngDuration : 7500;
    if (!strMessage.isEmpty()) {
        notice.text = strMessage;
        notice.toolTipText = strToolTipText;
        notice.toolTipTitle = strTooltipTitle;
        NotificationsPopup->Post(notice);
        return;
    }
    if (!rstNotifications || rstNotifications->Eof())
        return;
    QVDataAccess& gateway = QVMain::DataAccess();
    const QVFunctions& functions = QVMain::Functions();
    const QLocale locale;
    const QString crlf = QStringLiteral("\r\n");
    const auto field = [&](const char* name) {
        return rstNotifications->Fields(QString::fromLatin1(name));
    };
    QString body;
    qint32 lngLastNotice = 0;
    for (; !rstNotifications->Eof(); rstNotifications->MoveNext()) {
        if (!field("ContactName") || !field("Status") || !field("TimeStamp"))
            continue;
        const QDateTime changed = functions.DateOffset(gateway.DBOStr(field("TimeStamp")));
        body += crlf + gateway.DBOStr(field("ContactName")) + QStringLiteral("'s status has ") +
                crlf + QStringLiteral("changed to \"") + gateway.DBOStr(field("Status")) +
                QStringLiteral("\" on ") + crlf +
                locale.toString(changed.date(), text::ShortDateFormat(locale)) +
                QStringLiteral(" at ") +
                locale.toString(changed.time(), text::LongTimeFormat(locale)) + crlf;
        lngLastNotice = qMax(lngLastNotice, gateway.DBOLong(field("NotificationSys")));
    }
    if (!body.isEmpty()) {
        notice.text = QStringLiteral("Quorvane Status\rChange Notification\r") + QString(22, u'_') +
                      u'\r' + body;
        notice.toolTipText = QStringLiteral("Click to open Quorvane");
        notice.toolTipTitle = QStringLiteral("Quorvane Status Change Notification");
        notice.tag = AllowClick;
        NotificationsPopup->Post(notice);
    }
    // The server hands these notices to no other session once they are confirmed shown.
    if (lngLastNotice > 0) {
        QString g_strSQL = QStringLiteral("EXEC qv_ConfirmPendingNotifications ") +
                           QString::number(QVMain::ActiveContact().ContactSys) +
                           QStringLiteral(", ") + QString::number(lngLastNotice);
        qint32 lngEstimatedQueryTime = 0;
        gateway.ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
    }
    frmQVView& board = frmQVView::Form();
    if (!board.isMinimized())
        board.ReloadGrid(false);
}

void frmQVMain::NotificationsPopup_Click()
{
    if (NotificationsPopup->Current().tag.compare(AllowClick, Qt::CaseInsensitive) != 0)
        return;
    frmQVView* board = frmQVView::IfLoaded();
    if (!board || !board->isMinimized())
        return;
    NotificationsPopup->Close();
    ShowApplicationView(board->ActiveView, false, false);
}

void frmQVMain::tmrAutoCalendarSync_Timer()
{
    QVSettings& settings = QVMain::Settings();
    if (!settings.NetworkConnected(true) || settings.AutoSyncInProgress ||
        settings.DisableCalendarSync || settings.FutureStatusDisabled || !settings.AutoSyncCalendar)
        return;
    // The window the user is synchronising in holds the automatic run off.
    if (const frmOutlookImport* sync = frmOutlookImport::IfLoaded(); sync && sync->isVisible())
        return;
    lngCalSyncTimeElapsed += tmrAutoCalendarSync->interval();
    if (qint64(lngCalSyncTimeElapsed) >= qint64(settings.AutoSyncCalendarFrequency) * 60 * 1000)
        AutoSyncCalendar();
}

void frmQVMain::AutoSyncCalendar()
{
    QVSettings& settings = QVMain::Settings();
    // A failing step ends the run (the count from 0, no run in progress, its notice away,
    // shown or waiting) and goes to the central handler, error 91 too.
    ErrorFrame frame(QStringLiteral("frmQVMain:AutoSyncCalendar"));
    frame.ReportObjectNotSet();
    frame.OnFailure([this, &settings] {
        lngCalSyncTimeElapsed = 0;
        settings.AutoSyncInProgress = false;
        NotificationsPopup->Withdraw(AutoSyncToolTip);
    });
    frame.Step([&] {
        if (settings.AutoSyncShowPopup)
            ShowNotificationsPopup(nullptr,
                                   QStringLiteral("Auto Calendar Sync\r") + QString(22, u'_') +
                                       QStringLiteral("\r\rCalendar Synchronization\rin progress."),
                                   AutoSyncToolTip,
                                   QStringLiteral("Auto Calendar Sync in Progress"), -1);
    });
    frame.Step([&] { settings.AutoSyncInProgress = true; });
    frame.Step([&] {
        // A retry runs as an automatic run again.
        settings.AutoSyncInProgress = true;
        bool blnAutoSync = true;
        if (RunCalendarSync)
            RunCalendarSync(blnAutoSync);
        else
            CalendarObject().LoadCalendarSync(blnAutoSync);
    });
    frame.Step([&] { lngCalSyncTimeElapsed = 0; });
    frame.Step([&] { settings.AutoSyncInProgress = false; });
    frame.Step([&] {
        if (settings.AutoSyncShowPopup) {
            tmrClosePopup->setInterval(3000);
            tmrClosePopup->start();
        }
    });
}

void frmQVMain::tmrClosePopup_Timer()
{
    // Started only by the automatic synchronisation: its notice goes, shown or still waiting.
    NotificationsPopup->Withdraw(AutoSyncToolTip);
}
