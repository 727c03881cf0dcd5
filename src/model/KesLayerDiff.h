#pragma once
// The diff of two lists of layers: layers pair by redovovID, are named by
// their names and renamed through replacingName. The layer carries its
// selection and edited sublayer over to new sublayers through it; the rest of
// the renaming questions (hooks, parameters, event references) build on it.

#include "model/KesDiff.h"
#include "model/KesLayer.h"

class KesLayerDiff final : public KesDiff {
public:
    static std::shared_ptr<const KesLayerDiff> diffFromOldLayers(const KesLayerArray &oldLayers, const KesLayerArray &newLayers);

    QString className() const override { return QStringLiteral("KesLayerDiff"); }
    QString loggingTypeName() const override { return QStringLiteral("Layer"); }
    std::optional<QString> nameOfObject(const KesObjectPtr &object) const override;
    KesObjectPtr objectByRenamingTo(const KesObjectPtr &object, const QString &name) const override;
    KesObjectPtr IDOfObject(const KesObjectPtr &object) const override;
    // YES unless the old layer is structurally equivalent to the new one.
    bool didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const override;

    // The selection and the edited layer of the old list, as layers of the new one.
    KesLayerArray updateSelectedLayers(const KesLayerArray &selected) const;
    KesLayerPtr updateEditedLayer(const KesLayerPtr &edited) const;
};
