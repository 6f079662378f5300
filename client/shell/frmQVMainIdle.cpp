// The main window's idle detection.

#include "QVContact.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"

#include <QTimer>

namespace
{

const QString IdleComment = QStringLiteral("User is idle");

// The own status comment as the idle test compares it, with the location prefix and key an
// automatic change carries.
struct ComparableComment {
    QString text;
    QString locationPrefix;
    qint32 locationSys = 0;
};

ComparableComment MakeComparable(const QString& strComment)
{
    const QVSettings& settings = QVMain::Settings();
    const QVFunctions& functions = QVMain::Functions();
    const QVUser& user = QVMain::ActiveUser();
    ComparableComment comparable;
    QString kept = strComment;
    const qsizetype marker = kept.indexOf(QLatin1String("<font color=blue>"));
    if (marker > 0)
        kept = kept.left(marker);
    if (settings.ShowLocationInStatusComment) {
        comparable.locationSys = QVMain::ActiveStatusRow().LocationSys;
        comparable.locationPrefix = functions.StripLocationFromComment(kept);
        if (comparable.locationPrefix.isEmpty() && !user.OrganizationLocation.isEmpty() &&
            user.OrganizationLocationSys() > 0) {
            comparable.locationPrefix = u'[' + user.OrganizationLocation + u']';
            comparable.locationSys = user.OrganizationLocationSys();
        }
        kept = functions.RemoveLocation(kept);
    }
    if (settings.ShowCustomerLocationInStatusComment)
        kept = functions.RemoveAccountName(kept);
    comparable.text = kept.trimmed();
    return comparable;
}

void SetOwnStatus(qint32 lngStatusSys, const QString& strComment, qint32 lngLocationSys,
                  bool blnSkipReturnAndCounterVerify)
{
    QString strDateTimeReturning = QStringLiteral("NULL");
    bool blnUseCounter = false;
    QVMain::ActiveContact().UpdateContactStatus(QVMain::ActiveUser().ContactSys(), lngStatusSys,
                                                strDateTimeReturning, strComment, lngLocationSys, 0,
                                                blnSkipReturnAndCounterVerify, blnUseCounter);
}

} // namespace

void frmQVMain::tmrMouseActivity_Timer()
{
    RunWithErrorFrame(QStringLiteral("frmQVMain:errtmrMouseActivityError"), [this] {
        QVSettings& settings = QVMain::Settings();
        const sys::DesktopActivity reading = ReadDesktopActivity();
        const ComparableComment comparable = MakeComparable(QVMain::ActiveStatusRow().Comment);
        const bool withLocation = settings.ShowLocationInStatusComment;
        const qint64 interval = tmrMouseActivity->interval();

        // Where the desktop does not tell its idle time, the cursor alone would mark a typing
        // user idle: idle detection is off (the options window says so).
        if (!reading.idleMilliseconds) {
            m_lastCursor = reading.cursor;
            if (frmQVView* board = frmQVView::IfLoaded())
                board->IdleCursorPosition = reading.cursor;
            m_idleTime = 0;
            m_lastIdleMilliseconds.reset();
            return;
        }
        // Input anywhere on the desktop since the last tick: its idle time has started again.
        const bool activity =
            reading.cursor != m_lastCursor || *reading.idleMilliseconds < interval ||
            (m_lastIdleMilliseconds && *reading.idleMilliseconds < *m_lastIdleMilliseconds);
        m_lastIdleMilliseconds = reading.idleMilliseconds;
        if (!activity) {
            m_idleTime += interval;
        } else {
            if (QVMain::ActiveUser().ValidUser() && settings.NetworkConnected(false) &&
                settings.AutoDetectActivity &&
                QVMain::ActiveStatus().StatusSys == settings.UnavailableStatusSys &&
                comparable.text == IdleComment)
                SetOwnStatus(settings.InStatusSys,
                             withLocation ? comparable.locationPrefix : QString(),
                             withLocation ? comparable.locationSys : 0, false);
            m_idleTime = 0;
        }
        m_lastCursor = reading.cursor;
        if (frmQVView* board = frmQVView::IfLoaded())
            board->IdleCursorPosition = reading.cursor;

        const double idleMinutes = double(m_idleTime) / 1000.0 / 60.0;
        if (idleMinutes >= settings.IdleTime && settings.AutoDetectActivity &&
            QVMain::ActiveUser().ValidUser() && settings.NetworkConnected(false)) {
            if (QVMain::ActiveStatus().StatusSys == settings.InStatusSys)
                SetOwnStatus(settings.UnavailableStatusSys,
                             withLocation && !comparable.locationPrefix.isEmpty()
                                 ? comparable.locationPrefix + u' ' + IdleComment
                                 : IdleComment,
                             withLocation ? comparable.locationSys : 0, true);
            m_idleTime = 0;
        }
    });
}
