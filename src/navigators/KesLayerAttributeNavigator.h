#pragma once
// The path to one animatable attribute of one layer: the layer's navigator
// and the attribute, known by its name within the layer. It only names the
// attribute, across model versions, and compares with another one; nothing
// is edited through it (attribute values change through the layer
// navigator). Drivers are lists of these, a master followed by the
// attributes it drives; the editor settings keep masters that drive nothing
// yet through a KesMasterHookSettingsEntry.
//
// Equivalence goes by names (the attribute's, and the layer's name path from
// its scene); re-finding in a newer model goes by the layer's logical identity
// and then the attribute's name.

#include "animation/KesAttribute.h"
#include "foundation/KesCoding.h"
#include "model/KesModelSettings+Model.h"
#include "navigators/KesNavigator.h"
#include "platform/core/NSCollections.h"

class KesLayerAttributeNavigator;
using KesLayerAttributeNavigatorPtr = std::shared_ptr<const KesLayerAttributeNavigator>;

class KesLayerAttributeNavigator : public KesNavigatorWithReplacableRootObject, public KesCodable {
protected:
    struct Key {};

public:
    // The attribute must be a KesAttribute and the parent a layer navigator (never nil).
    static KesLayerAttributeNavigatorPtr navigatorWithAttribute(const KesObjectPtr &attribute, const KesLayerNavigatorPtr &parent);
    KesLayerAttributeNavigator(Key, const KesObjectPtr &attribute, KesLayerNavigatorPtr parent);

    const KesAttributePtr &attribute() const { return m_attribute; }
    KesObjectPtr navigatedObject() const override { return m_attribute; }
    const KesLayerNavigatorPtr &parentLayer() const { return m_parentLayer; }
    const QString &attributeName() const { return m_attribute->name(); }
    QString layerName() const;
    KesModelNavigatorPtr navigatorToParentModel() const;

    // The same attribute name and the same layer name path (exact strings).
    bool isEquivalentTo(const KesLayerAttributeNavigator &other) const;
    // The receiver for its own parent; the new layer's attribute of this
    // name, nullptr when it has none. No parent is an internal error.
    KesNavigatorPtr equivalentNavigatorWithNewParent(const KesNavigatorPtr &parent) const override;

    // Nothing is edited through an attribute navigator: each is an internal error.
    KesObjectPtr replaceWith(const KesObjectPtr &object) const;
    KesObjectPtr replaceWith(const KesObjectPtr &object, const KesParentMap &parentMap) const override;
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;

    // ---- stored form: "attribute", then "parent"
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesLayerAttributeNavigator"); }

protected:
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    // ".ATTRIBUTE " and the attribute's name.
    QString descriptionSegment() const override { return QStringLiteral(".ATTRIBUTE ") + m_attribute->name(); }

private:
    KesAttributePtr m_attribute;
    KesLayerNavigatorPtr m_parentLayer;
};

// How the editor settings hold an attribute navigator among their empty
// master hooks: the settings keep navigators of their own kind, which an
// attribute navigator (a navigator of the model's chain) cannot be itself.
// Two entries of one navigator are equal.
class KesMasterHookSettingsEntry final : public KesSettingsNavigator {
public:
    static KesSettingsNavigatorPtr entryWithNavigator(const KesLayerAttributeNavigatorPtr &navigator);
    explicit KesMasterHookSettingsEntry(KesLayerAttributeNavigatorPtr navigator) : m_navigator(std::move(navigator)) {}
    // The navigator of an entry; nullptr for any other object.
    static KesLayerAttributeNavigatorPtr navigatorOfEntry(const KesObject *entry);
    // The entries' navigators, those of other kinds left out, in the set's order.
    static std::vector<KesLayerAttributeNavigatorPtr> navigatorsOfEntries(const ns::SetPtr &entries);

    const KesLayerAttributeNavigatorPtr &navigator() const { return m_navigator; }
    // The object at the root of the navigator's chain (the model).
    KesObjectPtr rootObject() const override;
    // The entry of the navigator found again in the model; nullptr when the layer or attribute is gone.
    KesSettingsNavigatorPtr equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const override;

    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString className() const override { return QStringLiteral("KesMasterHookSettingsEntry"); }

private:
    KesLayerAttributeNavigatorPtr m_navigator;
};
