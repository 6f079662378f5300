#include "FitToDesktop.h"

#include "ComboWheel.h"
#include "CurrentRowOnFocus.h"
#include "FocusReturn.h"
#include "TextFit.h"

namespace controls
{

void InstallFitToDesktop()
{
    forms::InstallTextFit();
    InstallComboWheelGuard();
    forms::InstallFocusReturn();
    InstallCurrentRowOnFocus();
}

} // namespace controls
