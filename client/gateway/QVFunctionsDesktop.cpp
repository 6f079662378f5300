#include "QVFunctionsDesktop.h"

#include "CursorVisibility.h"
#include "DesktopRequests.h"
#include "LoginName.h"
#include "WindowFlags.h"
#include "WindowTransparency.h"

#include <QWidget>

void QVFunctionsDesktop::ShowOnTop(QWidget* frmForm, bool blnShowOnTop) const
{
    desktop::SetStaysOnTop(frmForm, blnShowOnTop);
}

void QVFunctionsDesktop::SetFormTransparent(QWidget* frmForm, qint32 alpha, qint32 intTransparency,
                                            qint32 lngColor) const
{
    desktop::SetTransparency(frmForm, alpha, intTransparency, quint32(lngColor));
}

qint16 QVFunctionsDesktop::EnableDisableFormCloseButton(QWidget* Hwnd, bool Enable) const
{
    if (!Hwnd || !Hwnd->isWindow())
        return -1;
    desktop::SetCloseButtonEnabled(Hwnd, Enable);
    return 0;
}

void QVFunctionsDesktop::HideMouseCursor(bool blnHide) const
{
    sys::SetCursorHidden(blnHide);
}

QString QVFunctionsDesktop::BrowseForFolder(QWidget* lngHwnd, const QString& strPrompt) const
{
    return desktop::BrowseForFolder(lngHwnd, strPrompt);
}

QString QVFunctionsDesktop::GetWindowsUserName() const
{
    return sys::LoginName();
}
