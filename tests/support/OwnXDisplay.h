#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

// An X server of a test's own (Xvfb: no window manager, no compositing manager), with trayer as
// its tray where asked, for what only a real X display shows (the tray's icon windows, what the
// screen really draws). The test runs its scenario in a child process on it.
class OwnXDisplay
{
public:
    OwnXDisplay();
    ~OwnXDisplay();

    // The first of the tools that is not installed; "" when all are (the test skips otherwise).
    static QString Missing(const QStringList& tools);

    // Starts the X server of the given size and, with trayer arguments, the tray on it; false
    // when one of them did not start.
    bool Start(const QString& size, const QStringList& trayerArguments = {});

    // What a child runs with on the display: its DISPLAY, the xcb platform and no D-Bus session
    // (Qt then puts a tray icon into the XEmbed tray).
    QProcessEnvironment Environment() const;

    // Runs the test program again on the display with the arguments; its exit code, or -1 when
    // it did not end within two minutes. Its output goes to output.
    int RunChild(const QStringList& arguments, QString* output) const;

private:
    QProcess m_server;
    QProcess m_tray;
    QString m_display;
};
