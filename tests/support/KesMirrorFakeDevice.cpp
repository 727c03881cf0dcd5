/*
 * Accepts TCP connections on the loopback interface, decodes each one's bytes into objects,
 * records them and writes the script's answers back to the socket they came from. The connections
 * share one script and one list of received objects. All of this runs in Qt signal handlers, so
 * messages arrive only while the event loop turns. The device's methods work on the same Server
 * state, and those that send or close first ask it which sockets are still connected.
 */
#include "KesMirrorFakeDevice.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/net/VyneWireFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace {

// A bare string is its own type, so "hello" and a dictionary whose messageType is "hello" both
// give "hello". Anything else, null included, gives an empty string.
QString kesFakeType(const KesObjectPtr &object)
{
    if (const auto *string = dynamic_cast<const ns::String *>(object.get())) return string->text();
    if (const auto *dictionary = dynamic_cast<const ns::Dictionary *>(object.get()))
        if (const auto *type = dynamic_cast<const ns::String *>(dictionary->objectForKey(QStringLiteral("messageType")).get())) return type->text();
    return {};
}

// Null or a non-dictionary gives null, which lets lookups be nested without checks between them.
KesObjectPtr kesFakeField(const KesObjectPtr &object, const QString &key)
{
    const auto *dictionary = dynamic_cast<const ns::Dictionary *>(object.get());
    return dictionary ? dictionary->objectForKey(key) : nullptr;
}

} // namespace

class KesMirrorFakeDevice::Server final {
public:
    explicit Server(Script initial) : script(std::move(initial))
    {
        // Port 0 lets the system pick a free port, which port() reads back.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++connections;
                sockets.push_back(socket);
                // A companion app takes the updates it is sent, whatever their size.
                auto reader = std::make_shared<VyneFrameReader>(qsizetype(1) << 30);
                // The reader belongs to one connection and lives in its handler, so a frame split
                // over several reads is completed by later bytes of the same socket.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reader] {
                    reader->append(socket->readAll());
                    KesObjectPtr object;
                    // One read may hold several frames or only part of one, so this takes objects
                    // until the reader has no further one to give.
                    while (reader->next(object) == VyneFrameReader::Status::Object) {
                        // Recorded before the script is consulted, so unanswered messages are kept
                        // too.
                        received.push_back(object);
                        if (!script) continue;
                        for (const KesObjectPtr &answer : script(object)) socket->write(VyneWireFormat::frameForObject(answer));
                    }
                });
                // The socket is emitting this signal, so its deletion waits for the event loop;
                // its QPointer then turns null.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // The raw pointers are for immediate use: a socket that disconnects is deleted by a later turn
    // of the event loop.
    std::vector<QTcpSocket *> open()
    {
        std::vector<QTcpSocket *> found;
        for (const QPointer<QTcpSocket> &socket : sockets)
            if (socket && socket->state() == QAbstractSocket::ConnectedState) found.push_back(socket);
        return found;
    }

    Script script;
    QTcpServer server;
    std::vector<QPointer<QTcpSocket>> sockets;
    std::vector<KesObjectPtr> received;
    // Counts every accepted connection and never goes down when one closes.
    int connections = 0;
};

KesMirrorFakeDevice::KesMirrorFakeDevice(Script script) : m_server(std::make_unique<Server>(std::move(script))) {}

KesMirrorFakeDevice::~KesMirrorFakeDevice()
{
    // abort() closes at once and discards unsent data, unlike closeAll().
    for (QTcpSocket *socket : m_server->open()) socket->abort();
}

KesMirrorFakeDevice::Script KesMirrorFakeDevice::companion(const QString &deviceName, const QString &modelIdentifier, qint64 compatibilityVersion)
{
    return companion(deviceName, modelIdentifier, ns::Number::numberWithInteger(compatibilityVersion));
}

