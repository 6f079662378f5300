#pragma once

#include <QString>

// A mobile telephone carrier, as the user editor offers them.
class QVMobileCarrier
{
public:
    qint16 MobileCarrierSys = 0;
    QString MobileCarrierName;
    QString MobileCarrierEmailDomain;
};
