#include "FitToDesktop.h"

#include "ComboWheel.h"
#include "TextFit.h"

namespace controls
{

void InstallFitToDesktop()
{
    forms::InstallTextFit();
    InstallComboWheelGuard();
}

} // namespace controls
