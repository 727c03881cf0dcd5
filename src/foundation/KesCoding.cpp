#include "foundation/KesCoding.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <cfloat>
#include <cmath>

void KesCoder::encodeString(const QString &value, const QString &key) { encodeObject(ns::String::string(value), key); }

std::shared_ptr<const ns::Array> KesDecoder::decodeArrayOfValueProvidersForKey(const QString &key)
{
    return decodeObjectOfClass<ns::Array>(key, QStringLiteral("NSArray"));
}

void KesDecoder::fail(long code, const QString &message)
{
    if (m_failed) return;
    m_failed = true;
    m_error = KesError{KesCodingErrorDomain, code, message, {}};
}

void KesDecoder::failWrongClass(const QString &key, const QString &expectedClassName, const KesObject *found)
{
    fail(KesCodingError_Malformed, KesFormat("Object for key %@ must be of class %@ (is class %@).", key, expectedClassName,
                                             found ? found->className() : QStringLiteral("nil")));
}

double KesRoundDoubleForCoding(double x)
{
    if (!std::isfinite(x)) return x; // NaN and ±infinity are representable in single precision
    constexpr double scale = 100000000.0;
    const double scaled = x * scale;
    // Beyond 2^53 every double is integral: rounding to 8 decimals changes nothing.
    const double rounded = std::isfinite(scaled) && std::fabs(scaled) < 9007199254740992.0 ? std::round(scaled) / scale : x;
    if (rounded > FLT_MAX) return FLT_MAX;
    if (rounded < -FLT_MAX) return -FLT_MAX;
    return static_cast<double>(static_cast<float>(rounded));
}
