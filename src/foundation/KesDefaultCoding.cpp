/*
 * Leaves values that match their class's default out of the stored data and puts the default back
 * on reading. Encoders ask the provider for the key's default, return without writing on a match
 * and otherwise hand the value to the coder. Decoders turn to the provider when there is one and
 * the key is absent, and otherwise to the decoder. Both directions depend on the provider giving
 * the same default: if it changes, data already stored without the key reads back as the new one.
 */
#include "foundation/KesDefaultCoding.h"

#include "foundation/KesCoderAdditions.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesValueBoxing.h"
#include "platform/core/NSValue.h"
#include "platform/core/NSScalars.h"

#include <array>
#include <cmath>

namespace {

KesObjectPtr defaultFor(const KesDefaultProvider &provider, const QString &key)
{
    return provider ? provider(key, 0) : nullptr;
}

bool objectMatchesDefault(const KesObjectPtr &value, const KesObjectPtr &defaultValue)
{
    // A nil on either side is no match, even nil against nil, so a nil value still reaches the
    // coder.
    if (!defaultValue || !value) return false;
    const KesCodable *codable = KesAsCodable(value.get());
    return codable && codable->isEqualForCoding(defaultValue.get());
}

// The returned pointer does not own the number: holder does, and must live as long as the pointer
// is used, because the provider may have made the object just for this call. A default of another
// class counts as no default.
const ns::Number *numberDefault(const KesDefaultProvider &provider, const QString &key, KesObjectPtr &holder)
{
    holder = defaultFor(provider, key);
    // Number is final: its type identity answers the cast.
    return kes_isKind<ns::Number>(holder.get()) ? static_cast<const ns::Number *>(holder.get()) : nullptr;
}

// The default's duplicable interface (nil for a class that does not adopt it).
// Defaults are mostly the same few objects of their classes' tables, asked
// for by every decoded object that leaves its key out, and the cast across
// the hierarchy costs more than duplicating a small value: the answer for a
// default that someone else also holds is kept with the default itself, so
// that its address stays its own while the answer is kept. A default made
// for the question (held only here) is cast each time and not kept alive.
const KesDuplicable *duplicableOf(const KesObjectPtr &defaultValue)
{
    struct Known {
        KesObjectPtr object;
        const KesDuplicable *duplicable = nullptr;
    };
    // Kept per thread, so no lock is needed. Slots are refilled in turn: after slot 15 comes (15 +
    // 1) % 16 = 0, and the reference held there is dropped.
    thread_local std::array<Known, 16> known;
    thread_local std::size_t nextSlot = 0;
    const KesObject *object = defaultValue.get();
    for (const Known &entry : known)
        if (entry.object.get() == object) return entry.duplicable;
    const auto *duplicable = dynamic_cast<const KesDuplicable *>(object);
    // The caller's own reference counts as one, so a count above 1 means there is another holder.
    if (defaultValue.use_count() > 1) {
        known[nextSlot] = Known{defaultValue, duplicable};
        nextSlot = (nextSlot + 1) % known.size();
    }
    return duplicable;
}

KesObjectPtr duplicateOfDefault(const KesObjectPtr &defaultValue)
{
    // Defaults are mostly adopters of the interface: one cast answers them,
    // where asking whether it conforms and then duplicating took three.
    if (const KesDuplicable *duplicable = duplicableOf(defaultValue)) return duplicable->duplicate();
    // An object that cannot be duplicated is returned itself and so stays shared with whoever else
    // holds it.
    return KesConformsToDuplicable(defaultValue.get()) ? KesDuplicate(defaultValue.get()) : defaultValue;
}

} // namespace

void KesDefaultCoding::encodeObject(const KesObjectPtr &value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider)
{
    if (objectMatchesDefault(value, defaultFor(defaultProvider, key))) return;
    coder.encodeObject(value, key);
}

void KesDefaultCoding::encodeValueProvider(const KesObjectPtr &value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider)
{
    if (objectMatchesDefault(value, defaultFor(defaultProvider, key))) return;
    coder.encodeValueProvider(value, key);
}

void KesDefaultCoding::encodeInteger(std::int64_t value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider)
{
    KesObjectPtr holder;
    // integerValue is also what decodeInteger returns for a missing key, so a value left out here
    // reads back unchanged.
    if (const auto *d = numberDefault(defaultProvider, key, holder); d && d->integerValue() == value) return;
    coder.encodeInteger(value, key);
}

