/*
 * Casts, maps, decodes and compares the value providers held in geometry fields, and gathers those
 * steps into one static rules table. A provider reached through a general object goes through
 * KesAsValueProvider, so anything that is not a provider turns up as null. Edits and mappings
 * reached through the table report "no change" as null, while KesMappedProvider itself reports it
 * by handing back the stored pointer. Decoding problems are recorded on the decoder, and the
 * returned null or 0 is only a placeholder.
 */
#include "geometry/KesProviderFields.h"

#include "animation/KesFieldTable.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <typeinfo>

// An instance of a class derived from KesNumber fails the exact type test and takes the dynamic
// cast, so the shortcut changes the cost and not the answer. A null object skips the shortcut too
// and comes back as null.
KesValueProviderPtr KesAsValueProvider(const KesObjectPtr &object)
{
    // Nearly every stored provider is a plain number: its exact type stands
    // in for the cast across the hierarchy that reading each field would take.
    if (object && KesDynamicType(object) == typeid(KesNumber)) return std::static_pointer_cast<const KesNumber>(object);
    return std::dynamic_pointer_cast<const KesValueProvider>(object);
}

KesValueProviderPtr KesDuplicateProvider(const KesValueProviderPtr &provider)
{
    return provider ? KesAsValueProvider(provider->duplicate()) : nullptr;
}

KesValueProviderPtr KesMappedProvider(const KesValueProviderPtr &stored, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    // Pruning comes first, so a pruned provider is neither walked nor handed to the mapping. Past
    // this line stored is dereferenced and must not be null.
    if (prune(stored)) return stored;
    // The contents are replaced first; the mapping then sees the rebuilt object together with the
    // stored one it came from.
    const KesObjectPtr mapped = mapping(stored->replacingObjectsByTransitiveMapping(mapping, prune), stored);
    // Identity decides, not equality: an equal but separate object counts as a change and is
    // copied below.
    if (mapped.get() == stored.get()) return stored;
    const KesValueProviderPtr provider = KesAsValueProvider(mapped);
    KES_ASSERT(provider, "KesIsValueProvider(provider)");
    return provider->copy();
}

bool KesAcceptsAdjustableProvider(KesDecoder &decoder, const KesValueProviderPtr &provider, const QString &key)
{
    // A null provider passes, so a caller that needs one must test for it separately.
    if (!provider || provider->canBeAdjusted()) return true;
    decoder.fail(KesCodingError_Malformed,
                 QStringLiteral("The \"%1\" of a geometry holds a %2, which an edit cannot adjust.").arg(key, provider->className()));
    return false;
}

namespace kes_geometry {

namespace {

KesValueProviderPtr changedProvider(const ns::Dictionary &changes, const QString &name, const KesValueProviderPtr &stored)
{
    const KesObjectPtr value = changes.objectForKey(name);
    // A missing entry and the stored pointer itself both answer null, which means the field keeps
    // its provider.
    if (!value || value.get() == stored.get()) return nullptr;
    KES_ASSERT(KesIsValueProvider(value), "KesIsValueProvider(provider)");
    return KesAsValueProvider(value);
}

const ns::Number *numberChange(const ns::Dictionary &changes, const QString &name)
{
    const KesObjectPtr number = changes.objectForKey(name);
    if (!number) return nullptr;
    KES_ASSERT_CLASS(number, ns::Number, "NSNumber");
    // The local shared pointer ends with this call, so the raw pointer is good only while another
    // owner, such as the dictionary, keeps the number alive.
    return static_cast<const ns::Number *>(number.get());
}

// The integer of a plain number entry: an adjustment hands the clamped value
// as either number class.
std::optional<std::int64_t> integerChange(const ns::Dictionary &changes, const QString &name)
{
    const KesObjectPtr object = changes.objectForKey(name);
    if (!object) return std::nullopt;
    if (const auto n = kes_cast<ns::Number>(object)) return n->integerValue();
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (const auto k = kes_cast<KesNumber>(object)) return static_cast<std::int64_t>(k->doubleValue());
    KES_FAIL("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), object->className(),
             QStringLiteral("[number isKindOfClass: [NSNumber class]]"));
}

KesValueProviderPtr mappedProvider(const KesValueProviderPtr &stored, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    KesValueProviderPtr mapped = KesMappedProvider(stored, mapping, prune);
    // Turns the "same pointer" answer into null, the sign for "no change" that changedProvider
    // uses as well.
    return mapped.get() == stored.get() ? nullptr : mapped;
}

KesValueProviderPtr decodeProvider(const KesFieldRules &rules, KesDecoder &decoder, const QString &key, KesType type)
{
    if (decoder.failed()) return nullptr;
    const KesObjectPtr object = KesDefaultCoding::decodeValueProvider(key, decoder, rules.defaultValueForKey);
    // Tested again after the read, so that a failure inside it is not followed by the less exact
    // message below.
    if (decoder.failed()) return nullptr;
    const KesValueProviderPtr provider = KesAsValueProvider(object);
    if (!provider || provider->type() != type) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The \"%1\" of a geometry is not a number provider (%2).")
                                                   .arg(key, object ? object->className() : QStringLiteral("missing")));
        return nullptr;
    }
    if (!KesAcceptsAdjustableProvider(decoder, provider, key)) return nullptr;
    return provider;
}

} // namespace

const KesFieldRules &fieldRules()
{
    // Built once, on the first call, and shared from then on. No defaultValueForKey is set here;
    // the functions read it from the rules passed to them, so an owner's own rules bring their own
    // defaults.
    static const KesFieldRules rules{
        .changedProvider = &changedProvider,
        .numberChange = &numberChange,
        .mappedProvider = &mappedProvider,
        .encodeProvider = [](const KesFieldRules &r, KesCoder &coder, const KesValueProviderPtr &provider, const QString &key) {
            KesDefaultCoding::encodeValueProvider(provider, key, coder, r.defaultValueForKey);
        },
        .decodeProvider = &decodeProvider,
        .encodeInteger = [](const KesFieldRules &r, KesCoder &coder, std::int64_t value, const QString &key) {
            KesDefaultCoding::encodeInteger(value, key, coder, r.defaultValueForKey);
        },
        .encodeFlag = [](const KesFieldRules &r, KesCoder &coder, bool value, const QString &key) {
            KesDefaultCoding::encodeBool(value, key, coder, r.defaultValueForKey);
        },
        .decodeInteger = [](const KesFieldRules &r, KesDecoder &decoder, const QString &key, bool required) -> std::int64_t {
            // A required key may still be absent if the owner has a default for it; only when both
            // are lacking does decoding fail.
            if (required && !decoder.containsValueForKey(key) && !(r.defaultValueForKey && r.defaultValueForKey(key, 0))) {
                decoder.fail(KesCodingError_Malformed, QStringLiteral("A geometry has no \"%1\".").arg(key));
                return 0;
            }
            return KesDefaultCoding::decodeInteger(key, decoder, r.defaultValueForKey);
        },
        .decodeFlag = [](const KesFieldRules &r, KesDecoder &decoder, const QString &key) {
            return KesDefaultCoding::decodeBool(key, decoder, r.defaultValueForKey);
        },
        .integerChange = &integerChange,
    };
    return rules;
}

} // namespace kes_geometry
