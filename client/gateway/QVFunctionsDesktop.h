#pragma once

// QVFunctions members: window and desktop services.
class QVFunctionsDesktop
{
public:
};
