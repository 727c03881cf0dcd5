/*
 * Describes one named property of a layer: its value, kind, group, whether it is animated and what
 * it affects. The value is either a plain object or a value provider, and the type, adjusting and
 * coding each branch on which it is. Edits do not change an attribute: an adjusted value is
 * computed first, and attributeByReplacingValue then builds a new attribute around a value. The
 * kind supplies the limits for adjusting, and the group decides the place in the titled list.
 * Decoding checks both numbers before building anything from them.
 */
#include "animation/KesAttribute.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"

#include <QtCore/QStringList>
#include <cmath>
#include <map>

namespace {

const QString NameKey = QStringLiteral("name");
const QString UsesValueProviderKey = QStringLiteral("usesValueProvider");
const QString ValueKey = QStringLiteral("value");
const QString KindKey = QStringLiteral("kind");
const QString GroupKey = QStringLiteral("group");
const QString IsAnimatedKey = QStringLiteral("isAnimated");
const QString AffectsPathKey = QStringLiteral("affectsPath");
const QString AffectsGeometryKey = QStringLiteral("affectsGeometry");

const KesDefaultProvider &attributeDefaults()
{
    // Encoding and decoding share this one provider, so both sides work from the same defaults.
    static const KesDefaultProvider provider = &KesAttribute::defaultValueForKey;
    return provider;
}

const KesValueProvider *asProvider(const KesObject *object)
{
    // The result is borrowed: it stays valid only as long as the caller's object is held.
    return KesIsValueProvider(object) ? dynamic_cast<const KesValueProvider *>(object) : nullptr;
}

// A null number stands for no limit on that side.
KesNumberPtr numberOrNil(const std::optional<double> &limit) { return limit ? KesNumber::numberWithValue(*limit) : nullptr; }

} // namespace

KesAttributePtr KesAttribute::attributeWithName(const QString &name, KesObjectPtr value, KesAttributeKind kind, KesAttributeGroup group,
                                                bool isAnimated, unsigned long effect)
{
    return std::make_shared<const KesAttribute>(name, std::move(value), kind, group, isAnimated, effect);
}

// The effect mask is split into two flags; other bits in it are not kept.
KesAttribute::KesAttribute(QString name, KesObjectPtr value, KesAttributeKind kind, KesAttributeGroup group, bool isAnimated, unsigned long effect)
    : m_name(std::move(name)), m_value(std::move(value)), m_kind(kind), m_group(group), m_isAnimated(isAnimated),
      m_affectsPath(effect & KesAttributeEffect_Path), m_affectsGeometry(effect & KesAttributeEffect_Geometry)
{
}

KesType KesAttribute::type() const
{
    const KesValueProvider *provider = asProvider(m_value.get());
    // A plain value has no provider to ask and reports the type 0.
    return provider ? provider->type() : static_cast<KesType>(0);
}

KesNumberPtr KesAttribute::min() const { return numberOrNil(KesAttributeKindMinimum(m_kind)); }
KesNumberPtr KesAttribute::max() const { return numberOrNil(KesAttributeKindMaximum(m_kind)); }

KesTimeInterval KesAttribute::allowedMasterHookInterval() const
{
    const auto lo = KesAttributeKindMinimum(m_kind);
    const auto hi = KesAttributeKindMaximum(m_kind);
    // Each missing limit is replaced on its own: a kind with the minimum 0 and no maximum gives 0
    // and 1000000.
    return {lo ? *lo : -1000000.0, hi ? *hi : 1000000.0};
}

KesAttributePtr KesAttribute::attributeByReplacingValue(KesObjectPtr value) const
{
    return attributeWithName(m_name, std::move(value), m_kind, m_group, m_isAnimated, effect());
}

KesObjectPtr KesAttribute::duplicate() const
{
    // The value is duplicated as well, so the copy does not share it; an attribute without a value
    // stays without one.
    return attributeByReplacingValue(m_value ? KesDuplicate(m_value) : nullptr);
}

// Limits a proposed value to the kind's range, then lets the current provider of an animated
// attribute work it in. Null means there is nothing to set: either no value was proposed, or the
// result is the very object already held. That last test compares pointers, so an equal but
// separate object is still returned.
KesObjectPtr KesAttribute::valueForAdjustingWithValue(const KesObjectPtr &newValue, const KesEvaluationContext *context) const
{
    if (!newValue) return nullptr;
    KesObjectPtr v = newValue;
    const KesNumberPtr lo = min(), hi = max();
    if (const auto number = kes_cast<KesNumber>(v)) {
        v = number->clampingMin(lo, hi);
    } else if (const auto platformNumber = kes_cast<ns::Number>(v)) {
        // Missing limits become infinities, leaving that side open: with the minimum 0 and no
        // maximum, -3 becomes 0 and 250 stays. The result is a new double number even when nothing
        // was clamped. Values of other types pass through unlimited here.
        const double clamped = KesClampTo(platformNumber->doubleValue(), lo ? lo->doubleValue() : -INFINITY, hi ? hi->doubleValue() : INFINITY);
        v = ns::Number::numberWithDouble(clamped);
    }
    const KesValueProvider *current = asProvider(m_value.get());
    // Without a current provider, or when the attribute is not animated, the limited value simply
    // replaces the old one. The same happens when the new value is no provider.
    if (current && m_isAnimated) {
        const auto newProvider = std::dynamic_pointer_cast<const KesValueProvider>(v);
        if (newProvider) {
            KesValueProviderPtr adjusted = newProvider;
            const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(current);
            // A missing context counts as basic recording. In other modes the incoming provider
            // goes on to the adjustment without this extra limiting.
            if (keyframed && (!context || context->recordingMode() == KesRecordingMode_Basic))
                adjusted = keyframed->limitValueForAdjusting(adjusted, lo, hi, context);
            v = current->adjustingWithValueProvider(adjusted, context);
        }
    }
    if (v.get() == m_value.get()) return nullptr;
    return v;
}

