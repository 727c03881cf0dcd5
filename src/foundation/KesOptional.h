#pragma once
// A box holding one object or nothing. One null optional exists per process;
// optionals with a value are made only by value().

#include "foundation/KesEquatableForAnimation.h"

class KesOptional;
using KesOptionalPtr = std::shared_ptr<const KesOptional>;

class KesOptional final : public KesObject, public KesEquatableForAnimation {
    struct Token {};

public:
    // The shared null optional.
    static const KesOptionalPtr &null();
    // The null optional for nil or the null object, otherwise a new optional
    // holding the object (not copied).
    static KesOptionalPtr value(KesObjectPtr object);

    const KesObjectPtr &value() const { return m_value; }
    bool hasValue() const { return m_value != nullptr; }
    bool isNull() const { return m_value == nullptr; }

    // Whether the receiver equals other; *isDefinitive tells whether that
    // answer is final or the two held values must still be compared.
    bool isEqualOptional(const KesObject *other, bool *isDefinitive) const;

    QString className() const override { return QStringLiteral("KesOptional"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override; // the value's hash, 0 for the null optional
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override; // the value's hashForAnimation, 0 for the null optional
    QString description() const override;

    KesOptional(Token, KesObjectPtr value) : m_value(std::move(value)) {}

private:
    const KesObjectPtr m_value;
};

namespace kes {

// Arrays of optionals: each element boxed, and a block mapped over the
// values of an array of optionals (each element must be an optional).
ns::MutableArrayPtr arrayOfOptionals(const ns::Array &array);
ns::MutableArrayPtr mapOptionals(const ns::Array &array, const std::function<KesObjectPtr(const KesObjectPtr &value)> &block);

} // namespace kes
