#pragma once

// QVFunctions members: percent-encoding (URLEncode, URLDecode).
class QVFunctionsUrl
{
public:
};
