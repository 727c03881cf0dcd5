/*
 * Builds number values, does their arithmetic and moves them in and out of keyed and JSON storage.
 * Nothing changes a number once it is built: replacing, clamping, arithmetic and interpolation
 * answer another object or an existing one. New numbers are built through numberWithValue, so the
 * constructor's checks cover each result. Arithmetic and interpolation work on the value alone and
 * give their results velocity 0. The two readers test the stored range before they build, because
 * outside input must end in a decoder failure and not in the constructor's assertion.
 */
#include "values/KesNumber.h"

#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "foundation/KesStoredRange.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesEvaluationContext.h"

#include <cfloat>
#include <cmath>

namespace {
// Stored numbers are single precision: an infinite velocity is written as
// the largest float of its sign (the coder's rounding saturates finite ones).
double writable(double x)
{
    // Only infinities are replaced, with their sign kept: minus infinity becomes about -3.4e38.
    // Finite values pass through for the coder's rounding to handle.
    return std::isinf(x) ? std::copysign(double(FLT_MAX), x) : x;
}

const KesNumber &numberArgument(const KesObject *other)
{
    // The static cast below is valid only for a real KesNumber, so the kind is asserted first.
    // Arithmetic, comparison and equality all reach their argument through here.
    KES_ASSERT_VALUE_KIND(other, KesNumber, "[other isKindOfClass: [KesNumber class]]");
    return *static_cast<const KesNumber *>(other);
}
} // namespace

const KesNumber &KesNumberOf(const KesValuePtr &value) { return numberArgument(value.get()); }

KesNumber::KesNumber(double value, double velocity)
{
    // The value must be real, while an infinite velocity is accepted and kept; the JSON writer
    // deals with it later.
    KES_ASSERT(KesIsReal(value), "%g", value);
    m_value = value;
    m_velocity = std::isnan(velocity) ? 0 : velocity;
}

KesNumberPtr KesNumber::numberWithValue(double value, double velocity) { return std::make_shared<const KesNumber>(value, velocity); }

KesNumberPtr KesNumber::zero() { return numberWithValue(0, 0); }

KesNumberPtr KesNumber::randomFrom(double min, double max) { return numberWithValue(KesRandomInRange(min, max), 0); }

ns::NumberPtr KesNumber::NSNumber() const { return ns::Number::numberWithDouble(m_value); }

KesNumberPtr KesNumber::replacingValue(double value) const { return numberWithValue(value, m_velocity); }
KesNumberPtr KesNumber::replacingVelocity(double velocity) const { return numberWithValue(m_value, velocity); }

// Either bound may be null and is then skipped. A bound that applies is answered as the object
// itself, so its velocity comes with it. The maximum is tested against the result so far, not the
// receiver: 5 with minimum 10 and maximum 8 first becomes 10, then 8.
KesNumberPtr KesNumber::clampingMin(const KesNumberPtr &min, const KesNumberPtr &max) const
{
    KesNumberPtr result = selfNumber();
    if (min && result->compare(min.get()) == KesOrderedAscending) result = min;
    if (max && max->compare(result.get()) == KesOrderedAscending) result = max;
    return result;
}

KesComparisonResult KesNumber::compare(const KesObject *other) const
{
    return KesCompareDoubles(m_value, numberArgument(other).m_value);
}

double KesNumber::doubleValueInContext(const KesEvaluationContext *context) const
{
    if (context)
        if (const KesValuePtr overridden = context->valueForProvider(this)) {
            const KesObject *value = overridden.get();
            return value->objectKind() == KesObjectKind::KesNumber ? static_cast<const KesNumber *>(value)->m_value : 0;
        }
    return m_value;
}

// The velocity is wrapped as a number that has no velocity itself. The context is ignored, so a
// value overridden there does not affect the answer.
KesValuePtr KesNumber::velocityInContext(const KesEvaluationContext *) const { return numberWithValue(m_velocity, 0); }

KesValuePtr KesNumber::interpolateToValue(const KesValuePtr &other, double phase) const
{
    return numberWithValue(KesInterpolate(m_value, numberArgument(other.get()).m_value, phase), 0);
}

KesValuePtr KesNumber::add(const KesValuePtr &other) const { return numberWithValue(m_value + numberArgument(other.get()).m_value, 0); }

KesValuePtr KesNumber::subtract(const KesValuePtr &other) const
{
    return numberWithValue(m_value - numberArgument(other.get()).m_value, 0);
}

KesValuePtr KesNumber::multiply(const KesValuePtr &other) const
{
    const KesNumber &b = numberArgument(other.get());
    // A zero receiver answers itself without a multiplication and so keeps its own velocity,
    // unlike the other products. The argument's kind has already been asserted by then.
    if (isEqualForAnimationTo(zero().get())) return selfValue();
    return numberWithValue(m_value * b.m_value, 0);
}

KesValuePtr KesNumber::multiplyByConstant(double constant) const { return numberWithValue(m_value * constant, 0); }

