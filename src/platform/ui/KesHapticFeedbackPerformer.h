#pragma once
// The trackpad's haptic feedback. This system has no force-feedback
// trackpad, so the built-in performer does nothing; tests install one that
// records each request. Installed through
// KesInstalled<KesHapticFeedbackPerformer>.

#include "platform/core/KesInstalled.h"

#include <memory>

class KesHapticFeedbackPerformer {
public:
    virtual ~KesHapticFeedbackPerformer() = default;
    // The platform's patterns (0 generic, 1 alignment, 2 level change) and
    // performance times (0 default, 1 now, 2 when the drawing is done).
    virtual void performFeedbackPattern(long pattern, long performanceTime) = 0;

    // The no-op performer.
    static std::shared_ptr<KesHapticFeedbackPerformer> builtIn();
};
