#pragma once

// QVFunctions members: payload cipher (EncryptCompress, DecryptInflate).
class QVFunctionsCipher
{
public:
};
