#pragma once

#include <QSet>
#include <QTextBrowser>
#include <QUrl>

class QNetworkReply;

// A small HTML view in place of a web browser control: it shows a local page and fetches the
// page's http and https images through the program's network access manager (so the server
// session goes with them). Links are not followed, and the view takes no focus. DocumentComplete is
// raised once the page and every image of it have arrived or failed.
class QVWebBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit QVWebBrowser(QWidget* parent = nullptr);
    ~QVWebBrowser() override;

    // Shows the page at that path, read again even when it is the page already shown. A
    // missing file leaves the view empty.
    void Navigate(const QString& filePath);
    // The images still on their way.
    int PendingImages() const { return int(m_replies.size()); }

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void DocumentComplete();

private:
    void fetchImages();
    void onImageArrived(QNetworkReply* reply);

    QSet<QNetworkReply*> m_replies;
};
