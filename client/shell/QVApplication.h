#pragma once

#include <QApplication>

// The program's application object. It tells which user action (a click, a key, a shortcut)
// the code running now belongs to: what a timer, a queued call or the network starts runs
// outside any action, also when it runs inside a wait of an action.
class QVApplication : public QApplication
{
public:
    QVApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The action being handled, as a number of its own; 0 outside one.
    static quint64 CurrentAction();
};
