/*
 * Builds and derives immutable fills, each pairing one paint with a visibility flag under an
 * attribute prefix. The work is split in two: a static field table handles the flag, and whatever
 * concerns the paint is passed on to the paint, so listing, changing, duplicating and coding
 * involve both halves. Changing operations alter a copy of the parts and return the receiver when
 * neither the flag nor the paint pointer has changed. Fills built from a given paint or flag pass
 * through the asserting constructor, while cloned, decoded and mapped ones go through makeStored,
 * which asserts nothing.
 */
#include "styles/KesFill.h"

#include "animation/KesAttributeVisit.h"
#include "styles/KesPaintColor.h"
#include "styles/KesStoredPrefix.h"

#include "animation/KesFieldTable.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"

namespace {
const QString PaintKey = QStringLiteral("paint");
const QString IsVisibleKey = QStringLiteral("isVisible");
const QString AttributePrefixKey = QStringLiteral("attributePrefix");

using P = KesFill::Parts;

// Visibility, stored after the paint and left out when visible.
const KesFieldTable<P> &fieldTable()
{
    // The shared rules are copied and given this class's own default lookup, the same one
    // encodeWithCoder uses. They come before the table because it is built from them; both are
    // made once, on first use.
    static const KesFieldRules rules = [] {
        KesFieldRules r = kes_styles::fieldRules();
        r.defaultValueForKey = &KesFill::defaultValueForKey;
        return r;
    }();
    static const KesFieldTable<P> table{KesAttributeGroup_Fill,
                                        rules,
                                        {
                                            {.name = "isVisible", .member = &P::isVisible, .effect = 0},
                                        }};
    return table;
}

// The paint gets the fill prefix because initWithCoder refuses a paint whose prefix does not match
// the fill's. Alpha is fixed at 1, so these paints are opaque.
KesPaintPtr fillPaint(double hue, double saturation, double brightness)
{
    return KesPaintColor::paintColorWithColor(KesColor::colorWithHue(hue, saturation, brightness, 1), KesAttributeFillPrefix);
}
} // namespace

KesFill::KesFill(Parts parts) : m_parts(std::move(parts))
{
    KES_ASSERT(m_parts.paint != nullptr, "Nil paints are no longer supported, use isVisible=NO");
    KES_ASSERT(m_parts.attributePrefix == KesAttributeFillPrefix, "");
}

// Delegates to the Parts constructor, so the same two assertions apply to this form.
KesFill::KesFill(KesPaintPtr paint, bool visible, QString attributePrefix)
    : KesFill(Parts{.paint = std::move(paint), .isVisible = visible, .attributePrefix = std::move(attributePrefix)})
{
}

// Skips both assertions, so the parts must come from an existing fill or have been checked by the
// caller.
KesFill::KesFill(Stored, Parts parts) : m_parts(std::move(parts)) {}

KesFillPtr KesFill::makeStored(Parts parts)
{
    // std::make_shared cannot reach a private constructor, so the object is allocated with new
    // here.
    return std::shared_ptr<const KesFill>(new KesFill(Stored{}, std::move(parts)));
}

KesFillPtr KesFill::fillWithPaint(const KesPaintPtr &paint, bool visible, const QString &attributePrefix)
{
    return std::make_shared<const KesFill>(Parts{.paint = paint, .isVisible = visible, .attributePrefix = attributePrefix});
}

