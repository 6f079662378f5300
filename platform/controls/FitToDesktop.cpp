#include "FitToDesktop.h"

#include "ComboWheel.h"
#include "CurrentRowOnFocus.h"
#include "FocusReturn.h"
#include "FontStandIns.h"
#include "KeepOnScreen.h"
#include "TextFit.h"

namespace controls
{

void InstallFitToDesktop()
{
    forms::InstallTextFit();
    InstallComboWheelGuard();
    forms::InstallFocusReturn();
    forms::InstallKeepOnScreen();
    InstallCurrentRowOnFocus();
    InstallFontStandIns();
}

} // namespace controls
