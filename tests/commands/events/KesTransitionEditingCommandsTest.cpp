// Entering, leaving and writing back a transition's editing through the
// processor: the double click on a cable, command 61 both ways (only magic
// moves are entered), and command 62 reading the transition at its start.
#include "../KesCommandsTestSupport.h"
#include "../../editor/KesTransitionMixing.h"
#include "KesEventFixtures.h"

#include "commands/KesCommandClasses.h"
#include "commands/events/KesAction_EditTransition.h"
#include "document/KesDocument.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesTransitionModelContainer.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesLayer.h"
#include "storage/KesVersion.h"
#include "handles/KesGizmo_SceneTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"

using namespace kes_commands_test;

namespace {

// "Kept" moves from 0 to 40 in a magic move from "A" to "B" (event 0), and
// "A" has a snapshot transition to "C" (event 1); the magic move selected.
KesModelPtr transitionsDocument()
{
    using namespace kes_navigators;
    // The build covers "left" of "Kept" with the values 0 and 0.5, so the merging test's playhead
    // of 0.25 falls inside the movement, where the layer stands neither at 0 nor at 40.
    const auto magic = magicMoveWithBuilds(buildsTable({{"Kept", KesBuildKind_Rebuild, "left", rebuildOver(0, 0.5)}}));
    // The tests address the events by index, so their order here must stay: the magic move first,
    // the snapshot second. The frames matter too: "A" ends at x = 320 and "B" begins at x = 400,
    // which are the ends of the cables built below.
    const KesModelPtr document = modelWithEvents({scene("A", {rect("Kept")}), scene("B", {rect("Kept", 40)}, cg::Rect(400, 0, 320, 480)),
                                                  scene("C", {}, cg::Rect(800, 0, 320, 480))},
                                                 {event("A", nullptr, magic), event("A", click("Kept"), snapshot("A", "C"))});
    return KesModelNavigator::navigatorWithModel(document)->selectEvents({document->events().front()});
}

// Gives a new model with only that event selected. The event objects must stay the same ones,
// since tests start from this model and still compare the result with the events of the model
// passed in.
KesModelPtr selectingEvent(const KesModelPtr &model, std::size_t index)
{
    return KesModelNavigator::navigatorWithModel(model)->selectEvents({model->events()[index]});
}

// Both playheads start away from 0, so that the zeros expected by expectEditing can only come from
// entering the transition. With default times those checks might pass without any reset.
KesModelSettingsPtr atTimes() { return KesModelSettings::modelSettings()->replacingTime(1.5, QStringLiteral("A"))->replacingTime(0.7, QStringLiteral("B")); }

// Without data the command falls back on the selected event; with an event as data it is that
// event which counts, whatever is selected.
KesSystemEventStreamPtr toggleCommand(KesObjectPtr data = nullptr)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ToggleEditTransition, std::move(data)));
}

class KesTransitionEditingCommandsTest : public KesCommandTest {
protected:
    KesModelSettingsPtr finalSettings() const { return bridge->current->settings(); }
    // The document is the one whose events are expected, not necessarily the model the test
    // started on. A case may start with event 1 selected and still expect event 0 of the document
    // to be both edited and selected.
    void expectEditing(const KesModelPtr &document, std::size_t index)
    {
        EXPECT_EQ(finalSettings()->uiMode(), KesUIMode_Transition);
        EXPECT_EQ(finalModel()->editedEvent(), document->events()[index]);
        // Guards the front() below against an empty selection. Inside a helper a failed ASSERT
        // returns from the helper only, so the calling test runs on.
        ASSERT_EQ(finalModel()->selectedEvents().size(), 1u);
        EXPECT_EQ(finalModel()->selectedEvents().front(), document->events()[index]);
        EXPECT_EQ(finalSettings()->timeForSceneName(QStringLiteral("A")), 0);
        EXPECT_EQ(finalSettings()->timeForSceneName(QStringLiteral("B")), 0);
        EXPECT_TRUE(undoTitles().isEmpty());
    }
};

} // namespace

