#include "styles/KesStroke.h"

#include "styles/KesPaintColor.h"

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
const QString WidthKey = QStringLiteral("width");
const QString MiterLimitKey = QStringLiteral("miterLimit");
const QString PlacementKey = QStringLiteral("placement");
const QString JoinKey = QStringLiteral("join");
const QString CapKey = QStringLiteral("cap");
const QString IsVisibleKey = QStringLiteral("isVisible");
} // namespace

KesStroke::KesStroke(Parts parts) : m_parts(std::move(parts))
{
    KES_ASSERT(m_parts.paint != nullptr, "Nil paints are no longer supported, use isVisible=NO");
    KES_ASSERT(m_parts.attributePrefix == KesAttributeStrokePrefix, "");
    KES_ASSERT(m_parts.width && m_parts.miterLimit, "");
}

KesStroke::KesStroke(Unchecked, Parts parts) : m_parts(std::move(parts)) {}

KesStrokePtr KesStroke::makeUnchecked(Parts parts)
{
    return std::shared_ptr<const KesStroke>(new KesStroke(Unchecked{}, std::move(parts)));
}

KesStrokePtr KesStroke::strokeWithPaint(const KesPaintPtr &paint, const KesStrokePatternPtr &pattern, const KesValueProviderPtr &width,
                                        const KesValueProviderPtr &miterLimit, long placement, long join, long cap, bool visible,
                                        const QString &attributePrefix)
{
    return std::make_shared<const KesStroke>(Parts{paint, pattern, width, miterLimit, placement, join, cap, visible, attributePrefix});
}

KesPaintPtr KesStroke::defaultPaint()
{
    return KesPaintColor::paintColorWithColor(KesColor::colorWithHue(0, 0, 0.1, 1), KesAttributeStrokePrefix);
}

KesValueProviderPtr KesStroke::defaultMiterLimit()
{
    return KesNumber::numberWithValue(10);
}

KesStrokePtr KesStroke::defaultStroke()
{
    return strokeWithPaint(defaultPaint(), nullptr, KesNumber::numberWithValue(2), defaultMiterLimit(), KesStrokePlacement_Inside, KesStrokeJoin_Miter,
                           KesStrokeCap_Butt, false, KesAttributeStrokePrefix);
}

KesStrokePtr KesStroke::defaultBezierStroke()
{
    return strokeWithPaint(defaultPaint(), nullptr, KesNumber::numberWithValue(2), defaultMiterLimit(), KesStrokePlacement_Center, KesStrokeJoin_Miter,
                           KesStrokeCap_Butt, true, KesAttributeStrokePrefix);
}

double KesStroke::widthInContext(const KesEvaluationContext *context) const
{
    return KesClampTo(kes_styles::numberOf(m_parts.width, context), 0, INFINITY);
}

double KesStroke::miterLimitInContext(const KesEvaluationContext *context) const
{
    return kes_styles::numberOf(m_parts.miterLimit, context);
}

KesStrokePtr KesStroke::clone() const
{
    return makeUnchecked(m_parts);
}

