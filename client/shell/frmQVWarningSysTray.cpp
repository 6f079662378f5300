#include "frmQVWarningSysTray.h"

#include "WindowFlags.h"
#include "frmQVMain.h"
#include "modQVRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmQVWarningSysTray::frmQVWarningSysTray()
{
    setObjectName(QStringLiteral("frmQVWarningSysTray"));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    chkDoNotShow = new QCheckBox(QStringLiteral("Please do not show this screen again"), this);
    chkDoNotShow->setObjectName(QStringLiteral("chkDoNotShow"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmQVWarningSysTray::cmdOK_Click);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addWidget(chkDoNotShow);
    layout->addWidget(ok, 0, Qt::AlignRight);
    SetWarningMessageType(0);
}

void frmQVWarningSysTray::SetWarningMessageType(qint32 type)
{
    m_type = type;
    if (type == 1) {
        setWindowTitle(QStringLiteral("Quorvane Resource Scheduling"));
        lblMessage->setText(QStringLiteral(
            "Welcome to the Quorvane Resource Scheduling Wizard.\nThe wizard books resources "
            "and people into an event,\nand can set their future statuses."));
        return;
    }
    setWindowTitle(QStringLiteral("Quorvane Minimize Action"));
    const QRect icon = frmQVMain::Form().Tray().Geometry();
    const QScreen* screen = icon.isEmpty() ? nullptr : QGuiApplication::screenAt(icon.center());
    lblMessage->setText(QStringLiteral("Quorvane has been minimized to your system tray.\nTo "
                                       "re-open Quorvane, please click on the Quorvane\nicon ") +
                        TrayPlace(icon, screen ? screen->geometry() : QRect()));
}

QString frmQVWarningSysTray::TrayPlace(const QRect& icon, const QRect& screen)
{
    if (icon.isEmpty() || !screen.contains(icon.center()))
        return QStringLiteral("in your system tray.");
    const QPoint middle = screen.center();
    return QStringLiteral("in the %1 %2-hand corner of your screen.")
        .arg(icon.center().y() < middle.y() ? QStringLiteral("upper") : QStringLiteral("lower"),
             icon.center().x() < middle.x() ? QStringLiteral("left") : QStringLiteral("right"));
}

void frmQVWarningSysTray::ShowNotice()
{
    // Above the other windows, where it cannot open unseen behind them.
    desktop::SetStaysOnTop(this, true);
    if (FormTag(this) == QLatin1String("MODAL")) {
        exec();
        return;
    }
    // Shown without waiting; while a modal window holds the input, the notice takes it over,
    // so that its OK can close it.
    if (!isVisible())
        setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
    desktop::BringToFront(this);
}

void frmQVWarningSysTray::cmdOK_Click()
{
    if (chkDoNotShow->isChecked())
        modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER,
                                         modQVRegistry::GetRegistryPath(),
                                         m_type == 1 ? QStringLiteral("ResourceSkipWelcome")
                                                     : QStringLiteral("DontShowMinimize"),
                                         QStringLiteral("1"));
    close();
}