// Each case is a single press whose count is set by hand. Entering needs both a count of 2 and a
// magic move, and each refusing case takes away just one of the two.
TEST_F(KesTransitionEditingCommandsTest, TheSecondPressOnAMagicMovesCableEntersIt)
{
    const KesModelPtr document = transitionsDocument();
    const struct {
        const char *name;
        KesModelPtr model;
        std::size_t event;
        std::uint64_t clicks;
        bool enters;
    } cases[] = {
        {"double click on the magic move", document, 0, 2, true},
        {"single click", document, 0, 1, false},
        {"double click on the snapshot", selectingEvent(document, 1), 1, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The event selection, which sees the press first, is the walk's business; here the cable's event is already selected.
        startOn(c.model, atTimes(), {&KesActionClassOf<KesAction_EditTransition>()});
        auto press = eventAt(KesSystemEventType_PointerDown, 300, 100);
        press->setPointerPressCount(c.clicks);
        // One port serves as both ends of the cable, because the outcome is to depend on the event
        // and the press count, not on the cable's course.
        const KesCablePort port = KesCablePort::portWithScene(0, {320, 100}, KesCablePortSide_Right, cg::Rect(0, 0, 320, 480));
        press->setGizmo(KesGizmo_SceneTransition::gizmoWithEventNavigator(kes_navigators::eventNavigator(c.model, c.event), port, port, 0, 1, false, 0, 0, true));
        process(streamOf(press));
        if (c.enters) {
            expectEditing(document, c.event);
            EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("edit_transition")});
        } else {
            EXPECT_EQ(finalSettings()->uiMode(), KesUIMode_Normal);
            // The very model of the start is expected, so even an equal copy set by the action
            // would fail here.
            EXPECT_EQ(finalModel(), c.model);
            EXPECT_TRUE(usageEvents.names.isEmpty());
        }
    }
}

// A carried event wins over the selection in both directions: a carried magic move is entered
// while the snapshot is selected, and a carried snapshot is refused without falling back to the
// selected magic move.
TEST_F(KesTransitionEditingCommandsTest, CommandSixtyOneEntersOnlyMagicMovesAndLeavesInTheTransitionMode)
{
    const KesModelPtr document = transitionsDocument();
    const KesModelPtr snapshotSelected = selectingEvent(document, 1);
    const struct {
        const char *name;
        KesModelPtr model;
        KesObjectPtr data;
        // The index of the event expected to be edited, or nullopt where the command must change
        // nothing.
        std::optional<std::size_t> enters;
    } cases[] = {
        {"the selected magic move", document, nullptr, 0},
        {"the carried magic move while the snapshot is selected", snapshotSelected, document->events()[0], 0},
        {"the selected snapshot", snapshotSelected, nullptr, std::nullopt},
        {"a carried snapshot", document, document->events()[1], std::nullopt},
        {"nothing selected or carried", KesModelNavigator::navigatorWithModel(document)->selectEvents({}), nullptr, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts anew. The exact lists of usage names below rely on none being left
        // over from the case before.
        startOn(c.model, atTimes());
        process(toggleCommand(c.data));
        // Asks whether there is an index, not whether it is nonzero: event 0 takes this branch.
        if (c.enters) {
            expectEditing(document, *c.enters);
            EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("edit_transition_with_command")});
        } else {
            EXPECT_EQ(finalSettings()->uiMode(), KesUIMode_Normal);
            EXPECT_EQ(finalModel(), c.model);
            EXPECT_TRUE(usageEvents.names.isEmpty());
        }
    }

    // In the transition mode it leaves: mode 0, the event still selected, nothing edited.
    startOn(document, atTimes());
    process(toggleCommand());
    // Entering has already set the time of "A" to 0, so it is moved to 0.3 here. Only then does
    // the 0 expected after the second toggle show that leaving resets the time as well.
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ChangeTime,
        ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("time")), ns::num(0.3)}, {ns::String::string(QStringLiteral("sceneName")), ns::String::string(QStringLiteral("A"))}}))));
    process(toggleCommand());
    EXPECT_EQ(finalSettings()->uiMode(), KesUIMode_Normal);
    EXPECT_EQ(finalModel()->editedEvent(), nullptr);
    ASSERT_EQ(finalModel()->selectedEvents().size(), 1u);
    EXPECT_EQ(finalModel()->selectedEvents().front(), document->events()[0]);
    EXPECT_EQ(finalSettings()->timeForSceneName(QStringLiteral("A")), 0);
    // Entering and leaving record the same name, one entry each, and the change of time between
    // them records none.
    EXPECT_EQ(usageEvents.names, (QStringList{QStringLiteral("edit_transition_with_command"), QStringLiteral("edit_transition_with_command")}));
    EXPECT_TRUE(undoTitles().isEmpty());
}