KesObjectPtr KesStroke::duplicate() const
{
    Parts parts = m_parts;
    parts.paint = m_parts.paint->duplicatePaint();
    if (m_parts.pattern) parts.pattern = std::static_pointer_cast<const KesStrokePattern>(m_parts.pattern->duplicate());
    parts.width = std::static_pointer_cast<const KesValueProvider>(m_parts.width->duplicate());
    parts.miterLimit = std::static_pointer_cast<const KesValueProvider>(m_parts.miterLimit->duplicate());
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingPaint(const KesPaintPtr &paint) const
{
    if (paint.get() == m_parts.paint.get()) return selfStroke();
    Parts parts = m_parts;
    parts.paint = paint;
    return makeUnchecked(parts);
}

KesStrokePtr KesStroke::replacingPattern(const KesStrokePatternPtr &pattern) const
{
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
    if (prefix == m_parts.attributePrefix) return selfStroke();
    Parts parts = m_parts;
    parts.attributePrefix = prefix;
    return makeUnchecked(parts);
}

std::vector<KesAttributePtr> KesStroke::attributes() const
{
    std::vector<KesAttributePtr> result = m_parts.paint->attributes();
    const QString &p = m_parts.attributePrefix;
    const auto add = [&](const QString &suffix, KesObjectPtr value, KesAttributeKind kind, bool animated, unsigned long effect) {
        result.push_back(KesAttribute::attributeWithName(p + suffix, std::move(value), kind, KesAttributeGroup_Stroke, animated, effect));
    };
    add(QStringLiteral("width"), m_parts.width, KesAttributeKind_Magnitude, true, KesAttributeEffect_Path);
    add(QStringLiteral("miterLimit"), m_parts.miterLimit, KesAttributeKind_Magnitude, false, KesAttributeEffect_Path);
    add(QStringLiteral("placement"), ns::Number::numberWithInteger(m_parts.placement), KesAttributeKind_Other, false, KesAttributeEffect_Path);
    add(QStringLiteral("join"), ns::Number::numberWithInteger(m_parts.join), KesAttributeKind_Other, false, KesAttributeEffect_Path);
    add(QStringLiteral("cap"), ns::Number::numberWithInteger(m_parts.cap), KesAttributeKind_Other, false, KesAttributeEffect_Path);
    add(QStringLiteral("isVisible"), ns::Number::numberWithBool(m_parts.isVisible), KesAttributeKind_Other, false, 0);
    if (m_parts.pattern)
        for (const KesAttributePtr &attribute : m_parts.pattern->attributes()) result.push_back(attribute);
    return result;
}

KesObjectPtr KesStroke::attributeValueForName(const QString &name) const
{
    const QString &p = m_parts.attributePrefix;
    if (name == p + QStringLiteral("width")) return m_parts.width;
    if (name == p + QStringLiteral("miterLimit")) return m_parts.miterLimit;
    if (name == p + QStringLiteral("placement")) return ns::Number::numberWithInteger(m_parts.placement);
    if (name == p + QStringLiteral("join")) return ns::Number::numberWithInteger(m_parts.join);
    if (name == p + QStringLiteral("cap")) return ns::Number::numberWithInteger(m_parts.cap);
    if (name == p + QStringLiteral("isVisible")) return ns::Number::numberWithBool(m_parts.isVisible);
    if (KesObjectPtr value = m_parts.paint->attributeValueForName(name)) return value;
    return m_parts.pattern ? m_parts.pattern->attributeValueForName(name) : nullptr;
}

KesStrokePtr KesStroke::changingAttributes(const ns::Dictionary &changes) const
{
    const QString &p = m_parts.attributePrefix;
    Parts parts = m_parts;
    bool changed = false;
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, p + QStringLiteral("width"), m_parts.width)) {
        parts.width = provider;
        changed = true;
    }
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, p + QStringLiteral("miterLimit"), m_parts.miterLimit)) {
        parts.miterLimit = provider;
        changed = true;
    }
    const auto integerField = [&](const QString &suffix, long &field) {
        if (const ns::Number *number = kes_styles::numberChange(changes, p + suffix)) {
            const long value = static_cast<long>(number->integerValue());
            if (value != field) {
                field = value;
                changed = true;
            }
        }
    };
    integerField(QStringLiteral("placement"), parts.placement);
    integerField(QStringLiteral("join"), parts.join);
    integerField(QStringLiteral("cap"), parts.cap);
    if (const ns::Number *number = kes_styles::numberChange(changes, p + QStringLiteral("isVisible"))) {
        if (number->boolValue() != parts.isVisible) {
            parts.isVisible = number->boolValue();
            changed = true;
        }
    }
    const KesPaintPtr paint = m_parts.paint->changingAttributes(changes);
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
    bool changed = false;
    if (const KesValueProviderPtr mapped = kes_styles::mappedProvider(m_parts.width, mapping, prune)) {
        parts.width = mapped;
        changed = true;
    }
    if (const KesValueProviderPtr mapped = kes_styles::mappedProvider(m_parts.miterLimit, mapping, prune)) {
        parts.miterLimit = mapped;
        changed = true;
    }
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
    if (!pattern) return std::nullopt;
    return pattern->dashForPath(path, context);
}

cg::PathRef KesStroke::strokePathFromPath(const cg::PathRef &path, const KesEvaluationContext *context) const
{
    return strokePathFromPath(path, widthInContext(context), m_parts.placement, m_parts.pattern, context);
}

cg::PathRef KesStroke::strokePathFromPath(const cg::PathRef &path, double width, long placement, const KesStrokePatternPtr &pattern,
                                          const KesEvaluationContext *context) const
{
    if (!path) return nullptr;
    return KesStrokeOutlinePath(path, width, placement, m_parts.join, m_parts.cap, miterLimitInContext(context), dashForPattern(pattern, *path, context));
}

