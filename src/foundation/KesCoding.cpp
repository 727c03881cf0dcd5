/*
 * Holds the parts of keyed coding that coders share: points and identifiers are built on the
 * object operations each coder supplies, and doubles get their stored precision here. Reading
 * problems end in fail, which records the error and lets the reader return a fallback value.
 */
#include "foundation/KesCoding.h"

#include "foundation/KesRedovovID.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QRegularExpression>
#include <cfloat>
#include <cmath>

void KesCoder::encodeString(const QString &value, const QString &key) { encodeObject(ns::String::string(value), key); }

std::shared_ptr<const ns::Array> KesDecoder::decodeArrayOfValueProvidersForKey(const QString &key)
{
    return decodeObjectOfClass<ns::Array>(key, QStringLiteral("NSArray"));
}

void KesCoder::encodeCGPoint(const cg::Point &point, const QString &key)
{
    // Seventeen significant digits bring a double back exactly when the text is read again.
    encodeString(QString::asprintf("{%.17g, %.17g}", point.x, point.y), key);
}

void KesCoder::encodeRedovovIDOfObject(const KesRedovovIdentity &object)
{
    const KesRedovovIDPtr id = object.redovovID();
    encodeObject(id ? ns::String::string(id->stringRepresentation()) : KesObjectPtr(), QStringLiteral("redovovID"));
}

cg::Point KesDecoder::decodeCGPointForKey(const QString &key)
{
    if (!containsValueForKey(key)) return cg::Point(0, 0);
    const auto text = decodeObjectOfClass<ns::String>(key, QStringLiteral("NSString"));
    // A value of another class has already been recorded as an error by decodeObjectOfClass.
    if (!text) return cg::Point(0, 0);
    static const QRegularExpression pattern(QStringLiteral("^\\{\\s*([-+0-9.eEinfa]+)\\s*,\\s*([-+0-9.eEinfa]+)\\s*\\}$"));
    const QRegularExpressionMatch m = pattern.match(text->text());
    bool okX = false, okY = false;
    const double x = m.hasMatch() ? m.captured(1).toDouble(&okX) : 0;
    const double y = m.hasMatch() ? m.captured(2).toDouble(&okY) : 0;
    if (!okX || !okY) {
        fail(KesCodingError_Malformed, KesFormat("The point for key %@ is unreadable: %@", key, text->text()));
        return cg::Point(0, 0);
    }
    return cg::Point(x, y);
}

KesRedovovIDPtr KesDecoder::decodeRedovovID()
{
    const QString key = QStringLiteral("redovovID");
    if (!containsValueForKey(key)) {
        KesLog("This migration should only be temporary, remove this condition.");
        // Nothing is written back here, so reading the same old archive again gives another
        // identifier.
        return KesRedovovID::random();
    }
    const auto text = kes_cast<ns::String>(decodeObjectForKey(key));
    KesRedovovIDPtr id = text ? KesRedovovID::redovovIDFromStringRepresentation(text->text()) : nullptr;
    // A stored object that is not a string and a text that is no identifier both end here.
    if (!id) fail(KesCodingError_Malformed, QStringLiteral("The stored identifier \"redovovID\" is damaged."));
    return id;
}

void KesDecoder::fail(long code, const QString &message)
{
    // Later errors are dropped, so the one reported is the first that occurred.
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
    // 0.123456789 scales to 12345678.9, rounds to 12345679 and comes back as 0.12345679 before
    // narrowing. Above about 90 million the scaled value passes 2^53 and x is kept as it is, also
    // when scaling overflows to infinity.
    const double scaled = x * scale;
    // Beyond 2^53 every double is integral: rounding to 8 decimals changes nothing.
    const double rounded = std::isfinite(scaled) && std::fabs(scaled) < 9007199254740992.0 ? std::round(scaled) / scale : x;
    // The limits must come before the cast, since a double outside the range of float has no
    // defined conversion; 1e39 becomes FLT_MAX.
    if (rounded > FLT_MAX) return FLT_MAX;
    if (rounded < -FLT_MAX) return -FLT_MAX;
    return static_cast<double>(static_cast<float>(rounded));
}
