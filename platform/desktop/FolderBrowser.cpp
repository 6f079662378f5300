#include "FolderBrowser.h"

#include <QApplication>
#include <QFileDialog>

namespace desktop
{
namespace
{

FolderAnswerer& Answerer()
{
    static FolderAnswerer answerer;
    return answerer;
}

} // namespace

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    if (Answerer())
        return Answerer()(owner, title);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QString();
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}

void SetFolderAnswerer(FolderAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

} // namespace desktop
