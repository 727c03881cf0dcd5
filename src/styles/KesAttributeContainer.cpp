/*
 * Gives the styles one shared way to read, change, map and store their fields. A class such as
 * KesBlur hands fieldRules() to its field table, and the rules lead back to the functions here:
 * changes come in through changedProvider and numberChange, object replacement through
 * mappedProvider, loading through the decode functions. In the change and mapping functions a null
 * answer means that the field stays, so an untouched style can go on using its existing object.
 * Decoding failures are recorded in the decoder, and the null or 0 returned with them is a
 * placeholder, so the decoder's state decides whether a result counts.
 */
#include "styles/KesAttributeContainer.h"

#include "animation/KesFieldTable.h"
#include "animation/KesAttributeVisit.h"

#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <typeinfo>

// Builds the whole descriptor list for one pass; the list lives until the loop ends, so each
// descriptor outlives the visitor's call on it. A class with a field table, such as KesBlur,
// overrides this to visit its fields without making descriptors.
void KesAttributeContainer::visitAttributes(const KesAttributeVisitor &visitor) const
{
    for (const KesAttributePtr &attribute : attributes()) visitor(KesAttributeView::of(*attribute));
}

namespace kes_styles {

KesValuePtr valueOf(const KesValueProviderPtr &provider, const KesEvaluationContext *context)
{
    if (!provider) return nullptr;
    KesValuePtr value = provider->valueInContext(context);
    if (!value) value = provider->valueWithoutContext();
    return value;
}

double numberOf(const KesValueProviderPtr &provider, const KesEvaluationContext *context, double fallback)
{
    const KesValuePtr value = valueOf(provider, context);
    // The type is tested before the conversion, so a provider that yields a colour, say, gives the
    // fallback, just as one that yields nothing does.
    if (!value || value->type() != KesTypeNumber) return fallback;
    return KesNumberOf(value).doubleValue();
}

// The pointer returned is borrowed: the local reference ends with the call, so the number must be
// kept alive by the dictionary while the caller uses it.
const ns::Number *numberChange(const ns::Dictionary &changes, const QString &name)
{
    const KesObjectPtr number = changes.objectForKey(name);
    if (!number) return nullptr;
    KES_ASSERT_CLASS(number, ns::Number, "NSNumber");
    return static_cast<const ns::Number *>(number.get());
}

KesValueProviderPtr changedProvider(const ns::Dictionary &changes, const QString &name, const KesValueProviderPtr &current)
{
    const KesObjectPtr provider = changes.objectForKey(name);
    // A missing name and the very object already held give the same answer, so a field cannot be
    // cleared this way. An equal but separate object does count as a change.
    if (!provider || provider.get() == current.get()) return nullptr;
    KES_ASSERT(KesIsValueProvider(provider), "%@", name);
    return std::dynamic_pointer_cast<const KesValueProvider>(provider);
}

KesValueProviderPtr mappedProvider(const KesValueProviderPtr &provider, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    // A pruned provider stays whole: neither it nor anything inside it reaches the mapping.
    if (!provider || prune(provider)) return nullptr;
    const KesObjectPtr inner = provider->replacingObjectsByTransitiveMapping(mapping, prune);
    const KesObjectPtr answer = mapping(inner, provider);
    // The comparison is with the original, not with the inner result. If only something nested was
    // replaced and the block hands the inner result back unchanged, that still counts as a new
    // provider.
    if (answer.get() == provider.get()) return nullptr;
    KES_ASSERT(KesIsValueProvider(answer), "A mapped provider must be a value provider (is class %@).",
               answer ? answer->className() : QStringLiteral("nil"));
    return std::dynamic_pointer_cast<const KesValueProvider>(answer);
}

KesValueProviderPtr decodeProvider(KesDecoder &decoder, const QString &key, KesType type)
{
    if (!decoder.containsValueForKey(key)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return nullptr;
    }
    const KesObjectPtr object = decoder.decodeValueProviderForKey(key);
    // Leaves the failure already recorded as it is, instead of reporting a second one for the same
    // key.
    if (decoder.failed()) return nullptr;
    // A plain number or colour (nearly every stored provider) is told by its
    // exact type, without the cast across the hierarchy.
    KesValueProviderPtr provider = kes_isKind<KesNumber>(object.get())  ? std::static_pointer_cast<const KesNumber>(object)
                                   : kes_isKind<KesColor>(object.get()) ? std::static_pointer_cast<const KesColor>(object)
                                                                        : std::dynamic_pointer_cast<const KesValueProvider>(object);
    if (!provider) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a value provider (is class %@)", key,
                                                         object ? object->className() : QStringLiteral("nil")));
        return nullptr;
    }
    // Callers can rely on the type of what they get: a colour stored where a number is expected
    // fails the decoding here.
    if (provider->type() != type) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The value for key %@ has type %ld instead of %ld", key,
                                                         static_cast<long>(provider->type()), static_cast<long>(type)));
        return nullptr;
    }
    return provider;
}

