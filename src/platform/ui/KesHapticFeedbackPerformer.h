#pragma once
// The trackpad's haptic feedback. This system has no force-feedback
// trackpad, so the default performer does nothing; tests install one that
// records each request.

#include <memory>

class KesHapticFeedbackPerformer {
public:
    virtual ~KesHapticFeedbackPerformer() = default;
    // The platform's patterns (0 generic, 1 alignment, 2 level change) and
    // performance times (0 default, 1 now, 2 when the drawing is done).
    virtual void performFeedbackPattern(long pattern, long performanceTime) = 0;

    // The performer in use (the no-op one unless another is installed).
    static KesHapticFeedbackPerformer &defaultPerformer();
    // nullptr restores the no-op performer.
    static void install(std::shared_ptr<KesHapticFeedbackPerformer> performer);
};
