/*
 * Redirects the working directory and both registry hives into one temporary folder, and the
 * program's boxes and desktop requests into lists, so that a test can drive the options window
 * unattended. Each answerer records the request first and then replies from a field that the test
 * sets beforehand. The answerers capture the fixture itself, so the destructor removes them once
 * the window is gone.
 */
#include "SettingsFixture.h"

#include "frmQVSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QStandardPaths>

SettingsFixture::SettingsFixture()
{
    QDir::setCurrent(m_dir.path());
    // The user's data files (the update log) go to the test folders.
    QStandardPaths::setTestModeEnabled(true);
    registry::setHiveRoot(registry::Hive::CurrentUser, UserRoot());
    registry::setHiveRoot(registry::Hive::LocalMachine, MachineRoot());
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& request) {
        boxes.append(request);
        return answer ? answer(request) : int(dialogs::vbOK);
    });
    desktop::SetAnswerer([this](const desktop::DesktopRequest& request) {
        desktopRequests.append(request);
        return picked;
    });
}

SettingsFixture::~SettingsFixture()
{
    UnloadSettingsWindow();
    dialogs::SetAnswerer({});
    desktop::SetAnswerer({});
}

void SettingsFixture::Reset()
{
    // The window goes first, so that a write or a box it causes while closing is wiped by the
    // lines below.
    UnloadSettingsWindow();
    QDir(UserRoot()).removeRecursively();
    QDir(MachineRoot()).removeRecursively();
    boxes.clear();
    answer = {};
    desktopRequests.clear();
    picked.clear();
}

void SettingsFixture::SetUser(const QString& name, const QString& value, const QString& key)
{
    registry::setTextValue(registry::Hive::CurrentUser, key, name, value);
}

void SettingsFixture::SetMachine(const QString& name, const QString& value, const QString& key)
{
    registry::setTextValue(registry::Hive::LocalMachine, key, name, value);
}

QString SettingsFixture::User(const QString& name, const QString& key) const
{
    const registry::Value value = registry::queryValue(registry::Hive::CurrentUser, key, name);
    // A value of another type reads as absent. Null and empty strings compare equal; isNull()
    // tells them apart.
    return value.type == registry::ValueType::Text ? value.text : QString();
}

void SettingsFixture::UnloadSettingsWindow()
{
    ProcessDeferredDeletes();
    // Deleting null does nothing, so no window needs to be open.
    delete frmQVSettings::IfLoaded();
}

void SettingsFixture::ProcessDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
