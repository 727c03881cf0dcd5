/*
 * Implements a shadow style as an immutable set of parts, with one static field table doing the
 * attribute listing, lookup, change, mapping and coding for every container. The prefix stays
 * outside the table and is handed to it wherever attribute names are needed. Editing methods alter
 * a copy of the parts and build a new container only when the table reports a change; otherwise
 * they return the receiver, so an unchanged pointer means unchanged content. Construction asserts
 * a shadow and a prefix, and the other methods rely on both.
 */
#include "styles/KesShadowContainer.h"

#include "animation/KesAttributeVisit.h"
#include "animation/KesFieldTable.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesStoredPrefix.h"
#include "values/KesColor.h"
#include "values/KesShadow.h"

namespace {
const QString IsVisibleKey = QStringLiteral("isVisible");
const QString AttributePrefixKey = QStringLiteral("attributePrefix");

using P = KesShadowContainer::Parts;

// The shadow and its visibility, stored before the prefix; a visible
// container leaves its visibility out.
const KesFieldTable<P> &fieldTable()
{
    // Copies the shared rules and replaces only their source of defaults. The default for
    // "isVisible" is true while Parts starts at false, so the flag of a hidden container has to be
    // stored: without it the container would read back as visible.
    static const KesFieldRules rules = [] {
        KesFieldRules r = kes_styles::fieldRules();
        r.defaultValueForKey = &KesShadowContainer::defaultValueForKey;
        return r;
    }();
    // Built once, on first use, and shared: the rows hold member pointers and no container's data.
    static const KesFieldTable<P> table{KesAttributeGroup_Shadows,
                                        rules,
                                        {
                                            {.name = "shadow", .member = &P::shadow, .type = KesTypeShadow, .animated = true, .effect = 0},
                                            {.name = "isVisible", .member = &P::isVisible, .effect = 0},
                                        }};
    return table;
}

KesShadowContainerPtr make(const P &parts)
{
    return std::make_shared<const KesShadowContainer>(parts);
}

KesShadowContainerPtr make(const KesValueProviderPtr &shadow, bool visible, const QString &prefix)
{
    return make(P{.shadow = shadow, .isVisible = visible, .attributePrefix = prefix});
}
} // namespace

KesShadowContainer::KesShadowContainer(Parts parts) : m_parts(std::move(parts))
{
    // duplicate() and isEqualForCoding() dereference the shadow without a check, so even a hidden
    // container needs one.
    KES_ASSERT(m_parts.shadow != nullptr, "Nil shadows are no longer supported, use isVisible=NO");
    // Only a null QString is refused here; an empty one that is not null passes.
    KES_ASSERT(!m_parts.attributePrefix.isNull(), "");
}

KesShadowContainer::KesShadowContainer(KesValueProviderPtr shadow, bool visible, QString attributePrefix)
    : KesShadowContainer(Parts{.shadow = std::move(shadow), .isVisible = visible, .attributePrefix = std::move(attributePrefix)})
{
}

KesShadowContainerPtr KesShadowContainer::containerWithShadow(const KesValueProviderPtr &shadow, bool visible, const QString &attributePrefix)
{
    return make(shadow, visible, attributePrefix);
}

std::shared_ptr<const KesShadow> KesShadowContainer::defaultShadow()
{
    return KesShadow::shadowWithColor(KesColor::black(), KesVector2D{0, 10}, 15);
}

KesShadowContainerPtr KesShadowContainer::defaultOuterShadow() { return make(defaultShadow(), false, KesAttributeOuterShadowPrefix); }
KesShadowContainerPtr KesShadowContainer::defaultInnerShadow() { return make(defaultShadow(), false, KesAttributeInnerShadowPrefix); }

KesObjectPtr KesShadowContainer::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    static const KesObjectPtr yes = ns::Number::numberWithBool(true);
    // Nil means that the key has no default, which is the answer for the shadow and the prefix.
    return key == IsVisibleKey ? yes : nullptr;
}

KesShadowContainerPtr KesShadowContainer::clone() const
{
    // The new container shares the shadow provider with this one; duplicate() is the method that
    // gives the copy a provider of its own.
    return make(m_parts);
}

// Every layer read without its shadows takes duplicates of the defaults, two
// a layer: the one provider field is duplicated here directly rather than
// through the table's bound fields, and the parts are made in place.
// duplicateThroughTable is the general form this short-cuts.
KesObjectPtr KesShadowContainer::duplicate() const
{
    // The cast is unchecked, so a provider's duplicate must itself be a value provider.
    auto shadow = std::static_pointer_cast<const KesValueProvider>(m_parts.shadow->duplicate());
    return std::make_shared<const KesShadowContainer>(
        Parts{.shadow = std::move(shadow), .isVisible = m_parts.isVisible, .attributePrefix = m_parts.attributePrefix});
}

