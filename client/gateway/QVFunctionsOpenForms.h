#pragma once

#include <QList>
#include <QString>

class QWidget;

// QVFunctions members: open-window services. The loaded windows are the top-level widgets
// whose object name is a window class name ("frm..."), unless they are being unloaded.
class QVFunctionsOpenForms
{
public:
    // Whether a loaded window has this name (without regard to case).
    bool CheckForOpenForm(const QString& strFormName) const;
    // Unloads the windows tagged "MODAL", then hides the board and modal windows and unloads
    // the rest, except the main, chat and sign-in windows (and the options window unless
    // blnCloseSettings).
    void CloseForms(bool blnCloseSettings) const;

    // The loaded windows, in the order of QApplication::topLevelWidgets().
    static QList<QWidget*> LoadedForms();
    // Unloads a window (through its QueryUnload and Unload, which may refuse); from then on it
    // no longer counts as loaded.
    static void UnloadForm(QWidget* form);
    // Whether the window has been unloaded and only waits to be deleted.
    static bool IsUnloading(QWidget* form);
    // Unloads every loaded window but one, those tagged "MODAL" first.
    static void UnloadAllForms(const QWidget* except);
};
