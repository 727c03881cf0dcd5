/*
 * Runs one outgoing TCP connection that carries framed objects both ways and reports to a weakly
 * held delegate. VyneClient is a thin shell; its Connection owns the socket, the byte counters and
 * the frame reader. An outgoing object is framed in send, waits in unsent until the socket
 * connects, and stays in inTransit until the written bytes cover it. Incoming bytes pass through
 * the reader, which yields one object at a time. Errors, disconnects and bad frames lead to end(),
 * where the closed flag keeps the close from being told twice.
 */
#include "platform/net/VyneClient.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/net/VyneWireFormat.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>
#include <deque>

// The socket and the frames in transit. Every delegate call runs from the
// event loop with the client held, so a delegate may drop the client inside.
class VyneClient::Connection final {
public:
    Connection(KesNetServicePtr service, std::weak_ptr<VyneClientDelegate> delegate) : service(std::move(service)), delegate(std::move(delegate)) {}

    ~Connection()
    {
        if (socket) {
            // The slots capture this, and abort() can emit disconnected at once, so the signals
            // are cut before it runs.
            QObject::disconnect(socket, nullptr, nullptr, nullptr);
            socket->abort();
            // The socket may be inside one of its own signals.
            socket->deleteLater();
        }
    }

    void start(const std::weak_ptr<VyneClient> &client)
    {
        // Set before any signal or queued step can run, since both later and tell reach the client
        // through it.
        owner = client;
        socket = new QTcpSocket;
        QObject::connect(socket, &QTcpSocket::connected, socket, [this] { didConnect(); });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { didRead(); });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this](qint64 count) { didWrite(count); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { didEnd(); });
        // A refused connection reports only an error, while a close by the peer reports an error
        // and then a disconnect. Both signals go to didEnd, which ignores the second.
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this](QAbstractSocket::SocketError) { didEnd(); });
        const QHostAddress address(service->host());
        if (address.isNull() || service->port() == 0) {
            // Told from the event loop, as a connection failure is.
            later([](Connection &c) { c.didEnd(); });
            return;
        }
        socket->connectToHost(address, service->port());
    }

    void send(const KesObjectPtr &object)
    {
        // A null object has no frame, so it takes the failure path below just like one that cannot
        // be encoded.
        const QByteArray frame = object ? VyneWireFormat::frameForObject(object) : QByteArray();
        if (closed || frame.isEmpty()) {
            later([object](Connection &c) { c.tellFailed(object); });
            return;
        }
        // Starting again from zero after an idle spell keeps progress about the current batch, not
        // all bytes ever sent.
        if (written == total) written = total = 0;
        total += frame.size();
        // On an idle connection, frames of 100 and 300 bytes get the ends 100 and 400. Once 150
        // bytes are written the first entry is dropped and progress is 150 / 400 = 0.375.
        inTransit.push_back({object, total});
        if (connected) socket->write(frame);
        else unsent.push_back(frame);
        tellProgress();
    }

    double progress() const { return total == 0 || written >= total ? 1.0 : double(written) / double(total); }

    struct Pending {
        KesObjectPtr object;
        qint64 end; // where its frame ends in the bytes in transit
    };

    KesNetServicePtr service;
    std::weak_ptr<VyneClientDelegate> delegate;
    std::weak_ptr<VyneClient> owner;
    QTcpSocket *socket = nullptr;
    std::deque<QByteArray> unsent;
    // Ordered by rising end, which is why didWrite needs to look only at the front.
    std::deque<Pending> inTransit;
    qint64 total = 0, written = 0;
    VyneFrameReader reader;
    bool connected = false, closed = false;

