// The mirror controller's updates: which devices are owed one, and what an
// update holds for a device.
#include "mirror/KesMirrorController.h"

#include "document/KesDocument.h"
#include "mirror/KesMirrorMessages.h"
#include "foundation/KesJSONReferenceCoder.h"
#include "model/KesCosmos.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

namespace {

// The display name without its last extension ("Card.tirra" → "Card").
QString kesNameWithoutExtension(const QString &displayName)
{
    const qsizetype dot = displayName.lastIndexOf(u'.');
    return dot > 0 ? displayName.left(dot) : displayName;
}

// Leaves out what the device holds (nothing without a record).
class KesMirrorHeldExcluder final : public KesJSONCoderDelegate {
public:
    KesMirrorHeldExcluder(KesCosmos &cosmos, const KesMirrorHeldObjects *held) : m_cosmos(cosmos), m_held(held) {}
    QString cosmosIDForObject(KesJSONCoder &, const KesObjectPtr &object) override { return m_cosmos.cosmosIDForCosmosObject(object)->stringRepresentation(); }
    KesCosmosIDPtr cosmosIDObjectForObject(KesJSONCoder &, const KesObjectPtr &object) override { return m_cosmos.cosmosIDForCosmosObject(object); }
    bool shouldEncodeCosmosObject(KesJSONCoder &, const KesObjectPtr &object) override
    {
        return !m_held || !m_held->contains(m_cosmos.cosmosIDForCosmosObject(object)->stringRepresentation());
    }

private:
    KesCosmos &m_cosmos;
    const KesMirrorHeldObjects *m_held;
};

} // namespace

void KesMirrorController::didChangeFocusedVersion()
{
    if (connectedDevices().empty()) return;
    for (const KesMirrorDevicePtr &device : m_devices)
        if (std::find(m_devicesNeedUpdate.begin(), m_devicesNeedUpdate.end(), device) == m_devicesNeedUpdate.end()) m_devicesNeedUpdate.push_back(device);
    sendUpdateToDevices();
}

void KesMirrorController::sendUpdateToDevices()
{
    const std::vector<KesMirrorDevicePtr> owed = m_devicesNeedUpdate;
    for (const KesMirrorDevicePtr &device : owed) {
        if (!device->isReady() || !device->receivedInitialModelID()) continue;
        // Out of the set first: sending may make the device ready again,
        // which comes back here.
        m_devicesNeedUpdate.erase(std::remove(m_devicesNeedUpdate.begin(), m_devicesNeedUpdate.end(), device), m_devicesNeedUpdate.end());
        sendPayloadToDevice(device);
    }
}

void KesMirrorController::sendPayloadToDevice(const KesMirrorDevicePtr &device)
{
    const KesDocumentPtr shown = document();
    if (!shown || !shown->documentContext()) return;
    const KesModelPtr model = shown->documentContext()->model();
    std::optional<Update> update = updateForDevice(*device);
    if (!update) return;
    // The device holds the new model's objects once it applied the update;
    // a device that fails reports so and is sent everything again.
    if (update->full) device->heldObjects().clear();
    device->heldObjects().applyUpdate(update->root, update->encoded);
    device->sendObjectAndStoreObject(update->message, model);
}

KesCosmosIDPtr KesMirrorController::modelIDOnDeviceThatTirraKnows(const KesMirrorDevice &device) const
{
    const KesCosmosIDPtr &reported = device.modelIDAtDevice();
    if (!reported) return nullptr;
    // Only a model this device was sent: a device could name any object of
    // the process, another document's model or a layer among them.
    if (!device.wasSentModelID(*reported)) return nullptr;
    return KesCosmos::sharedCosmos()->cosmosObjectForCosmosID(*reported) ? reported : nullptr;
}

KesObjectPtr KesMirrorController::payloadForDevice(KesMirrorDevice &device)
{
    const std::optional<Update> update = updateForDevice(device);
    return update ? update->message : nullptr;
}

std::optional<KesMirrorController::Update> KesMirrorController::updateForDevice(KesMirrorDevice &device)
{
    const KesDocumentPtr shown = document();
    if (!shown || !shown->documentContext()) return std::nullopt;
    const KesModelPtr model = shown->documentContext()->model();
    if (!model) return std::nullopt;
    const KesCosmosPtr &cosmos = KesCosmos::sharedCosmos();
    const KesCosmosIDPtr fromModel = modelIDOnDeviceThatTirraKnows(device);
    const KesCosmosIDPtr root = cosmos->cosmosIDForCosmosObject(model);
    KesMirrorHeldObjects &held = device.heldObjects();
    if (fromModel && held.root() != fromModel->stringRepresentation()) {
        // The record is of another model than the one the device shows (a
        // device that reconnected on an older one): read that model once.
        held.rebuild(fromModel->stringRepresentation(),
                     KesJSONReferenceCoder::cosmosIDsToUsedCosmosIDsForObjects({cosmos->cosmosObjectForCosmosID(*fromModel)}, cosmos.get()));
    }
    // The objects reachable from the current model that the device does not
    // hold: everything reachable from the model it shows is left out (and
    // still referenced).
    KesMirrorHeldExcluder excluder(*cosmos, fromModel ? &held : nullptr);
    KesError error;
    std::optional<std::vector<KesJSONEncodedObject>> encoded = KesJSONCoder::encodedObjects({model}, &excluder, &error);
    if (!encoded) {
        KesLog("Mirror: the model could not be encoded: %@", error.message);
        return std::nullopt;
    }
    if (encoded->empty()) return std::nullopt;
    std::vector<KesObjectPtr> jsons, ids;
    jsons.reserve(encoded->size());
    ids.reserve(encoded->size());
    for (const KesJSONEncodedObject &object : *encoded) {
        jsons.push_back(ns::Data::data(object.json));
        KesCosmosIDPtr id = object.cosmosIDObject ? object.cosmosIDObject : KesCosmosID::cosmosIDFromStringRepresentation(object.cosmosID);
        ids.push_back(std::move(id));
    }
    auto payload = ns::MutableDictionary::dictionary();
    payload->setObject(ns::Array::arrayWithObjects(std::move(jsons)), QStringLiteral("jsons"));
    payload->setObject(ns::Array::arrayWithObjects(std::move(ids)), QStringLiteral("ids"));
    payload->setObject(ns::String::string(kesNameWithoutExtension(shown->displayName())), QStringLiteral("name"));
    if (fromModel) payload->setObject(fromModel, QStringLiteral("fromModel"));
    // The device may report this model back; it is the first entry.
    device.noteSentModelID(root);
    Update update;
    update.message = VyneClient::object(payload->copy(), QStringLiteral("update"), KesMirrorCompatibilityVersion);
    update.encoded = std::move(*encoded);
    update.root = root->stringRepresentation();
    update.full = fromModel == nullptr;
    return update;
}
