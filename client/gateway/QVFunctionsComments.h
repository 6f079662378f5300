#pragma once

// QVFunctions members: status comment parts, counter text, required comments.
class QVFunctionsComments
{
public:
};
