#include "foundation/KesDefaultCoding.h"

#include "foundation/KesCoderAdditions.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesMath.h"
#include "foundation/KesValueBoxing.h"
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

void KesDefaultCoding::encodeCGPoint(cg::Point value, const QString &key, KesCoder &coder, const KesDefaultProvider &defaultProvider)
{
    const auto boxed = kes_cast<ns::Value>(defaultFor(defaultProvider, key));
    if (boxed && boxed->objCType() == kes::KesCGPointType) {
        const cg::Point d = kes::CGPointValue(*boxed);
        if (KesEqual(value.x, d.x) && KesEqual(value.y, d.y)) return;
    }
    kes::encodeCGPoint(coder, value, key);
}

cg::Point KesDefaultCoding::decodeCGPoint(const QString &key, KesDecoder &decoder, const KesDefaultProvider &defaultProvider)
{
    if (!decoder.containsValueForKey(key)) {
        const auto boxed = defaultProvider ? kes_cast<ns::Value>(defaultFor(defaultProvider, key)) : nullptr;
        return boxed && boxed->objCType() == kes::KesCGPointType ? kes::CGPointValue(*boxed) : cg::Point(0, 0);
    }
    const KesObjectPtr object = decoder.decodeObjectForKey(key);
    const auto text = kes_cast<ns::String>(object);
    cg::Point point(0, 0);
    if (!decoder.failed() && (!text || !kes::CGPointFromString(text->text(), &point)))
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The point \"%1\" is not the text of a point.").arg(key));
    return point;
}
