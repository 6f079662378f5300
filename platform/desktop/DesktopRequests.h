#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// What the program asks of the desktop and its user: a folder, a file to open, a document
// shown, a package handed to the installer. One seam for all of them, answered by QFileDialog
// and QDesktopServices, or by a test's answerer.
namespace desktop
{

struct DesktopRequest {
    enum Kind { Folder, OpenFile, Document, Package };
    Kind kind = Folder;
    // Folder and OpenFile: the window that owns the picker and the picker's title.
    QWidget* owner = nullptr;
    QString title;
    // OpenFile: the file types offered, as QFileDialog reads them ("Wave Files (*.wav)").
    QString filter;
    // Document: what is shown. Package: the package file.
    QUrl url;
};

// Lets the user pick a folder in a picker owned by `owner`, titled `title`. Answers the
// folder's path, or "" when the user cancels or there is no screen.
QString BrowseForFolder(QWidget* owner, const QString& title);

// Lets the user pick an existing file of the types `filter` names. Answers the file's path,
// or "" when the user cancels or there is no screen.
QString BrowseForOpenFile(QWidget* owner, const QString& title, const QString& filter);

// Shows the help file `file` at its anchor `topic` in the desktop's viewer.
void OpenHelp(const QString& file, const QString& topic);

// Opens the package file with the desktop's handler for it, the system's package installer.
// True when the desktop accepted it; false where there is no screen.
bool OpenWithInstaller(const QString& file);

// Replaces the pickers, the viewer and the installer: every request goes to the answerer,
// which answers the chosen path ("" for a cancel; a Document's answer is not used; any text
// but "" for a Package that was opened). An empty function restores the desktop.
using Answerer = std::function<QString(const DesktopRequest&)>;
void SetAnswerer(Answerer answerer);

} // namespace desktop
