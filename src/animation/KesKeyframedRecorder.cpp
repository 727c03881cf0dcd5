/*
 * Adapts the recorder interface to the static entry point of the keyframed provider. The time
 * provider is narrowed by a dynamic cast, so one of another kind arrives there as null.
 */
#include "animation/KesKeyframedRecorder.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProviderReference.h"

KesValueProviderPtr KesKeyframedRecorder::beginRecording(const KesValuePtr &originalValue, const KesValueProviderPtr &newValueProvider,
                                                         const KesValueProviderPtr &timeProvider, double time) const
{
    return KesValueProvider_Keyframed::beginKeyframeRecordingFromOriginalValue(
        originalValue, newValueProvider, std::dynamic_pointer_cast<const KesValueProvider_LayerAttributeReference>(timeProvider), time);
}
