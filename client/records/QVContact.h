#pragma once

#include <QString>

// A contact (a person on the board). First cut: the fields the shell reads.
class QVContact
{
public:
    qint32 ContactSys = 0;
    QString FullName;
};
