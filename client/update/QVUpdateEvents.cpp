#include "QVUpdateEvents.h"

#include "QVFunctionsOpenForms.h"
#include "QVMain.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <cstdlib>

namespace
{

QVUpdateEvents*& installed()
{
    static QVUpdateEvents* events = nullptr;
    return events;
}

} // namespace

QVUpdateEvents::PromptChoice QVUpdateEvents::DoNotPrompt() const
{
    return {QVMain::instance().OnlyPromptForRequiredUpgrade, true};
}

void QVUpdateEvents::EndProgram()
{
    const auto closeMainWindow = [] {
        for (QWidget* form : QVFunctionsOpenForms::LoadedForms())
            if (form->objectName() == QLatin1String("frmQVMain"))
                form->close();
    };
    if (QThread::currentThread()->loopLevel() == 0) {
        closeMainWindow();
        std::exit(EXIT_SUCCESS);
    }
    // Once the caller's handlers have returned: the close sequence unloads the windows.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [closeMainWindow] {
            closeMainWindow();
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void QVUpdateEvents::Install(QVUpdateEvents* events)
{
    installed() = events;
}

bool QVUpdateEvents::Installed()
{
    return installed() != nullptr;
}

QVUpdateEvents& QVUpdateEvents::Current()
{
    static QVUpdateEvents standard;
    return installed() ? *installed() : standard;
}
