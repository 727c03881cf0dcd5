/*
 * Answers with the evaluation context's time for this provider as a number, and treats instances
 * as interchangeable by comparing and hashing their class alone.
 */
#include "animation/KesValueProvider_SceneTime.h"

#include "foundation/KesHash.h"
#include "platform/core/KesAssert.h"
#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"

#include <QtCore/QHash>
#include <typeinfo>

KesValueProvider_SceneTimePtr KesValueProvider_SceneTime::sceneTimeProvider() { return std::make_shared<const KesValueProvider_SceneTime>(); }

KesValuePtr KesValueProvider_SceneTime::valueInContext(const KesEvaluationContext *context) const
{
    if (!context) return nullptr;
    // A value the context already holds for this provider wins over the clock; the time is read
    // just when there is none.
    if (KesValuePtr held = context->valueForProvider(this)) return held;
    return KesNumber::numberWithValue(context->timeForClient(this));
}

KesValueProviderPtr KesValueProvider_SceneTime::providerEvaluatableWithoutContext() const
{
    KES_FAIL("This method should not be callled for KesVlaueProvider_SceneTime - makes no sense for this value provider");
}

KesValueProviderPtr KesValueProvider_SceneTime::adjustingWithValueProvider(const KesValueProviderPtr &, const KesEvaluationContext *) const
{
    KesAssertionFailed(__FILE__, __LINE__, QString::fromUtf8(__PRETTY_FUNCTION__), "NO",
                       QStringLiteral("This method should never be called on KesValueProvider_SceneTime"));
}

bool KesValueProvider_SceneTime::isEqualForAnimationTo(const KesObject *other) const
{
    // The provider has no state, so the same class is enough for equality.
    return other == this || (other && typeid(*other) == typeid(*this));
}

KesHashValue KesValueProvider_SceneTime::hashForAnimation() const
{
    // Hashes the class name and nothing else, so that instances that compare equal also hash
    // equal.
    const KesHashValue words[1] = {qHash(className())};
    return _KesHashCombine(words, 1);
}