private:
    // Runs the step from the event loop while the client still lives.
    template <class Step>
    void later(Step step)
    {
        // With the socket as context, a queued step is discarded if the socket is deleted first.
        // The step captures a weak reference, so waiting in the queue does not prolong the
        // client's life, but the lock holds it while the step runs.
        QMetaObject::invokeMethod(
            socket,
            [weak = owner, step] {
                if (const VyneClientPtr client = weak.lock()) step(*client->m_connection);
            },
            Qt::QueuedConnection);
    }

    template <class Call>
    void tell(Call call)
    {
        // Both locks last for the whole call, so neither side can be destroyed under it. If either
        // is already gone the call is skipped.
        const VyneClientPtr client = owner.lock();
        const std::shared_ptr<VyneClientDelegate> listener = delegate.lock();
        if (client && listener) call(*listener, *client);
    }

    void tellFailed(const KesObjectPtr &object)
    {
        tell([&](VyneClientDelegate &d, VyneClient &c) { d.clientFailedToSendObject(c, object); });
    }
    void tellProgress()
    {
        // Not inside the caller's send: from the loop.
        later([](Connection &c) { c.tell([](VyneClientDelegate &d, VyneClient &client) { d.clientDidUpdateProgress(client); }); });
    }

    void didConnect()
    {
        // From here send writes straight to the socket; the loop below hands over the older frames
        // first, which keeps the order of sending.
        connected = true;
        while (!unsent.empty()) {
            socket->write(unsent.front());
            unsent.pop_front();
        }
    }

    void didWrite(qint64 count)
    {
        written += count;
        while (!inTransit.empty() && inTransit.front().end <= written) inTransit.pop_front();
        if (written >= total) written = total = 0;
        // Without this reference, a delegate that drops the client would destroy this Connection
        // while its own method is still running.
        const VyneClientPtr hold = owner.lock();
        tell([](VyneClientDelegate &d, VyneClient &c) { d.clientDidUpdateProgress(c); });
    }

    void didRead()
    {
        const VyneClientPtr hold = owner.lock();
        if (!hold || closed) return;
        reader.append(socket->readAll());
        // One read may bring several frames or only a piece of one, so the loop runs until the
        // reader asks for more bytes.
        for (;;) {
            KesObjectPtr object;
            const VyneFrameReader::Status status = reader.next(object);
            if (status == VyneFrameReader::Status::NeedsMore) return;
            if (status == VyneFrameReader::Status::Invalid) {
                tell([](VyneClientDelegate &d, VyneClient &c) { d.clientDidReceiveInvalidObject(c); });
                // A count of one means that hold is the last reference: the delegate let go of the
                // client, and no close is told.
                if (!closed && hold.use_count() > 1) end();
                return;
            }
            tell([&](VyneClientDelegate &d, VyneClient &c) { d.clientDidReceiveObject(c, object); });
            // The delegate may have dropped the client, or closed it.
            if (closed || hold.use_count() == 1) return;
        }
    }

    void didEnd()
    {
        if (closed) return;
        const VyneClientPtr hold = owner.lock();
        if (!hold) return;
        // Whatever is still readable arrives first; a frame the close cut
        // off is told as invalid.
        if (socket->bytesAvailable() > 0) didRead();
        // The read above may already have closed the connection, through a bad frame, and told the
        // delegate so.
        if (closed) return;
        if (reader.hasPartialFrame()) tell([](VyneClientDelegate &d, VyneClient &c) { d.clientDidReceiveInvalidObject(c); });
        if (!closed) end();
    }

    // Closes for good: each undelivered object fails, then the close is told.
    void end()
    {
        // Set before abort(), whose disconnected signal re-enters didEnd and must find the
        // connection closed. It also makes a send from the callbacks below fail instead of
        // queueing.
        closed = true;
        connected = false;
        socket->abort();
        std::deque<Pending> failed;
        // The list is moved out and the counters are cleared before any delegate call, so a
        // callback that asks for progress gets 1.
        failed.swap(inTransit);
        unsent.clear();
        written = total = 0;
        for (const Pending &pending : failed) tellFailed(pending.object);
        tell([](VyneClientDelegate &d, VyneClient &c) { d.clientDidCloseConnection(c); });
    }
};

VyneClientPtr VyneClient::clientWithService(const KesNetServicePtr &service, std::weak_ptr<VyneClientDelegate> delegate)
{
    auto client = std::make_shared<VyneClient>(Key{}, service, std::move(delegate));
    // Separate from the constructor because the callbacks need a weak reference, which exists only
    // once make_shared has returned.
    client->m_connection->start(client);
    return client;
}

VyneClient::VyneClient(Key, KesNetServicePtr service, std::weak_ptr<VyneClientDelegate> delegate)
    : m_connection(std::make_unique<Connection>(std::move(service), std::move(delegate)))
{
}

VyneClient::~VyneClient() = default;

const KesNetServicePtr &VyneClient::netService() const { return m_connection->service; }

// The hello takes the ordinary send path, so it leads the stream only if it is sent before
// anything else.
void VyneClient::sendHelloWithCompatibilityVersion(qint64 compatibilityVersion, const QString &versionString)
{
    auto hello = ns::MutableDictionary::dictionary();
    hello->setObject(ns::String::string(QStringLiteral("hello")), QStringLiteral("messageType"));
    hello->setObject(ns::Number::numberWithInteger(compatibilityVersion), QStringLiteral("compatibilityVersion"));
    hello->setObject(ns::String::string(versionString), QStringLiteral("versionString"));
    sendObject(hello->copy());
}

KesObjectPtr VyneClient::object(const KesObjectPtr &payload, const QString &messageType, qint64 version)
{
    auto message = ns::MutableDictionary::dictionary();
    message->setObject(ns::String::string(messageType), QStringLiteral("messageType"));
    message->setObject(ns::Number::numberWithInteger(version), QStringLiteral("version"));
    // A nil payload is stored as the null value, so the key is present in every wrapped message;
    // the wire format allows null for this.
    message->setObject(payload ? payload : ns::Null::null(), QStringLiteral("payload"));
    return message->copy();
}

void VyneClient::sendObject(const KesObjectPtr &object) { m_connection->send(object); }

double VyneClient::progress() const { return m_connection->progress(); }

bool VyneClient::isConnected() const { return m_connection->connected; }

bool VyneClient::isClosed() const { return m_connection->closed; }
