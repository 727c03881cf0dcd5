/*
 * Gives the default answers of a provider, each derived from another query that subclasses
 * implement.
 */
#include "values/KesValueProvider.h"

#include "values/KesNumber.h"

#include "platform/core/KesAssert.h"

double KesValueProvider::doubleValueInContext(const KesEvaluationContext *context) const
{
    const KesValuePtr value = valueInContext(context);
    const auto *number = dynamic_cast<const KesNumber *>(value.get());
    return number ? number->doubleValue() : 0;
}

KesValuePtr KesValueProvider::valueWithoutContext() const
{
    const KesValueProviderPtr evaluatable = providerEvaluatableWithoutContext();
    // A provider that returned itself here would call this same method again without end.
    if (!evaluatable || evaluatable.get() == this) KES_ABSTRACT(this);
    return evaluatable->valueWithoutContext();
}
