#pragma once
// The animatable number: a finite double with a velocity (units per second at
// the moment the number stands for; 0 for an ordinary number). The value of
// every numeric attribute and style setting. The JSON coder writes it in a
// primitive form: a plain JSON number when the velocity rounds to 0, else
// {"#n": value, "#nv": velocity}.
//
// Both doubles are kept as given (a NaN velocity becomes 0; a NaN or infinite
// value is a programming error). Stored numbers are single precision: writing
// saturates a value or velocity beyond that range to ±FLT_MAX.

#include "values/KesValue.h"

#include "foundation/KesJSONPrimitive.h"
#include "foundation/KesMath.h"

namespace ns { class Number; }

class KesNumber;
using KesNumberPtr = std::shared_ptr<const KesNumber>;

inline const QString JSON_NUMBER_VALUE = QStringLiteral("#n");
inline const QString JSON_NUMBER_VELOCITY = QStringLiteral("#nv");

class KesNumber final : public KesValue, public KesJSONPrimitive {
public:
    static KesNumberPtr numberWithValue(double value) { return numberWithValue(value, 0); }
    static KesNumberPtr numberWithValue(double value, double velocity);
    static KesNumberPtr zero();
    static KesNumberPtr random() { return randomFrom(0, 100); }
    static KesNumberPtr randomFrom(double min, double max);

    KesNumber(double value, double velocity); // the designated initialiser; use the factories

    double doubleValue() const { return m_value; }
    double velocityValue() const { return m_velocity; }
    std::shared_ptr<const ns::Number> NSNumber() const;

    KesNumberPtr replacingValue(double value) const;
    KesNumberPtr replacingVelocity(double velocity) const;
    // The receiver, the minimum or the maximum object (the maximum wins when min > max).
    KesNumberPtr clampingMin(const KesNumberPtr &min, const KesNumberPtr &max) const;
    KesComparisonResult compare(const KesObject *other) const;
    KesValuePtr velocityInContext(const KesEvaluationContext *context) const override;
    double doubleValueInContext(const KesEvaluationContext *context) const override;
    KesObjectKind objectKind() const override { return KesObjectKind::KesNumber; }
    bool respondsToVelocityInContext() const override { return true; }

    KesType type() const override { return KesTypeNumber; }
    KesValuePtr interpolateToValue(const KesValuePtr &other, double phase) const override;
    KesValuePtr add(const KesValuePtr &other) const override;
    KesValuePtr subtract(const KesValuePtr &other) const override;
    KesValuePtr multiply(const KesValuePtr &other) const override;
    KesValuePtr multiplyByConstant(double constant) const override;
    bool supportsArithmetics() const override { return true; }
    KesValuePtr zeroOfClass() const override { return zero(); }
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    KesObjectPtr duplicate() const override;

    // Keyed form: "value" always, "velocity" unless it is 0 within the tolerance.
    void encodeWithCoder(KesCoder &coder) const override;
    static KesNumberPtr initWithCoder(KesDecoder &decoder);
    // The JSON primitive form (a JSON tree of platform objects) and its reader.
    KesObjectPtr KesJSONPrimitiveRepresentation() const;
    KesObjectPtr KesJSONPrimitiveRepresentationForCoder(KesJSONCoder &) const override { return KesJSONPrimitiveRepresentation(); }
    void KesJSONGatherReferencesForCoder(KesJSONReferenceCoder &) const override {}
    static KesNumberPtr objectWithKesJSONRepresentation(const KesObjectPtr &json, KesDecoder &decoder);
    // The number a plain JSON number (not a boolean) of this value reads as; nil and a
    // malformed failure when it is not finite.
    static KesNumberPtr objectWithPlainNumber(double value, KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesNumber"); }
    QString description() const override;

    KesNumberPtr selfNumber() const { return std::static_pointer_cast<const KesNumber>(self()); }

private:
    double m_value;
    double m_velocity;
};

// The number of a value (asserts its class).
const KesNumber &KesNumberOf(const KesValuePtr &value);