void KesStroke::applyStrokeSettingWithPath(const cg::Path &path, cg::Context &cgContext, const KesEvaluationContext *context) const
{
    KesStrokeApplySettings(cgContext, widthInContext(context), m_parts.placement, m_parts.join, m_parts.cap, miterLimitInContext(context),
                           dashForPattern(m_parts.pattern, path, context));
}

ns::MutableSetPtr KesStroke::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    return m_parts.paint->allTransitiveResourcesWithMode(mode);
}

KesObjectPtr KesStroke::objectReusingTransitiveResources(const ns::Set &resources) const
{
    return reusingTransitiveResources(resources);
}

KesStrokePtr KesStroke::reusingTransitiveResources(const ns::Set &resources) const
{
    return replacingPaint(m_parts.paint->reusingTransitiveResources(resources));
}

void KesStroke::validateUsingValidator(KesValidator &validator) const
{
    for (const KesAttributePtr &attribute : attributes()) validator.validateChild(attribute->value(), attribute->name());
}

void KesStroke::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeString(m_parts.attributePrefix, AttributePrefixKey);
    coder.encodeObject(m_parts.paint, PaintKey);
    if (m_parts.pattern) coder.encodeObject(m_parts.pattern, PatternKey);
    coder.encodeValueProvider(m_parts.width, WidthKey);
    coder.encodeValueProvider(m_parts.miterLimit, MiterLimitKey);
    coder.encodeInteger(m_parts.placement, PlacementKey);
    coder.encodeInteger(m_parts.join, JoinKey);
    coder.encodeInteger(m_parts.cap, CapKey);
    coder.encodeBool(m_parts.isVisible, IsVisibleKey);
}

KesObjectPtr KesStroke::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    const std::optional<QString> prefix = kes_styles::decodeString(decoder, AttributePrefixKey);
    if (!prefix) return nullptr;
    parts.attributePrefix = *prefix;
    // A stroke without its paint cannot be drawn or edited: it is refused rather than repaired.
    if (!decoder.containsValueForKey(PaintKey)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", PaintKey));
        return nullptr;
    }
    parts.paint = decoder.decodeObjectOfClass<KesPaint>(PaintKey, QStringLiteral("KesPaint"));
    if (decoder.failed()) return nullptr;
    if (!parts.paint) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", PaintKey));
        return nullptr;
    }
    if (decoder.containsValueForKey(PatternKey)) {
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
    parts.width = kes_styles::decodeProvider(decoder, WidthKey, KesTypeNumber);
    if (!parts.width) return nullptr;
    parts.miterLimit = kes_styles::decodeProvider(decoder, MiterLimitKey, KesTypeNumber);
    if (!parts.miterLimit) return nullptr;
    const std::int64_t placement = kes_styles::decodeIntegerOrZero(decoder, PlacementKey);
    const std::int64_t join = kes_styles::decodeIntegerOrZero(decoder, JoinKey);
    const std::int64_t cap = kes_styles::decodeIntegerOrZero(decoder, CapKey);
    parts.isVisible = decoder.decodeBoolForKey(IsVisibleKey);
    if (decoder.failed()) return nullptr;
    parts.placement = KesStrokePlacementFromStoredValue(static_cast<long>(placement));
    parts.join = KesStrokeJoinFromStoredValue(static_cast<long>(join));
    parts.cap = KesStrokeCapFromStoredValue(static_cast<long>(cap));
    return makeUnchecked(parts);
}

QString KesStroke::description() const
{
    const auto text = [](const QString &s) -> KesObjectPtr { return ns::String::string(s); };
    return KesDescription::descriptionOfObject(
        this,
        {text(m_parts.isVisible ? QStringLiteral("visible") : QStringLiteral("hidden")), m_parts.paint, text(KesFormat("%@pt", m_parts.width)),
         text(KesFormat("%@×", m_parts.miterLimit)), text(descriptionOfPlacement(m_parts.placement)),
         text(KesFormat("┘%@", descriptionOfJoin(m_parts.join))), text(KesFormat("╵%@", descriptionOfCap(m_parts.cap))),
         m_parts.pattern ? KesObjectPtr(m_parts.pattern) : text(QStringLiteral("Solid")), text(kes::quotedDescription(m_parts.attributePrefix))},
        true);
}
