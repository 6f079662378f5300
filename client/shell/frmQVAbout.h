#pragma once

#include <QDialog>

// The about box: the program's name, version and server address.
class frmQVAbout : public QDialog
{
    Q_OBJECT

public:
    frmQVAbout();
};
