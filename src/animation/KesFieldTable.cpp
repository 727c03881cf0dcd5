/*
 * Runs the shared loops over fields that a table has bound to one Parts value, reading and writing
 * that value through the pointers in its slots. Each slot has one of its four member pointers set,
 * and the loops choose their branch by testing which one it is. What depends on the library goes
 * through the hooks in KesFieldRules, while the loops decide order, comparison and when to stop.
 * Attribute names carry the owner's prefix; stored keys do not.
 */
#include "animation/KesFieldTable.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeVisit.h"
#include "foundation/KesCoding.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace {

// The plain value a descriptor or a lookup answers for a field.
KesObjectPtr valueOf(const KesFieldSlot &slot)
{
    if (slot.provider) return *slot.provider;
    // The unsigned case must come before the plain integer one, which would otherwise take it, as
    // both have slot.integer set.
    if (slot.integer && slot.isUnsigned) return ns::Number::numberWithUnsignedInteger(static_cast<unsigned long>(*slot.integer));
    if (slot.integer) return ns::Number::numberWithInteger(*slot.integer);
    if (slot.real) return ns::Number::numberWithDouble(*slot.real);
    return ns::Number::numberWithBool(*slot.flag);
}

} // namespace

namespace kes_fields {

// A group named by the row wins over the one passed in, which serves the remaining rows.
std::vector<KesAttributePtr> attributes(std::span<const KesFieldSlot> fields, KesAttributeGroup group, const QString &prefix)
{
    std::vector<KesAttributePtr> list;
    list.reserve(fields.size());
    for (const KesFieldSlot &slot : fields)
        list.push_back(KesAttribute::attributeWithName(prefix + *slot.nameText, valueOf(slot), slot.kind, slot.group.value_or(group), slot.animated,
                                                       slot.effect));
    return list;
}

// Compares only the part after the prefix, so no full name is built per row: with the prefix
// "fill_", "fill_width" is looked up as "width". A name without the prefix, or one no row has,
// gives nullptr.
KesObjectPtr valueForName(std::span<const KesFieldSlot> fields, const QString &name, const QString &prefix)
{
    if (!name.startsWith(prefix)) return nullptr;
    const QStringView suffix = QStringView(name).mid(prefix.size());
    for (const KesFieldSlot &slot : fields)
        if (suffix == QLatin1String(slot.name)) return valueOf(slot);
    return nullptr;
}

// Writes straight into the bound Parts, so the caller passes a copy if the original must stay as
// it is. The result is true only if some field took a different value, and entries for names
// outside the table are not looked at.
bool change(std::span<const KesFieldSlot> fields, const KesFieldRules &rules, const ns::Dictionary &changes, const QString &prefix)
{
    bool changed = false;
    for (const KesFieldSlot &slot : fields) {
        const QString name = prefix + *slot.nameText;
        if (slot.provider) {
            if (KesValueProviderPtr provider = rules.changedProvider(changes, name, *slot.provider)) {
                *slot.provider = std::move(provider);
                changed = true;
            }
            continue;
        }
        // With this hook set, integers and flags are read through it alone; doubles still go
        // through numberChange below.
        if (rules.integerChange && !slot.real) {
            const std::optional<std::int64_t> requested = rules.integerChange(changes, name);
            if (!requested) continue;
            if (slot.integer) {
                // The request is adjusted before it is compared, so one that is adjusted to the
                // stored value does not count as a change.
                const long value = slot.changedInteger ? slot.changedInteger(static_cast<long>(*requested)) : static_cast<long>(*requested);
                if (value == *slot.integer) continue;
                *slot.integer = value;
            } else {
                // Compared as truth values: a request of 5 for a flag that is already true changes
                // nothing.
                if ((*requested != 0) == *slot.flag) continue;
                *slot.flag = *requested != 0;
            }
            changed = true;
            continue;
        }
        const ns::Number *number = rules.numberChange(changes, name);
        if (!number) continue;
        if (slot.integer) {
            const auto requested = static_cast<long>(number->integerValue());
            const long value = slot.changedInteger ? slot.changedInteger(requested) : requested;
            if (value == *slot.integer) continue;
            *slot.integer = value;
        } else if (slot.real) {
            // A double changes only beyond the tolerance of equal times and lengths.
            if (KesEqual(number->doubleValue(), *slot.real)) continue;
            *slot.real = number->doubleValue();
        } else {
            if (number->boolValue() == *slot.flag) continue;
            *slot.flag = number->boolValue();
        }
        changed = true;
    }
    return changed;
}

// Only provider fields take part. A null answer from the hook means the stored provider stays, and
// must not be written into the field.
bool map(std::span<const KesFieldSlot> fields, const KesFieldRules &rules, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    bool changed = false;
    for (const KesFieldSlot &slot : fields) {
        if (!slot.provider) continue;
        if (KesValueProviderPtr mapped = rules.mappedProvider(*slot.provider, mapping, prune)) {
            *slot.provider = std::move(mapped);
            changed = true;
        }
    }
    return changed;
}

// Replaces each provider pointer with its duplicate, leaving the old object untouched for other
// holders; empty provider fields stay empty.
void duplicate(std::span<const KesFieldSlot> fields)
{
    for (const KesFieldSlot &slot : fields)
        if (slot.provider && *slot.provider) *slot.provider = std::static_pointer_cast<const KesValueProvider>((*slot.provider)->duplicate());
}

void encode(std::span<const KesFieldSlot> fields, const KesFieldRules &rules, KesCoder &coder)
{
    for (const KesFieldSlot &slot : fields) {
        const QString &key = *slot.keyText;
        if (slot.provider) rules.encodeProvider(rules, coder, *slot.provider, key);
        else if (slot.integer) rules.encodeInteger(rules, coder, *slot.integer, key);
        else if (slot.real) {
            // The double hooks are null by default, so a table with a double row needs rules that
            // supply both.
            KES_ASSERT(rules.encodeDouble != nullptr, "%@", key);
            rules.encodeDouble(rules, coder, *slot.real, key);
        } else rules.encodeFlag(rules, coder, *slot.flag, key);
    }
}

// Stops at the first failure. Rows before it are already overwritten by then, so after false the
// Parts hold a mix of old and decoded values and should be discarded.
bool decode(std::span<const KesFieldSlot> fields, const KesFieldRules &rules, KesDecoder &decoder)
{
    for (const KesFieldSlot &slot : fields) {
        const QString &key = *slot.keyText;
        if (slot.provider) {
            *slot.provider = rules.decodeProvider(rules, decoder, key, slot.type);
            // The extra check runs only on a provider that was read without error, so it need not
            // deal with the result of a failed read.
            if (!decoder.failed() && slot.acceptsProvider && !slot.acceptsProvider(*slot.provider, key, decoder)) return false;
        } else if (slot.integer) {
            const long stored = static_cast<long>(rules.decodeInteger(rules, decoder, key, slot.required));
            // Tested before readInteger, so that the result of a failed read is neither
            // interpreted nor stored.
            if (decoder.failed()) return false;
            *slot.integer = slot.readInteger ? slot.readInteger(stored, decoder) : stored;
        } else if (slot.real) {
            KES_ASSERT(rules.decodeDouble != nullptr, "%@", key);
            *slot.real = rules.decodeDouble(rules, decoder, key);
        } else {
            *slot.flag = rules.decodeFlag(rules, decoder, key);
        }
        // Also catches a refusal by readInteger, which reports through the decoder and not through
        // its return value.
        if (decoder.failed()) return false;
    }
    return true;
}

} // namespace kes_fields
