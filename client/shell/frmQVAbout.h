#pragma once

#include "QVForm.h"

#include <QDialog>

// The about box: the program's name, version and server address; made by its opener.
class frmQVAbout : public QVForm<frmQVAbout, QDialog>
{
    Q_OBJECT

public:
    frmQVAbout();
};
