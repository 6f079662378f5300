#pragma once

// QVFunctions members: text and number formatting.
class QVFunctionsFormatting
{
public:
};
