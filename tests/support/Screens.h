#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

// Saves the window, rendered as it stands, as screens/<name>.png of the build folder, for a
// reviewer to look at. False when it could not.
inline bool SaveScreen(QWidget& window, const QString& name)
{
    const QString folder =
        qEnvironmentVariable("QV_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screens");
    const QImage image = window.grab().toImage();
    return QDir().mkpath(folder) && !image.isNull() &&
           image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs the pending events and those they post in turn (layouts passing a change outwards, the
// column fit), so that a window is pictured and measured as a user sees it.
inline void SettlePendingEvents()
{
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
