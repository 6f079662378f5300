/*
 * Turns on a set of application-wide control behaviours with one call, each through its own
 * installer.
 */
#include "FitToDesktop.h"

#include "AltKeys.h"
#include "ComboWheel.h"
#include "CurrentRowOnFocus.h"
#include "DefaultButtonLook.h"
#include "FocusFrame.h"
#include "FocusReturn.h"
#include "FontStandIns.h"
#include "KeepOnScreen.h"
#include "OptionGroupKeys.h"
#include "TextFit.h"

namespace controls
{

// Call it once the QApplication exists: the combo wheel, Alt key and current row installers do
// nothing without one. Repeating the call adds no second filter of theirs.
void InstallFitToDesktop()
{
    forms::InstallDefaultButtonLook();
    forms::InstallTextFit();
    InstallComboWheelGuard();
    InstallFocusFrames();
    InstallOptionGroupKeys();
    InstallAltKeysTypeNothing();
    forms::InstallFocusReturn();
    forms::InstallKeepOnScreen();
    InstallCurrentRowOnFocus();
    InstallFontStandIns();
}

} // namespace controls
