/*
 * Runs event streams through the system event processor and checks what the commands, the bridge
 * and the undo history see. A test registers commands as pairs of a condition and an action,
 * starts a bridge on a context, and processes a stream; the processor offers it to the commands in
 * turn and publishes a context at the end. The bridge records published contexts, versions and the
 * order of its calls, and the assertions read those records. Commands change the model and
 * interfaces through the delegate they are given, and the processor keeps that state from one
 * stream to the next.
 */
#include "KesEditorTestSupport.h"
#include "KesTestCommandHarness.h"
#include "KesTestProcessing.h"

#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEventProcessor.h"
#include "editor/KesSystemEventStream.h"

namespace {

using Stream = KesSystemEventStreamPtr;

// A handle on one object of the model; valid only while the model has it.
class ObjectGizmo final : public KesPointerTarget {
public:
    explicit ObjectGizmo(QString object) : m_object(std::move(object)) {}
    // Every point counts as a hit, so only the model check below can rule this handle out.
    bool containsPoint(KesPoint3D, const KesContext *, const KesInteractionSpaceTransformer *) const override { return true; }
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    // A null model makes the handle invalid, as does a model without a scene of the stored name.
    bool isValidForModel(const KesModel *model) const override { return model && model->sceneWithName(m_object) != nullptr; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override
    {
        // shared_from_this() needs an owning shared_ptr, so the handle must be created with
        // std::make_shared and not on the stack.
        return std::static_pointer_cast<const KesInterface>(shared_from_this());
    }

private:
    QString m_object;
};

class KesSystemEventProcessorTest : public KesEventTest, public KesTestCommandHarness {
protected:
    // Starts the harness on a context with the base model. The tests register their commands
    // before they call this.
    std::shared_ptr<KesTestContextBridge> makeBridge()
    {
        startWith(KesTestContext(base, KesTestSettings(true)));
        return bridge;
    }
    // The command number is what conditions can tell streams apart by; the default suits tests
    // whose commands do not look at it.
    static Stream commandStream(long command = 54) { return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command)); }
    // The default argument is evaluated on each call, so repeated calls process separate streams.
    void process(const Stream &stream = commandStream()) { KesTestCommandHarness::process(stream); }

    // The two models differ only in "b": whatever refers to "a" survives the change from base to
    // edited, and whatever refers to "b" does not.
    const KesModelPtr base = KesTestModel({"a", "b"});
    const KesModelPtr edited = KesTestModel({"a"});
};

} // namespace

TEST_F(KesSystemEventProcessorTest, AStreamNoCommandTakesStillEndsWithOneContextAndNoInterfaces)
{
    // The application's registry: no command class has joined this program.
    const auto hover = KesTestModelInterface::make("a");
    bridge = KesTestContextBridge::make(KesTestContext(base, KesTestSettings(), KesTestInterfaces({hover})));
    // Pins the size of the application's registry; adding or removing a command class means
    // changing this number.
    ASSERT_EQ(KesSystemEventProcessor::actionClasses().size(), 169u);
    processor().setInterfaces(KesTestInterfaces({hover})); // left by an earlier stream
    process();
    // Even with no command run, the end of the stream publishes a context, and the interfaces left
    // over from before are gone from it.
    ASSERT_EQ(bridge->published.size(), 1u);
    EXPECT_TRUE(bridge->published[0]->interfaces()->empty());
    EXPECT_EQ(bridge->published[0]->model(), base);
    EXPECT_FALSE(processor().isProcessing());
    EXPECT_EQ(processor().runningAction(), nullptr);
    // The stream kept is the one re-made with the processor as its delegate.
    EXPECT_EQ(std::dynamic_pointer_cast<KesSingleEventStream>(processor().eventStream())->delegate().get(),
              static_cast<KesSystemEventStreamDelegate *>(&processor()));
}