std::shared_ptr<const KesColor> KesFill::defaultColor() { return KesColor::colorWithHue(0.6, 0.1, 0.7, 1); }
KesPaintPtr KesFill::defaultPaint() { return KesPaintColor::paintColorWithColor(defaultColor(), KesAttributeFillPrefix); }
KesFillPtr KesFill::defaultFill() { return fillWithPaint(defaultPaint(), true, KesAttributeFillPrefix); }
// Hidden, yet it still holds a paint: the constructor asserts one, and replacingIsVisible(true)
// can then show the fill without having to choose a paint.
KesFillPtr KesFill::emptyFill() { return fillWithPaint(defaultPaint(), false, KesAttributeFillPrefix); }
KesFillPtr KesFill::defaultBezierFill() { return fillWithPaint(defaultPaint(), false, KesAttributeFillPrefix); }
// With zero saturation the hue has no effect: brightness 1 gives white here, and brightness 0
// gives black in defaultTextPaint.
KesPaintPtr KesFill::defaultScenePaint() { return fillPaint(0, 0, 1); }
KesFillPtr KesFill::defaultSceneFill() { return fillWithPaint(defaultScenePaint(), true, KesAttributeFillPrefix); }
KesPaintPtr KesFill::defaultTextPaint() { return fillPaint(0, 0, 0); }
KesFillPtr KesFill::defaultTextFill() { return fillWithPaint(defaultTextPaint(), true, KesAttributeFillPrefix); }
KesPaintPtr KesFill::defaultScrollLayerPaint() { return fillPaint(0.6, 0.06, 0.5); }
KesFillPtr KesFill::defaultScrollLayerFill() { return fillWithPaint(defaultScrollLayerPaint(), true, KesAttributeFillPrefix); }

// Answers true for "isVisible" and nil for every other key, so neither the paint nor the prefix
// has a default. The version plays no part, and the one number object is shared between calls.
KesObjectPtr KesFill::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    static const KesObjectPtr yes = ns::Number::numberWithBool(true);
    return key == IsVisibleKey ? yes : nullptr;
}

KesFillPtr KesFill::clone() const
{
    return makeStored(m_parts);
}

KesObjectPtr KesFill::duplicate() const
{
    Parts parts = m_parts;
    // The paint is not in the table, so the table's duplicate would leave it shared with the
    // receiver; it is renewed separately.
    parts.paint = m_parts.paint->duplicatePaint();
    fieldTable().duplicate(parts);
    return makeStored(parts);
}

KesFillPtr KesFill::replacingIsVisible(bool visible) const
{
    if (visible == m_parts.isVisible) return selfFill();
    return fillWithPaint(m_parts.paint, visible, m_parts.attributePrefix);
}

KesFillPtr KesFill::replacingPaint(const KesPaintPtr &paint) const
{
    // Paints are compared by identity, not by content: an equal paint held in another object still
    // yields a new fill.
    if (paint.get() == m_parts.paint.get()) return selfFill();
    return fillWithPaint(paint, m_parts.isVisible, m_parts.attributePrefix);
}

KesFillPtr KesFill::replacingAttributePrefix(const QString &prefix) const
{
    if (prefix == m_parts.attributePrefix) return selfFill();
    return fillWithPaint(m_parts.paint, m_parts.isVisible, prefix);
}

// The paint's attributes come first and visibility last. visitAttributes follows the same order,
// so change the two together.
std::vector<KesAttributePtr> KesFill::attributes() const
{
    std::vector<KesAttributePtr> result = m_parts.paint->attributes();
    for (KesAttributePtr &attribute : fieldTable().attributes(m_parts, m_parts.attributePrefix)) result.push_back(std::move(attribute));
    return result;
}

void KesFill::visitAttributes(const KesAttributeVisitor &visitor) const
{
    m_parts.paint->visitAttributes(visitor);
    fieldTable().visit(m_parts, visitor, &m_parts.attributePrefix);
}

// The table is asked first and the paint only if it has no value: "fill_isVisible" is answered
// here, while "fill_color" goes on to the paint. For a name unknown to both, the paint's answer
// stands, which is nil in the base paint.
KesObjectPtr KesFill::attributeValueForName(const QString &name) const
{
    if (KesObjectPtr value = fieldTable().valueForName(m_parts, name, m_parts.attributePrefix)) return value;
    return m_parts.paint->attributeValueForName(name);
}

// Both halves receive the whole dictionary and pick out their own names. For "fill_isVisible" set
// to false on a visible fill with a colour paint, the table reports a change and the paint returns
// itself, so the new fill shares the old paint.
KesFillPtr KesFill::changingAttributes(const ns::Dictionary &changes) const
{
    Parts parts = m_parts;
    const bool changed = fieldTable().change(parts, changes, m_parts.attributePrefix);
    parts.paint = m_parts.paint->changingAttributes(changes);
    // The pointer test relies on paints returning themselves when nothing changes; a paint class
    // that returned an equal copy would cause a new fill on each call.
    if (!changed && parts.paint.get() == m_parts.paint.get()) return selfFill();
    return makeStored(parts);
}

