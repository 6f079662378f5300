// Start-up: modQVMain::Main.

#include "ClientEvents.h"
#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVFunctionsOpenForms.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SingleInstance.h"
#include "StartUpUpdateOffer.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"
#include "frmQVSettings.h"
#include "frmQVSplash.h"
#include "modQVMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace modQVMain
{

namespace
{

// Waits while events run; false when the program began to exit meanwhile.
bool waitUnlessExiting(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return !QVMain::DataAccess().ExitingProgram;
}

// Asks the server for the versions until it answers, the user stops asking or the program
// exits. False when the program is exiting.
bool checkVersion()
{
    QVMain& main = QVMain::instance();
    int emptyAnswers = 0;
    for (;;) {
        main.LatestVersionReleased = QVMain::DataAccess().CheckLatestVersion();
        if (!main.LatestVersionReleased.isEmpty())
            return true;
        if (QVMain::DataAccess().ExitingProgram)
            return false;
        if (!frmQVMain::Form().TrayTip().contains(ServerUnavailableTip()))
            BuildMenuItems(true);
        if (++emptyAnswers % 12 == 0 &&
            dialogs::MsgBox(QStringLiteral("Continue without checking for updates?"),
                            dialogs::vbQuestion + dialogs::vbYesNo) == dialogs::vbYes)
            return true;
        if (!waitUnlessExiting(5000))
            return false;
    }
}

} // namespace

int Main()
{
    SingleInstance instance;
    if (!instance.Claim())
        return 0;

    ConnectClientEvents();
    frmQVMain& main = frmQVMain::Form();
    main.ChangeSystemTray(SystemTray::Normal, QStringLiteral("Quorvane - Not Logged In"));
    main.EnableMenu(false);
    if (!SystemTray::Available())
        main.Tray_AvailabilityChanged(false);
    QObject::connect(&instance, &SingleInstance::HandedOver, &main, &frmQVMain::SecondStart);

    frmQVSettings& options = frmQVSettings::Form();
    options.txtWebAddress->setText(QString());
    options.txtWebAddress->setText(QVMain::Settings().WebAddress());

    // The splash is a window like the others: the first failure's CloseForms may unload it
    // while the version check still runs.
    QPointer<frmQVSplash> splash;
    if (QVMain::Settings().SplashScreenSkip == 0) {
        splash = new frmQVSplash;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->SetStatus(QStringLiteral("Checking for updates..."));
        splash->show();
    }
    if (!checkVersion())
        return 0;

    QVDataAccess& gateway = QVMain::DataAccess();
    OfferUpdateAtStartUp();
    QVFunctionsOpenForms::UnloadForm(splash);
    if (!gateway.blnErrored)
        frmQVLogin::Form().Login(false);
    if (!frmQVMain::IfLoaded())
        return 0;
    return QApplication::exec();
}

} // namespace modQVMain
