#include "model/KesLayerDiff.h"

std::shared_ptr<const KesLayerDiff> KesLayerDiff::diffFromOldLayers(const KesLayerArray &oldLayers, const KesLayerArray &newLayers)
{
    return diffFromOldArray<KesLayerDiff>(arrayOf(oldLayers), arrayOf(newLayers));
}

std::optional<QString> KesLayerDiff::nameOfObject(const KesObjectPtr &object) const
{
    const auto *layer = dynamic_cast<const KesLayer *>(object.get());
    return layer ? std::optional<QString>(layer->name()) : std::nullopt;
}

KesObjectPtr KesLayerDiff::objectByRenamingTo(const KesObjectPtr &object, const QString &name) const
{
    const auto layer = kes_cast<KesLayer>(object);
    return layer ? KesObjectPtr(layer->replacingName(name)) : object;
}

KesObjectPtr KesLayerDiff::IDOfObject(const KesObjectPtr &object) const
{
    const auto *layer = dynamic_cast<const KesLayer *>(object.get());
    return layer ? layer->redovovID() : nullptr;
}

bool KesLayerDiff::didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const
{
    const auto *oldLayer = dynamic_cast<const KesLayer *>(oldObject.get());
    const auto *newLayer = dynamic_cast<const KesLayer *>(newObject.get());
    return !(oldLayer && newLayer && oldLayer->isStructurallyEquivalentTo(*newLayer));
}

KesLayerArray KesLayerDiff::updateSelectedLayers(const KesLayerArray &selected) const
{
    if (selected.empty()) return {};
    const ns::SetPtr set = ns::Set::setWithObjects(std::vector<KesObjectPtr>(selected.begin(), selected.end()));
    KesLayerArray result;
    for (const KesObjectPtr &object : updateSelectedSet(*set)->allObjects())
        if (auto layer = kes_cast<KesLayer>(object)) result.push_back(std::move(layer));
    return result;
}

KesLayerPtr KesLayerDiff::updateEditedLayer(const KesLayerPtr &edited) const { return kes_cast<KesLayer>(updateEditedObject(edited)); }
