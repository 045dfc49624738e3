// Lets one windowed instance run per user and graphical session: the first (primary) holds a
// lock on a file and serves a local socket beside it; a later one (secondary) finds the lock
// taken and hands its message, a project path, to the primary over the socket.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tavrimond {

class RunGuard : public QObject {
    Q_OBJECT
public:
    // The scope narrows the guard further than the user (see sessionScope); guards of the same
    // user, key and scope meet, all others are independent.
    explicit RunGuard(const QString& key, const QString& scope = QString());
    ~RunGuard() override;

    bool isPrimary() const { return server != nullptr; }
    bool isSecondary() const { return server == nullptr; }

    // Delivers the bytes to the primary (used by a secondary); waits up to 30 s each for the
    // connection and the write. False when the primary could not be reached or not written to.
    bool sendMessage(const QByteArray& message) const;
    // Sends the path made absolute against this process's working directory, so the primary
    // (which has its own) opens the right file; an empty path sends nothing and succeeds.
    bool sendPath(const QString& path) const;

    // The graphical session a window of the platform appears in: the X display for "xcb" (its
    // screen number dropped), the Wayland display for "wayland…", and for any other platform,
    // or without those variables, the session's runtime folder. Empty when none is known.
    static QString sessionScope(const QString& platformName, const QProcessEnvironment& environment);

    // The local socket and the lock file: in the session's runtime folder (Qt's temporary folder
    // without one), named after the key, the user's id (each user has an instance of their own)
    // and a digest of the scope.
    QString serverName() const { return socketPath; }
    QString lockFileName() const { return lockPath; }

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

    // Whether a primary holds the lock now (a secondary waiting for its server to listen).
    bool primaryAlive() const;

    QString key;
    QString socketPath;
    QString lockPath;
    // Held by the primary for its whole life; the system drops the lock when the process ends in
    // any way, so a crash leaves nothing that blocks the next start.
    int lockDescriptor = -1;
    QLocalServer* server = nullptr;
    QHash<QLocalSocket*, QByteArray> pending;
};

} // namespace tavrimond
