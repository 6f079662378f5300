#include "QVMain.h"

#include "QVFTP.h"
#include "QVSettings.h"
#include "QVUser.h"

#include <QCoreApplication>
#include <QFileInfo>

QVMain::QVMain() = default;
QVMain::~QVMain() = default;

QVMain& QVMain::instance()
{
    // Kept for the whole run and never destroyed, so nothing depends on the order in which
    // statics go at exit.
    static QVMain* root = new QVMain;
    return *root;
}

QVSettings& QVMain::Settings()
{
    return Created(instance().m_settings);
}

QVFTP& QVMain::FTP()
{
    return Created(instance().m_ftp);
}

QVUser& QVMain::ActiveUser()
{
    return Created(instance().m_activeUser);
}

QString QVMain::AppName()
{
    const QString path = QCoreApplication::applicationFilePath();
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("quorvane") : name;
}

qint32 QVMain::AppVersionMajor()
{
    return QV_VERSION_MAJOR;
}

qint32 QVMain::AppVersionMinor()
{
    return QV_VERSION_MINOR;
}

qint32 QVMain::AppVersionRevision()
{
    return QV_VERSION_PATCH;
}