// A command that runs returns the stream for the commands after it, and a null stream ends the
// walk. A command whose condition is false leaves the stream as it was.
TEST_F(KesSystemEventProcessorTest, TheWalkOffersTheReturnedStreamOnAndEndsAtNull)
{
    const Stream advanced = commandStream(65);
    // The first function is the condition and the second the action. This one swaps the processed
    // stream for another, which the later commands must receive.
    command("Hands on another stream", [](const Stream &, const KesContext *, KesActionDelegate &) { return true; },
            [&](const Stream &, const KesContext *, KesActionDelegate &) { return advanced; });
    command("Declines", [](const Stream &, const KesContext *, KesActionDelegate &) { return false; },
            [](const Stream &s, const KesContext *, KesActionDelegate &) { return s; });
    Stream seen;
    // The condition notes the stream it was offered, which shows whether the replacement got past
    // the declining command in between.
    command("Consumes", [&](const Stream &s, const KesContext *, KesActionDelegate &) { seen = s; return true; },
            [](const Stream &, const KesContext *, KesActionDelegate &) { return Stream(); });
    command("After the end", [](const Stream &, const KesContext *, KesActionDelegate &) { return true; },
            [](const Stream &s, const KesContext *, KesActionDelegate &) { return s; });
    makeBridge();
    process();
    // "After the end" is missing even from the commands asked: its condition would be true, but
    // the null stream stopped the walk before it.
    EXPECT_EQ(asked, (QStringList{"Hands on another stream", "Declines", "Consumes"}));
    EXPECT_EQ(ran, (QStringList{"Hands on another stream", "Consumes"}));
    EXPECT_EQ(seen, advanced);
    EXPECT_EQ(bridge->published.size(), 1u);
}

TEST_F(KesSystemEventProcessorTest, CommandsSeeTheContextOfWhatTheCommandsBeforeThemChanged)
{
    const auto hint = KesTestModelInterface::make("a");
    // Changes both the model and the interfaces, so the context made before this command is out of
    // date for the next one.
    acting("Edits", [&](KesActionDelegate &delegate) {
        delegate.setModel(edited);
        delegate.setInterfaces(KesTestInterfaces({hint}));
    });
    std::vector<const KesContext *> given;
    // Both the condition and the action note their context, to compare the two by address.
    command("Looks", [&](const Stream &, const KesContext *c, KesActionDelegate &) { given.push_back(c); return true; },
            [&](const Stream &s, const KesContext *c, KesActionDelegate &) { given.push_back(c); return s; });
    makeBridge();
    process();
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0], given[1]); // nothing changed in between: the same context
    EXPECT_EQ(given[0]->model(), edited);
    EXPECT_EQ(*given[0]->interfaces(), std::vector<KesInterfacePtr>{hint});
    // Nothing changed after "Looks" ran, so the context published at the end is the very object
    // that command was given.
    EXPECT_EQ(&KesTestContextOf(bridge->published.back()), given[0]);
}

TEST_F(KesSystemEventProcessorTest, AnUnchangedContextIsTheSameObjectAndInterfacesFollowTheModel)
{
    // Three ways an interface can meet a new model: it still fits and is kept, its object is gone
    // and it is dropped, or it is replaced by a new equivalent.
    const auto follows = KesTestModelInterface::make("a");
    const auto gone = KesTestModelInterface::make("b");
    const auto renews = KesTestModelInterface::make("a", KesTestModelInterface::Renews);
    acting("Checks", [&](KesActionDelegate &) {
        const KesProcessingContextPtr first = processor().context();
        EXPECT_EQ(processor().context(), first);

        processor().setInterfaces(KesTestInterfaces({follows, gone, renews}));
        processor().setModel(edited); // has "a", no longer "b"
        const auto &rebased = *processor().context()->interfaces();
        // Of the three, the one for "b" has been dropped and the others keep their order, so index
        // 1 holds the replacement for the renewing one.
        ASSERT_EQ(rebased.size(), 2u);
        EXPECT_EQ(rebased[0], follows);
        EXPECT_NE(rebased[1], renews);
        const KesProcessingContextPtr second = processor().context();
        EXPECT_EQ(processor().context(), second);
        // The processor hands out the interfaces as fitted to the model, not the three that were
        // set.
        EXPECT_EQ(processor().interfaces(), second->interfaces()); // read back

        // The same model again keeps the working object and the context.
        processor().setModel(edited);
        EXPECT_EQ(processor().model(), edited);
        EXPECT_EQ(processor().context(), second);
    });
    makeBridge();
    process();
    EXPECT_EQ(ran, QStringList{"Checks"});
}