KesMirrorFakeDevice::Script KesMirrorFakeDevice::companion(const QString &deviceName, const QString &modelIdentifier, KesObjectPtr compatibilityVersion)
{
    // Held by shared pointer so that copies of the script, and all connections it answers, see the
    // same model. Before an update, "modelID" answers null; after an update with ids [A, B] it
    // answers A.
    auto shown = std::make_shared<KesObjectPtr>(ns::Null::null());
    return [=](const KesObjectPtr &received) -> std::vector<KesObjectPtr> {
        const QString type = kesFakeType(received);
        if (type == QLatin1String("hello"))
            return {ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("messageType")), ns::String::string(QStringLiteral("deviceInfo"))},
                                                         {ns::String::string(QStringLiteral("deviceName")), ns::String::string(deviceName)},
                                                         {ns::String::string(QStringLiteral("modelIdentifier")), ns::String::string(modelIdentifier)},
                                                         {ns::String::string(QStringLiteral("compatibilityVersion")), compatibilityVersion}})};
        if (type == QLatin1String("modelID"))
            return {ns::Dictionary::dictionaryWithPairs(
                {{ns::String::string(QStringLiteral("messageType")), ns::String::string(QStringLiteral("modelID"))}, {ns::String::string(QStringLiteral("modelID")), *shown}})};
        if (type == QLatin1String("update")) {
            const auto *ids = dynamic_cast<const ns::Array *>(kesFakeField(kesFakeField(received, QStringLiteral("payload")), QStringLiteral("ids")).get());
            // An update with missing or empty ids leaves the earlier model in place, and the
            // answer below repeats it.
            if (ids && !ids->objects().empty()) *shown = ids->objects().front();
            return {ns::Dictionary::dictionaryWithPairs(
                {{ns::String::string(QStringLiteral("messageType")), ns::String::string(QStringLiteral("update done"))}, {ns::String::string(QStringLiteral("modelID")), *shown}})};
        }
        return {};
    };
}

// Takes effect on open connections too, from their next message, because the handler reads the
// script anew each time.
void KesMirrorFakeDevice::setScript(Script script) { m_server->script = std::move(script); }

quint16 KesMirrorFakeDevice::port() const { return m_server->server.serverPort(); }

KesNetServicePtr KesMirrorFakeDevice::service(const QString &name) const
{
    return KesNetService::service(name, QStringLiteral("_WendmarkTirraMirror._tcp."), QStringLiteral("local"), QStringLiteral("127.0.0.1"), port());
}

// This is the live list: it grows as messages arrive, which can invalidate iterators into it.
const std::vector<KesObjectPtr> &KesMirrorFakeDevice::received() const { return m_server->received; }

// Returns a copy in order of arrival across all connections; bare strings equal to the type match
// as well.
std::vector<KesObjectPtr> KesMirrorFakeDevice::receivedOfType(const QString &type) const
{
    std::vector<KesObjectPtr> found;
    for (const KesObjectPtr &object : m_server->received)
        if (kesFakeType(object) == type) found.push_back(object);
    return found;
}

int KesMirrorFakeDevice::connectionCount() const { return m_server->connections; }

int KesMirrorFakeDevice::openConnectionCount() const { return static_cast<int>(m_server->open().size()); }

void KesMirrorFakeDevice::sendToAll(const KesObjectPtr &message)
{
    const QByteArray frame = VyneWireFormat::frameForObject(message);
    for (QTcpSocket *socket : m_server->open()) socket->write(frame);
}

// The bytes go out without framing, so a test can send part of a frame or a malformed one.
void KesMirrorFakeDevice::sendRawToAll(const QByteArray &bytes)
{
    for (QTcpSocket *socket : m_server->open()) socket->write(bytes);
}

void KesMirrorFakeDevice::closeAll()
{
    // disconnectFromHost() lets pending writes finish first, so a message sent just before still
    // goes out.
    for (QTcpSocket *socket : m_server->open()) socket->disconnectFromHost();
}
