// Lets one windowed instance run per user: the first (primary) holds a shared-memory marker and
// serves a local socket; a later one (secondary) hands its message, a project path, to it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QSharedMemory;

namespace tavrimond {

class RunGuard : public QObject {
    Q_OBJECT
public:
    explicit RunGuard(const QString& key);
    ~RunGuard() override;

    bool isPrimary() const { return server != nullptr; }
    bool isSecondary() const { return server == nullptr; }

    // Delivers the bytes to the primary (used by a secondary); waits up to 30 s each for the
    // connection and the write.
    void sendMessage(const QByteArray& message) const;
    // Sends the path made absolute against this process's working directory, so the primary
    // (which has its own) opens the right file; an empty path sends nothing.
    void sendPath(const QString& path) const;

    // The local socket name and shared-memory key; both include the user's id so that each user
    // has an instance of their own and no other user can take the name.
    QString serverName() const { return userKey; }
    QString sharedMemoryKey() const { return sharedMemKey; }

    // Longest message accepted from one connection.
    static constexpr qsizetype MAX_MESSAGE_SIZE = 64 * 1024;

signals:
    // One complete message per connection, emitted once the sender has disconnected.
    void messageReceived(QByteArray message);

public slots:
    void onNewConnection();

private:
    void readMessage(QLocalSocket* socket);
    void finishMessage(QLocalSocket* socket);

    QString key;
    QString userKey;
    QString sharedMemKey;
    QSharedMemory* memory = nullptr;
    QLocalServer* server = nullptr;
    QHash<QLocalSocket*, QByteArray> pending;
};

} // namespace tavrimond