// The edited model is mixed into a transition model, which then comes back as the data of command
// 62 with its playhead at two different places. Both merges must give the same layers.
TEST_F(KesTransitionEditingCommandsTest, MergingReadsTheTransitionAtItsStart)
{
    const KesModelPtr document = transitionsDocument();
    startOn(document);
    process(toggleCommand());
    const KesModelPtr editing = finalModel();
    const KesModelPtr transition = kes_navigators::mixed(editing);
    // The playhead is stored by scene name, so it has to be set under the name of the mixed
    // model's own scene to have a bearing on the merge.
    const QString transitionScene = transition->scenes().front()->name();
    const auto merged = [&](double playhead) {
        const KesContextPtr container = kes_navigators::contextOf(transition)->replacingSettings(
            KesModelSettings::modelSettings()->replacingTime(playhead, transitionScene));
        // Each merge starts from the same edited model; otherwise the second would build on the
        // result of the first.
        startOn(editing);
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_MergeTransitionContext, container)));
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(usageEvents.names.isEmpty());
        return finalModel();
    };
    const KesModelPtr atStart = merged(0), midway = merged(0.25);
    for (const KesModelPtr &m : {atStart, midway}) {
        // Had the merge read the layers at the playhead, 0.25 would give "Kept" an in-between
        // "left". Getting 0 in "A" and 40 in "B" for both playheads shows that the playhead is
        // left out of account.
        EXPECT_DOUBLE_EQ(numberOf(navigatorTo(m, "A", "Kept")->layer(), "left"), 0);
        EXPECT_DOUBLE_EQ(numberOf(navigatorTo(m, "B", "Kept")->layer(), "left"), 40);
    }
}

namespace {

// The canvas as the walk sees it: one cable from "A"'s right edge to "B"'s
// left edge, standing for the event of that index in whatever model the context holds.
class EventCableOrigin final : public KesSystemEventOrigin {
public:
    // Keeps an index rather than an event, so that the cable is made afresh from the context's
    // model at every request and follows the model as commands replace it.
    explicit EventCableOrigin(std::size_t event) : m_event(event) {}
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override { return {cableOf(context->model())}; }
    KesPointerTargetPtr cableOf(const KesModelPtr &model) const
    {
        // The ports repeat the frames of "A" and "B" from transitionsDocument and have to change
        // with them. The snapshot gets the same course although it leads to "C", so one press
        // position serves both cases.
        const KesCablePort from = KesCablePort::portWithScene(0, {320, 100}, KesCablePortSide_Right, cg::Rect(0, 0, 320, 480));
        const KesCablePort to = KesCablePort::portWithScene(1, {400, 100}, KesCablePortSide_Left, cg::Rect(400, 0, 320, 480));
        return KesGizmo_SceneTransition::gizmoWithEventNavigator(kes_navigators::eventNavigator(model, m_event), from, to, 0, 1, false, 0, 0, true);
    }

private:
    std::size_t m_event;
};

} // namespace

