#pragma once

#include <QWidget>

class QLabel;

// The start-up splash: the program's name, its version and a status line.
class frmQVSplash : public QWidget
{
    Q_OBJECT

public:
    frmQVSplash();

    void SetStatus(const QString& strStatus);

    QLabel* lblStatus = nullptr;
};
