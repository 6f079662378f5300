#pragma once

// QVFunctions members: list rows, type-ahead and key filters.
class QVFunctionsLists
{
public:
};
