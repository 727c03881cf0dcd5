// The mirror controller's updates: which devices are owed one, and what an
// update holds for a device.
#include "mirror/KesMirrorController.h"

#include "document/KesDocument.h"
#include "mirror/KesMirrorMessages.h"
#include "model/KesCosmos.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QFileInfo>
#include <algorithm>

namespace {

// The display name without its last extension ("Card.tirra" → "Card").
QString kesNameWithoutExtension(const QString &displayName)
{
    const qsizetype dot = displayName.lastIndexOf(u'.');
    return dot > 0 ? displayName.left(dot) : displayName;
}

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
    const KesObjectPtr payload = payloadForDevice(*device);
    if (!payload) return;
    device->sendObjectAndStoreObject(payload, model);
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
    const KesDocumentPtr shown = document();
    if (!shown || !shown->documentContext()) return nullptr;
    const KesModelPtr model = shown->documentContext()->model();
    if (!model) return nullptr;
    const KesCosmosPtr &cosmos = KesCosmos::sharedCosmos();
    const KesCosmosIDPtr fromModel = modelIDOnDeviceThatTirraKnows(device);
    const KesCosmosIDPtr root = cosmos->cosmosIDForCosmosObject(model);
    std::vector<KesCosmosIDPtr> excluded;
    if (fromModel) excluded.push_back(fromModel);
    KesError error;
    const std::optional<std::vector<KesJSONEncodedObject>> encoded = cosmos->jsonEncodedCosmosObjects({root}, excluded, &error);
    if (!encoded) {
        KesLog("Mirror: the model could not be encoded: %@", error.message);
        return nullptr;
    }
    if (encoded->empty()) return nullptr;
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
    return VyneClient::object(payload->copy(), QStringLiteral("update"), KesMirrorCompatibilityVersion);
}
