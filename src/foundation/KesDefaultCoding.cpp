#include "foundation/KesDefaultCoding.h"

#include "foundation/KesDuplicable.h"
#include "platform/core/NSScalars.h"

namespace {

KesObjectPtr defaultFor(const KesDefaultProvider &provider, const QString &key)
{
    return provider ? provider(key, 0) : nullptr;
}

bool objectMatchesDefault(const KesObjectPtr &value, const KesObjectPtr &defaultValue)
{
    if (!defaultValue || !value) return false;
    const KesCodable *codable = KesAsCodable(value.get());
    return codable && codable->isEqualForCoding(defaultValue.get());
}

const ns::Number *numberDefault(const KesDefaultProvider &provider, const QString &key, KesObjectPtr &holder)
{
    holder = defaultFor(provider, key);
    return dynamic_cast<const ns::Number *>(holder.get());
}

KesObjectPtr duplicateOfDefault(const KesObjectPtr &defaultValue)
{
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
    if (const auto *d = numberDefault(defaultProvider, key, holder); d && d->doubleValue() == value) return;
    coder.encodeDouble(value, key);
}

KesObjectPtr KesDefaultCoding::decodeObject(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (!decoder.containsValueForKey(key) && defaultProvider) {
        auto d = defaultFor(defaultProvider, key);
        return d ? duplicateOfDefault(d) : nullptr;
    }
    return decoder.decodeObjectForKey(key);
}

KesObjectPtr KesDefaultCoding::decodeValueProvider(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (!decoder.containsValueForKey(key) && defaultProvider) {
        auto d = defaultFor(defaultProvider, key);
        return d ? duplicateOfDefault(d) : nullptr;
    }
    return decoder.decodeValueProviderForKey(key);
}

std::int64_t KesDefaultCoding::decodeInteger(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (!decoder.containsValueForKey(key) && defaultProvider) {
        KesObjectPtr holder;
        const auto *d = numberDefault(defaultProvider, key, holder);
        return d ? d->integerValue() : 0;
    }
    return decoder.decodeIntegerForKey(key);
}

bool KesDefaultCoding::decodeBool(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (!decoder.containsValueForKey(key) && defaultProvider) {
        KesObjectPtr holder;
        const auto *d = numberDefault(defaultProvider, key, holder);
        return d ? d->boolValue() : false;
    }
    return decoder.decodeBoolForKey(key);
}

double KesDefaultCoding::decodeDouble(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (!decoder.containsValueForKey(key) && defaultProvider) {
        KesObjectPtr holder;
        const auto *d = numberDefault(defaultProvider, key, holder);
        return d ? d->doubleValue() : 0.0;
    }
    return decoder.decodeDoubleForKey(key);
}
