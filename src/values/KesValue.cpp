/*
 * Implements how a plain value acts as its own provider and what happens when an edit replaces it.
 * Evaluation asks the context for an override and falls back to the value itself. An edit goes
 * through a free function that keeps the old value, takes the new one or hands both to the
 * installed recorder.
 */
#include "values/KesValue.h"

#include "values/KesEvaluationContext.h"
#include "values/KesKeyframeRecorder.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"

bool KesIsValueProvider(const KesObject *object)
{
    // A null object fails the cast and so answers false.
    const auto *provider = dynamic_cast<const KesValueProvider *>(object);
    return provider && provider->isKesValueProvider();
}

KesValuePtr KesValue::valueInContext(const KesEvaluationContext *context) const
{
    if (context)
        if (KesValuePtr overridden = context->valueForProvider(this)) return overridden;
    return selfValue();
}

KesValueProviderPtr KesValue::adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const
{
    return KesValueAdjustedForKeyframe(selfValue(), newValueProvider, context);
}

KesValueProviderPtr KesValueAdjustedForKeyframe(const KesValuePtr &currentValue, const KesValueProviderPtr &newValueProvider,
                                                const KesEvaluationContext *context)
{
    KES_ASSERT(currentValue != nullptr);
    if (!(newValueProvider && newValueProvider->isKesValue()))
        KesAssertionFailed(__FILE__, __LINE__, QStringLiteral("KesValueAdjustedForKeyframe"), "newValueProvider.isKesValue", QString());
    // This comparison comes before the recording checks, so setting an equal value creates no
    // keyframes and keeps the existing object.
    if (currentValue->isEqualForAnimationTo(newValueProvider.get())) return currentValue;
    if (!context || context->recordingMode() == KesRecordingMode_Basic) return newValueProvider;
    if (context->timelineMode() == 1) return newValueProvider;
    const auto recorder = KesInstalled<KesKeyframeRecorder>::current();
    KES_ASSERT(static_cast<bool>(recorder), "No keyframe recording is installed.");
    // The recording gets the time as the context reports it for the current value, not a general
    // scene time.
    return recorder->beginRecording(currentValue, newValueProvider, nullptr, context->timeForClient(currentValue.get()));
}

void KesValueAssertKindFailed(const char *file, int line, const char *place, const char *condition, const QString &expected, const KesObject *found)
{
    // A null object is reported as "nil", so the caller may pass it on unchecked.
    KesAssertionFailed(file, line, QString::fromUtf8(place), condition,
                       KesFormat("Object must be of class %@ (is class %@). %@", expected, found ? found->className() : QStringLiteral("nil"), QString()));
}
