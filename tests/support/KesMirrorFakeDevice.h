#pragma once
// A mirror companion app of the tests' own: a QTcpServer on 127.0.0.1 only,
// run by the test's event loop, that speaks the mirror channel's frames and
// answers each received message from a script. It records every message it
// received (as it came off the wire: identifiers are VyneTaggedID) and can
// push messages or raw bytes to its connections. Nothing here announces
// anything or listens beyond the loopback interface. Tests turn the event
// loop with KesSpinUntil (KesLoopbackHTTPServer.h, included here).

#include "platform/core/KesObject.h"
#include "platform/net/KesNetService.h"

#include "KesLoopbackHTTPServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class KesMirrorFakeDevice {
public:
    // The messages to send back for one received message (none: silent).
    using Script = std::function<std::vector<KesObjectPtr>(const KesObjectPtr &received)>;

    explicit KesMirrorFakeDevice(Script script = {});
    ~KesMirrorFakeDevice();

    // A companion app: a hello gets a "deviceInfo" with the name, model and
    // compatibility version; the "modelID" request gets the model it shows
    // (null until an update came); an "update" gets "update done" with the
    // update's model (the first of its "ids").
    static Script companion(const QString &deviceName, const QString &modelIdentifier, KesObjectPtr compatibilityVersion);
    static Script companion(const QString &deviceName, const QString &modelIdentifier, qint64 compatibilityVersion);

    void setScript(Script script);
    quint16 port() const;
    // A service on 127.0.0.1 at this device's port.
    KesNetServicePtr service(const QString &name) const;

    const std::vector<KesObjectPtr> &received() const;
    // The received messages whose type (dictionary "messageType") is the type.
    std::vector<KesObjectPtr> receivedOfType(const QString &type) const;
    int connectionCount() const;
    int openConnectionCount() const;
    // To every open connection.
    void sendToAll(const KesObjectPtr &message);
    void sendRawToAll(const QByteArray &bytes);
    void closeAll();

private:
    class Server;
    std::unique_ptr<Server> m_server;
};
