#pragma once
// One phone or tablet as a document's mirror controller sees it: a
// discovered service the user may connect to. While connected it owns the
// connection, sends the controller's messages through it and turns the
// device's answers into delegate calls; it keeps which model the device
// shows (as the device last reported it) and whether the device is ready for
// the next message (nothing in transit since the last answer).
//
// A device is made for a KesNetService only, so no other kind of service can
// reach it. Two devices are equal when their services are the same object; a
// copy is a new, unconnected device for the same service. The delegate is
// held weakly. Main thread only.

#include "mirror/KesMirrorDeviceDelegate.h"
#include "mirror/KesMirrorHeldObjects.h"
#include "mirror/KesMirrorServiceInfo.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <memory>

class KesMirrorDevice;
using KesMirrorDevicePtr = std::shared_ptr<KesMirrorDevice>;

class KesMirrorDevice final : public VyneClientDelegate, public std::enable_shared_from_this<KesMirrorDevice> {
public:
    static KesMirrorDevicePtr deviceWithNetService(const KesNetServicePtr &netService);
    explicit KesMirrorDevice(KesNetServicePtr netService);

    bool receivedInitialModelID() const { return m_receivedInitialModelID; }
    bool isReady() const { return m_isReady; }
    // Stores it; true tells the delegate every time.
    void setIsReady(bool ready);
    const KesNetServicePtr &netService() const { return m_netService; }
    const KesCosmosIDPtr &modelIDAtDevice() const { return m_modelIDAtDevice; }
    std::shared_ptr<KesMirrorDeviceDelegate> delegate() const { return m_delegate.lock(); }
    const VyneClientPtr &client() const { return m_client; }
    const KesObjectPtr &lastSentObject() const { return m_lastSentObject; }

    // The discovery info of the service, or nil; its state (Unknown without).
    KesMirrorServiceInfoPtr info() const;
    KesMirrorServiceState state() const;
    bool isConnected() const { return m_client != nullptr; }
    // 1 without a client, else the client's.
    double progress() const;

    // Nothing when connected. Otherwise the delegate, a new client and the hello.
    void connectWithDelegate(const std::shared_ptr<KesMirrorDeviceDelegate> &delegate);
    // Clears the delegate and drops the client; the model and readiness stay.
    void disconnect();
    // Not ready (untold), then through the client; nothing without one.
    void sendObject(const KesObjectPtr &message);
    void sendObjectAndStoreObject(const KesObjectPtr &message, const KesObjectPtr &object);

    // The models of the updates sent to this device object (the first of
    // each update's "ids"): the only models it is trusted to report.
    void noteSentModelID(const KesCosmosIDPtr &modelID);
    bool wasSentModelID(const KesCosmosID &modelID) const;
    // What the device holds after the updates it was sent (the controller's
    // record, kept with the device object).
    KesMirrorHeldObjects &heldObjects() { return m_heldObjects; }

    bool isEqual(const KesMirrorDevice &other) const;
    KesMirrorDevicePtr copy() const;
    // "<KesMirrorDevice:0x… “Name” (0x…)>".
    QString description() const;

    // VyneClientDelegate
    void clientDidReceiveObject(VyneClient &client, const KesObjectPtr &object) override;
    void clientDidReceiveInvalidObject(VyneClient &client) override;
    void clientFailedToSendObject(VyneClient &client, const KesObjectPtr &object) override;
    void clientDidCloseConnection(VyneClient &client) override;
    void clientDidUpdateProgress(VyneClient &client) override;

    // The readiness check at a progress: ready (told) exactly at 1.
    void checkReadinessAtProgress(double progress);

private:

    bool m_receivedInitialModelID = false;
    bool m_isReady = false;
    KesNetServicePtr m_netService;
    KesCosmosIDPtr m_modelIDAtDevice;
    std::weak_ptr<KesMirrorDeviceDelegate> m_delegate;
    VyneClientPtr m_client;
    KesObjectPtr m_lastSentObject;
    QSet<QString> m_sentModelIDs;
    KesMirrorHeldObjects m_heldObjects;
};
