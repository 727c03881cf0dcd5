#include "platform/ui/KesHapticFeedbackPerformer.h"

namespace {

class NoFeedback final : public KesHapticFeedbackPerformer {
public:
    void performFeedbackPattern(long, long) override {}
};

std::shared_ptr<KesHapticFeedbackPerformer> &installed()
{
    static std::shared_ptr<KesHapticFeedbackPerformer> performer = std::make_shared<NoFeedback>();
    return performer;
}

} // namespace

KesHapticFeedbackPerformer &KesHapticFeedbackPerformer::defaultPerformer() { return *installed(); }

void KesHapticFeedbackPerformer::install(std::shared_ptr<KesHapticFeedbackPerformer> performer)
{
    installed() = performer ? std::move(performer) : std::make_shared<NoFeedback>();
}
