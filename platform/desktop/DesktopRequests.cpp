#include "DesktopRequests.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>

namespace desktop
{
namespace
{

Answerer& answerer()
{
    static Answerer instance;
    return instance;
}

bool hasScreen()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    if (answerer())
        return answerer()({DesktopRequest::Folder, owner, title, QString(), QUrl(), QString()});
    if (!hasScreen())
        return QString();
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}

QString BrowseForOpenFile(QWidget* owner, const QString& title, const QString& filter,
                          const QString& defaultSuffix)
{
    if (answerer())
        return answerer()({DesktopRequest::OpenFile, owner, title, filter, QUrl(), defaultSuffix});
    if (!hasScreen())
        return QString();
    if (defaultSuffix.isEmpty())
        return QFileDialog::getOpenFileName(owner, title, QString(), filter);
    QFileDialog picker(owner, title, QString(), filter);
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setDefaultSuffix(defaultSuffix);
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return QString();
    return picker.selectedFiles().constFirst();
}

QString BrowseForSaveFile(QWidget* owner, const QString& title, const QString& filter,
                          const QString& defaultSuffix, bool pickerAsksToReplace)
{
    if (answerer())
        return answerer()({DesktopRequest::SaveFile, owner, title, filter, QUrl(), defaultSuffix,
                           pickerAsksToReplace});
    if (!hasScreen())
        return QString();
    QFileDialog picker(owner, title, QString(), filter);
    picker.setAcceptMode(QFileDialog::AcceptSave);
    picker.setDefaultSuffix(defaultSuffix);
    picker.setOption(QFileDialog::DontConfirmOverwrite, !pickerAsksToReplace);
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return QString();
    return picker.selectedFiles().constFirst();
}

void OpenHelp(const QString& file, const QString& topic)
{
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(topic);
    OpenDocument(url);
}

void OpenDocument(const QUrl& url)
{
    if (answerer()) {
        answerer()({DesktopRequest::Document, nullptr, QString(), QString(), url, QString()});
        return;
    }
    if (hasScreen())
        QDesktopServices::openUrl(url);
}

bool OpenWithInstaller(const QString& file)
{
    const QUrl url = QUrl::fromLocalFile(file);
    if (answerer())
        return !answerer()({DesktopRequest::Package, nullptr, QString(), QString(), url, QString()})
                    .isEmpty();
    return hasScreen() && QDesktopServices::openUrl(url);
}

std::optional<QString> SeamAnswer(const DesktopRequest& request)
{
    if (!answerer())
        return std::nullopt;
    return answerer()(request);
}

bool HasScreen()
{
    return hasScreen();
}

void SetAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

} // namespace desktop
