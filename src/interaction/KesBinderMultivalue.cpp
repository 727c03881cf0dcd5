/*
 * Folds one attribute's values into a multivalue, starting from an empty one that carries the
 * comparison function and replacing it with the result of each combination. Wrapped numbers and
 * strings are unpacked first, while nested multivalues are merged whole. The comparison chooses
 * tolerant or exact matching from its first argument alone.
 */
#include "interaction/KesBinderMultivalue.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

bool KesBinderMultivalueEqualityFunction(const KesObjectPtr &first, const KesObjectPtr &second)
{
    // Only the double kind enters here; an integer number falls through to isEqual at the end and
    // gets no tolerance.
    if (const auto *number = dynamic_cast<const ns::Number *>(first.get()); number && number->kind() == ns::Number::Kind::Double) {
        const auto *other = dynamic_cast<const ns::Number *>(second.get());
        KES_ASSERT_AT(QStringLiteral("KesBinder"), other != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"),
                      second ? second->className() : QStringLiteral("nil"), QString());
        return KesEqual(number->doubleValue(), other->doubleValue());
    }
    // The fold below converts a bare KesNumber before combining it, so this branch is for values
    // compared without that conversion.
    if (const auto *number = dynamic_cast<const KesNumber *>(first.get())) {
        const auto *other = dynamic_cast<const KesNumber *>(second.get());
        KES_ASSERT_AT(QStringLiteral("KesBinder"), other != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesNumber"),
                      second ? second->className() : QStringLiteral("nil"), QString());
        return KesEqual(number->doubleValue(), other->doubleValue());
    }
    // A dynamic_cast of a null pointer yields null, so a nil first value passes both branches and
    // is stopped here, before the call.
    return first && first->isEqual(second.get());
}

KesMultivaluePtr KesBinderMultivalueForSelection(const std::vector<KesObjectPtr> &selectedObjects, const KesBinderValueReader &valueOf)
{
    const KesMultivaluePtr empty = KesMultivalue::multivalue(nullptr, KesMultivalueKind_None, KesBinderMultivalueEqualityFunction);
    KesMultivaluePtr multivalue = empty;
    for (const KesObjectPtr &object : selectedObjects) {
        const KesObjectPtr value = valueOf(object);
        // One object without a value discards what was already combined: 5, 5, nil answers the
        // empty multivalue, not 5.
        if (!value) return empty;
        // As doubles, KesNumbers can be combined with plain doubles from other objects without
        // tripping the class assertions above.
        if (const auto nested = std::dynamic_pointer_cast<const KesMultivalue>(value)) multivalue = multivalue->combinedWithMultivalue(nested);
        else if (const auto *number = dynamic_cast<const KesNumber *>(value.get())) multivalue = multivalue->combinedWithValue(ns::Number::numberWithDouble(number->doubleValue()));
        else if (const auto *string = dynamic_cast<const KesString *>(value.get())) multivalue = multivalue->combinedWithValue(ns::String::string(string->value()));
        else multivalue = multivalue->combinedWithValue(value);
    }
    return multivalue;
}
