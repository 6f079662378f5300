#pragma once

// QVFunctions members: colour codes, the legacy scrambler, hexadecimal and currency texts.
class QVFunctionsColours
{
public:
};
