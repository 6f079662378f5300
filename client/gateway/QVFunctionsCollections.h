#pragma once

// QVFunctions members: record collections.
class QVFunctionsCollections
{
public:
};