// Arranges attributes under section titles in the fixed order of the template, as one flat list of
// title strings and attributes. Within a group the input order is kept, and a section without
// attributes loses its title too. Attributes of groups 2 and 3 alone come out as "Transforms",
// those of group 3, then those of group 2.
std::vector<KesObjectPtr> KesAttribute::orderedAttributesWithTitles(const std::vector<KesAttributePtr> &attributes)
{
    std::map<std::int64_t, std::vector<KesAttributePtr>> groups;
    for (const auto &a : attributes) groups[a->group()].push_back(a);
    struct Entry { const char *title; int group; };
    // An entry is either a title, whose -1 is not looked at, or a group belonging to the title
    // before it. The groups listed run from 0 to 14, the same range initWithCoder accepts, so a
    // new group has to be added in both places.
    static const Entry templ[] = {
        {"Shape", -1}, {nullptr, 6}, {"Parameters", -1}, {nullptr, 14}, {"Text", -1}, {nullptr, 12}, {"Position", -1}, {nullptr, 0},
        {"Dimensions", -1}, {nullptr, 1}, {"Transforms", -1}, {nullptr, 3}, {nullptr, 4}, {nullptr, 2}, {"Perspective", -1}, {nullptr, 5},
        {"Blending", -1}, {nullptr, 7}, {"Fill & Stroke", -1}, {nullptr, 8}, {nullptr, 9}, {"Shadows", -1}, {nullptr, 10}, {"Blur", -1},
        {nullptr, 11}, {"Other", -1}, {nullptr, 13}, {"End", -1},
    };
    std::vector<KesObjectPtr> output;
    std::vector<KesAttributePtr> pending;
    QString previousTitle;
    for (const Entry &e : templ) {
        if (e.title) {
            // A section is written only when the next title arrives, since only then is it known
            // whether it has attributes. "End" exists to flush "Other" and does not appear in the
            // output itself.
            if (!pending.empty()) {
                output.push_back(ns::String::string(previousTitle));
                output.insert(output.end(), pending.begin(), pending.end());
            }
            previousTitle = QString::fromUtf8(e.title);
            pending.clear();
        } else {
            auto it = groups.find(e.group);
            if (it != groups.end()) {
                pending.insert(pending.end(), it->second.begin(), it->second.end());
                // Placed groups are removed, so whatever remains after the loop has no entry in
                // the template and is reported below.
                groups.erase(it);
            }
        }
    }
    if (!groups.empty()) {
        QStringList left;
        for (const auto &[group, list] : groups)
            for (const auto &a : list) left << a->name();
        KES_FAIL("Some attributes were not placed into titledAttributes: %@. Make sure their attribute group is included in the template above.",
                 left.join(QStringLiteral(", ")));
    }
    return output;
}

ns::MutableDictionaryPtr KesAttribute::valuesFromAttributes(const std::vector<KesAttributePtr> &attributes)
{
    auto values = ns::MutableDictionary::dictionary();
    for (const auto &a : attributes) {
        // For a repeated name the last attribute decides: a later value replaces the earlier one,
        // and a later attribute without a value removes it.
        if (a->value()) values->setObject(a->value(), a->name());
        else values->removeObjectForKey(ns::String::string(a->name()).get());
    }
    return values;
}

QString KesAttribute::displayNameForAttributeName(const QString &name)
{
    // "argument_number_line_width" shows as "line_width"; with fewer than two underscores the
    // result is empty.
    if (name.startsWith(QLatin1String("argument_"))) {
        // An argument shows its parameter's name: what follows the type's prefix, the
        // first two underscores, underscores of the parameter's own kept.
        return name.section(QLatin1Char('_'), 2);
    }
    // These names bypass the general conversion below, which works from the camel-case words of
    // the name itself.
    static const std::map<QString, QString> fixed = {
        {QStringLiteral("outerShadow_shadow"), QStringLiteral("Outer Shadow")},
        {QStringLiteral("innerShadow_shadow"), QStringLiteral("Inner Shadow")},
        {QStringLiteral("string"), QStringLiteral("Text")},
        {QStringLiteral("characterSpacing"), QStringLiteral("Letter Spacing")},
        {QStringLiteral("canBeUsedAsSymbol"), QStringLiteral("Can Be Used as Symbol")},
        {QStringLiteral("vanishingPointX"), QStringLiteral("Vanishing X")},
        {QStringLiteral("vanishingPointY"), QStringLiteral("Vanishing Y")},
    };
    const auto it = fixed.find(name);
    if (it != fixed.end()) return it->second;
    return kes::capitalizedWordStringFromCamelCase(name);
}

