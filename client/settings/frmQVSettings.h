#pragma once

#include "LoadedForm.h"

#include <QDialog>

class QLineEdit;

// The options window, and the in-memory store of the client's settings.
class frmQVSettings : public QDialog, public LoadedForm<frmQVSettings>
{
    Q_OBJECT

public:
    frmQVSettings();

    QLineEdit* txtWebAddress = nullptr;
};
