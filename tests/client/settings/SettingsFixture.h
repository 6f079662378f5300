#pragma once

#include "DesktopRequests.h"
#include "Dialogs.h"
#include "Registry.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// Both registry hives in a temporary folder, emptied by Reset(); the options window unloaded;
// every message box and every picker or help request recorded and answered by the test.
class SettingsFixture
{
public:
    SettingsFixture();
    ~SettingsFixture();

    // Empties both hives, unloads the options window, forgets the recorded boxes.
    void Reset();

    static QString Key() { return QStringLiteral("Software\\Tarquel\\Quorvane"); }
    void SetUser(const QString& name, const QString& value, const QString& key = Key());
    void SetMachine(const QString& name, const QString& value, const QString& key = Key());
    // The user hive's text, or a null QString when the value is absent.
    QString User(const QString& name, const QString& key = Key()) const;
    QString UserRoot() const { return m_dir.path() + QStringLiteral("/user"); }
    QString MachineRoot() const { return m_dir.path() + QStringLiteral("/machine"); }

    // Deletes the options window at once (as the event loop would after a close).
    static void UnloadSettingsWindow();
    // Runs the deletions that closed windows have asked for.
    static void ProcessDeferredDeletes();

    QList<dialogs::BoxRequest> boxes;
    // The answer to the next boxes (vbOK by default).
    std::function<int(const dialogs::BoxRequest&)> answer;
    QList<desktop::DesktopRequest> desktopRequests;
    // The path the pickers answer ("" by default: cancelled).
    QString picked;

private:
    QTemporaryDir m_dir;
};
