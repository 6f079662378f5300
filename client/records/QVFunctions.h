#pragma once

#include "QVFunctionsChat.h"
#include "QVFunctionsCipher.h"
#include "QVFunctionsCollections.h"
#include "QVFunctionsColours.h"
#include "QVFunctionsComments.h"
#include "QVFunctionsDesktop.h"
#include "QVFunctionsFormatting.h"
#include "QVFunctionsLists.h"
#include "QVFunctionsLookups.h"
#include "QVFunctionsOpenForms.h"
#include "QVFunctionsTimeZones.h"
#include "QVFunctionsUrl.h"

// The shared helper object, reached as QVMain::Functions(). Its members are grouped by theme,
// one base class per theme, so each theme lives in files of its own.
class QVFunctions : public QVFunctionsChat,
                    public QVFunctionsCipher,
                    public QVFunctionsCollections,
                    public QVFunctionsColours,
                    public QVFunctionsComments,
                    public QVFunctionsDesktop,
                    public QVFunctionsFormatting,
                    public QVFunctionsLists,
                    public QVFunctionsLookups,
                    public QVFunctionsOpenForms,
                    public QVFunctionsTimeZones,
                    public QVFunctionsUrl
{
};
