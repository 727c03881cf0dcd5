/*
 * Supplies a haptic performer that ignores every request.
 */
#include "platform/ui/KesHapticFeedbackPerformer.h"

namespace {

class NoFeedback final : public KesHapticFeedbackPerformer {
public:
    void performFeedbackPattern(long, long) override {}
};

} // namespace

// Each call returns a new, stateless instance, so pointers from two calls differ.
std::shared_ptr<KesHapticFeedbackPerformer> KesHapticFeedbackPerformer::builtIn() { return std::make_shared<NoFeedback>(); }
