#include "QVWebBrowser.h"

#include "XMLHTTPRequest.h"

#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace
{

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

QVWebBrowser::QVWebBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Nothing in the view acts on a key (its links are not followed): the keys stay with the
    // window's controls.
    setFocusPolicy(Qt::NoFocus);
}

QVWebBrowser::~QVWebBrowser()
{
    for (QNetworkReply* reply : std::as_const(m_replies)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void QVWebBrowser::Navigate(const QString& filePath)
{
    for (QNetworkReply* reply : std::as_const(m_replies)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_replies.clear();
    clear();
    if (QFileInfo::exists(filePath)) {
        const QUrl page = QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath());
        if (source() == page)
            reload();
        else
            setSource(page, QTextDocument::HtmlResource);
    }
    fetchImages();
}

QVariant QVWebBrowser::loadResource(int type, const QUrl& name)
{
    // Images from the web arrive through fetchImages; the base would look for a local file.
    if (isWebAddress(name))
        return QVariant();
    return QTextBrowser::loadResource(type, name);
}

void QVWebBrowser::fetchImages()
{
    QSet<QString> names;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names.insert(it.fragment().charFormat().toImageFormat().name());
    for (const QString& name : std::as_const(names)) {
        const QUrl url(name);
        if (!isWebAddress(url))
            continue;
        QNetworkReply* reply = http::NetworkAccess().get(QNetworkRequest(url));
        m_replies.insert(reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { onImageArrived(reply); });
    }
    if (m_replies.isEmpty())
        emit DocumentComplete();
}

void QVWebBrowser::onImageArrived(QNetworkReply* reply)
{
    m_replies.remove(reply);
    reply->deleteLater();
    QImage image;
    if (reply->error() == QNetworkReply::NoError && image.loadFromData(reply->readAll())) {
        document()->addResource(QTextDocument::ImageResource, reply->request().url(), image);
        document()->markContentsDirty(0, document()->characterCount());
        viewport()->update();
    }
    if (m_replies.isEmpty())
        emit DocumentComplete();
}
