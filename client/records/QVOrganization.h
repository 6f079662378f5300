#pragma once

#include <QString>

// The signed-in user's organisation. First cut: the fields the shell reads.
class QVOrganization
{
public:
    qint32 OrganizationSys = 0;
    QString OrganizationName;
    bool ChatDisabled = false;
};