// Only the paint is mapped, since the flag and the prefix are plain values. An unchanged paint
// pointer therefore means an unchanged fill.
KesFillPtr KesFill::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    parts.paint = m_parts.paint->replacingObjectsByTransitiveMapping(mapping, prune);
    if (parts.paint.get() == m_parts.paint.get()) return selfFill();
    return makeStored(parts);
}

// The result is nil, not an empty set, when the paint keeps KesPaint's own version of this method.
ns::MutableSetPtr KesFill::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    return m_parts.paint->allTransitiveResourcesWithMode(mode);
}

KesObjectPtr KesFill::objectReusingTransitiveResources(const ns::Set &resources) const
{
    return reusingTransitiveResources(resources);
}

KesFillPtr KesFill::reusingTransitiveResources(const ns::Set &resources) const
{
    Parts parts = m_parts;
    parts.paint = m_parts.paint->reusingTransitiveResources(resources);
    if (parts.paint.get() == m_parts.paint.get()) return selfFill();
    return makeStored(parts);
}

// Each attribute's value goes to the validator under its name; a scalar's
// number and a nil value are passed over there, so they are not made. The
// decoded-model check judges layers by this step without a validator
// (KesDecodedModelCheck.cpp): a step that does more must be known there.
void KesFill::validateUsingValidator(KesValidator &validator) const
{
    visitAttributes([&](const KesAttributeView &attribute) {
        if (attribute.object()) validator.validateChild(attribute.value(), attribute.name());
    });
}

// The prefix is stored twice, once inside the paint and once for the fill, and initWithCoder
// requires the two to agree.
void KesFill::encodeWithCoder(KesCoder &coder) const
{
    const KesDefaultProvider defaults = &KesFill::defaultValueForKey;
    KesDefaultCoding::encodeObject(m_parts.paint, PaintKey, coder, defaults);
    fieldTable().encode(m_parts, coder);
    KesDefaultCoding::encodeObject(ns::String::string(m_parts.attributePrefix), AttributePrefixKey, coder, defaults);
}

KesObjectPtr KesFill::initWithCoder(KesDecoder &decoder)
{
    // A fill without its paint cannot be drawn or edited: it is refused rather than repaired.
    if (!decoder.containsValueForKey(PaintKey)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", PaintKey));
        return nullptr;
    }
    // Parts starts out visible, the same value that defaultValueForKey gives; keep the two in
    // step.
    Parts parts;
    parts.paint = decoder.decodeObjectOfClass<KesPaint>(PaintKey, QStringLiteral("KesPaint"));
    if (!fieldTable().decode(parts, decoder)) return nullptr;
    // The key can be present and still yield no paint, so the pointer is tested again before its
    // prefix is read below.
    if (!parts.paint) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", PaintKey));
        return nullptr;
    }
    const std::optional<QString> prefix = kes_styles::decodeOwnPrefix(decoder, AttributePrefixKey, {KesAttributeFillPrefix}, "fill");
    if (!prefix) return nullptr;
    parts.attributePrefix = *prefix;
    // The paint's attributes are the fill's, under its prefix.
    if (!kes_styles::partHasPrefix(decoder, parts.paint->attributePrefix(), parts.attributePrefix, "paint", "fill")) return nullptr;
    return makeStored(parts);
}

QString KesFill::description() const
{
    // A nil paint is described as the Null object, so a description can be made even where methods
    // that call straight into the paint could not run.
    const KesObjectPtr paint = m_parts.paint ? KesObjectPtr(m_parts.paint) : KesObjectPtr(ns::Null::null());
    return KesDescription::descriptionOfObject(this,
                                               {paint, ns::String::string(m_parts.isVisible ? QStringLiteral("visible") : QStringLiteral("hidden")),
                                                ns::String::string(kes::quotedDescription(m_parts.attributePrefix))},
                                               true);
}