// Velocity takes no part in equality, and the hash below leaves it out too; the two must go on
// using the same field.
bool KesNumber::isEqualForAnimationTo(const KesObject *other) const { return KesEqual(m_value, numberArgument(other).m_value); }

KesHashValue KesNumber::hashForAnimation() const { return KesHashForDouble(m_value); }

KesObjectPtr KesNumber::duplicate() const { return numberWithValue(m_value, m_velocity); }

void KesNumber::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeDouble(m_value, QStringLiteral("value"));
    if (!KesEqual(m_velocity, 0)) coder.encodeDouble(m_velocity, QStringLiteral("velocity"));
}

KesNumberPtr KesNumber::initWithCoder(KesDecoder &decoder)
{
    const double value = decoder.decodeDoubleForKey(QStringLiteral("value"));
    const double velocity = decoder.containsValueForKey(QStringLiteral("velocity")) ? decoder.decodeDoubleForKey(QStringLiteral("velocity")) : 0;
    // After a failed read the two doubles mean nothing, so this leaves before the range test can
    // report a second failure about them.
    if (decoder.failed()) return nullptr;
    if (!KesIsWithinStoredRange(value) || !KesIsWithinStoredRange(velocity)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("A number must be finite and within ±3.4e38 (is %g, velocity %g).", value, velocity));
        return nullptr;
    }
    return numberWithValue(value, velocity);
}

KesObjectPtr KesNumber::KesJSONPrimitiveRepresentation() const
{
    // Both numbers are rounded before the form is chosen, so a velocity that rounds to 0 gives the
    // plain number and not an object.
    const double encodedDoubleValue = KesRoundDoubleForCoding(m_value);
    const double encodedVelocityValue = KesRoundDoubleForCoding(writable(m_velocity));
    // The rounding saturates at the single-precision range, so these hold.
    KES_ASSERT(KesIsReal(encodedDoubleValue));
    KES_ASSERT(KesIsReal(encodedVelocityValue));
    if (KesEqual(encodedVelocityValue, 0)) return ns::Number::numberWithDouble(encodedDoubleValue);
    return ns::Dictionary::dictionaryWithPairs({{ns::str(JSON_NUMBER_VALUE), ns::Number::numberWithDouble(encodedDoubleValue)},
                                                {ns::str(JSON_NUMBER_VELOCITY), ns::Number::numberWithDouble(encodedVelocityValue)}});
}

// Stored numbers are read as the coder writes them: within the single-
// precision range, so that no sum, difference or product of two of them,
// and no animation between them, leaves the finite range.
KesNumberPtr KesNumber::objectWithPlainNumber(double value, KesDecoder &decoder)
{
    if (!KesIsWithinStoredRange(value)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A number must be a finite JSON number within ±3.4e38."));
        return nullptr;
    }
    return numberWithValue(value, 0);
}

KesNumberPtr KesNumber::objectWithKesJSONRepresentation(const KesObjectPtr &json, KesDecoder &decoder)
{
    // Plain JSON numbers where a value provider is read.
    if (const auto plain = kes_cast<ns::Number>(json)) {
        // A JSON boolean also arrives as a platform number, so it has to be refused here before
        // its double value is taken.
        if (plain->isBoolean()) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("A number must be a finite JSON number."));
            return nullptr;
        }
        return objectWithPlainNumber(plain->doubleValue(), decoder);
    }
    const auto dictionary = kes_cast<ns::Dictionary>(json);
    if (!dictionary) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A number must be a JSON number or object."));
        return nullptr;
    }
    const auto value = kes_cast<ns::Number>(dictionary->objectForKey(JSON_NUMBER_VALUE));
    const KesObjectPtr velocityObject = dictionary->objectForKey(JSON_NUMBER_VELOCITY);
    const auto velocity = kes_cast<ns::Number>(velocityObject);
    // The velocity is looked up as a bare object first, so that a missing one can be told from one
    // of the wrong type. {"#n": 5} reads as 5 with velocity 0, while {"#n": 5, "#nv": "2"} and
    // {"#n": 5, "#nv": true} are refused. The null tests must stay ahead of the calls they guard.
    if (!value || value->isBoolean() || (velocityObject && (!velocity || velocity->isBoolean())) || !KesIsWithinStoredRange(value->doubleValue()) ||
        (velocity && !KesIsWithinStoredRange(velocity->doubleValue()))) {
        decoder.fail(KesCodingError_Malformed,
                     QStringLiteral("A number object needs a finite \"#n\" and, if any, a finite \"#nv\", each within ±3.4e38."));
        return nullptr;
    }
    return numberWithValue(value->doubleValue(), velocity ? velocity->doubleValue() : 0);
}

QString KesNumber::description() const
{
    std::vector<KesObjectPtr> components{ns::Number::numberWithDouble(m_value)};
    if (!KesEqual(m_velocity, 0)) components.push_back(ns::str(KesFormat("velocity: %g", m_velocity)));
    return KesDescription::descriptionOfObject(this, components, false);
}
