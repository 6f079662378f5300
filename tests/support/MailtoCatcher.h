#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Takes the mailto: links the client opens while it lives (the desktop's handler of "mailto"
// for this process), so that no mail program starts.
class MailtoCatcher : public QObject
{
    Q_OBJECT

public:
    // A caught link read back: the address lists comma-joined, the texts decoded.
    struct Mail {
        QString to, cc, bcc, subject, body;
    };

    MailtoCatcher();
    ~MailtoCatcher() override;

    static Mail Read(const QUrl& link);

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);
};
