#pragma once

// QVFunctions members: open-window services (CheckForOpenForm, CloseForms).
class QVFunctionsOpenForms
{
public:
};
