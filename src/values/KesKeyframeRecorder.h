#pragma once
// What starts a recording when the user sets a new value on an attribute
// that holds a plain value while recording: the keyframed provider with a
// keyframe of the original value at time 0, then adjusted with the new value
// at the given time. The animation library implements it
// (KesKeyframedRecorder) and installs it through
// KesInstalled<KesKeyframeRecorder> when its classes are registered; nothing
// here builds keyframes itself, and recording before one is installed is a
// programming error.

#include "platform/core/KesInstalled.h"
#include "values/KesValue.h"

class KesKeyframeRecorder {
public:
    virtual ~KesKeyframeRecorder() = default;
    virtual KesValueProviderPtr beginRecording(const KesValuePtr &originalValue, const KesValueProviderPtr &newValueProvider,
                                               const KesValueProviderPtr &timeProvider, double time) const = 0;
};
