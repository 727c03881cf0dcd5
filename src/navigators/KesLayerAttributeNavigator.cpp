/*
 * Provides read-only navigators on a single attribute of a layer, and the entries that wrap them
 * for keeping in a settings set. A layer navigator makes them by attribute name, with itself as
 * the parent that must be present. When the model changes, the attribute is looked up again by
 * name under the matching layer, so the old attribute object is not carried over. Replacing
 * through them fails, because edits belong to the layer navigator. Entries compare by navigator
 * identity, which is stricter than the navigators' own equivalence.
 */
#include "navigators/KesLayerAttributeNavigator.h"

#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

namespace {

const QString kAttributeKey = QStringLiteral("attribute");
const QString kParentKey = QStringLiteral("parent");

} // namespace

// ---- construction

KesLayerAttributeNavigatorPtr KesLayerAttributeNavigator::navigatorWithAttribute(const KesObjectPtr &attribute, const KesLayerNavigatorPtr &parent)
{
    return std::make_shared<const KesLayerAttributeNavigator>(Key{}, attribute, parent);
}

// The base receives its copy of parent before the last initializer moves it away. The checks
// therefore read the members, as the parameter is empty by then.
KesLayerAttributeNavigator::KesLayerAttributeNavigator(Key, const KesObjectPtr &attribute, KesLayerNavigatorPtr parent)
    : KesNavigatorWithReplacableRootObject(parent)
    , m_attribute(kes_cast<KesAttribute>(attribute))
    , m_parentLayer(std::move(parent))
{
    KES_ASSERT_TEXT(m_parentLayer != nullptr, "parent != nil",
                    "Layer Attribute Navigator parent must not be nil, we do not support \"detached\" layer attribute navigators.");
    KES_ASSERT_TEXT(m_attribute != nullptr, "[attribute isKindOfClass: KesAttribute.class]", "Attribute should be a KesAttribute instance");
}

QString KesLayerAttributeNavigator::layerName() const { return m_parentLayer->layer()->name(); }

KesModelNavigatorPtr KesLayerAttributeNavigator::navigatorToParentModel() const { return m_parentLayer->navigatorToParentModel(); }

// The attribute's value is not compared, so navigators into two versions of a model still match
// when the attribute name and the layer's key agree.
bool KesLayerAttributeNavigator::isEquivalentTo(const KesLayerAttributeNavigator &other) const
{
    return attributeName() == other.attributeName() && m_parentLayer->layerEqualityKey() == other.m_parentLayer->layerEqualityKey();
}

// ---- re-finding

KesNavigatorPtr KesLayerAttributeNavigator::equivalentNavigatorWithNewParent(const KesNavigatorPtr &parent) const
{
    // The same parent object means nothing changed, so this navigator itself is returned and
    // pointer comparisons keep holding.
    if (parent == this->parent()) return me();
    KES_ASSERT_TEXT(parent != nullptr, "parent != nil",
                    "Layer Attribute Navigator parent must not be nil, we do not support \"detached\" layer attribute navigators.");
    return correspondingNavigatorUnderParent(parent);
}

KesNavigatorPtr KesLayerAttributeNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    const auto *layer = dynamic_cast<const KesLayerNavigator *>(parent.get());
    KES_ASSERT(layer != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesLayerNavigator"), parent->className(), QString());
    // Answers nullptr when the new layer has no attribute of this name.
    return layer->navigatorToAttribute(attributeName());
}

KesNavigatorPtr KesLayerAttributeNavigator::detachedNavigatorOnObject(const KesObjectPtr &) const
{
    KES_FAIL("Layer Attribute Navigator parent must not be nil, we do not support \"detached\" layer attribute navigators.");
}

// ---- refused edits

KesObjectPtr KesLayerAttributeNavigator::replaceWith(const KesObjectPtr &) const
{
    KES_FAIL("KesLayerAttributeNavigator should not be used for mutating model. Use KesLayerNavigator instead.");
}

KesObjectPtr KesLayerAttributeNavigator::replaceWith(const KesObjectPtr &, const KesParentMap &) const
{
    KES_FAIL("KesLayerAttributeNavigator should not be used for editing model. Use KesLayerNavigator instead.");
}

KesObjectPtr KesLayerAttributeNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &) const
{
    KES_FAIL("KesLayerAttributeNavigator should not be used for editing model. Use KesLayerNavigator instead.");
}

