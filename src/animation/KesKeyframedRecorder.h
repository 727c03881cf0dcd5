#pragma once
// Recording through keyframed providers: plain values start their recordings
// with KesValueProvider_Keyframed::beginKeyframeRecordingFromOriginalValue.
// The animation registry installs it through
// KesInstalled<KesKeyframeRecorder>.

#include "values/KesKeyframeRecorder.h"

class KesKeyframedRecorder final : public KesKeyframeRecorder {
public:
    // A time provider that is not a layer-attribute reference counts as none.
    KesValueProviderPtr beginRecording(const KesValuePtr &originalValue, const KesValueProviderPtr &newValueProvider,
                                       const KesValueProviderPtr &timeProvider, double time) const override;
};
