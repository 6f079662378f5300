#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One instance of the program per user and display: a lock file and a local socket in the
// user's runtime folder (readable by its owner only, so another user's instance is never
// reached). A second start hands over to the running one and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The lock and socket names within the runtime folder (`folder`, or the user's).
    explicit SingleInstance(const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance (it then listens for later starts); false when
    // another one runs, which has been told of this start.
    bool Claim();

signals:
    // A later start handed over to this instance.
    void HandedOver();

private:
    QString m_base;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
