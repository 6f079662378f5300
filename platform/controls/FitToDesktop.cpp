#include "FitToDesktop.h"

#include "ComboWheel.h"
#include "FocusReturn.h"
#include "TextFit.h"

namespace controls
{

void InstallFitToDesktop()
{
    forms::InstallTextFit();
    InstallComboWheelGuard();
    forms::InstallFocusReturn();
}

} // namespace controls