std::optional<QString> decodeString(KesDecoder &decoder, const QString &key)
{
    if (!decoder.containsValueForKey(key)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return std::nullopt;
    }
    const auto text = decoder.decodeObjectOfClass<ns::String>(key, QStringLiteral("NSString"));
    if (decoder.failed()) return std::nullopt;
    // The key can be present and still yield no string without a recorded failure; that is
    // reported like a missing key.
    if (!text) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return std::nullopt;
    }
    return text->text();
}

std::optional<std::int64_t> decodeInteger(KesDecoder &decoder, const QString &key)
{
    if (!decoder.containsValueForKey(key)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return std::nullopt;
    }
    const std::int64_t value = decoder.decodeIntegerForKey(key);
    // The empty result keeps a failed read apart from a stored 0.
    if (decoder.failed()) return std::nullopt;
    return value;
}

std::int64_t decodeIntegerOrZero(KesDecoder &decoder, const QString &key)
{
    return decoder.containsValueForKey(key) ? decoder.decodeIntegerForKey(key) : 0;
}

long storedEnumValue(long value, long last, long defaultValue, const char *field, const char *enumName, const char *place)
{
    // The range includes last and presumes values that run from 0 without gaps. For a blur kind
    // last is 1, so 0 and 1 pass, while 2 or -1 is logged and becomes the default 0. The decoder
    // is not failed, so loading goes on.
    if (value >= 0 && value <= last) return value;
    KesLog("%s WARNING: %@", place,
           KesFormat("%s: Unexpected enum %@ value of %ld. %@", field, QString::fromLatin1(enumName), value, QStringLiteral("Using the default.")));
    return defaultValue;
}

const KesFieldRules &fieldRules()
{
    // Built once, on first use, and shared. The lambdas capture nothing and look up defaults in
    // the rules passed to them, so a copy of this table with defaultValueForKey set can use them
    // unchanged. As returned here it is null, and they take the plain coder path.
    static const KesFieldRules rules{
        .changedProvider = &changedProvider,
        .numberChange = &numberChange,
        .mappedProvider = &mappedProvider,
        // A class that hands defaults leaves out a provider equal to its key's
        // default, and reads a missing key as a duplicate of that default.
        .encodeProvider = [](const KesFieldRules &r, KesCoder &coder, const KesValueProviderPtr &provider, const QString &key) {
            // What is left out here comes back from the defaults on reading, so both directions
            // need the same defaults; otherwise the field would load with another value.
            if (r.defaultValueForKey) KesDefaultCoding::encodeValueProvider(provider, key, coder, r.defaultValueForKey);
            else coder.encodeValueProvider(provider, key);
        },
        .decodeProvider = [](const KesFieldRules &r, KesDecoder &decoder, const QString &key, KesType type) -> KesValueProviderPtr {
            // The default stands in only when the key is missing and has a default. A key that is
            // present goes through decodeProvider and its type check, and a missing key without a
            // default fails there.
            if (!r.defaultValueForKey || decoder.containsValueForKey(key) || !r.defaultValueForKey(key, 0)) return decodeProvider(decoder, key, type);
            auto provider = std::dynamic_pointer_cast<const KesValueProvider>(KesDefaultCoding::decodeValueProvider(key, decoder, r.defaultValueForKey));
            if (!provider && !decoder.failed()) decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
            return provider;
        },
        .encodeInteger = [](const KesFieldRules &, KesCoder &coder, std::int64_t value, const QString &key) { coder.encodeInteger(value, key); },
        .encodeFlag = [](const KesFieldRules &r, KesCoder &coder, bool value, const QString &key) {
            if (r.defaultValueForKey) KesDefaultCoding::encodeBool(value, key, coder, r.defaultValueForKey);
            else coder.encodeBool(value, key);
        },
        .decodeInteger = [](const KesFieldRules &, KesDecoder &decoder, const QString &key, bool required) -> std::int64_t {
            // An optional integer, when missing, reads as 0 without failing. A required one, such
            // as the blur kind, fails the decoder when missing, and the 0 returned then is no
            // stored value.
            if (!required) return decodeIntegerOrZero(decoder, key);
            return decodeInteger(decoder, key).value_or(0);
        },
        .decodeFlag = [](const KesFieldRules &r, KesDecoder &decoder, const QString &key) {
            return r.defaultValueForKey ? KesDefaultCoding::decodeBool(key, decoder, r.defaultValueForKey) : decoder.decodeBoolForKey(key);
        },
        .defaultValueForKey = nullptr,
        .encodeDouble = [](const KesFieldRules &r, KesCoder &coder, double value, const QString &key) {
            if (r.defaultValueForKey) KesDefaultCoding::encodeDouble(value, key, coder, r.defaultValueForKey);
            else coder.encodeDouble(value, key);
        },
        .decodeDouble = [](const KesFieldRules &r, KesDecoder &decoder, const QString &key) {
            return r.defaultValueForKey ? KesDefaultCoding::decodeDouble(key, decoder, r.defaultValueForKey) : decoder.decodeDoubleForKey(key);
        },
    };
    return rules;
}

} // namespace kes_styles
