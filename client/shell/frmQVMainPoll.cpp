// The main window's 30-second status poll: the note count, marquee settings and pending watch
// notices, then the user's own status and what shows it.

#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "frmQVCountdown.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"

#include <limits>
#include <optional>

namespace
{

RecordsetPtr Load(const QString& strStatement)
{
    QString g_strSQL = strStatement;
    qint32 lngEstimatedQueryTime = 0;
    return QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
}

const rowset::Field* Column(const RecordsetPtr& rs, const char* name)
{
    return rs ? rs->Fields(QString::fromLatin1(name)) : nullptr;
}

// Whole seconds from one date text to another; none when either is no date.
std::optional<qint64> SecondsBetween(const QString& strFrom, const QDateTime& dtmTo)
{
    bool ok = false;
    const QDateTime from = text::ParseRegionalDateTime(strFrom, &ok);
    if (!ok || !dtmTo.isValid())
        return std::nullopt;
    return from.secsTo(dtmTo);
}

// Opens, closes or keeps the countdown window after the poll refreshed the own status. An open
// window is replaced only when the status, the return time and the update time all moved; a
// test that cannot be made counts as moved.
void FollowCountdown(const QString& strDateReturning, const QDateTime& dtmUpdated)
{
    const QVStatus& status = QVMain::ActiveStatus();
    bool blnShowCountdown = false;
    if (frmQVCountdown* countdown = frmQVCountdown::IfLoaded()) {
        const QString tag = FormTag(countdown);
        const auto field = [&tag](int number) {
            return QVMain::Functions().ParseString(tag, QStringLiteral("|"), number).toString();
        };
        bool moved = field(1) != QString::number(status.StatusSys);
        if (moved) {
            const bool parsed = text::ParseRegionalDateTime(strDateReturning).isValid();
            const auto returning =
                SecondsBetween(field(2), text::ParseRegionalDateTime(strDateReturning));
            moved = !parsed || !returning || *returning != 0;
        }
        if (moved) {
            const auto updated = SecondsBetween(field(3), dtmUpdated);
            moved = !updated || *updated != 0;
        }
        if (moved) {
            frmQVCountdown::Unload();
            blnShowCountdown = status.Counter == 1;
        }
    } else {
        blnShowCountdown = status.Counter == 1;
    }
    if (!blnShowCountdown)
        return;
    frmQVCountdown::Form().LoadForm(QString::number(status.StatusSys), strDateReturning,
                                    text::RegionalDateTimeText(dtmUpdated));
    if (frmQVView* view = frmQVView::IfLoaded(); view && !view->isMinimized())
        view->activateWindow();
}

} // namespace

void frmQVMain::tmrUpdateStatus_Timer()
{
    QVSettings& settings = QVMain::Settings();
    if (!QVMain::ActiveUser().ValidUser() || !settings.NetworkConnected(false))
        return;
    RunWithErrorFrame(QStringLiteral("frmQVMain:tmrUpdateStatus"), [&] {
        const QVContact& contact = QVMain::ActiveContact();
        if (contact.UserSys != 0 && contact.ContactSys != 0) {
            UpdateNoteCountFromDatabase();
            if (settings.NetworkConnected(false)) {
                QVDataAccess& gateway = QVMain::DataAccess();
                const RecordsetPtr rsStatus =
                    Load(QStringLiteral("EXEC qv_GetContactStatus ") +
                         QString::number(contact.ContactSys) + u',' +
                         gateway.DBInNum(QString::number(settings.ClientTimeZoneOffset), false));
                QVMain::ActiveStatus().FillObjectWithRecordSet(rsStatus);
                QVMain::ActiveStatusRow().FillObjectWithRecordSet(rsStatus);
                if (frmQVView* view = frmQVView::IfLoaded()) {
                    view->UpdateStatusBar();
                    modQVMain::ShowChatOfflineReason();
                }
                if (rsStatus)
                    FollowCountdown(gateway.DBOStr(Column(rsStatus, "DateReturning")),
                                    QVMain::Functions().DateOffset(
                                        gateway.DBOStr(Column(rsStatus, "DateUpdated"))));
            }
        }
        modQVMain::BuildMenuItems(false);
    });
}