void KesDefaultCoding::encodeBool(bool value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider)
{
    KesObjectPtr holder;
    if (const auto *d = numberDefault(defaultProvider, key, holder); d && d->boolValue() == value) return;
    coder.encodeBool(value, key);
}

void KesDefaultCoding::encodeDouble(double value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider)
{
    KesObjectPtr holder;
    // A NaN equals nothing, so it is written even when the default is NaN, unlike a point's
    // coordinate.
    if (const auto *d = numberDefault(defaultProvider, key, holder); d && d->doubleValue() == value) return;
    coder.encodeDouble(value, key);
}

namespace {

const ns::Value *pointDefault(const KesDefaultProvider &provider, const QString &key, KesObjectPtr &holder)
{
    holder = defaultFor(provider, key);
    const auto *value = dynamic_cast<const ns::Value *>(holder.get());
    // Rejects a default that boxes some other type before CGPointValue is applied to it.
    return value && value->objCType() == kes::KesCGPointType ? value : nullptr;
}

bool nearlyEqual(double a, double b)
{
    // Comparisons with NaN are false, so without this line two NaN coordinates would not match.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // 10 and 10.00005 match, since 10 < 10.00015 and 10.00005 < 10.0001; 10 and 10.0002 do not.
    // Equal infinities fail the strict comparison.
    return a < b + 1e-4 && b < a + 1e-4;
}

} // namespace

void KesDefaultCoding::encodeCGPoint(cg::Point value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider)
{
    KesObjectPtr holder;
    if (const ns::Value *d = pointDefault(defaultProvider, key, holder)) {
        const cg::Point p = kes::CGPointValue(*d);
        // Both axes must match. The point then reads back as the default, which can differ
        // slightly from the value left out.
        if (nearlyEqual(p.x, value.x) && nearlyEqual(p.y, value.y)) return;
    }
    coder.encodeCGPoint(value, key);
}

cg::Point KesDefaultCoding::decodeCGPoint(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (defaultProvider && !decoder.containsValueForKey(key)) {
        KesObjectPtr holder;
        const ns::Value *d = pointDefault(defaultProvider, key, holder);
        return d ? kes::CGPointValue(*d) : cg::Point(0, 0);
    }
    return decoder.decodeCGPointForKey(key);
}

KesObjectPtr KesDefaultCoding::decodeObject(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (defaultProvider && !decoder.containsValueForKey(key)) {
        // Where the default can be duplicated, the decoded object gets its own copy, so changing
        // it does not reach the default. A nil default gives nil without asking the decoder.
        auto d = defaultFor(defaultProvider, key);
        return d ? duplicateOfDefault(d) : nullptr;
    }
    return decoder.decodeObjectForKey(key);
}

KesObjectPtr KesDefaultCoding::decodeValueProvider(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (defaultProvider && !decoder.containsValueForKey(key)) {
        auto d = defaultFor(defaultProvider, key);
        return d ? duplicateOfDefault(d) : nullptr;
    }
    return decoder.decodeValueProviderForKey(key);
}

std::int64_t KesDefaultCoding::decodeInteger(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    // Presence is asked for separately because a stored 0 would look the same as a missing key.
    if (defaultProvider && !decoder.containsValueForKey(key)) {
        KesObjectPtr holder;
        const auto *d = numberDefault(defaultProvider, key, holder);
        return d ? d->integerValue() : 0;
    }
    return decoder.decodeIntegerForKey(key);
}

bool KesDefaultCoding::decodeBool(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (defaultProvider && !decoder.containsValueForKey(key)) {
        KesObjectPtr holder;
        const auto *d = numberDefault(defaultProvider, key, holder);
        return d ? d->boolValue() : false;
    }
    return decoder.decodeBoolForKey(key);
}

double KesDefaultCoding::decodeDouble(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (defaultProvider && !decoder.containsValueForKey(key)) {
        KesObjectPtr holder;
        const auto *d = numberDefault(defaultProvider, key, holder);
        return d ? d->doubleValue() : 0.0;
    }
    return decoder.decodeDoubleForKey(key);
}
