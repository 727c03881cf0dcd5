/*
 * Publishes lists of interfaces through a context bridge and counts the haptic feedbacks that come
 * out. Once the generator is attached to the bridge, a newly set context makes it compare the new
 * interfaces with the previous ones and pass a pattern to the installed performer, here one that
 * records. What counts as new is decided by the snaps' feedback equality and not by object
 * identity, so the attachment has to come before the first publish that is to be counted.
 */
#include "KesLogCapture.h"
#include "KesTestProcessing.h"

#include "editor/KesHapticGenerator.h"
#include "editor/KesInterface_Hint.h"
#include "platform/ui/KesHapticFeedbackPerformer.h"

#include <gtest/gtest.h>

namespace {

// A snap to a numbered magnet: equal for feedback to any other of its number.
class KesTestSnap final : public KesInterface, public KesHapticInterface {
public:
    explicit KesTestSnap(int number) : number(number) {}
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return std::static_pointer_cast<const KesInterface>(self()); }
    // The cast is unchecked, so the other interface has to be a KesTestSnap as well.
    bool isEqualForHapticFeedback(const KesInterface *other) const override { return static_cast<const KesTestSnap *>(other)->number == number; }
    // Has to agree with isEqualForHapticFeedback: snaps of equal number must hash alike.
    KesHashValue hashForHapticFeedback() const override { return static_cast<KesHashValue>(number); }
    long hapticPattern() const override { return 1; }
    QString className() const override { return QStringLiteral("KesTestSnap"); }
    int number;
};

class KesRecordingPerformer final : public KesHapticFeedbackPerformer {
public:
    void performFeedbackPattern(long pattern, long time) override { performed.emplace_back(pattern, time); }
    std::vector<std::pair<long, long>> performed;
};

class KesHapticGeneratorTest : public ::testing::Test {
protected:
    // Publishes a context holding the interfaces.
    void publish(std::vector<KesInterfacePtr> interfaces) { bridge->setContext(KesTestContext(nullptr, KesTestSettings(), KesTestInterfaces(std::move(interfaces)))); }
    static KesInterfacePtr snap(int n) { return std::make_shared<const KesTestSnap>(n); }

    std::shared_ptr<KesRecordingPerformer> performer = std::make_shared<KesRecordingPerformer>();
    // Initialised from performer, so it is declared after it; standing before generator, it is in
    // place when the generator is built and is undone after the generator is gone.
    const KesInstalled<KesHapticFeedbackPerformer>::Override installedPerformer{performer};
    std::shared_ptr<KesTestContextBridge> bridge = KesTestContextBridge::make(KesTestContext(nullptr));
    KesHapticGenerator generator;
};

} // namespace

TEST_F(KesHapticGeneratorTest, PresentAbsentPresentGivesTwoFeedbacksAndStayingGivesNone)
{
    generator.setContextBridge(bridge);
    const KesInterfacePtr s = snap(1);
    publish({s});
    publish({});
    publish({s});
    publish({s});               // it stays
    publish({snap(1), snap(1)}); // other objects, equal for feedback
    // The first appearance counts one and the return after the empty list another; staying, or
    // being replaced by equals, adds none.
    ASSERT_EQ(performer->performed.size(), 2u);
    EXPECT_EQ(performer->performed[0], (std::pair<long, long>{1, 0}));
}

TEST_F(KesHapticGeneratorTest, NonHapticChangesResetTheSequenceAndAFourthInARowWarns)
{
    generator.setContextBridge(bridge);
    KesLogCapture log;
    publish({snap(1)});
    publish({snap(2), snap(3)}); // two new at once: one feedback
    publish({snap(4)});
    // Snaps 1, 2 with 3, and 4 came in three publishes without a break, so the count is 3 and not
    // 4.
    EXPECT_EQ(generator.hapticsPerformedInSequence(), 3u);
    EXPECT_FALSE(log.contains("Too many haptics"));
    publish({snap(5)});
    EXPECT_EQ(performer->performed.size(), 4u); // performed all the same
    EXPECT_TRUE(log.contains("Warning: Too many haptics in sequence.\nOld: "));
    EXPECT_TRUE(log.contains("\nAdded: "));
    // The hint replaces snap 5: a change without a haptic interface sets the count back and
    // performs nothing.
    publish({KesInterface_Hint::hintForHome()});
    EXPECT_EQ(generator.hapticsPerformedInSequence(), 0u);
    EXPECT_EQ(performer->performed.size(), 4u);
}

TEST_F(KesHapticGeneratorTest, TheSameInterfaceListPerformsNothing)
{
    generator.setContextBridge(bridge);
    const KesInterfaceArrayPtr list = KesTestInterfaces({snap(1)});
    bridge->setContext(KesTestContext(nullptr, KesTestSettings(), list));
    // A second context, but with the very same list object, so the one feedback stems from the
    // first.
    bridge->setContext(KesTestContext(nullptr, KesTestSettings(), list));
    EXPECT_EQ(performer->performed.size(), 1u);
    EXPECT_EQ(generator.interfaces(), list);
}