TEST_F(KesSystemEventProcessorTest, InvalidInterfacesHandlesAndNullModelsAreAssertionFailures)
{
    acting("Keeps a stale interface", [&](KesActionDelegate &delegate) {
        // This interface refers to "b" but stays in the list when the model loses it, so building
        // the next context meets an interface that is not valid.
        delegate.setInterfaces(KesTestInterfaces({KesTestModelInterface::make("b", KesTestModelInterface::Stays)}));
        delegate.setModel(edited);
        EXPECT_KES_ASSERTION(processor().context(), "newInterface == nil || [newInterface isValidForModel: self.model]");
        // Clears the stale interface, since the context published at the end of the stream would
        // otherwise hit the same assertion.
        delegate.setInterfaces(KesEmptyInterfaceArray());
        // Null is refused at the setter, so the working model remains edited for the rest of the
        // stream.
        EXPECT_KES_ASSERTION(delegate.setModel(nullptr), "Cannot set model to nil!");
    });
    makeBridge();
    process();
    EXPECT_EQ(ran, QStringList{"Keeps a stale interface"});

    auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, origin, transformer);
    // Neither model has a scene "c", so this handle is invalid whichever of them the processor
    // holds.
    press->setGizmo(std::make_shared<ObjectGizmo>("c"));
    EXPECT_KES_ASSERTION(process(KesSingleEventStream::eventStreamWithEvent(press)),
                         "eventStream.currentEvent.gizmo == nil || [eventStream.currentEvent.gizmo isValidForModel: self.model]");
}

// A version is added only when the model differs from the one last registered, or from the base
// when nothing has been registered since.
TEST_F(KesSystemEventProcessorTest, TwoRegistrationsWithoutAChangeAddOneVersion)
{
    std::vector<bool> answers;
    // Runs first so that the base is in place when the next command compares against it.
    acting("KesAction_RepositoryFocusWithCommand", [](KesActionDelegate &delegate) { delegate.makeCurrentModelBaseForUndo(); });
    acting("Edits twice", [&](KesActionDelegate &delegate) {
        answers.push_back(delegate.registerUndoWithName("Nothing Yet")); // the model is the base
        delegate.setModel(edited);
        answers.push_back(delegate.registerUndoWithName("Detach From Symbol"));
        answers.push_back(delegate.registerUndoWithName("Detach From Symbol"));
        // Setting the registered model once more is no change, so the following registration has
        // nothing to add.
        delegate.setModel(edited); // the registered model again
        answers.push_back(delegate.registerUndoWithName("Detach From Symbol"));
    });
    makeBridge();
    process();
    // Only the second call finds a new model: the first still has the base, and the last two have
    // the model that was just registered.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(bridge->versions, std::vector<KesModelPtr>{edited});
    EXPECT_EQ(bridge->log, (QStringList{"addNewVersion:Detach From Symbol", "setContext"}));
    EXPECT_EQ(processor().modelRegisteredForLastUndo(), edited);
}

TEST_F(KesSystemEventProcessorTest, ARefusedVersionRestoresTheUndoBase)
{
    // Starts as true so that the false expected below can only come from the refused registration.
    bool answer = true;
    acting("KesAction_RepositoryFocusWithCommand", [](KesActionDelegate &delegate) { delegate.makeCurrentModelBaseForUndo(); });
    acting("Edits", [&](KesActionDelegate &delegate) {
        delegate.setModel(edited);
        answer = delegate.registerUndoWithName("Move");
    });
    makeBridge();
    // Makes the bridge turn down each version, which the processor must answer by going back to
    // the undo base.
    bridge->acceptsVersions = false;
    process();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(processor().model(), base);
    // The published context must carry the restored model too, or the screen would go on showing
    // an edit that no version holds.
    EXPECT_EQ(bridge->published.back()->model(), base);
}

