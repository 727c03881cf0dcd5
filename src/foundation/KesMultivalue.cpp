/*
 * Folds the values of a selection one by one into None, Single or Mixed. A caller starts from an
 * empty multivalue, whose equality function is handed on to each new result, and must keep the
 * returned pointer, since folding never changes the receiver. Once Mixed, further single values
 * change nothing.
 */
#include "foundation/KesMultivalue.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

// The equality function may go uncalled while the kind is None, but it must hold a callable before
// a value is folded into a Single, as an empty std::function throws when called.
KesMultivalue::KesMultivalue(KesObjectPtr value, KesMultivalueKind kind, EqualityFunction equalityFunction)
    : m_value(std::move(value)), m_kind(kind), m_equalityFunction(std::move(equalityFunction))
{
}

KesMultivaluePtr KesMultivalue::multivalue(KesObjectPtr value, KesMultivalueKind kind, EqualityFunction equalityFunction)
{
    return std::make_shared<const KesMultivalue>(std::move(value), kind, std::move(equalityFunction));
}

KesMultivaluePtr KesMultivalue::multivalueWithNSNumber()
{
    // A nil or an object of another class fails the cast and equals nothing, itself included, so
    // folding two nils gives Mixed.
    return multivalue(nullptr, KesMultivalueKind_None, [](const KesObjectPtr &a, const KesObjectPtr &b) {
        const auto *x = dynamic_cast<const ns::Number *>(a.get());
        const auto *y = dynamic_cast<const ns::Number *>(b.get());
        return x && y && KesEqual(x->doubleValue(), y->doubleValue());
    });
}

KesMultivaluePtr KesMultivalue::multivalueWithNSString()
{
    return multivalue(nullptr, KesMultivalueKind_None, [](const KesObjectPtr &a, const KesObjectPtr &b) {
        const auto *x = dynamic_cast<const ns::String *>(a.get());
        const auto *y = dynamic_cast<const ns::String *>(b.get());
        return x && y && x->text() == y->text();
    });
}

KesMultivaluePtr KesMultivalue::combinedWithValue(const KesObjectPtr &value) const
{
    switch (m_kind) {
    case KesMultivalueKind_None: return multivalue(value, KesMultivalueKind_Single, m_equalityFunction);
    case KesMultivalueKind_Single:
        // Compares with the first value, not the latest, so small differences cannot add up: in a
        // number multivalue 0 and 0.00006 stay Single, and 0.00012 then makes it Mixed.
        if (m_equalityFunction(m_value, value)) return selfPtr();
        return multivalue(m_value, KesMultivalueKind_Mixed, m_equalityFunction);
    case KesMultivalueKind_Mixed: return selfPtr();
    }
    KES_FAIL_ENUM("kind", "KesMultivalueKind", m_kind);
}

KesMultivaluePtr KesMultivalue::combinedWithMultivalue(const KesMultivaluePtr &other) const
{
    KES_ASSERT(other != nullptr);
    switch (other->kind()) {
    case KesMultivalueKind_None: return selfPtr();
    case KesMultivalueKind_Single: return combinedWithValue(other->value());
    case KesMultivalueKind_Mixed:
        // The outcome is Mixed whatever the values, so nothing is compared. A Single receiver
        // keeps its own value because it was folded first; a None receiver has none and takes the
        // argument's.
        return multivalue(m_kind == KesMultivalueKind_Single ? m_value : other->value(), KesMultivalueKind_Mixed, m_equalityFunction);
    }
    KES_FAIL_ENUM("kind", "KesMultivalueKind", other->kind());
}

KesMultivaluePtr KesMultivalue::initWithCoder(KesDecoder &)
{
    KES_FAIL("KesMultivalue cannot be decoded due to equalityFunction.");
}

void KesMultivalue::encodeWithCoder(KesCoder &) const
{
    KES_FAIL("KesMultivalue cannot be encoded due to equalityFunction.");
}

QString KesMultivalue::description() const
{
    static const char *const names[] = {"None", "Single", "Mixed"};
    // A kind outside 0 to 2 prints as its number, which keeps the index within names.
    const QString kindName = m_kind >= 0 && m_kind <= 2 ? QString::fromLatin1(names[m_kind]) : QString::number(m_kind);
    return KesFormat("[KesMultivalue(%@) %@]", kindName, m_value ? m_value->description() : QStringLiteral("nil"));
}
