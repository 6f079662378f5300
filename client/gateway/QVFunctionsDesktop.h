#pragma once

#include <QString>

class QWidget;

// QVFunctions members: window and desktop services. None of them reports an error: a window
// that is missing or cannot be changed stays as it was.
class QVFunctionsDesktop
{
public:
    // Puts the window into the topmost band, or back among the others.
    void ShowOnTop(QWidget* frmForm, bool blnShowOnTop) const;
    // alpha: 1 makes lngColor (0x00BBGGRR) transparent, 2 applies the opacity intTransparency
    // (0 invisible to 255 opaque), 3 both. An opacity outside 0..255 changes nothing.
    void SetFormTransparent(QWidget* frmForm, qint32 alpha, qint32 intTransparency,
                            qint32 lngColor) const;
    // Enables or disables the window's close box: 0 done or already so, -1 not a window.
    qint16 EnableDisableFormCloseButton(QWidget* Hwnd, bool Enable) const;
    // Hides or shows the mouse cursor, whatever was done to it before.
    void HideMouseCursor(bool blnHide) const;
    // The folder the user picks, with strPrompt as the picker's title; "" when cancelled.
    QString BrowseForFolder(QWidget* lngHwnd, const QString& strPrompt) const;
    // The login name of the user running the program; "" when unknown.
    QString GetWindowsUserName() const;
};
