/*
 * Carries on the conversation with one device. Connecting makes the client and says hello; each
 * send clears readiness and passes the message on in wire form. The client's callbacks then come
 * back here, where an answer updates the remembered model, goes on to the delegate and, once the
 * progress is at 1, makes the device ready again. The delegate is locked anew for each call, so a
 * delegate that has gone is simply not told.
 */
#include "mirror/KesMirrorDevice.h"

#include "mirror/KesMirrorMessages.h"
#include "mirror/KesMirrorServiceProvider.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"

KesMirrorDevicePtr KesMirrorDevice::deviceWithNetService(const KesNetServicePtr &netService) { return std::make_shared<KesMirrorDevice>(netService); }

KesMirrorDevice::KesMirrorDevice(KesNetServicePtr netService) : m_netService(std::move(netService))
{
    KES_ASSERT(m_netService != nullptr, "netService != nil");
}

void KesMirrorDevice::setIsReady(bool ready)
{
    m_isReady = ready;
    if (!ready) return;
    if (const auto listener = delegate()) listener->deviceIsReady(*this);
}

// Looked up by the service's stable identifier, not by pointer, so a different service object with
// the same identifier finds the same entry.
KesMirrorServiceInfoPtr KesMirrorDevice::info() const { return KesMirrorServiceProvider::infoForService(m_netService.get()); }

KesMirrorServiceState KesMirrorDevice::state() const
{
    const KesMirrorServiceInfoPtr found = info();
    return found ? found->state : KesMirrorServiceState_Unknown;
}

double KesMirrorDevice::progress() const { return m_client ? m_client->progress() : 1.0; }

void KesMirrorDevice::connectWithDelegate(const std::shared_ptr<KesMirrorDeviceDelegate> &newDelegate)
{
    // A call while connected changes nothing, so the first delegate stays in place too.
    if (isConnected()) return;
    m_delegate = newDelegate;
    // The client gets a weak pointer to this device, so owning the client makes no cycle. The
    // pointer is empty unless a shared_ptr already owns the device.
    m_client = VyneClient::clientWithService(m_netService, weak_from_this());
    m_client->sendHelloWithCompatibilityVersion(KesMirrorCompatibilityVersion, KesMirrorApplicationVersionString());
}

void KesMirrorDevice::disconnect()
{
    m_delegate.reset();
    m_client.reset();
}

void KesMirrorDevice::sendObject(const KesObjectPtr &message)
{
    // Cleared before the send, so that an answer handled during the call is not overwritten. It is
    // cleared without a client as well.
    m_isReady = false;
    if (m_client) m_client->sendObject(KesMirrorWireObjectFromMessage(message));
}

void KesMirrorDevice::sendObjectAndStoreObject(const KesObjectPtr &message, const KesObjectPtr &object)
{
    m_lastSentObject = object;
    sendObject(message);
}

void KesMirrorDevice::noteSentModelID(const KesCosmosIDPtr &modelID)
{
    if (modelID) m_sentModelIDs.insert(modelID->stringRepresentation());
}

bool KesMirrorDevice::wasSentModelID(const KesCosmosID &modelID) const { return m_sentModelIDs.contains(modelID.stringRepresentation()); }

// Compares pointers, so this is stricter than the lookup in info().
bool KesMirrorDevice::isEqual(const KesMirrorDevice &other) const { return m_netService == other.m_netService; }

KesMirrorDevicePtr KesMirrorDevice::copy() const { return deviceWithNetService(m_netService); }

QString KesMirrorDevice::description() const
{
    return KesFormat("<%@:%p “%@” (%p)>", QStringLiteral("KesMirrorDevice"), static_cast<const void *>(this), m_netService->name(),
                     static_cast<const void *>(m_netService.get()));
}

void KesMirrorDevice::checkReadinessAtProgress(double progress)
{
    // Exactly 1, so 0.99 leaves the device as it was. A device without a client counts as 1.
    if (progress == 1.0) setIsReady(true);
}

void KesMirrorDevice::clientDidReceiveObject(VyneClient &, const KesObjectPtr &received)
{
    // The delegate may drop this device's last holder.
    const KesMirrorDevicePtr hold = shared_from_this();
    const KesObjectPtr object = KesMirrorMessageFromWireObject(received);
    const auto *dictionary = dynamic_cast<const ns::Dictionary *>(object.get());
    const QString type = KesMirrorMessageType(object);
    // Dereferences the dictionary unchecked, so it may be called only in branches that have tested
    // it.
    const auto reportedModel = [&]() -> KesCosmosIDPtr {
        // Null, absent or any other kind: no model.
        return std::dynamic_pointer_cast<const KesCosmosID>(dictionary->objectForKey(QStringLiteral("modelID")));
    };
    // Reports with a model must be dictionaries and refusals must be bare strings; a dictionary of
    // type "disconnect" matches no branch.
    if (dictionary && type == QLatin1String("update done")) {
        m_modelIDAtDevice = reportedModel();
        if (const auto listener = delegate()) listener->deviceUpdatedToVersion(*this, m_modelIDAtDevice);
    } else if (dictionary && type == QLatin1String("modelID")) {
        m_receivedInitialModelID = true;
        m_modelIDAtDevice = reportedModel();
        if (const auto listener = delegate()) listener->deviceUpdatedToVersion(*this, m_modelIDAtDevice);
    } else if (!dictionary && (type == QLatin1String("refuseConnection") || type == QLatin1String("disconnect"))) {
        if (const auto listener = delegate()) listener->deviceRejectedConnection(*this);
    } else if (!dictionary && type == QLatin1String("updateFailed")) {
        // Forgotten before the delegate is told, so modelIDAtDevice() is already null inside
        // deviceRejectedUpdate.
        m_modelIDAtDevice = nullptr;
        if (const auto listener = delegate()) listener->deviceRejectedUpdate(*this);
    }
    // Runs for unrecognised messages too, and after the model is stored, so deviceIsReady finds
    // the new identifier.
    checkReadinessAtProgress(progress());
}

void KesMirrorDevice::clientDidReceiveInvalidObject(VyneClient &)
{
    // Even an unreadable object ends the wait for an answer.
    const KesMirrorDevicePtr hold = shared_from_this();
    checkReadinessAtProgress(progress());
}

void KesMirrorDevice::clientFailedToSendObject(VyneClient &, const KesObjectPtr &) {}

void KesMirrorDevice::clientDidCloseConnection(VyneClient &)
{
    const KesMirrorDevicePtr hold = shared_from_this();
    // The client is dropped only after this call returns to it.
    const VyneClientPtr closing = std::move(m_client);
    if (const auto listener = delegate()) listener->deviceDisconnected(*this);
    m_delegate.reset();
}

void KesMirrorDevice::clientDidUpdateProgress(VyneClient &)
{
    // Reaching 1 here does not make the device ready; that check runs when an object arrives.
    if (const auto listener = delegate()) listener->deviceUpdatedProgress(*this);
}
