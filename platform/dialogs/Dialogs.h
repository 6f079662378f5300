#pragma once

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QMessageBox;
class QWidget;

// Message and input boxes: one seam for the whole program, answered by QMessageBox and
// QInputDialog, or by a test's answerer.
namespace dialogs
{

// Button and icon flags, combined by addition as in the classic message box.
enum Flags : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The answers.
enum Answer : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The title of a box that has none of its own.
inline const QString& DefaultTitle()
{
    static const QString title = QStringLiteral("Quorvane");
    return title;
}

struct BoxRequest {
    enum Kind { Message, Input };
    Kind kind = Message;
    QString prompt;
    int flags = vbOKOnly;
    QString title;
    // Input boxes only: holds the default text; the answerer writes the typed text here.
    QString* response = nullptr;
    // Input boxes only: the typed characters show as dots.
    bool masked = false;
};

// Shows a message box and answers the button pressed (vbOK ... vbNo).
int MsgBox(const QString& prompt, int flags = vbOKOnly, const QString& title = QString());

// Shows an input box; answers the typed text, or the empty text on Cancel. A masked box hides
// what is typed.
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString(), bool masked = false);

// Shows an input box whose entry is masked and starts empty; answers the typed text, or the
// empty text on Cancel.
QString PasswordBox(const QString& prompt, const QString& title = QString());

// The box MsgBox shows, not yet shown.
std::unique_ptr<QMessageBox> MessageBox(const QString& prompt, int flags, const QString& title,
                                        QWidget* parent = nullptr);
// Makes the dialog at least as wide as the window manager's title bar needs for its title
// (the title in bold, beside the bar's icon and buttons).
void FitTitle(QDialog& dialog);

// Replaces the real boxes: every box goes to the answerer instead, which answers it.
// An empty function restores the real boxes.
using Answerer = std::function<int(const BoxRequest&)>;
void SetAnswerer(Answerer answerer);

} // namespace dialogs