// No action classes are passed to startOn here, unlike in the test of the single action, so
// selection and entering have to share the presses: the first only selects, and the second enters
// if the event is a magic move.
TEST_F(KesTransitionEditingCommandsTest, ADoubleClickOnACableThroughTheWholeRegistrySelectsThenEnters)
{
    const KesModelPtr document = transitionsDocument();
    // With nothing selected at the start, the selection found after the first press must be the
    // work of that press.
    const KesModelPtr nothingSelected = KesModelNavigator::navigatorWithModel(document)->selectEvents({});
    const struct {
        const char *name;
        std::size_t event;
        bool enters;
    } cases[] = {
        {"the magic move", 0, true},
        {"the snapshot", 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock->setNow(start);
        startOn(nothingSelected, atTimes());
        const auto cables = std::make_shared<EventCableOrigin>(c.event);
        // Each press on the cable of the model it is made in, released where it was pressed.
        const auto pressCable = [&](double t, std::uint64_t clicks) {
            // The release is set up before the press is processed, because the checks read the
            // result as soon as process returns. For the first press that means a press at 0.1 and
            // its release at 0.15.
            release(t + 0.05, 360, 100);
            auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, cables, transformer);
            press->setPointerPosition({360, 100, 0});
            press->setPointerPressCount(clicks);
            press->setGizmo(cables->cableOf(finalModel()));
            process(streamOf(press));
        };
        pressCable(0.1, 1);
        ASSERT_EQ(finalModel()->selectedEvents().size(), 1u);
        EXPECT_EQ(finalModel()->selectedEvents().front(), document->events()[c.event]);
        EXPECT_EQ(finalSettings()->uiMode(), KesUIMode_Normal);
        // Asks for single names instead of comparing the whole list, since several classes may
        // record theirs and the names of both presses gather in one list.
        EXPECT_TRUE(usageEvents.names.contains(QStringLiteral("select_event")));
        EXPECT_FALSE(usageEvents.names.contains(QStringLiteral("edit_transition")));

        pressCable(0.3, 2);
        EXPECT_TRUE(undoTitles().isEmpty());
        if (c.enters) {
            expectEditing(document, c.event);
            // The name was still absent after the first press, so it comes from the second.
            EXPECT_TRUE(usageEvents.names.contains(QStringLiteral("edit_transition")));
        } else {
            EXPECT_EQ(finalSettings()->uiMode(), KesUIMode_Normal);
            EXPECT_EQ(finalModel()->editedEvent(), nullptr);
            EXPECT_FALSE(usageEvents.names.contains(QStringLiteral("edit_transition")));
        }
    }
}

namespace {

// The window's part in a transition's editing: each new model of the
// container goes into the document as command 62 with the nested context,
// and the version the container's processor asks for is the document's.
class ContainerController final : public KesTransitionModelContainerDelegate {
public:
    explicit ContainerController(KesDocumentPtr document) : m_document(std::move(document)) {}
    // The observation below holds a bare pointer to this object and must be gone before the object
    // is.
    ~ContainerController() override { WDMNotificationCenter::removeObserver(this); }
    void follow(const std::shared_ptr<KesTransitionModelContainer> &container)
    {
        // The model at this moment is the baseline: it is not merged itself, only models that
        // differ from it later. Hence follow has to be called before the first edit.
        m_model = container->transitionContext()->model();
        // The container is held weakly, so that the observation does not keep it alive; once it is
        // gone, lock() gives null and the notification is passed over.
        KesContextBridgeChangeObservation(this, nullptr, container.get(), [this, weak = std::weak_ptr(container)](const KesNotification *posted) {
            const auto shown = weak.lock();
            // A change that leaves the model as it was, such as one of settings alone, must not
            // cause a merge.
            if (!posted || !shown || shown->transitionContext()->model() == m_model) return;
            // Noted before the document processes the merge, so that a further notification
            // arriving meanwhile finds this model already dealt with and does not send it twice.
            m_model = shown->transitionContext()->model();
            m_document->processEventStream(
                KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_MergeTransitionContext, shown->transitionContext())));
        });
    }
    bool transitionModelContainer(KesTransitionModelContainer &, const QString &info) override
    {
        // The version is to hold the edit, so the merge sent from follow must have reached the
        // document before the container asks for it. The info becomes the version's title.
        return m_document->addNewVersionForCurrentModelWithInfo(info);
    }

private:
    KesDocumentPtr m_document;
    KesModelPtr m_model;
};

} // namespace

