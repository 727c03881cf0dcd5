// The nested editing world of a transition: its context posts every change,
// versions go to its delegate, and a refused version rolls the nested
// processor back.

#include "KesTestProcessing.h"
#include "KesTestSupport.h"

#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesTransitionModelContainer.h"
#include "foundation/WDMNotificationCenter.h"

#include <deque>

namespace {

// Answers each request for a version with the current value of accepts, which a test can switch
// between calls, and keeps the names in the order they came.
class RecordingDelegate final : public KesTransitionModelContainerDelegate {
public:
    bool transitionModelContainer(KesTransitionModelContainer &container, const QString &info) override
    {
        infos << info;
        // Kept as a bare address for comparing identity; it does not keep the container alive.
        containers.push_back(&container);
        return accepts;
    }
    QStringList infos;
    std::vector<const KesTransitionModelContainer *> containers;
    bool accepts = true;
};

TEST(KesTransitionModelContainer, ANilContextIsAnInternalError)
{
    // The failure text is searched for the asserted condition, so rewording that condition breaks
    // this test.
    EXPECT_NE(failureOf([] { KesTransitionModelContainer::transitionModelContainerWithContext(nullptr, nullptr); }).find("context != nil"),
              std::string::npos);
}

TEST(KesTransitionModelContainer, EverySettingPostsAndTheContextGoesFirst)
{
    const KesContextPtr context = KesTestContext(KesTestModel());
    KesTestHandOverCommandClasses();
    const auto container = KesTransitionModelContainer::transitionModelContainerWithContext(context, nullptr);
    ASSERT_NE(container->eventProcessor(), nullptr);
    // The container is its own processor's delegate. The cast is to the delegate base, so that
    // both sides of the comparison have the same pointer type.
    EXPECT_EQ(container->eventProcessor()->delegate().get(), static_cast<KesSystemEventProcessorDelegate *>(container.get()));
    EXPECT_TRUE(container->needsContextBeforeAddingNewVersion());

    int observer = 0;
    int posts = -1; // the observation's call at once is not a post
    KesContextBridgeChangeObservation(&observer, nullptr, container.get(), [&](const KesNotification *) { ++posts; });
    // Setting the same context twice must post twice: the count goes from -1 to 0 on observing,
    // then to 1 and 2. Observers cannot take a post to mean that the context differs.
    container->setContext(context);
    container->setContext(context);
    // The observer's key and the counter are locals of this test, so the observation must end
    // before they go out of scope.
    WDMNotificationCenter::removeObserver(&observer);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(container->context(), context);
    EXPECT_TRUE(container->needsContextBeforeAddingNewVersion());
}

TEST(KesTransitionModelContainer, VersionsAreTheDelegatesToRecord)
{
    const auto delegate = std::make_shared<RecordingDelegate>();
    KesTestHandOverCommandClasses();
    const auto container = KesTransitionModelContainer::transitionModelContainerWithContext(KesTestContext(KesTestModel()), delegate);
    EXPECT_TRUE(container->addNewVersionForModel(KesTestModel(), QStringLiteral("Move")));
    delegate->accepts = false;
    // A null model still reaches the delegate, as "Retime" in the recorded names shows. The false
    // result is the delegate's answer and not an early exit.
    EXPECT_FALSE(container->addNewVersionForModel(nullptr, QStringLiteral("Retime")));
    EXPECT_EQ(delegate->infos, (QStringList{QStringLiteral("Move"), QStringLiteral("Retime")}));
    EXPECT_EQ(delegate->containers.front(), container.get());

    // With no delegate there is nobody to record the version, so the caller gets false, just as
    // for a refusal.
    container->setDelegate(nullptr);
    EXPECT_FALSE(container->addNewVersionForModel(KesTestModel(), QStringLiteral("Move")));
}

TEST(KesTransitionModelContainer, ARefusedVersionRestoresTheNestedUndoBase)
{
    // The scene counts tell the models apart in the log: "posted 2" would be the base and "posted
    // 1" is the edit.
    const KesModelPtr base = KesTestModel({"a", "b"});
    const KesModelPtr edited = KesTestModel({"a"});
    const auto delegate = std::make_shared<RecordingDelegate>();
    delegate->accepts = false;
    KesTestHandOverCommandClasses();
    const auto container = KesTransitionModelContainer::transitionModelContainerWithContext(KesTestContext(base), delegate);

    // The processor is given plain pointers to the action classes, so this deque has to own them
    // while the event is processed.
    std::deque<std::unique_ptr<KesActionClass>> classes;
    QStringList log;
    classes.push_back(std::make_unique<KesActionClass>(
        QStringLiteral("Edits"), [](const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &) { return true; },
        [&](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &actions) {
            // The base must be marked before the edit. Marked after setModel, the one-scene model
            // would be the base and a refusal would have nothing to undo.
            actions.makeCurrentModelBaseForUndo();
            actions.setModel(edited);
            log << (actions.registerUndoWithName(QStringLiteral("Move")) ? QStringLiteral("registered") : QStringLiteral("refused"));
            return KesSystemEventStreamPtr();
        }));
    container->setEventProcessor(KesSystemEventProcessor::eventProcessorWithDelegate(container, {classes.front().get()}));
    int observer = 0;
    KesContextBridgeChangeObservation(&observer, nullptr, container.get(), [&](const KesNotification *n) {
        // The call made at once on observing passes null and is not logged, so the first entry
        // comes from a real post.
        if (n) log << QStringLiteral("posted ") + QString::number(container->transitionContext()->model()->scenes().size());
    });
    container->processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(54)));
    WDMNotificationCenter::removeObserver(&observer);

    // The edit is published before the version is asked for; the refusal
    // brings the processor back to its base.
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.front(), QStringLiteral("posted 1"));
    // Looked up anywhere in the log, because posts caused by the rollback may come before or after
    // this entry.
    EXPECT_TRUE(log.contains(QStringLiteral("refused")));
    EXPECT_EQ(delegate->infos, QStringList{QStringLiteral("Move")});
    // Both the processor and the published context must return to the base; if just one did, the
    // display and the next edit would start from different models.
    EXPECT_EQ(container->eventProcessor()->model(), base);
    EXPECT_EQ(container->transitionContext()->model(), base);
}

} // namespace