// ---- stored form

void KesLayerAttributeNavigator::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeObject(m_attribute, kAttributeKey);
    coder.encodeObject(m_parentLayer, kParentKey);
}

KesObjectPtr KesLayerAttributeNavigator::initWithCoder(KesDecoder &decoder)
{
    const KesAttributePtr attribute = decoder.decodeObjectOfClass<KesAttribute>(kAttributeKey, QStringLiteral("KesAttribute"));
    const KesLayerNavigatorPtr parent = decoder.decodeObjectOfClass<KesLayerNavigator>(kParentKey, QStringLiteral("KesLayerNavigator"));
    // An error the decoder already holds is left in place, ahead of the more general one below.
    if (decoder.failed()) return nullptr;
    // Both are required: an attribute navigator never stands alone.
    if (!attribute || !parent) {
        // Reported as a decoding error because the constructor would otherwise assert on stored
        // data.
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An attribute navigator needs its attribute and its layer navigator"));
        return nullptr;
    }
    return navigatorWithAttribute(attribute, parent);
}

// ---- the layer's attributes

KesLayerAttributeNavigatorPtr KesLayerNavigator::navigatorToAttribute(const QString &attributeName) const
{
    // Each call builds a new navigator, even for the same name.
    const KesAttributePtr attribute = m_layer->attributeForName(attributeName);
    return attribute ? KesLayerAttributeNavigator::navigatorWithAttribute(attribute, meLayer()) : nullptr;
}

// ---- as the settings keep it

KesSettingsNavigatorPtr KesMasterHookSettingsEntry::entryWithNavigator(const KesLayerAttributeNavigatorPtr &navigator)
{
    KES_ASSERT(navigator != nullptr, "An empty master hook needs its attribute navigator");
    return std::make_shared<const KesMasterHookSettingsEntry>(navigator);
}

KesLayerAttributeNavigatorPtr KesMasterHookSettingsEntry::navigatorOfEntry(const KesObject *entry)
{
    // The cast gives nullptr for a null entry as well as for one of another class.
    const auto *typed = dynamic_cast<const KesMasterHookSettingsEntry *>(entry);
    return typed ? typed->m_navigator : nullptr;
}

std::vector<KesLayerAttributeNavigatorPtr> KesMasterHookSettingsEntry::navigatorsOfEntries(const ns::SetPtr &entries)
{
    std::vector<KesLayerAttributeNavigatorPtr> navigators;
    if (!entries) return navigators;
    entries->forEach([&](const KesObjectPtr &entry) {
        // Entries of other classes are skipped, so the result can be shorter than the set; its
        // order is that of the set's iteration.
        if (KesLayerAttributeNavigatorPtr navigator = navigatorOfEntry(entry.get())) navigators.push_back(std::move(navigator));
    });
    return navigators;
}

KesObjectPtr KesMasterHookSettingsEntry::rootObject() const
{
    // Climbs from the attribute through its layer until a navigator has no parent; that one stands
    // on the root.
    KesNavigatorPtr root = m_navigator;
    while (root->parent()) root = root->parent();
    return root->navigatedObject();
}

KesSettingsNavigatorPtr KesMasterHookSettingsEntry::equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const
{
    const auto *typed = dynamic_cast<const KesModel *>(&model);
    if (!typed) return nullptr;
    // The search takes an owning pointer, which self() obtains from the plain reference.
    const auto found = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_navigator->equivalentNavigatorWithNewRootObject(typed->self()));
    // A failed search must end here, since entryWithNavigator asserts on nullptr.
    return found ? entryWithNavigator(found) : nullptr;
}

// Identity of the navigator decides. Two calls of navigatorToAttribute with one name give two
// navigators, so their entries are unequal although isEquivalentTo holds between the navigators.
bool KesMasterHookSettingsEntry::isEqual(const KesObject *other) const
{
    const auto *typed = dynamic_cast<const KesMasterHookSettingsEntry *>(other);
    return typed && typed->m_navigator == m_navigator;
}

// Built from the same pointer isEqual compares, so equal entries hash alike. The entry keeps its
// navigator alive, so the address is not reused meanwhile.
KesHashValue KesMasterHookSettingsEntry::hash() const { return static_cast<KesHashValue>(reinterpret_cast<std::uintptr_t>(m_navigator.get())); }
