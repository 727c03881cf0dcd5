/*
 * Passes file paths between launches as one line of JSON over a local socket. The sending side,
 * handOverFiles, connects, writes the line and blocks until the acknowledgement comes back. The
 * receiving side begins with listen, and the event loop drives it from there: acceptConnection
 * admits and limits peers, readFrom waits for a whole line, acknowledges it and gives the paths to
 * the callback. messageForFiles and filesFromMessage are the two halves of the format and must
 * change together. A repeating timer looks for a server that has stopped.
 */
#include "app/KesRunningCopy.h"

#include "platform/core/KesLog.h"
#include "platform/system/KesBundle.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kesRunningCopyAcknowledgement = QByteArrayLiteral("ok\n");
const QString kesRunningCopyOpenKey = QStringLiteral("open");

} // namespace

// Asks the kernel, not the peer, who is connected. A bad descriptor, a failed call or an answer of
// the wrong size all count as another user.
bool KesSocketPeerIsSameUser(qintptr socketDescriptor)
{
    if (socketDescriptor < 0) return false;
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return false;
    return credentials.uid == getuid();
}

QString KesRunningCopy::defaultSocketPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // No runtime folder, no hand-over: a shared folder such as /tmp would let
    // another user take the name first.
    if (runtime.isEmpty() || !QFileInfo(QString::fromLocal8Bit(runtime)).isDir()) return QString();
    return QDir(QString::fromLocal8Bit(runtime)).filePath(KesBundle::bundleIdentifier() + QStringLiteral(".socket"));
}

QByteArray KesRunningCopy::messageForFiles(const QStringList &absolutePaths)
{
    QJsonObject message;
    message.insert(kesRunningCopyOpenKey, QJsonArray::fromStringList(absolutePaths));
    // The path /tmp/a gives {"open":["/tmp/a"]} and a newline. JSON escapes line breaks inside
    // strings, so the added newline is the only one and can mark the end of the message.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

bool KesRunningCopy::filesFromMessage(const QByteArray &message, QStringList *absolutePaths)
{
    // Cleared first and filled only after every entry has passed, so a failed call leaves the list
    // empty rather than half filled.
    absolutePaths->clear();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonValue list = document.object().value(kesRunningCopyOpenKey);
    if (!list.isArray()) return false;
    QStringList paths;
    for (const QJsonValue &each : list.toArray()) {
        // Only absolute paths: the sender's working folder is not ours.
        if (!each.isString() || !QFileInfo(each.toString()).isAbsolute()) return false;
        paths << each.toString();
    }
    *absolutePaths = paths;
    return true;
}

bool KesRunningCopy::handOverFiles(const QString &socketPath, const QStringList &files, int timeoutMilliseconds)
{
    if (socketPath.isEmpty() || files.isEmpty()) return false;
    QStringList absolute;
    for (const QString &file : files) absolute << QFileInfo(file).absoluteFilePath();
    const QByteArray message = messageForFiles(absolute);
    if (message.size() > maximumMessageSize) return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // Each wait gets the whole time-out: at 3000 ms, connecting and writing may take up to 6
    // seconds together before the wait for the answer begins.
    if (!socket.waitForConnected(timeoutMilliseconds)) return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMilliseconds)) return false;
    QByteArray answer;
    // A stream socket may deliver even these three bytes in pieces, so reading goes on until there
    // are enough to compare.
    while (answer.size() < kesRunningCopyAcknowledgement.size()) {
        if (!socket.waitForReadyRead(timeoutMilliseconds)) return false;
        answer += socket.readAll();
    }
    return answer.startsWith(kesRunningCopyAcknowledgement);
}

KesRunningCopy::KesRunningCopy(QString socketPath, OpenFiles openFiles, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_openFiles(std::move(openFiles))
{
}

KesRunningCopy::~KesRunningCopy()
{
    if (m_server) m_server->close();
}

bool KesRunningCopy::isListening() const { return m_server && m_server->isListening(); }

bool KesRunningCopy::listen()
{
    // A second call while listening keeps the present server and answers true.
    if (m_socketPath.isEmpty() || isListening()) return isListening();
    if (QFileInfo::exists(m_socketPath)) {
        // Someone answers: that copy keeps the name.
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(1000)) return false;
        // A copy that died left its socket file behind.
        QLocalServer::removeServer(m_socketPath);
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        KesLog("Could not listen for other launches at %@: %@", m_socketPath, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &KesRunningCopy::acceptConnection);
    // Made once and kept, since listen also runs from this timer's own handler when it replaces a
    // server.
    if (!m_listeningCheck) {
        m_listeningCheck = new QTimer(this);
        m_listeningCheck->setInterval(listeningCheckMilliseconds);
        connect(m_listeningCheck, &QTimer::timeout, this, &KesRunningCopy::listenAgainIfStopped);
        m_listeningCheck->start();
    }
    return true;
}

void KesRunningCopy::listenAgainIfStopped()
{
    if (!m_server || m_server->isListening()) return;
    KesLog("The hand-over server stopped (%@); listening again.", m_server->errorString());
    m_server->deleteLater();
    // Cleared so that listen sees no server and builds a new one; the old one is deleted later,
    // from the event loop.
    m_server = nullptr;
    listen();
}

void KesRunningCopy::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Checked before the connection count, so peers of another user never take one of the 16
        // places.
        if (!KesSocketPeerIsSameUser(socket->socketDescriptor())) {
            KesLog("Refused a hand-over from another user.");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_openConnections >= maximumOpenConnections) {
            KesLog("Refused a hand-over: %@ connections are open already.", QString::number(m_openConnections));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_openConnections;
        // Tied to destruction rather than disconnection, so an admitted socket gives its place
        // back exactly once, however it ends. Refused sockets never reach this line and were never
        // counted.
        connect(socket, &QObject::destroyed, this, [this] { --m_openConnections; });
        // A peer that says nothing in time is hung up on.
        QTimer::singleShot(connectionDeadlineMilliseconds, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Bounded: a peer that never ends its line cannot make us hold more.
        socket->setReadBufferSize(maximumMessageSize + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Data that arrived before readyRead was connected may bring no further signal, so it is
        // read here.
        if (socket->bytesAvailable() > 0) readFrom(socket);
    }
}

void KesRunningCopy::readFrom(QLocalSocket *socket)
{
    // What arrived so far waits in the socket's buffer until the line ends.
    if (!socket->canReadLine()) {
        // The bound of 262144 bytes includes the newline. A message of exactly that size has at
        // most 262143 bytes waiting before its newline arrives, so it passes; 262144 bytes without
        // one are already too many.
        if (socket->bytesAvailable() >= maximumMessageSize) {
            KesLog("Dropped a hand-over longer than %@ bytes.", QString::number(maximumMessageSize));
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->readLine(maximumMessageSize + 1);
    QStringList files;
    if (!filesFromMessage(line, &files)) {
        KesLog("Dropped a hand-over that names no files.");
        socket->abort();
        return;
    }
    // Acknowledged before the files are opened, so the sender does not wait, and perhaps time out,
    // while the callback works.
    socket->write(kesRunningCopyAcknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    if (m_openFiles) m_openFiles(files);
}