// An edit inside the transition's container (here the mask of the rebuilt
// "Card") reaches the document as one version: titled by the edit, its model
// the document's with the edit written back into both scenes; the document
// stays in the transition mode with the transition edited.
TEST(KesTransitionContainerVersion, AnEditInsideTheContainerAddsOneVersionOfTheDocumentHoldingIt)
{
    using namespace kes_navigators;
    // The registry is shared by the whole process, and another test may already have filled it.
    if (!KesCommandRegistry::hasApplicationClasses()) KesCommandRegistry::setApplicationClasses(KesCommandClasses());
    KesDocumentEnvironment environment;
    environment.actionClasses = KesCommandRegistry::actionClasses();
    environment.prepareRepository = [](KesRepository &repository) {
        repository.setUsageEventSink([](const QString &) {});
        repository.setUserNameSource([] { return QStringLiteral("ada"); });
    };
    KesUsageEventRecorder usage;
    const KesDocumentPtr document = KesDocument::documentWithContext(contextOf(transitionModel({rect("Card")}, {rect("Card")})), environment);
    // Enters by way of the selection, as no event is carried; the mode is asserted next because
    // everything after it depends on having entered.
    document->processEventStream(toggleCommand());
    const KesContextPtr entered = document->documentContext();
    ASSERT_EQ(entered->settings()->uiMode(), KesUIMode_Transition);
    // Counted after entering, so that only versions added by the edit make a difference.
    const std::size_t versionsBefore = document->repository()->allVersions().size();

    const KesModelPtr mixedModel = KesTransitionModelMixer::transitionModelWithModel(entered->model(), *entered);
    ASSERT_TRUE(mixedModel);
    const auto controller = std::make_shared<ContainerController>(document);
    const auto container = KesTransitionModelContainer::transitionModelContainerWithContext(
        entered->replacingModel(mixedModel, entered->settings(), KesEmptyInterfaceArray(), nullptr, entered), controller);
    controller->follow(container);
    // Only the rebuilt "Card" of the mixed model becomes a mask; other layers are returned as they
    // came.
    const KesModelPtr masked = KesModelNavigator::navigatorWithModel(mixedModel)->replaceSublayersByTransitiveMapping(
        [](const KesLayerPtr &mapped, const KesLayerPtr &) { return mapped->name() == qs("Card###REBUILD") ? with(mapped, {{"isMask", yes()}}) : mapped; });
    // An action that accepts whatever event it is given, sets the prepared model and registers an
    // undo name. That name is what the version is expected to carry as its title.
    const KesActionClass edit(
        QStringLiteral("KesTestMaskEdit"), [](const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &) { return true; },
        [&](const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &delegate) -> KesSystemEventStreamPtr {
            delegate.setModel(masked);
            delegate.registerUndoWithName(QStringLiteral("Change Mask"));
            return nullptr;
        });
    // The processor is given this one class, so nothing else can answer the event. It receives a
    // pointer to edit, which must therefore outlive its use.
    container->setEventProcessor(KesSystemEventProcessor::eventProcessorWithDelegate(container, {&edit}));
    // The command number has no influence on the outcome, since the action accepts every event.
    container->processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(54)));

    const KesRepository &repository = *document->repository();
    // The merge and the container's request both reach the document, yet only the request may add
    // a version; if the merge added one too, the count would rise by 2.
    ASSERT_EQ(repository.allVersions().size(), versionsBefore + 1) << "one version for the one edit";
    const KesVersionPtr &added = repository.focusedVersion();
    EXPECT_EQ(added->info(), QStringLiteral("Change Mask"));
    EXPECT_EQ(document->undoActionName(), QStringLiteral("Change Mask"));
    // The mask was set on one layer of the mixed model and has to arrive in the "Card" of each
    // scene it was mixed from.
    for (const char *sceneName : {"A", "B"}) {
        const KesLayerPtr card = added->model()->sceneWithName(qs(sceneName))->layerWithName(qs("Card"));
        ASSERT_TRUE(card) << sceneName;
        EXPECT_TRUE(card->isMask()) << sceneName << ": the edit is written back";
    }
    EXPECT_EQ(document->documentContext()->model(), added->model()) << "the document shows the version it added";
    EXPECT_EQ(document->documentContext()->settings()->uiMode(), KesUIMode_Transition);
    // The merge replaces the document's model, so the edited event must belong to the new model
    // and not be left over from the earlier one.
    EXPECT_EQ(document->documentContext()->model()->editedEvent(), document->documentContext()->model()->events().front());
}
