#pragma once

// QVFunctions members: time-zone conversion and month end.
class QVFunctionsTimeZones
{
public:
};
