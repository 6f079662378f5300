#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace desktop
{

// Lets the user pick a folder of the file system in a picker owned by `owner`, titled `title`.
// Answers the folder's path, or "" when the user cancels or there is no screen.
QString BrowseForFolder(QWidget* owner, const QString& title);

// Replaces the picker: every request goes to the answerer, which answers the path (or "" for
// a cancel). An empty function restores the picker.
using FolderAnswerer = std::function<QString(QWidget* owner, const QString& title)>;
void SetFolderAnswerer(FolderAnswerer answerer);

} // namespace desktop