KesObjectPtr KesAttribute::defaultValueForKey(const QString &key, long)
{
    // The only key with a default of its own: a value is taken to come from a provider unless
    // stated otherwise.
    if (key == UsesValueProviderKey) return ns::Number::numberWithBool(true);
    return nullptr;
}

void KesAttribute::encodeWithCoder(KesCoder &coder) const
{
    // Worked out from the value itself, so the flag agrees with the form written next. Decoding
    // reads it first to choose the matching way to read the value.
    const bool usesValueProvider = KesIsValueProvider(m_value.get());
    KesDefaultCoding::encodeObject(ns::String::string(m_name), NameKey, coder, attributeDefaults());
    KesDefaultCoding::encodeBool(usesValueProvider, UsesValueProviderKey, coder, attributeDefaults());
    if (usesValueProvider) KesDefaultCoding::encodeValueProvider(m_value, ValueKey, coder, attributeDefaults());
    else KesDefaultCoding::encodeObject(m_value, ValueKey, coder, attributeDefaults());
    KesDefaultCoding::encodeInteger(m_kind, KindKey, coder, attributeDefaults());
    KesDefaultCoding::encodeInteger(m_group, GroupKey, coder, attributeDefaults());
    KesDefaultCoding::encodeBool(m_isAnimated, IsAnimatedKey, coder, attributeDefaults());
    KesDefaultCoding::encodeBool(m_affectsPath, AffectsPathKey, coder, attributeDefaults());
    KesDefaultCoding::encodeBool(m_affectsGeometry, AffectsGeometryKey, coder, attributeDefaults());
}

KesObjectPtr KesAttribute::initWithCoder(KesDecoder &decoder)
{
    const auto nameObject = KesDefaultCoding::decodeObject(NameKey, decoder, attributeDefaults());
    const bool usesValueProvider = KesDefaultCoding::decodeBool(UsesValueProviderKey, decoder, attributeDefaults());
    KesObjectPtr value;
    // An absent value is accepted and leaves the attribute without one, instead of being asked of
    // the decoder.
    if (decoder.containsValueForKey(ValueKey)) {
        value = usesValueProvider ? KesDefaultCoding::decodeValueProvider(ValueKey, decoder, attributeDefaults())
                                  : KesDefaultCoding::decodeObject(ValueKey, decoder, attributeDefaults());
    }
    const std::int64_t kind = KesDefaultCoding::decodeInteger(KindKey, decoder, attributeDefaults());
    const std::int64_t group = KesDefaultCoding::decodeInteger(GroupKey, decoder, attributeDefaults());
    const bool isAnimated = KesDefaultCoding::decodeBool(IsAnimatedKey, decoder, attributeDefaults());
    const bool affectsPath = KesDefaultCoding::decodeBool(AffectsPathKey, decoder, attributeDefaults());
    const bool affectsGeometry = KesDefaultCoding::decodeBool(AffectsGeometryKey, decoder, attributeDefaults());
    // Checked before the tests below, so a failure met while reading ends here and keeps its own
    // error.
    if (decoder.failed()) return nullptr;
    const auto name = kes_cast<ns::String>(nameObject);
    // A missing name is allowed and becomes an empty string; only an object of another type is
    // malformed.
    if (nameObject && !name) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An attribute's name must be a string."));
        return nullptr;
    }
    // Kinds and groups come from the document: an unknown one is damage, not a programming error.
    if (kind < 0 || kind > 12 || group < 0 || group > 14) {
        decoder.fail(KesCodingError_Malformed, KesFormat("Unknown attribute kind %ld or group %ld.", static_cast<long>(kind), static_cast<long>(group)));
        return nullptr;
    }
    // The casts rely on the range check above. The two flags are joined into the mask the
    // constructor takes apart again, 1 for the path and 2 for the geometry, so both together give
    // 3; these must agree with the KesAttributeEffect constants.
    return attributeWithName(name ? name->text() : QString(), value, static_cast<KesAttributeKind>(kind), static_cast<KesAttributeGroup>(group),
                             isAnimated, (affectsPath ? 1ul : 0ul) | (affectsGeometry ? 2ul : 0ul));
}

QString KesAttribute::description() const
{
    // An empty name or a missing value prints as a placeholder, so an incomplete attribute can
    // still be described.
    return KesFormat("<%@: %p;\n    %@\n    %@\n    %@\n    %@\n>", className(), static_cast<const void *>(this),
                     m_isAnimated ? QStringLiteral("animated") : QStringLiteral("NOT animated"),
                     m_name.isEmpty() ? QStringLiteral("<name?>") : kes::quotedDescription(m_name),
                     m_value ? m_value->description() : QStringLiteral("<value?>"), NSStringFromKesAttributeKind(m_kind));
}
