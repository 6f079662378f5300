#pragma once

// QVFunctions members: chat framing and ChatSend.
class QVFunctionsChat
{
public:
};