// Before any focus of the repository there is no undo base to go back to:
// a refused version keeps the working model rather than leaving none.
TEST_F(KesSystemEventProcessorTest, ARefusedVersionWithoutAnUndoBaseKeepsTheWorkingModel)
{
    bool answer = true;
    acting("Edits", [&](KesActionDelegate &delegate) {
        delegate.setModel(edited);
        answer = delegate.registerUndoWithName("Move");
    });
    makeBridge();
    bridge->acceptsVersions = false;
    // Guards the premise of the test: without a registered model there is nothing to restore.
    ASSERT_EQ(processor().modelRegisteredForLastUndo(), nullptr);
    process();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(processor().modelRegisteredForLastUndo(), nullptr);
    EXPECT_EQ(processor().model(), edited);
    ASSERT_FALSE(bridge->published.empty());
    EXPECT_EQ(bridge->published.back()->model(), edited);
}

TEST_F(KesSystemEventProcessorTest, TheBaseOutlivesTheStreamAndTheContextGoesFirstWhereTheBridgeNeedsIt)
{
    // The log shows the order of the bridge's calls. A bridge that needs the context first gets
    // one before each of the two versions, and both kinds get one more at the end.
    struct Case {
        const char *name;
        bool needsContextFirst;
        QStringList log;
    };
    const Case cases[] = {
        {"document", false, {"addNewVersion:Move", "addNewVersion:Move Back", "setContext"}},
        {"transition container", true, {"setContext", "addNewVersion:Move", "setContext", "addNewVersion:Move Back", "setContext"}},
    };
    // Builds a condition that accepts a single command number, so that the focus and the edit run
    // in separate streams.
    const auto onCommand = [](long number) {
        return [number](const Stream &s, const KesContext *, KesActionDelegate &) { return s->currentEvent()->command() == number; };
    };
    KesModelPtr publishedBeforeVersion;
    command("KesAction_RepositoryFocusWithCommand", onCommand(150), [](const Stream &, const KesContext *, KesActionDelegate &delegate) {
        delegate.makeCurrentModelBaseForUndo();
        return Stream();
    });
    command("Edits", onCommand(54), [&](const Stream &, const KesContext *, KesActionDelegate &delegate) {
        delegate.setModel(edited);
        EXPECT_TRUE(delegate.registerUndoWithName("Move"));
        // Taken right after the first registration, so it shows the model that had been published
        // by the time the version was added.
        publishedBeforeVersion = bridge->published.empty() ? nullptr : bridge->published.back()->model();
        // Going back to base still counts as a change, because the comparison is with edited, the
        // model registered last.
        delegate.setModel(base);
        EXPECT_TRUE(delegate.registerUndoWithName("Move Back"));
        return Stream();
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeBridge();
        bridge->needsContextFirst = c.needsContextFirst;
        process(commandStream(150));
        // The focusing stream published a context of its own; dropping it leaves only the calls of
        // the second stream.
        bridge->log.clear();
        process(commandStream(54)); // a later stream: the base is still the focused model
        EXPECT_EQ(bridge->log, c.log);
        EXPECT_EQ(bridge->versions, (std::vector<KesModelPtr>{edited, base}));
        if (c.needsContextFirst) {
            // The version must find its own model already published, not the one from before the
            // edit.
            EXPECT_EQ(publishedBeforeVersion, edited);
        }
    }
}

TEST_F(KesSystemEventProcessorTest, ProcessingNeverNests)
{
    const Stream inner = commandStream(65);
    // Starts a second stream from inside a running command, through the bridge.
    acting("KesAction_Nesting", [&](KesActionDelegate &) { bridge->processEventStream(inner); });
    makeBridge();
    EXPECT_KES_ASSERTION(process(), "!self.isProcessing");
    // The first failure left the processor in the middle of its stream, so a direct call is
    // refused as well, this time naming the command that was running and the event that was turned
    // away.
    EXPECT_KES_ASSERTION(processor().processEventStream(inner),
                         QStringLiteral("Nested processing during KesAction_Nesting, event: %1").arg(KesDescribe(inner->currentEvent())).toUtf8().constData());
}

TEST_F(KesSystemEventProcessorTest, ADragPublishesEachWaitWithPlaybackOffAndDefaultModeTimersWaitItOut)
{
    // A remote update on a default-mode timer processes its own stream.
    std::vector<double> updates;
    auto timer = KesRunLoopTimer::timer(0.05, false, [&](KesRunLoopTimer &) {
        updates.push_back(clock->now());
        process();
    });
    KesRunLoop::main().addTimer(timer, KesRunLoopDefaultMode);

    std::vector<bool> playingWhenPublished;
    int drags = 0;
    // Two separate models with equal content, so the comparisons below tell them apart by
    // identity.
    const KesModelPtr dragged[] = {KesTestModel({"a", "b"}), KesTestModel({"a", "b"})};
    command("Tracks", [](const Stream &s, const KesContext *, KesActionDelegate &) { return s->currentEvent()->type() == KesSystemEventType_PointerDown; },
            [&](const Stream &stream, const KesContext *, KesActionDelegate &delegate) {
                // Each call waits for the next event, and the processor publishes the working
                // model before that wait. A null event also ends the loop.
                while (auto next = stream->nextEventMatchingMask(KesSystemEventType_PointerDragged | KesSystemEventType_PointerUp)) {
                    if (next->type() == KesSystemEventType_PointerUp) break;
                    // The counter is also the index, so the script must not deliver more drags
                    // than there are models.
                    delegate.setModel(dragged[drags++]);
                }
                // Registered once after the loop, so that the whole drag becomes a single undo
                // step.
                delegate.registerUndoWithName("Move");
                return Stream();
            });
    makeBridge();
    auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, origin, transformer);
    // The first drag comes 0.3 s after the press, beyond the fifth of a second in which a stream
    // drops drags close to it.
    source->addEvent(at(0.3), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, {50, 20}));
    source->addEvent(at(0.4), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, {70, 20}));
    source->addEvent(at(0.6), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, {70, 20}));
    process(KesSystemEventStream::eventStreamWithCurrentEvent(press, transformer, nullptr));

    EXPECT_EQ(drags, 2);
    EXPECT_TRUE(updates.empty());
    ASSERT_EQ(bridge->published.size(), 4u); // each of the three waits, then the end
    // A wait shows the result of the event before it: the first still has base, the second the
    // first drag's model, the third the second's.
    const KesModelPtr models[] = {base, dragged[0], dragged[1], dragged[1]}; // the model as it was at each wait, then at the end
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(bridge->published[i]->settings()->isPlaying()) << i;
        EXPECT_EQ(bridge->published[i]->model(), models[i]) << i;
    }
    EXPECT_EQ(bridge->versions.size(), 1u);

    KesRunLoop::main().runOnce(); // the default mode is back: the update runs, after the drag
    // The timer was due at 0.05 but fires only once the drag is over, with the clock standing at
    // the release, 0.6.
    EXPECT_EQ(updates, std::vector<double>{at(0.6)});
    // The update's own stream publishes the fifth context.
    EXPECT_EQ(bridge->published.size(), 5u);
}

TEST_F(KesSystemEventProcessorTest, UpdatedStreamsAreHitTestedInTheUpToDateContext)
{
    // The handle covers 4 to 6 on both axes, so the position (5, 5) used below falls inside it.
    const auto handle = KesTestGizmo::make(cg::Rect(4, 4, 2, 2));
    origin->gizmos = {handle};
    Stream moved, retested;
    acting("Moves the pointer", [&](KesActionDelegate &delegate) {
        moved = delegate.updatedEventStream(processor().eventStream(), KesPoint3D{5, 5, 0});
        // Without a position the stream is tested again where its event already is, so the handle
        // must be found a second time.
        retested = delegate.updatedEventStream(moved);
    });
    makeBridge();
    auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, origin, transformer);
    process(KesSystemEventStream::eventStreamWithCurrentEvent(press, transformer, nullptr));
    ASSERT_TRUE(moved && retested);
    EXPECT_EQ(moved->currentEvent()->gizmo(), handle);
    EXPECT_DOUBLE_EQ(moved->currentEvent()->pointerPosition().x, 5);
    EXPECT_EQ(retested->currentEvent()->gizmo(), handle);
}
