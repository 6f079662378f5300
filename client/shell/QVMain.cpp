/*
 * Hands out the program's shared objects, each created by the first call that asks for it and kept
 * from then on. Accessors go through instance and created, so no set-up order is needed. The null
 * test there takes no lock, so two threads must not make the first call together.
 */
#include "QVMain.h"

#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFTP.h"
#include "QVFunctions.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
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

namespace
{
template <class T, class P> T& created(P& slot)
{
    // The slot is filled only once T's constructor has returned. That constructor must not ask for
    // the same object, or it would find the slot empty and start over.
    if (!slot)
        slot.reset(new T);
    return *slot;
}
} // namespace

QVSettings& QVMain::Settings()
{
    return created<QVSettings>(instance().m_settings);
}

QVDataAccess& QVMain::DataAccess()
{
    return created<QVDataAccess>(instance().m_dataAccess);
}

QVFunctions& QVMain::Functions()
{
    return created<QVFunctions>(instance().m_functions);
}

QVFTP& QVMain::FTP()
{
    return created<QVFTP>(instance().m_ftp);
}

QVUser& QVMain::ActiveUser()
{
    return created<QVUser>(instance().m_activeUser);
}

QVContact& QVMain::ActiveContact()
{
    return created<QVContact>(instance().m_activeContact);
}

QVOrganization& QVMain::ActiveOrganization()
{
    return created<QVOrganization>(instance().m_activeOrganization);
}

QVStatus& QVMain::ActiveStatus()
{
    return created<QVStatus>(instance().m_activeStatus);
}

QVStatusRow& QVMain::ActiveStatusRow()
{
    return created<QVStatusRow>(instance().m_activeStatusRow);
}

QString QVMain::AppName()
{
    const QString path = QCoreApplication::applicationFilePath();
    // Only the last suffix is dropped: "board.2.exe" gives "board.2". An empty path falls back to
    // the fixed name.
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
