#include "frmQVSplash.h"

#include "QVMain.h"
#include "SystemTray.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

frmQVSplash::frmQVSplash()
{
    setObjectName(QStringLiteral("frmQVSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* logo = new QLabel(this);
    logo->setPixmap(SystemTray::ImageIcon(SystemTray::Normal).pixmap(64, 64));
    logo->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(QStringLiteral("Quorvane"), this);
    QFont font = name->font();
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    name->setFont(font);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Version %1.%2.%3")
                                   .arg(QVMain::AppVersionMajor())
                                   .arg(QVMain::AppVersionMinor())
                                   .arg(QVMain::AppVersionRevision()),
                               this);
    version->setAlignment(Qt::AlignCenter);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addWidget(logo);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(lblStatus);
    resize(320, 200);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmQVSplash::SetStatus(const QString& strStatus)
{
    lblStatus->setText(strStatus);
}
