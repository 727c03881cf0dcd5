#pragma once
// The step of a navigator path that stands on one layer: its parent is the
// scene navigator (for the root layer) or the navigator of the parent layer.
// Here is what every navigator class shares (the rebuild through the
// parent's sublayer swap, re-finding by redovovID among the parent's
// sublayers, the depth-first search over the sublayers) and the two path
// keys computed when the navigator is made; the layer's own lookups,
// transforms, selection and edits build on it.

#include "foundation/KesCoding.h"
#include "model/KesLayer.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesNavigator.h"

class KesLayerNavigator : public KesNavigatorWithReplacableRootObject,
                          public KesNavigatorWithSublayers,
                          public KesAnimationGroupNavigatorParent,
                          public KesCodable {
protected:
    struct Key {};

public:
    // The parent must be a navigator with sublayers, or nullptr for a detached navigator.
    static KesLayerNavigatorPtr navigatorWithLayer(const KesLayerPtr &layer, const KesNavigatorPtr &parent);
    KesLayerNavigator(Key, KesLayerPtr layer, KesNavigatorPtr parent);

    const KesLayerPtr &layer() const { return m_layer; }
    KesObjectPtr navigatedObject() const override { return m_layer; }
    // The parent of the nearest enclosing scene navigator; nullptr for a detached chain.
    KesModelNavigatorPtr navigatorToParentModel() const override;

    // ---- the rebuild
    // The parent's object with the sublayer of this layer's redovovID swapped.
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;
    KesObjectPtr navigatedObjectByReplacingSublayerWithRedovovID(const KesRedovovIDPtr &redovovID, const KesLayerPtr &layer) const override;
    KesObjectPtr navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &oldGroup, const KesAnimationGroupPtr &newGroup) const override;
    using KesNavigator::replaceWith;

    // ---- sublayers
    // The index must name a sublayer (asserted).
    KesLayerPtr sublayerAtIndex(long index) const override;
    long sublayerCount() const override { return static_cast<long>(m_layer->sublayers().size()); }
    KesLayerNavigatorPtr navigatorToSublayerWithRedovovID(const KesRedovovIDPtr &redovovID) const override;
    // The parent's key, "/", the layer's equality key (name "##" kind).
    QString layerEqualityKey() const override { return m_layerEqualityKey; }
    QString layerTransitionEqualityKey() const override { return m_layerTransitionEqualityKey; }
    // The nearest ancestor that is a layer navigator; nullptr directly under the scene.
    KesLayerNavigatorPtr navigatorToParentLayer() const;
    KesLayerNavigatorPtr navigatorToSublayer(const KesLayerPtr &sublayer) const { return navigatorWithLayer(sublayer, me()); }

    // ---- stored form: "layer", then "parent"
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesLayerNavigator"); }

protected:
    KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const override;
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    KesNavigatorArray navigatorsSearchedByPredicate() const override;
    QString descriptionSegment() const override { return QStringLiteral(" >> LAYER ") + m_layer->name(); }

    KesLayerNavigatorPtr meLayer() const { return std::static_pointer_cast<const KesLayerNavigator>(self()); }
    const KesNavigatorWithSublayers *parentWithSublayers() const { return dynamic_cast<const KesNavigatorWithSublayers *>(parent().get()); }

private:
    KesLayerPtr m_layer;
    QString m_layerEqualityKey;
    QString m_layerTransitionEqualityKey;
};
