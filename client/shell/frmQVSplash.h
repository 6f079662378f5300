#pragma once

#include "QVForm.h"

#include <QWidget>

class QLabel;

// The start-up splash: the program's name, its version and a status line; made by the
// start-up, which has it deleted when it unloads.
class frmQVSplash : public QVForm<frmQVSplash, QWidget>
{
    Q_OBJECT

public:
    frmQVSplash();

    void SetStatus(const QString& strStatus);

    QLabel* lblStatus = nullptr;
};
