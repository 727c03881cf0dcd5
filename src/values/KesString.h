#pragma once
// The animatable text value. It has no arithmetic; it interpolates like a
// counter where only numbers differ and like a typewriter otherwise.

#include "values/KesValue.h"

class KesString;
using KesStringPtr = std::shared_ptr<const KesString>;

class KesString : public KesValue {
public:
    static KesStringPtr stringWithValue(const QString &value);
    static KesStringPtr zero() { return stringWithValue(QString()); }
    // Eight upper-case hexadecimal digits.
    static KesStringPtr random();

    explicit KesString(const QString &value);

    const QString &value() const { return m_value; }
    // UTF-16 code units.
    qsizetype length() const { return m_value.size(); }
    // Always a new object, even for an equal text.
    KesStringPtr replacingValue(const QString &value) const { return stringWithValue(value); }

    KesType type() const override { return KesTypeString; }
    KesValuePtr velocityInContext(const KesEvaluationContext *context) const override;
    bool respondsToVelocityInContext() const override { return true; }
    KesValuePtr interpolateToValue(const KesValuePtr &other, double phase) const override;
    KesValuePtr add(const KesValuePtr &other) const override;
    KesValuePtr subtract(const KesValuePtr &other) const override;
    KesValuePtr multiply(const KesValuePtr &other) const override;
    KesValuePtr multiplyByConstant(double constant) const override;
    bool supportsArithmetics() const override { return false; }
    KesValuePtr zeroOfClass() const override { return zero(); }
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    KesObjectPtr duplicate() const override { return stringWithValue(m_value); }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesStringPtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesString"); }
    QString description() const override;

private:
    QString m_value;
};
