// Single-instance guard over a shared-memory marker and a local socket (see the header).
#include "common/RunGuard.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSharedMemory>
#include <QtDebug>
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

} // namespace

RunGuard::RunGuard(const QString& guardKey, const QString& scope)
    : QObject(nullptr),
      key(guardKey),
      userKey(scopedKey(guardKey, scope)) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(userKey.toUtf8());
    hash.addData(QByteArrayLiteral("_sharedMemKey"));
    sharedMemKey = QString::fromLatin1(hash.result().toHex());

    // A segment left behind by an instance that crashed disappears once nobody is attached:
    // attaching and detaching here lets the system remove it.
    {
        QSharedMemory stale(sharedMemKey);
        if (stale.attach(QSharedMemory::ReadWrite))
            stale.detach();
    }

    memory = new QSharedMemory(sharedMemKey);
    qDebug("Creating shared memory block...");
    if (memory->create(8, QSharedMemory::ReadWrite)) {
        qDebug("Shared memory created: this is the primary application.");
        memory->lock();
        qDebug("Starting IPC server...");
        QLocalServer::removeServer(userKey);
        server = new QLocalServer();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (server->listen(userKey))
            qDebug("IPC server started.");
        else
            qCritical("Cannot start IPC server.");
        connect(server, &QLocalServer::newConnection, this, &RunGuard::onNewConnection);
    } else {
        qDebug("Shared memory already exists: this is a secondary application.");
        qDebug("Secondary application attaching to shared memory block...");
        if (memory->attach(QSharedMemory::ReadWrite)) {
            qDebug("Secondary application successfully attached to shared memory block.");
            memory->lock();
        } else {
            qCritical("Secondary application cannot attach to shared memory block.");
        }
    }
    memory->unlock();
}

RunGuard::~RunGuard() {
    memory->lock();
    if (server) {
        server->close();
        delete server;  // also deletes the accepted sockets, its children
        server = nullptr;
    }
    pending.clear();
    memory->unlock();
    delete memory;  // detaches; the last process to detach makes the segment disappear
    memory = nullptr;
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
    socket.connectToServer(userKey, QIODevice::WriteOnly);
    if (!socket.waitForConnected(TIMEOUT_MS)) {
        qCritical("Secondary application cannot connect to IPC server.");
        qCritical().nospace() << "Socker error: " << socket.error();
        return false;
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
