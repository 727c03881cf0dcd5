#pragma once
// The summary of one attribute over a multiple selection: nothing folded in
// yet, one value every object shares, or mixed values. Immutable: folding
// answers the receiver or a new multivalue with the same equality function.
// A multivalue lives only in the interface: it cannot be coded.

#include "foundation/KesCoding.h"

#include <functional>

enum KesMultivalueKind : long {
    KesMultivalueKind_None = 0,
    KesMultivalueKind_Single = 1,
    KesMultivalueKind_Mixed = 2,
};

class KesMultivalue;
using KesMultivaluePtr = std::shared_ptr<const KesMultivalue>;

class KesMultivalue final : public KesObject, public KesCodable {
public:
    // Called as (current value, new value).
    using EqualityFunction = std::function<bool(const KesObjectPtr &, const KesObjectPtr &)>;

    static KesMultivaluePtr multivalue(KesObjectPtr value, KesMultivalueKind kind, EqualityFunction equalityFunction);
    // Empty multivalues comparing numbers by their double values within the
    // tolerance, and strings exactly.
    static KesMultivaluePtr multivalueWithNSNumber();
    static KesMultivaluePtr multivalueWithNSString();

    KesMultivalue(KesObjectPtr value, KesMultivalueKind kind, EqualityFunction equalityFunction);

    // For kind Single the shared value; for Mixed the first value folded in; nil for None.
    const KesObjectPtr &value() const { return m_value; }
    KesMultivalueKind kind() const { return m_kind; }
    const EqualityFunction &equalityFunction() const { return m_equalityFunction; }

    KesMultivaluePtr combinedWithValue(const KesObjectPtr &value) const;
    // The receiver's equality function decides; the argument's is never used.
    KesMultivaluePtr combinedWithMultivalue(const KesMultivaluePtr &multivalue) const;

    // Not allowed: the equality function cannot be stored.
    static KesMultivaluePtr initWithCoder(KesDecoder &decoder);
    void encodeWithCoder(KesCoder &coder) const override;

    QString className() const override { return QStringLiteral("KesMultivalue"); }
    QString description() const override; // "[KesMultivalue(%@) %@]"

private:
    KesMultivaluePtr selfPtr() const { return std::static_pointer_cast<const KesMultivalue>(self()); }

    const KesObjectPtr m_value;
    const KesMultivalueKind m_kind;
    const EqualityFunction m_equalityFunction;
};
