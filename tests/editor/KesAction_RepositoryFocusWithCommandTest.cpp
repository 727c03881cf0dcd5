/*
 * Runs the repository-focus command by itself in a test context. The tests build a bridge with a
 * chosen UI mode and this command as its single action class, send it a stream carrying a model,
 * and read the result from the processor and the last published context.
 */
#include "KesTestProcessing.h"
#include "KesTestSupport.h"
#include "KesUsageEventRecorder.h"

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "editor/KesCommand.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

namespace {

class RepositoryFocusCommand : public ::testing::Test {
protected:
    std::shared_ptr<KesTestContextBridge> bridgeWith(KesUIMode mode)
    {
        return KesTestContextBridge::make(KesTestContext(shown, KesTestSettings()->replacingUIMode(mode)),
                                          KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()});
    }
    // Takes any object as data, so that a test can also send something that is not a model.
    static KesSystemEventStreamPtr focusStream(KesObjectPtr data)
    {
        return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_RepositoryFocus, std::move(data)));
    }

    const KesModelPtr shown = KesTestModel({"shown"});
    const KesModelPtr focused = KesTestModel({"focused"});
    // As a fixture member it exists before the test body runs, so events from the bridge are
    // caught from the start.
    KesUsageEventRecorder usageEvents;
};

TEST_F(RepositoryFocusCommand, ShowsTheFocusedModelAsTheUndoBaseWithoutAddingAVersion)
{
    const auto bridge = bridgeWith(KesUIMode_Animation);
    bridge->processEventStream(focusStream(focused));
    EXPECT_EQ(bridge->processor->model(), focused);
    // The same model is both current and undo base, and versions stays empty: focusing leaves no
    // step of its own to undo.
    EXPECT_EQ(bridge->processor->modelRegisteredForLastUndo(), focused);
    EXPECT_TRUE(bridge->versions.empty());
    ASSERT_EQ(bridge->published.size(), 1u);
    EXPECT_EQ(KesTestContextOf(bridge->published.back()).model(), focused);
    // The animation mode fits any model and stays.
    EXPECT_EQ(KesTestContextOf(bridge->published.back()).settings()->uiMode(), KesUIMode_Animation);
    EXPECT_EQ(usageEvents.names, QStringList{"repository_focus_with_command"});
}

TEST_F(RepositoryFocusCommand, LeavesTheTransitionModeWhenTheModelHasNoSelectedTransition)
{
    const auto bridge = bridgeWith(KesUIMode_Transition);
    bridge->processEventStream(focusStream(focused));
    EXPECT_EQ(KesTestContextOf(bridge->published.back()).settings()->uiMode(), KesUIMode_Normal);
}

TEST_F(RepositoryFocusCommand, TakesOnlyCommand150AndRequiresAModel)
{
    const auto bridge = bridgeWith(KesUIMode_Normal);
    const KesActionClass &focus = KesActionClassOf<KesAction_RepositoryFocusWithCommand>();
    // The data is a valid model and just the command number differs from the accepted stream
    // below, so the refusal comes from the number.
    EXPECT_FALSE(focus.canExecuteEventStream(
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_Import, focused)), nullptr, *bridge->processor));
    EXPECT_TRUE(focus.canExecuteEventStream(focusStream(focused), nullptr, *bridge->processor));
    // The wrong data type ends in an assertion and is not passed over silently.
    EXPECT_KES_ASSERTION(bridge->processEventStream(focusStream(ns::str("not a model"))), "[model isKindOfClass: KesModel.class]");
}

} // namespace