void frmQVMain::UpdateNoteCountFromDatabase()
{
    QVSettings& settings = QVMain::Settings();
    QVContact& contact = QVMain::ActiveContact();
    QVDataAccess& gateway = QVMain::DataAccess();
    // Each step on its own: a failing one leaves what it would have changed.
    const auto step = [](auto&& body) {
        try {
            body();
        } catch (const std::exception&) {
        }
    };
    step([&] {
        if (!QVMain::ActiveUser().ValidUser() || !settings.NetworkConnected(false) ||
            contact.ContactSys < 1)
            return;
        const RecordsetPtr rsNotes =
            Load(QStringLiteral("EXEC qv_GetContactNotesUnread  ") +
                 QString::number(contact.ContactSys) + QStringLiteral(", ") +
                 QString::number(QVMain::ActiveUser().UserSys()) + QStringLiteral(", 1, ") +
                 QString::number(QVMain::ActiveOrganization().OrganizationSys));
        if (!rsNotes)
            return;
        if (rsNotes->Eof()) {
            contact.NotesUnread = 0;
            return;
        }
        contact.NotesUnread = gateway.DBOLong(Column(rsNotes, "NoteCount"));
        const QString strDate = gateway.DBOStr(Column(rsNotes, "SettingsDateUpdated"));
        if (!strDate.isEmpty() && strDate != QLatin1String("1900-01-01 00:00:00") &&
            strDate != settings.SettingsDateUpdated)
            LoadMarqueeSettings(strDate);
        const rowset::Field* pending = Column(rsNotes, "PendingNotifications");
        if (!pending || settings.NotificationsDisabled != 0 || gateway.DBOLong(pending) < 1)
            return;
        const RecordsetPtr rsPending = Load(QStringLiteral("EXEC qv_GetPendingNotifications ") +
                                            QString::number(contact.ContactSys));
        if (rsPending && !rsPending->Eof())
            ShowNotificationsPopup(rsPending, QString(), QString(), QString(), 0);
    });
    step([] {
        if (frmQVView* view = frmQVView::IfLoaded())
            view->UpdateNoteCount();
    });
}

void frmQVMain::LoadMarqueeSettings(const QString& strSettingsDateUpdated)
{
    QVDataAccess& gateway = QVMain::DataAccess();
    const RecordsetPtr rsMarquee =
        Load(QStringLiteral("EXEC qv_GetMarqueeSettings ") +
             QString::number(QVMain::ActiveOrganization().OrganizationSys));
    if (!rsMarquee || rsMarquee->Eof())
        return;
    // Sizes and rates out of range are clamped, so the copy never stops halfway.
    const auto small = [&](const char* name) {
        return qint16(qBound(qint32(-1), gateway.DBOLong(Column(rsMarquee, name)),
                             qint32(std::numeric_limits<qint16>::max())));
    };
    QVSettings& settings = QVMain::Settings();
    settings.SettingsDateUpdated = strSettingsDateUpdated;
    settings.MarqueeText = gateway.DBOStr(Column(rsMarquee, "MarqueeText"));
    settings.MarqueeFontSize = small("MarqueeFontSize");
    settings.MarqueeFontColorCode = gateway.DBOStr(Column(rsMarquee, "MarqueeFontColorCode"));
    const rowset::Field* scrolling = Column(rsMarquee, "MarqueeScrolling");
    settings.MarqueeScrolling = scrolling && !scrolling->IsNull() && gateway.DBOBoolean(scrolling);
    settings.MarqueeScrollRate = small("MarqueeScrollRate");
    // Servers that answer it hand on the full-screen switch too; others leave it as it was.
    if (Column(rsMarquee, "MarqueeFullScreenOnly"))
        settings.MarqueeFullScreenOnly = small("MarqueeFullScreenOnly");
    settings.MarqueeSettingsVerification();
    if (frmQVView* view = frmQVView::IfLoaded(); view && !view->isMinimized())
        view->ResizeControls();
}
