#pragma once
// One connection to one mirror device over TCP, made out to the resolved
// host and port of a discovered service (the application never listens).
// Messages sent before the connection is up are queued and go out in order
// once it is. Frames are those of VyneWireFormat.h; the hello and the
// wrapper of object(…) are dictionaries of this channel's own:
//   hello:   {"messageType": "hello", "compatibilityVersion": n, "versionString": s}
//   wrapped: {"messageType": type, "version": n, "payload": payload}
// What a device sends is delivered as it came (a dictionary or a string).
//
// A received frame over the limit, or one that does not decode, is reported
// as an invalid object and the connection is closed; a frame cut off by the
// peer's close is reported so too. Dropping the last reference ends the
// connection without telling the delegate. The delegate is held weakly.
// Main thread only.

#include "platform/core/KesObject.h"
#include "platform/net/KesNetService.h"
#include "platform/net/VyneClientDelegate.h"

#include <QtCore/QString>
#include <memory>

class VyneClient;
using VyneClientPtr = std::shared_ptr<VyneClient>;

class VyneClient final : public std::enable_shared_from_this<VyneClient> {
    struct Key {};

public:
    // Starts connecting at once; an unresolved service fails at the first
    // turn of the event loop (each queued object fails, then the close).
    static VyneClientPtr clientWithService(const KesNetServicePtr &service, std::weak_ptr<VyneClientDelegate> delegate);
    VyneClient(Key, KesNetServicePtr service, std::weak_ptr<VyneClientDelegate> delegate);
    ~VyneClient();
    VyneClient(const VyneClient &) = delete;
    VyneClient &operator=(const VyneClient &) = delete;

    const KesNetServicePtr &netService() const;
    void sendHelloWithCompatibilityVersion(qint64 compatibilityVersion, const QString &versionString);
    // The wrapped message of a payload.
    static KesObjectPtr object(const KesObjectPtr &payload, const QString &messageType, qint64 version);
    // Queues the object's frame; an object that cannot be framed, or any
    // object once the connection has closed, fails (told later, not inside).
    void sendObject(const KesObjectPtr &object);
    // The written share of the frames in transit; exactly 1 when nothing is
    // queued or unwritten.
    double progress() const;
    bool isConnected() const;
    bool isClosed() const;

private:
    class Connection;
    std::unique_ptr<Connection> m_connection;
};
