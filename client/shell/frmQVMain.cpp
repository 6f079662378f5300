#include "frmQVMain.h"

#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "SharedStatement.h"
#include "SocketControl.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QTextStream>
#include <QTime>
#include <QTimer>

namespace
{

QTimer* makeTimer(QObject* parent, const char* name, int interval, bool running)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    if (running)
        timer->start();
    return timer;
}

// The long time format of the regional settings, without a time-zone part.
QString longTimeText(const QTime& time)
{
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

} // namespace

frmQVMain::frmQVMain()
{
    setObjectName(QStringLiteral("frmQVMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvane"));

    mnuPopupSys = new QMenu(this);
    mnuPopupSys->setObjectName(QStringLiteral("mnuPopupSys"));
    mnuPopStatus = mnuPopupSys->addMenu(QStringLiteral("Change Status"));
    mnuPopStatus->setObjectName(QStringLiteral("mnuPopStatus"));

    m_tray = new SystemTray(this);
    m_tray->SetMenu(mnuPopupSys);

    TempDate = new QDateTimeEdit(this);
    TempDate->setObjectName(QStringLiteral("TempDate"));
    TempDate->hide();

    tmrReconnectNetwork = makeTimer(this, "tmrReconnectNetwork", 10000, false);
    tmrAutoCalendarSync = makeTimer(this, "tmrAutoCalendarSync", 60000, true);
    tmrCheckNetwork = makeTimer(this, "tmrCheckNetwork", 1000, true);
    tmrMouseActivity = makeTimer(this, "tmrMouseActivity", 1000, false);
    tmrUpdateStatus = makeTimer(this, "tmrUpdateStatus", 30000, true);
    tmrChatReconnect = makeTimer(this, "tmrChatReconnect", 30000, true);
    connect(tmrReconnectNetwork, &QTimer::timeout, this, &frmQVMain::tmrReconnectNetwork_Timer);

    MerrowSocket = new tcp::SocketControl(this);
    MerrowSocket->setObjectName(QStringLiteral("MerrowSocket"));
}

void frmQVMain::ChangeSystemTray(SystemTray::Image image, const QString& strTip)
{
    m_tray->Show(image, strTip);
}

void frmQVMain::ChangeToolTip(const QString& strTip)
{
    m_tray->SetTip(strTip);
}

void frmQVMain::LogDebugInfo(const QString& strData, bool blnNoTimeStamp)
{
    QFile file(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DebugInfo.txt")));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    if (blnNoTimeStamp)
        out << strData << '\n';
    else
        out << longTimeText(QTime::currentTime()) << " - " << strData << '\n';
}

void frmQVMain::tmrReconnectNetwork_Timer()
{
    RunWithErrorFrame(QStringLiteral("frmQVMain:tmrReconnectNetwork"), [this] {
        g_strSQL = QStringLiteral("EXEC qv_CheckNetwork");
        qint32 lngEstimatedQueryTime = 0;
        QVDataAccess& gateway = QVMain::DataAccess();
        const RecordsetPtr rsResult = gateway.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        // No answer: the probe failed; the timer stays on and tries again.
        if (!rsResult)
            return;
        if (rsResult->Eof())
            return;
        const rowset::Field* result = rsResult->Fields(QStringLiteral("Result"));
        if (!result)
            throw QVError(3265, QStringLiteral("Item cannot be found in the collection "
                                               "corresponding to the requested name or ordinal."));
        if (gateway.DBOLong(result) == 1)
            tmrReconnectNetwork->stop();
    });
}

void frmQVMain::closeEvent(QCloseEvent* event)
{
    QVMain::DataAccess().ExitingProgram = true;
    modQVMain::ChatDisconnect();

    m_tray->Remove();
    QVFunctionsOpenForms::UnloadAllForms(this);
    event->accept();
    // During a reconnect the gateway's wait ends the program once it finds this window gone.
    if (!tmrReconnectNetwork->isActive())
        QCoreApplication::quit();
}
