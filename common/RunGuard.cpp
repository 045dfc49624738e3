// Single-instance guard over a file lock and a local socket (see the header).
#include "common/RunGuard.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QtDebug>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrimond {

namespace {
constexpr int TIMEOUT_MS = 30000;
} // namespace

QString RunGuard::sessionScope(const QString& platformName, const QProcessEnvironment& environment) {
    if (platformName == QStringLiteral("xcb")) {
        // ":0" and ":0.1" are screens of one display; the user sees both.
        static const QRegularExpression screen(QStringLiteral("\\.\\d+$"));
        QString display = environment.value(QStringLiteral("DISPLAY"));
        display.remove(screen);
        if (!display.isEmpty())
            return QStringLiteral("x11:") + display;
    } else if (platformName.startsWith(QStringLiteral("wayland"))) {
        // Without the variable a client connects to "wayland-0" of the runtime folder.
        const QString display = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        return QStringLiteral("wayland:") + display + QStringLiteral(" in ") +
               environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    }
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return runtime.isEmpty() ? QString() : QStringLiteral("session:") + runtime;
}

namespace {

QString scopedKey(const QString& key, const QString& scope) {
    QString name = key + QStringLiteral("-") + QString::number(::getuid());
    if (!scope.isEmpty()) {
        // A display name may hold characters a socket name cannot; a digest holds none.
        const QByteArray digest = QCryptographicHash::hash(scope.toUtf8(), QCryptographicHash::Sha1).toHex();
        name += QStringLiteral("-") + QString::fromLatin1(digest.left(16));
    }
    return name;
}

// The session's runtime folder is private to the user and gone at logout; Qt's temporary folder
// stands in without one.
QString guardFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).absolutePath();
    return QDir::tempPath();
}

int openLockFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool lock(int descriptor) {
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

} // namespace

RunGuard::RunGuard(const QString& guardKey, const QString& scope) : QObject(nullptr), key(guardKey) {
    const QString base = guardFolder() + QLatin1Char('/') + scopedKey(guardKey, scope);
    socketPath = base;
    lockPath = base + QStringLiteral(".lock");

    // A lock on a file, not a shared-memory segment: the system keys segments by a few bits of a
    // file's inode, so unrelated guards could meet, and a segment outlives a crash.
    qDebug("Taking the instance lock...");
    const int descriptor = openLockFile(lockPath);
    if (descriptor < 0) {
        // No lock file can be made here: better a second window than none.
        qCritical().noquote() << "Cannot open the instance lock file" << lockPath;
    } else if (!lock(descriptor)) {
        ::close(descriptor);
        qDebug("The instance lock is taken: this is a secondary application.");
        return;
    } else {
        lockDescriptor = descriptor;
    }
    qDebug("Instance lock taken: this is the primary application.");
    qDebug("Starting IPC server...");
    // A socket left by an instance that crashed.
    QLocalServer::removeServer(socketPath);
    server = new QLocalServer();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (server->listen(socketPath))
        qDebug("IPC server started.");
    else
        qCritical("Cannot start IPC server.");
    connect(server, &QLocalServer::newConnection, this, &RunGuard::onNewConnection);
}

RunGuard::~RunGuard() {
    if (server) {
        server->close();
        delete server;  // also deletes the accepted sockets, its children
        server = nullptr;
    }
    pending.clear();
    // The file stays: removing it could let two starts lock two different files of one name.
    if (lockDescriptor >= 0)
        ::close(lockDescriptor);
    lockDescriptor = -1;
}

bool RunGuard::primaryAlive() const {
    const int descriptor = openLockFile(lockPath);
    if (descriptor < 0)
        return false;
    const bool alive = !lock(descriptor);
    ::close(descriptor);
    return alive;
}

void RunGuard::onNewConnection() {
    QLocalSocket* socket = server ? server->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    pending.insert(socket, QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finishMessage(socket); });
    // The sender may have written and gone before the signals were connected.
    if (socket->bytesAvailable() > 0)
        readMessage(socket);
    if (socket->state() == QLocalSocket::UnconnectedState)
        finishMessage(socket);
}

void RunGuard::readMessage(QLocalSocket* socket) {
    auto it = pending.find(socket);
    if (it == pending.end())
        return;
    it->append(socket->readAll());
    // A path is short; anything this long is not a message of ours.
    if (it->size() > MAX_MESSAGE_SIZE) {
        qWarning("Discarding an oversized message to the IPC server.");
        pending.erase(it);
        socket->abort();
        socket->deleteLater();
    }
}

void RunGuard::finishMessage(QLocalSocket* socket) {
    auto it = pending.find(socket);
    if (it == pending.end())
        return;
    it->append(socket->readAll());
    const QByteArray message = it.value();
    pending.erase(it);
    socket->deleteLater();
    if (message.size() > MAX_MESSAGE_SIZE) {
        qWarning("Discarding an oversized message to the IPC server.");
        return;
    }
    if (!message.isEmpty())
        emit messageReceived(message);
}

bool RunGuard::sendMessage(const QByteArray& message) const {
    QLocalSocket socket;
    QDeadlineTimer deadline(TIMEOUT_MS);
    // A primary that has just taken the lock may not listen yet: try again while it lives.
    while (true) {
        socket.connectToServer(socketPath, QIODevice::WriteOnly);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        const bool notYet = socket.error() == QLocalSocket::ServerNotFoundError ||
                            socket.error() == QLocalSocket::ConnectionRefusedError;
        if (!notYet || deadline.hasExpired() || !primaryAlive()) {
            qCritical("Secondary application cannot connect to IPC server.");
            qCritical().nospace() << "Socker error: " << socket.error();
            return false;
        }
        socket.abort();
        QThread::msleep(50);
    }
    socket.write(message);
    const bool written = socket.waitForBytesWritten(TIMEOUT_MS) || socket.bytesToWrite() == 0;
    if (written)
        qDebug("Secondary application sent message to IPC server.");
    // Disconnecting tells the primary that the message is complete.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(TIMEOUT_MS);
    return written;
}

bool RunGuard::sendPath(const QString& path) const {
    if (path.isEmpty())
        return true;
    return sendMessage(QFileInfo(path).absoluteFilePath().toUtf8());
}

} // namespace tavrimond
