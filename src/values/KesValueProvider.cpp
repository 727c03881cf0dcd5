#include "values/KesValueProvider.h"

#include "platform/core/KesAssert.h"

KesValuePtr KesValueProvider::valueWithoutContext() const
{
    const KesValueProviderPtr evaluatable = providerEvaluatableWithoutContext();
    if (!evaluatable || evaluatable.get() == this) KES_ABSTRACT(this);
    return evaluatable->valueWithoutContext();
}