KesShadowContainerPtr KesShadowContainer::duplicateThroughTable() const
{
    // The table replaces providers inside this local copy, so the receiver's parts stay as they
    // are.
    Parts parts = m_parts;
    fieldTable().duplicate(parts);
    return make(parts);
}

std::vector<KesAttributePtr> KesShadowContainer::attributes() const { return fieldTable().attributes(m_parts, m_parts.attributePrefix); }

void KesShadowContainer::visitAttributes(const KesAttributeVisitor &visitor) const { fieldTable().visit(m_parts, visitor, &m_parts.attributePrefix); }

KesObjectPtr KesShadowContainer::attributeValueForName(const QString &name) const
{
    return fieldTable().valueForName(m_parts, name, m_parts.attributePrefix);
}

KesShadowContainerPtr KesShadowContainer::changingAttributes(const ns::Dictionary &changes) const
{
    Parts parts = m_parts;
    // Names are matched with the prefix in front: in an outer container "outerShadow_isVisible"
    // reaches the flag and "innerShadow_isVisible" does not. When nothing matched, the copied
    // parts are dropped.
    return fieldTable().change(parts, changes, m_parts.attributePrefix) ? make(parts) : selfContainer();
}

KesShadowContainerPtr KesShadowContainer::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    return fieldTable().map(parts, mapping, prune) ? make(parts) : selfContainer();
}

ns::DictionaryPtr KesShadowContainer::attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const
{
    auto result = ns::MutableDictionary::dictionary();
    // If the provider yields no KesShadow in this context, the dictionary comes back empty instead
    // of holding a nil entry.
    if (const auto shadow = kes_styles::valueOf<KesShadow>(m_parts.shadow, context)) result->setObject(shadow->flippingAboutAxis(axis), attributeNameForShadow());
    return result->copy();
}

// Each attribute's value goes to the validator under its name; a scalar's
// number and a nil value are passed over there, so they are not made. The
// decoded-model check judges layers by this step without a validator
// (KesDecodedModelCheck.cpp): a step that does more must be known there.
void KesShadowContainer::validateUsingValidator(KesValidator &validator) const
{
    visitAttributes([&](const KesAttributeView &attribute) {
        if (attribute.object()) validator.validateChild(attribute.value(), attribute.name());
    });
}

bool KesShadowContainer::isEqualForCoding(const KesObject *defaultValue) const
{
    const auto *other = dynamic_cast<const KesShadowContainer *>(defaultValue);
    // Shadows are compared by isEqualForAnimationTo, so two separate providers can count as equal.
    // The prefix counts too: an outer and an inner container with the same shadow and visibility
    // differ. A nil argument or another class gives false through the cast.
    return other && m_parts.shadow->isEqualForAnimationTo(other->m_parts.shadow.get()) && other->m_parts.isVisible == m_parts.isVisible &&
           other->m_parts.attributePrefix == m_parts.attributePrefix;
}

void KesShadowContainer::encodeWithCoder(KesCoder &coder) const
{
    fieldTable().encode(m_parts, coder);
    // defaultValueForKey has no default for this key, and initWithCoder refuses a container whose
    // prefix is missing.
    KesDefaultCoding::encodeObject(ns::String::string(m_parts.attributePrefix), AttributePrefixKey, coder, &KesShadowContainer::defaultValueForKey);
}

KesObjectPtr KesShadowContainer::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    if (!fieldTable().decode(parts, decoder)) return nullptr;
    // Nothing here tells which of the two styles is being read, so either prefix is accepted; any
    // other, such as "shadow_", fails the decoder.
    const std::optional<QString> prefix = kes_styles::decodeOwnPrefix(
        decoder, AttributePrefixKey, {KesAttributeOuterShadowPrefix, KesAttributeInnerShadowPrefix}, "shadow container");
    if (!prefix) return nullptr;
    parts.attributePrefix = *prefix;
    // Decoded parts go through the asserting constructor like any others, so the prefix has to be
    // set before this call.
    return make(parts);
}

QString KesShadowContainer::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {m_parts.shadow, ns::String::string(m_parts.isVisible ? QStringLiteral("visible") : QStringLiteral("hidden")),
                                                ns::String::string(kes::quotedDescription(m_parts.attributePrefix))},
                                               true);
}
