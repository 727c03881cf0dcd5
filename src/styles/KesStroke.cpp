/*
 * Keeps a stroke as immutable parts and turns them into an outline path or into settings on a
 * drawing context. Its attributes come from three sources under one prefix: the field table, the
 * paint and the optional pattern, and each attribute method has to consult all three. Edits work
 * on a copy of the parts and return the receiver when nothing changed, which callers can tell by
 * pointer. Strokes made from outside pass an asserting constructor; copies and decoded strokes
 * take an unchecked one that trusts its caller to have kept the same rules.
 */
#include "styles/KesStroke.h"

#include "animation/KesAttributeVisit.h"
#include "styles/KesPaintColor.h"
#include "styles/KesStoredPrefix.h"

#include "animation/KesFieldTable.h"

#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {
const QString AttributePrefixKey = QStringLiteral("attributePrefix");
const QString PaintKey = QStringLiteral("paint");
const QString PatternKey = QStringLiteral("pattern");

using P = KesStroke::Parts;

// The width, miter limit, placement, join, cap and visibility, in the order of
// the descriptors and of the stored keys (after the prefix, the paint and the
// pattern). Placements, joins and caps out of range are reported and read as
// the default stroke's.
const KesFieldTable<P> &fieldTable()
{
    // The paint and the pattern have no rows because they are objects with attributes of their
    // own; a method that uses the table must handle them beside it. The integer readers ignore the
    // decoder they are given, so an unknown placement, join or cap does not make reading fail.
    static const KesFieldTable<P> table{
        KesAttributeGroup_Stroke,
        kes_styles::fieldRules(),
        {
            {.name = "width", .member = &P::width, .kind = KesAttributeKind_Magnitude, .animated = true},
            {.name = "miterLimit", .member = &P::miterLimit, .kind = KesAttributeKind_Magnitude},
            {.name = "placement", .member = &P::placement, .readInteger = [](long v, KesDecoder &) -> long { return KesStrokePlacementFromStoredValue(v); }},
            {.name = "join", .member = &P::join, .readInteger = [](long v, KesDecoder &) -> long { return KesStrokeJoinFromStoredValue(v); }},
            {.name = "cap", .member = &P::cap, .readInteger = [](long v, KesDecoder &) -> long { return KesStrokeCapFromStoredValue(v); }},
            {.name = "isVisible", .member = &P::isVisible, .effect = 0},
        }};
    return table;
}
} // namespace

KesStroke::KesStroke(Parts parts) : m_parts(std::move(parts))
{
    // The paint is dereferenced without a check throughout this class, whereas a nil pattern is
    // valid and means a solid line.
    KES_ASSERT(m_parts.paint != nullptr, "Nil paints are no longer supported, use isVisible=NO");
    KES_ASSERT(m_parts.attributePrefix == KesAttributeStrokePrefix, "");
    KES_ASSERT(m_parts.width && m_parts.miterLimit, "");
}

// The tag argument selects this overload, which asserts nothing. The caller must supply a paint, a
// width and a miter limit; the prefix may differ from the stroke's usual one, which
// replacingAttributePrefix needs.
KesStroke::KesStroke(Unchecked, Parts parts) : m_parts(std::move(parts)) {}

KesStrokePtr KesStroke::makeUnchecked(Parts parts)
{
    return std::shared_ptr<const KesStroke>(new KesStroke(Unchecked{}, std::move(parts)));
}

KesStrokePtr KesStroke::strokeWithPaint(Parts parts) { return std::make_shared<const KesStroke>(std::move(parts)); }

KesPaintPtr KesStroke::defaultPaint()
{
    // With zero saturation the hue has no effect, so this is an opaque, nearly black grey. The
    // paint carries the stroke's prefix because initWithCoder refuses a paint with any other.
    return KesPaintColor::paintColorWithColor(KesColor::colorWithHue(0, 0, 0.1, 1), KesAttributeStrokePrefix);
}

KesValueProviderPtr KesStroke::defaultMiterLimit()
{
    return KesNumber::numberWithValue(10);
}

KesStrokePtr KesStroke::defaultStroke()
{
    // Fields not listed keep the initial values declared in Parts. That includes the prefix, which
    // must start as KesAttributeStrokePrefix or the constructor's assertion fails.
    return std::make_shared<const KesStroke>(
        Parts{.paint = defaultPaint(), .pattern = nullptr, .width = KesNumber::numberWithValue(2), .miterLimit = defaultMiterLimit()});
}

