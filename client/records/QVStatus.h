#pragma once

#include <QString>

// A status definition or a contact's current status. First cut: the fields the shell reads.
class QVStatus
{
public:
    qint32 StatusSys = 0;
    QString StatusText;
};
