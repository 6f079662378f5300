#pragma once

// QVFunctions members: lookup fillers and the time spin.
class QVFunctionsLookups
{
public:
};