KesStrokePtr KesStroke::defaultBezierStroke()
{
    // Placement and visibility are spelled out, so a change to the initial values in Parts would
    // alter defaultStroke() but not these two.
    return std::make_shared<const KesStroke>(Parts{.paint = defaultPaint(),
                                                   .pattern = nullptr,
                                                   .width = KesNumber::numberWithValue(2),
                                                   .miterLimit = defaultMiterLimit(),
                                                   .placement = KesStrokePlacement_Center,
                                                   .isVisible = true});
}

double KesStroke::widthInContext(const KesEvaluationContext *context) const
{
    // The upper bound is infinite, so only negative widths are altered: -3 becomes 0 and 2.5 stays
    // 2.5.
    return KesClampTo(kes_styles::numberOf(m_parts.width, context), 0, INFINITY);
}

double KesStroke::miterLimitInContext(const KesEvaluationContext *context) const
{
    // Unlike the width, this number is passed on without a clamp.
    return kes_styles::numberOf(m_parts.miterLimit, context);
}

KesStrokePtr KesStroke::clone() const
{
    // Shares the paint, the pattern and the providers with the receiver; duplicate() makes new
    // ones.
    return makeUnchecked(m_parts);
}

KesObjectPtr KesStroke::duplicate() const
{
    Parts parts = m_parts;
    // The table knows nothing of the paint and the pattern, so they are duplicated by hand;
    // leaving one out would make both strokes share it. The table then duplicates the providers in
    // its own rows.
    parts.paint = m_parts.paint->duplicatePaint();
    if (m_parts.pattern) parts.pattern = std::static_pointer_cast<const KesStrokePattern>(m_parts.pattern->duplicate());
    fieldTable().duplicate(parts);
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingPaint(const KesPaintPtr &paint) const
{
    // Compares identity, not content: an equal paint in another object still gives a new stroke.
    // The paint must not be nil, since makeUnchecked does not test it.
    if (paint.get() == m_parts.paint.get()) return selfStroke();
    Parts parts = m_parts;
    parts.paint = paint;
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingPattern(const KesStrokePatternPtr &pattern) const
{
    // Nil is allowed here and removes the pattern; passing nil to a stroke that has none returns
    // the receiver.
    if (pattern.get() == m_parts.pattern.get()) return selfStroke();
    Parts parts = m_parts;
    parts.pattern = pattern;
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingWidth(const KesValueProviderPtr &width) const
{
    if (width.get() == m_parts.width.get()) return selfStroke();
    Parts parts = m_parts;
    parts.width = width;
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingPlacement(long placement) const
{
    // Placement, join and cap are plain integers, so these three setters compare by value. The
    // number is stored without a range check.
    if (placement == m_parts.placement) return selfStroke();
    Parts parts = m_parts;
    parts.placement = placement;
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingJoin(long join) const
{
    if (join == m_parts.join) return selfStroke();
    Parts parts = m_parts;
    parts.join = join;
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingCap(long cap) const
{
    if (cap == m_parts.cap) return selfStroke();
    Parts parts = m_parts;
    parts.cap = cap;
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingAttributePrefix(const QString &prefix) const
{
    // Only the stroke's own prefix changes; the paint and the pattern keep theirs, and with it
    // their attribute names. The asserting constructor would reject any prefix but the usual one,
    // hence the unchecked copy.
    if (prefix == m_parts.attributePrefix) return selfStroke();
    Parts parts = m_parts;
    parts.attributePrefix = prefix;
    return makeUnchecked(parts);
}

std::vector<KesAttributePtr> KesStroke::attributes() const
{
    // The order is paint, table fields, pattern. visitAttributes follows the same order, and the
    // two should be kept in step.
    std::vector<KesAttributePtr> result = m_parts.paint->attributes();
    for (KesAttributePtr &attribute : fieldTable().attributes(m_parts, m_parts.attributePrefix)) result.push_back(std::move(attribute));
    if (m_parts.pattern)
        for (const KesAttributePtr &attribute : m_parts.pattern->attributes()) result.push_back(attribute);
    return result;
}

void KesStroke::visitAttributes(const KesAttributeVisitor &visitor) const
{
    m_parts.paint->visitAttributes(visitor);
    fieldTable().visit(m_parts, visitor, &m_parts.attributePrefix);
    if (m_parts.pattern) m_parts.pattern->visitAttributes(visitor);
}

KesObjectPtr KesStroke::attributeValueForName(const QString &name) const
{
    // The first source with a value wins, so a table field hides a paint attribute of the same
    // name. A nil result from the table is taken as not found, and the search goes on to the paint
    // and then the pattern.
    if (KesObjectPtr value = fieldTable().valueForName(m_parts, name, m_parts.attributePrefix)) return value;
    if (KesObjectPtr value = m_parts.paint->attributeValueForName(name)) return value;
    return m_parts.pattern ? m_parts.pattern->attributeValueForName(name) : nullptr;
}

KesStrokePtr KesStroke::changingAttributes(const ns::Dictionary &changes) const
{
    Parts parts = m_parts;
    // The whole dictionary goes to each of the three sources, and each takes the names it knows.
    // Changing only "stroke_width" gives a new stroke that still shares the paint, provided the
    // paint returns itself.
    bool changed = fieldTable().change(parts, changes, m_parts.attributePrefix);
    const KesPaintPtr paint = m_parts.paint->changingAttributes(changes);
    // An unchanged paint answers with its own pointer, so comparing pointers is enough to detect a
    // change.
    if (paint.get() != m_parts.paint.get()) {
        parts.paint = paint;
        changed = true;
    }
    if (m_parts.pattern) {
        const KesStrokePatternPtr pattern = m_parts.pattern->changingAttributes(changes);
        if (pattern.get() != m_parts.pattern.get()) {
            parts.pattern = pattern;
            changed = true;
        }
    }
    return changed ? makeUnchecked(parts) : selfStroke();
}

KesStrokePtr KesStroke::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    // The paint and the pattern are mapped even if the table already reported a change. Stopping
    // early would leave them pointing at objects that the mapping replaces.
    bool changed = fieldTable().map(parts, mapping, prune);
    const KesPaintPtr paint = m_parts.paint->replacingObjectsByTransitiveMapping(mapping, prune);
    if (paint.get() != m_parts.paint.get()) {
        parts.paint = paint;
        changed = true;
    }
    if (m_parts.pattern) {
        const KesStrokePatternPtr pattern = m_parts.pattern->replacingObjectsByTransitiveMapping(mapping, prune);
        if (pattern.get() != m_parts.pattern.get()) {
            parts.pattern = pattern;
            changed = true;
        }
    }
    return changed ? makeUnchecked(parts) : selfStroke();
}

std::optional<KesStrokeDash> KesStroke::dashForPattern(const KesStrokePatternPtr &pattern, const cg::Path &path, const KesEvaluationContext *context) const
{
    // No dash means a solid line. A pattern is asked anew for each path and context, so its dash
    // may differ between them.
    if (!pattern) return std::nullopt;
    return pattern->dashForPath(path, context);
}

cg::PathRef KesStroke::strokePathFromPath(const cg::PathRef &path, const KesEvaluationContext *context) const
{
    // Uses the stroke's own width, placement and pattern. The longer overload lets a caller
    // substitute those three, while join, cap and miter limit still come from this stroke.
    return strokePathFromPath(path, widthInContext(context), m_parts.placement, m_parts.pattern, context);
}

cg::PathRef KesStroke::strokePathFromPath(const cg::PathRef &path, double width, long placement, const KesStrokePatternPtr &pattern,
                                          const KesEvaluationContext *context) const
{
    // This has to come before the dash is worked out, which dereferences the path. The given width
    // is used as it is: the clamp to zero sits in widthInContext, so callers of this overload must
    // pass a width that is not negative.
    if (!path) return nullptr;
    return KesStrokeOutlinePath(path, width, placement, m_parts.join, m_parts.cap, miterLimitInContext(context), dashForPattern(pattern, *path, context));
}

void KesStroke::applyStrokeSettingWithPath(const cg::Path &path, cg::Context &cgContext, const KesEvaluationContext *context) const
{
    // The path serves only to work out the dash; it is not added to the context here.
    KesStrokeApplySettings(cgContext, widthInContext(context), m_parts.placement, m_parts.join, m_parts.cap, miterLimitInContext(context),
                           dashForPattern(m_parts.pattern, path, context));
}

ns::MutableSetPtr KesStroke::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    // Only the paint is asked for resources; the pattern and the table's fields contribute none.
    return m_parts.paint->allTransitiveResourcesWithMode(mode);
}

KesObjectPtr KesStroke::objectReusingTransitiveResources(const ns::Set &resources) const
{
    // Shared pointers cannot be covariant return types, so this version returning the base type
    // forwards to the typed one.
    return reusingTransitiveResources(resources);
}

KesStrokePtr KesStroke::reusingTransitiveResources(const ns::Set &resources) const
{
    // If the paint finds nothing to reuse and returns itself, replacingPaint returns this same
    // stroke.
    return replacingPaint(m_parts.paint->reusingTransitiveResources(resources));
}

// Each attribute's value goes to the validator under its name; a scalar's
// number and a nil value are passed over there, so they are not made. The
// decoded-model check judges layers by this step without a validator
// (KesDecodedModelCheck.cpp): a step that does more must be known there.
void KesStroke::validateUsingValidator(KesValidator &validator) const
{
    // The visit also covers the paint's and the pattern's attributes, so their values are
    // validated in the same pass.
    visitAttributes([&](const KesAttributeView &attribute) {
        if (attribute.object()) validator.validateChild(attribute.value(), attribute.name());
    });
}

void KesStroke::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeString(m_parts.attributePrefix, AttributePrefixKey);
    coder.encodeObject(m_parts.paint, PaintKey);
    // A solid stroke writes no pattern key at all; initWithCoder reads a missing key and a stored
    // null alike as no pattern.
    if (m_parts.pattern) coder.encodeObject(m_parts.pattern, PatternKey);
    fieldTable().encode(m_parts, coder);
}

KesObjectPtr KesStroke::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    // The prefix is read first because the paint and the pattern are checked against it further
    // down.
    const std::optional<QString> prefix = kes_styles::decodeOwnPrefix(decoder, AttributePrefixKey, {KesAttributeStrokePrefix}, "stroke");
    if (!prefix) return nullptr;
    parts.attributePrefix = *prefix;
    // A stroke without its paint cannot be drawn or edited: it is refused rather than repaired.
    if (!decoder.containsValueForKey(PaintKey)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", PaintKey));
        return nullptr;
    }
    parts.paint = decoder.decodeObjectOfClass<KesPaint>(PaintKey, QStringLiteral("KesPaint"));
    if (decoder.failed()) return nullptr;
    // Catches a key that is present but decodes to nil without failing the decoder, which the test
    // for the key above lets through.
    if (!parts.paint) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", PaintKey));
        return nullptr;
    }
    if (decoder.containsValueForKey(PatternKey)) {
        // Decoded without naming a class, so that a null can pass as no pattern and the message
        // for a wrong object can name the class that was found.
        const KesObjectPtr pattern = decoder.decodeObjectForKey(PatternKey);
        if (decoder.failed()) return nullptr;
        if (pattern && !ns::isNull(pattern)) {
            parts.pattern = kes_cast<KesStrokePattern>(pattern);
            if (!parts.pattern) {
                decoder.fail(KesCodingError_Malformed,
                             KesFormat("The value for key %@ must be a stroke pattern (is class %@)", PatternKey, pattern->className()));
                return nullptr;
            }
        }
    }
    // The paint's and the pattern's attributes are the stroke's, under its prefix.
    if (!kes_styles::partHasPrefix(decoder, parts.paint->attributePrefix(), parts.attributePrefix, "paint", "stroke") ||
        (parts.pattern && !kes_styles::partHasPrefix(decoder, parts.pattern->attributePrefix(), parts.attributePrefix, "pattern", "stroke")))
        return nullptr;
    if (!fieldTable().decode(parts, decoder)) return nullptr;
    // The asserting constructor is not needed: the paint and the prefix were checked above, and
    // the width and miter limit come from the table, whose failure has already returned.
    return makeUnchecked(parts);
}

QString KesStroke::description() const
{
    // The declared return type makes each text a KesObjectPtr, so texts, paint and pattern can
    // stand in one list.
    const auto text = [](const QString &s) -> KesObjectPtr { return ns::String::string(s); };
    return KesDescription::descriptionOfObject(
        this,
        {text(m_parts.isVisible ? QStringLiteral("visible") : QStringLiteral("hidden")), m_parts.paint, text(KesFormat("%@pt", m_parts.width)),
         text(KesFormat("%@×", m_parts.miterLimit)), text(descriptionOfPlacement(m_parts.placement)),
         text(KesFormat("┘%@", descriptionOfJoin(m_parts.join))), text(KesFormat("╵%@", descriptionOfCap(m_parts.cap))),
         m_parts.pattern ? KesObjectPtr(m_parts.pattern) : text(QStringLiteral("Solid")), text(kes::quotedDescription(m_parts.attributePrefix))},
        true);
}
