#pragma once
// The diff of two lists of layers (every layer of an old tree against every
// layer of the new one): layers pair by redovovID, are named by their names
// and renamed through replacingName. It brings up to date what names a layer:
// the selection and edited sublayer of a layer, the hooks of a tree (driven
// attributes name the layer and attribute that drive them), and the layer
// named by an event's cause or effect. A reference to a renamed layer takes
// the new name; a reference to a deleted one goes away.
//
// The three-way merge of versions knows layers by identity where names are
// ambiguous: it may hand the diff, per reference object, the identifiers of
// the layers the reference may mean (in order of preference). References of
// a sort with such a table resolve by identifier only; without one, by name.

#include "model/KesDiff.h"
#include "model/KesLayer.h"

#include <QtCore/QSet>
#include <mutex>

class KesParameter;
using KesParameterPtr = std::shared_ptr<const KesParameter>;
class KesValueProvider_LayerAttributeReference;
using KesValueProvider_LayerAttributeReferencePtr = std::shared_ptr<const KesValueProvider_LayerAttributeReference>;

// What an event's cause or effect offers a layer diff: the layer it acts on
// (nothing for those that name none). Causes and effects of the interaction
// model adopt it.
class KesLayerNameReferring {
public:
    virtual ~KesLayerNameReferring() = default;
    virtual std::optional<QString> layerName() const = 0;
};

class KesLayerDiff final : public KesDiff {
public:
    // Reference object -> a collection (array or set) of redovovIDs; nil when not given.
    struct ReferenceIDs {
        ns::DictionaryPtr layerAttributeReferenceIDs;
        ns::DictionaryPtr causeReferenceIDs;
        ns::DictionaryPtr effectReferenceIDs;
    };

    static std::shared_ptr<const KesLayerDiff> diffFromOldLayers(const KesLayerArray &oldLayers, const KesLayerArray &newLayers);
    static std::shared_ptr<const KesLayerDiff> diffFromOldLayers(const KesLayerArray &oldLayers, const KesLayerArray &newLayers,
                                                                 const ReferenceIDs &referenceIDs);

    QString className() const override { return QStringLiteral("KesLayerDiff"); }
    QString loggingTypeName() const override { return QStringLiteral("Layer"); }
    std::optional<QString> nameOfObject(const KesObjectPtr &object) const override;
    KesObjectPtr objectByRenamingTo(const KesObjectPtr &object, const QString &name) const override;
    KesObjectPtr IDOfObject(const KesObjectPtr &object) const override;
    // YES unless the old layer is structurally equivalent to the new one.
    bool didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const override;

    // ---- the tables of identifiers (copied when set; safe to read and write from several threads)
    ns::DictionaryPtr layerAttributeReferenceIDs() const;
    ns::DictionaryPtr causeReferenceIDs() const;
    ns::DictionaryPtr effectReferenceIDs() const;
    void setLayerAttributeReferenceIDs(const ns::DictionaryPtr &ids);
    void setCauseReferenceIDs(const ns::DictionaryPtr &ids);
    void setEffectReferenceIDs(const ns::DictionaryPtr &ids);

    // The selection and the edited layer of the old list, as layers of the new one.
    KesLayerArray updateSelectedLayers(const KesLayerArray &selected) const;
    KesLayerPtr updateEditedLayer(const KesLayerPtr &edited) const;

    // ---- references by layer name
    // The name of the new layer the reference now means; nothing when it is gone.
    std::optional<QString> nameOfLayerForReference(const KesValueProvider_LayerAttributeReferencePtr &reference) const;
    // The same for a cause or an effect of an event (adopting KesLayerNameReferring);
    // nothing makes the cause or effect, and with it the event, go away.
    std::optional<QString> updateLayerNameForCauseWithLayerReference(const KesObjectPtr &cause) const;
    std::optional<QString> updateLayerNameForEffectWithLayerReference(const KesObjectPtr &effect) const;
    // The reference to use in the new tree (the receiver when it still reads
    // the same); nil when its layer or that layer's attribute is gone.
    KesValueProvider_LayerAttributeReferencePtr updateLayerAttributeReference(const KesValueProvider_LayerAttributeReferencePtr &reference) const;
    // The new root layer with every hook brought up to date; a hook whose
    // driver is gone leaves its attribute at the value of its first keyframe.
    KesLayerPtr updateReferencesInLayerTree(const KesLayerPtr &rootLayer) const;
    // A scene's new parameters brought up to date (the old ones are not read):
    // a parameter follows its renamed layer, goes when its layer or that
    // layer's attribute is gone, and is named "Parameter" when it has no
    // name. The first text layer added to a scene whose parameters expose no
    // text gains a parameter on its "string", named "Text" or the next free name.
    std::vector<KesParameterPtr> updateParametersFrom(const std::vector<KesParameterPtr> &oldParameters,
                                                      const std::vector<KesParameterPtr> &newParameters) const;
    // The model's rule for a free name.
    static QString firstAvailableNameForName(const QString &name, const QSet<QString> &takenNames);

    // ---- trees edited in place
    // Whether the new tree is the old one with some layers replaced where
    // they stand: every layer of the new tree is either the old tree's layer
    // at its place, or another object bearing that layer's identity and
    // name with as many sublayers, and the old tree's layers bear distinct
    // identities and distinct non-empty names. Such a pair's diff adds,
    // deletes and renames nothing and none of its checks fails, so what
    // follows from it can be had without building it. Worked out from the
    // replaced layers and their sublayer lists only (the old tree's
    // distinctness is remembered per root, and follows to the new one).
    static bool isTreeEditedInPlace(const KesLayer &oldRoot, const KesLayer &newRoot);
    // Whether a driven (hooked) keyframed value lies anywhere in the tree,
    // as updateReferencesInLayerTree asks; for a tree edited in place from
    // one whose answer is known, found from the replaced layers.
    static bool treeHoldsHooks(const KesLayer &oldRoot, const KesLayer &newRoot);
    // The same for one layer's subtree, remembered per layer: when it
    // answers no, no walk of the layer's own parts can meet a driven value.
    static bool subtreeHoldsHooks(const KesLayer &layer);

private:
    std::optional<QString> resolve(const ns::DictionaryPtr &ids, const KesObjectPtr &reference, const std::optional<QString> &layerName) const;

    mutable std::mutex m_mutex;
    ReferenceIDs m_referenceIDs;
};
