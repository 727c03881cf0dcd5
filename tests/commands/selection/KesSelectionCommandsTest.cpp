// The selection commands through the real processor: clicks, the rubber
// band, select all, select by command and the click-through setting.

#include "../KesCommandsTestSupport.h"

#include "commands/selection/KesAction_SelectAllLayers.h"
#include "commands/selection/KesAction_SelectAllScenes.h"
#include "commands/selection/KesAction_SelectLayer.h"
#include "editor/KesGizmoUtilities.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSingleEventStream.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesNavigator+Gizmos.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"

#include <functional>

using namespace kes_commands_test;

namespace {

// Home: A (10, 10), B (200, 300), the locked C (100, 100), the group G
// (200, 10) holding g1 and g2; Other: no layers.
KesModelPtr selectionDocument()
{
    // C is locked but lies where the tests aim: the click at (110, 110) lands on it and the band
    // dragged out to (120, 120) reaches its corner at (100, 100). The locked cases therefore rest
    // on the flag and not on a missed hit, so moving C would empty them of meaning.
    const KesLayerPtr locked = rect("C", 100, 100)->replacingIsLocked(true);
    // The point (210, 20) falls inside g1 and so inside G as well, which lets one click yield G or
    // g1 depending on the click-through setting.
    const KesLayerPtr g = kes_test_document::group("G", {rect("g1", 200, 10), rect("g2", 260, 10)});
    // Other starts at x = 400, to the right of the points pressed and dragged to in these tests,
    // so its frame takes none of them.
    return model({scene("Home", {rect("A", 10, 10), rect("B", 200, 300), locked, g}), scene("Other", {}, cg::Rect(400, 0, 320, 480))});
}

// Tells whether the list has an interface of the given type, stopping at the first one found. An
// empty list gives false; the list pointer itself must not be null, as it is dereferenced without
// a check.
template <class Interface>
bool holdsInterfaceOf(const KesInterfaceArrayPtr &interfaces)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (kes_cast<Interface>(i)) return true;
    return false;
}

// Isolates the layer selection from the other commands, so that the selection and the usage events
// checked afterwards come from it. Tests that need several commands to work on one press use
// KesCommandTest and startOn instead.
class KesSelectLayerTest : public KesCommandTest {
protected:
    // A processor offering streams to the layer selection alone.
    void startSelecting(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
    {
        // The registry is emptied before the class is added, as clearing it afterwards would drop
        // that class too. Settings left out arrive here as null and are passed on to contextFor as
        // they are.
        registry.clear();
        commandClass(KesActionClassOf<KesAction_SelectLayer>());
        startWith(contextFor(model, std::move(settings)));
    }
};

} // namespace

// Runs one press and release per row and reads the outcome from the final model. The rows cover
// the three things that decide a click: what lies under the pointer, which modifiers are held and
// how much was selected before.
TEST_F(KesSelectLayerTest, ClicksSelectToggleAndKeep)
{
    // The expected names are compared as a list, so their order counts as well as their presence:
    // adding B to A has to give A, B.
    struct Case {
        const char *name;
        std::initializer_list<const char *> before;
        std::uint64_t type, modifiers;
        KesPoint2D at;
        bool clickThrough;
        QStringList after;
        QString usageEvent;
    };
    const std::uint64_t down = KesSystemEventType_PointerDown, secondary = KesSystemEventType_SecondaryPointerDown;
    // The usage event tells which way the press was taken. A primary press that finds no
    // selectable layer, on empty canvas or on the locked C, is reported as dragging even though
    // the pointer never moves, because it may grow into a rubber band; a secondary press on the
    // same empty point is reported as clicking.
    const Case cases[] = {
        {"a plain click selects the layer alone", {"A"}, down, 0, {210, 310}, false, {"B"}, "select_layer_by_clicking"},
        {"Shift toggles a selected layer off", {"A", "B"}, down, kShift, {20, 20}, false, {"B"}, "select_layer_by_clicking"},
        {"Command toggles a selected layer off", {"A", "B"}, down, kCommand, {20, 20}, false, {"B"}, "select_layer_by_clicking"},
        {"Shift adds an unselected layer", {"A"}, down, kShift, {210, 310}, false, {"A", "B"}, "select_layer_by_clicking"},
        {"a click inside a multiple selection keeps it", {"A", "B"}, down, 0, {20, 20}, false, {"A", "B"}, "select_layer_by_clicking"},
        {"a click on a group's layer selects the group", {"A"}, down, 0, {210, 20}, false, {"G"}, "select_layer_by_clicking"},
        {"click-through selects the deepest layer", {"A"}, down, 0, {210, 20}, true, {"g1"}, "select_layer_by_clicking"},
        {"a secondary click on empty canvas clears", {"A"}, secondary, 0, {150, 250}, false, {}, "select_layer_by_clicking"},
        {"a primary click on empty canvas clears", {"A"}, down, 0, {150, 250}, false, {}, "select_layer_by_dragging"},
        {"Shift on empty canvas keeps the selection", {"A"}, down, kShift, {150, 250}, false, {"A"}, "select_layer_by_dragging"},
        {"a locked layer selects nothing", {"A"}, down, 0, {110, 110}, false, {}, "select_layer_by_dragging"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt for each row. The framework has already called SetUp before the
        // body and calls TearDown again after it, so both have to bear being run twice in a row.
        SetUp();
        startSelecting(selecting(selectionDocument(), "Home", c.before),
                       KesModelSettings::modelSettings()->replacingClickThroughSelection(c.clickThrough));
        // The modifiers are given to the input as well as to the press event, so that both sources
        // agree for as long as the button is down.
        input->setModifierFlags(c.modifiers);
        // The release is set up before the press is processed, because nothing more is fed in once
        // process returns and the checks follow at once.
        release(0.1, c.at.x, c.at.y);
        auto press = eventAt(c.type, c.at.x, c.at.y, c.modifiers);
        process(streamOf(press));
        // Click-through edits the group of the deepest layer.
        const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(finalModel())->navigatorToDeepestEditedLayer();
        // The selection is read from the deepest edited layer and not from Home's root, because
        // the click-through row ends with G being edited and g1 selected inside it. In the other
        // rows the names found here are layers of Home itself.
        EXPECT_EQ(kes_navigators::namesOf(edited->layer()->orderedSelectedSublayers()), c.after);
        EXPECT_EQ(usageEvents.names, QStringList{c.usageEvent});
        // A selection adds no undo step, yet the model it leaves is the one registered for the
        // last undo. Both halves matter: a title here would put clicks into the undo list.
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_EQ(processor().modelRegisteredForLastUndo(), finalModel());
        TearDown();
        // The recorded events are emptied by hand between rows; names left from one row would
        // break the next row's comparison with a list of exactly one.
        usageEvents.names.clear();
        usageEvents.data.clear();
    }
}

// Compares the first published context, shown with the button down, with the final one. The cursor
// and the outline have to appear in the first and be gone from the last, so a check of the end
// state alone would miss them.
TEST_F(KesSelectLayerTest, ALockedLayerShowsTheLockedArrowWhileTheButtonIsDown)
{
    startSelecting(selecting(selectionDocument(), "Home", {"A"}));
    release(0.1, 110, 110);
    process(streamOf(eventAt(KesSystemEventType_PointerDown, 110, 110)));
    // Two contexts are the least that can show a pressed state and a released one. The assertion
    // also guards the call to front() below, which needs a list that isn't empty.
    ASSERT_GE(bridge->published.size(), 2u);
    const KesInterfaceArrayPtr down = bridge->published.front()->interfaces();
    EXPECT_TRUE(KesShowsCursorLike(down, KesInterface_Cursor::interfaceWithCursorArrowLocked()));
    // The locked layer's outline in the subselection colour, highlighted so it draws.
    KesGizmo_LayerOutlinePtr outline;
    // The search is for the secondary outline type, though the variable has the base type; an
    // ordinary layer outline doesn't satisfy it. If several matched, the last would be kept.
    for (const KesInterfacePtr &i : *down)
        if (const auto secondary = kes_cast<KesGizmo_LayerOutlineSecondary>(i)) outline = secondary;
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->layerNavigator()->layer()->name(), QStringLiteral("C"));
    EXPECT_TRUE(outline->isHighlighted());
    EXPECT_FALSE(KesShowsCursorLike(finalInterfaces(), KesInterface_Cursor::interfaceWithCursorArrowLocked()));
    EXPECT_FALSE(holdsInterfaceOf<KesGizmo_LayerOutlineSecondary>(finalInterfaces()));
}

// Starts with g1 selected inside G and presses outside the group. Two things are told apart here:
// which layer is being edited, which goes back to Home's root, and what G itself has selected,
// which survives.
TEST_F(KesSelectLayerTest, AClickOnEmptyCanvasLeavesAnEnteredGroupKeepingItsSelection)
{
    const KesModelPtr inGroup = selecting(selectionDocument(), "Home", {"g1"});
    startSelecting(inGroup);
    release(0.1, 150, 250);
    process(streamOf(eventAt(KesSystemEventType_PointerDown, 150, 250)));
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(finalModel())->navigatorToDeepestEditedLayer();
    EXPECT_EQ(edited->layer(), rootOf(finalModel(), "Home")->layer());
    // The group's selection, cleared on screen while the button was down, stays.
    EXPECT_EQ(kes_navigators::namesOf(navigatorTo(finalModel(), "Home", "G")->layer()->orderedSelectedSublayers()), QStringList{"g1"});
    // The first published model shows G with nothing selected while the final model has g1 again,
    // so the cleared state belongs to the press and isn't what gets kept.
    EXPECT_EQ(kes_navigators::namesOf(bridge->published.front()->model()->sceneWithName("Home")->layerWithName("G")->orderedSelectedSublayers()),
              QStringList{});
    EXPECT_EQ(usageEvents.names, QStringList{"select_layer_by_dragging"});
}

// Each row presses at (2, 2), on empty canvas, and drags from there. The band is the rectangle
// between that point and the current one, and the selection is worked out anew as it grows or
// shrinks.
TEST_F(KesSelectLayerTest, TheRubberBandSelectsWhatItsRectangleTouches)
{
    struct Case {
        const char *name;
        std::initializer_list<const char *> before;
        std::uint64_t modifiers;
        // Must hold at least one point, since the release takes place at the last one.
        std::vector<KesPoint2D> drags;
        QStringList after;
    };
    // A begins at (10, 10), so a band from (2, 2) to (11, 11) overlaps it by one unit and one to
    // (9, 9) stops one short. In the last row the band takes A off at (20, 20), then touches
    // nothing at (8, 8), and A comes back: toggling starts from the selection held at the press,
    // not from the previous step.
    const Case cases[] = {
        {"touching A's corner", {"B"}, 0, {{5, 5}, {11, 11}}, {"A"}},
        {"short of A", {"B"}, 0, {{5, 5}, {9, 9}}, {}},
        {"a locked layer stays out", {}, 0, {{5, 5}, {120, 120}}, {"A"}},
        {"Shift toggles against the selection before the press", {"A", "B"}, kShift, {{5, 5}, {20, 20}}, {"B"}},
        {"Shift and dragging back restores", {"A"}, kShift, {{5, 5}, {20, 20}, {8, 8}}, {"A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startSelecting(selecting(selectionDocument(), "Home", c.before));
        input->setModifierFlags(c.modifiers);
        // The time grows before each use: two drags fall at about 0.4 and 0.5 with the release at
        // 0.6, and a third drag moves the release to 0.7. The release has to stay later than the
        // last drag.
        double t = 0.3;
        for (const KesPoint2D &p : c.drags) drag(t += 0.1, p.x, p.y);
        release(t + 0.1, c.drags.back().x, c.drags.back().y);
        process(streamOf(eventAt(KesSystemEventType_PointerDown, 2, 2, c.modifiers)));
        EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), c.after);
        // The band showed while dragging and is gone at the end.
        bool shown = false;
        // Looks through all the published contexts, because the band is temporary and the final
        // context alone can't prove that it was drawn.
        for (const auto &context : bridge->published) shown = shown || holdsInterfaceOf<KesInterface_SelectionRectangle>(context->interfaces());
        EXPECT_TRUE(shown);
        EXPECT_FALSE(holdsInterfaceOf<KesInterface_SelectionRectangle>(finalInterfaces()));
        EXPECT_EQ(usageEvents.names, QStringList{"select_layer_by_dragging"});
        EXPECT_TRUE(undoTitles().isEmpty());
        TearDown();
        usageEvents.names.clear();
        usageEvents.data.clear();
    }
}

// Sends the same command in three situations, and the model decides who answers: no edited scene,
// an edited scene, and a path whose points are being edited.
TEST_F(KesCommandTest, SelectAllPicksScenesOrTheSelectableLayers)
{
    const KesModelPtr document = selectionDocument();
    // H is added and then hidden, so that Home has one layer left out for being invisible besides
    // C, which is left out for being locked. The context for hiding H is built from the model that
    // already contains it.
    const KesModelPtr withH = modelOf(rootOf(document, "Home")->addNewSublayer(rect("H", 300, 400)));
    const KesModelPtr withHidden = modelOf(navigatorTo(withH, "Home", "H")->changeIsVisible(false, *contextFor(withH)));
    // No scene edited: every scene.
    const KesModelPtr noneEdited = withHidden->replacingSelectedScenes({}, nullptr, {}, nullptr);
    startOn(noneEdited);
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_SelectAll)));
    // Both Home and Other count, although Other has no layers.
    EXPECT_EQ(finalModel()->selectedScenes().size(), 2u);
    EXPECT_EQ(usageEvents.names, QStringList{"select_all_scenes"});
    // In an edited scene: its visible, unlocked layers.
    startOn(selecting(withHidden, "Home", {"A"}));
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_SelectAll)));
    // C and H are missing for their own reasons, and g1 and g2 are absent because the selection is
    // made among the direct layers of Home, where G stands for them.
    EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), (QStringList{"A", "B", "G"}));
    // A list of one name relies on startOn beginning a fresh record, as the scenes run above has
    // already reported its own event.
    EXPECT_EQ(usageEvents.names, QStringList{"select_all_layers"});
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_EQ(processor().modelRegisteredForLastUndo(), finalModel());
    // A path in point editing: neither runs, the points' own command takes it.
    const KesLayerNavigatorPtr home = rootOf(selecting(withHidden, "Home", {"A"}), "Home");
    const KesModelPtr pointEditing = modelOf(home->addNewBezierSublayer(home->newBezierSublayerWithProposedName(QString(), 20, 20, {0, 0}), {0, 0}));
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(pointEditing)->navigatorToDeepestEditedLayer();
    // These two checks make sure the path really is in point editing. Without that, the refusals
    // below could come from some other state and prove nothing.
    ASSERT_NE(edited, nullptr);
    ASSERT_TRUE(edited->layer()->isContentEdited());
    startOn(pointEditing);
    const KesSystemEventStreamPtr selectAll = KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_SelectAll));
    // The two commands are asked directly instead of through process, so the answer is their own
    // refusal and not the result of another command taking the stream first.
    EXPECT_FALSE(KesActionClassOf<KesAction_SelectAllLayers>().canExecuteEventStream(selectAll, contextFor(pointEditing).get(), processor()));
    EXPECT_FALSE(KesActionClassOf<KesAction_SelectAllScenes>().canExecuteEventStream(selectAll, contextFor(pointEditing).get(), processor()));
}

// The command carries both the layers to select and the navigator of their parent. The first part
// sends both, and the other two leave out one each to show that neither has a fallback.
TEST_F(KesCommandTest, SelectingLayersByCommandNeedsItsData)
{
    const KesModelPtr document = selectionDocument();
    startOn(document);
    const KesLayerNavigatorPtr group = navigatorTo(document, "Home", "G");
    // The last sublayer of G is g2. Nothing in the document is selected beforehand, so ending with
    // G edited and g2 selected is entirely the work of this data.
    const auto data = ns::Dictionary::dictionaryWithPairs(
        {{ns::String::string(QStringLiteral("selectedLayers")), ns::Set::setWithObjects({group->layer()->sublayers().back()})},
         {ns::String::string(QStringLiteral("parentNavigator")), group}});
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_SelectLayers, data)));
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(finalModel())->navigatorToDeepestEditedLayer()->layer()->name(), "G");
    EXPECT_EQ(kes_navigators::namesOf(navigatorTo(finalModel(), "Home", "G")->layer()->orderedSelectedSublayers()), QStringList{"g2"});
    EXPECT_EQ(usageEvents.names, QStringList{"select_layers_with_command"});
    EXPECT_EQ(processor().modelRegisteredForLastUndo(), finalModel());

    // The layer set is present but empty, so the navigator is the one thing missing and the first
    // assertion can't be put down to absent layers.
    const auto withoutNavigator = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("selectedLayers")), ns::Set::set()}});
    const auto withoutLayers = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("parentNavigator")), group}});
    EXPECT_KES_ASSERTION(process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_SelectLayers, withoutNavigator))),
                         "navigator != nil");
    // Started again so that the second failure doesn't run on whatever the first assertion left
    // half done.
    startOn(document);
    EXPECT_KES_ASSERTION(process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_SelectLayers, withoutLayers))),
                         "newSelectedLayers != nil");
}

// Despite its name the command doesn't flip the setting. The rows false/false and true/true show
// it: a flip would change both, while here the value sent is the value kept.
TEST_F(KesCommandTest, TheClickThroughCommandSetsTheValueItCarries)
{
    struct Case {
        bool before, data, after;
    };
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const Case &c : cases) {
        startOn(selectionDocument(), KesModelSettings::modelSettings()->replacingClickThroughSelection(c.before));
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ToggleClickThroughSelection, ns::num(c.data))));
        EXPECT_EQ(bridge->current->settings()->clickThroughSelection(), c.after) << c.before << c.data;
        EXPECT_TRUE(undoTitles().isEmpty());
    }
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

// Uses startOn and not the isolated selection, because two commands share one press: the layer
// selection takes B, and the move then carries it along.
TEST_F(KesCommandTest, APressSelectsALayerAndTheMoveDragsItInTheSamePress)
{
    startOn(selecting(selectionDocument(), "Home", {"A"}));
    drag(0.3, 230, 320);
    release(0.4, 230, 320);
    process(streamOf(eventAt(KesSystemEventType_PointerDown, 210, 310)));
    EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), QStringList{"B"});
    // The pointer goes from (210, 310) to (230, 320), a shift of (20, 10), so B moves from (200,
    // 300) to (220, 310).
    EXPECT_NEAR(numberOf(navigatorTo(finalModel(), "Home", "B")->layer(), "left"), 220, 1e-9);
    EXPECT_NEAR(numberOf(navigatorTo(finalModel(), "Home", "B")->layer(), "top"), 310, 1e-9);
    // Four usage events are recorded but one undo title, since the move changes the document and
    // the selecting before it doesn't count as a step of its own.
    EXPECT_EQ(undoTitles(), QStringList{"Move B"});
    // The event selection sees the press on its way to the layers (no cable under it).
    EXPECT_EQ(usageEvents.names, (QStringList{"select_scene", "deselect_event", "select_layer_by_clicking", "move_layer_selection"}));
}

// An origin whose handles are the canvas's own lists for the context, so
// that a press and the stream handed on after a selection are hit-tested
// as the window does.
class KesCanvasHandlesOrigin final : public KesSystemEventOrigin {
public:
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override
    {
        // The handles are worked out from the context passed in, so they follow the selection as
        // it changes during a press. A null context gives an empty list.
        return context ? KesNavigatorGizmoLists().gizmosWithSettings(context->model(), context->settings()) : std::vector<KesPointerTargetPtr>{};
    }
};

// A document opened with nothing selected, or with its scenes selected but
// none edited: the first press on a layer selects the scene and, handed on
// re-hit-tested against the canvas's handles, the layer in the same press; a
// second press keeps that layer. (The press stays off the scene's centre,
// where the vanishing-point handle of an edited scene with nothing selected
// takes it.)
TEST_F(KesCommandTest, APressOnALayerSelectsItWhateverTheSceneSelection)
{
    // The starting state is kept as a function, applied to a newly built document for each row
    // once the fixture has been set up again.
    struct Case {
        const char *name;
        std::function<KesModelPtr(const KesModelPtr &)> opened;
    };
    const Case cases[] = {
        {"nothing selected", [](const KesModelPtr &m) { return m; }},
        {"both scenes selected, none edited", [](const KesModelPtr &m) { return KesModelNavigator::navigatorWithModel(m)->selectScenes(m->scenes()); }},
        {"the scene selected, not edited", [](const KesModelPtr &m) { return m->replacingSelectedScenes({m->scenes().front()}, nullptr, {}, nullptr); }},
        {"the scene edited, nothing inside selected", [](const KesModelPtr &m) { return selecting(m, "Home", {}); }},
    };
    const auto handles = std::make_shared<KesCanvasHandlesOrigin>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startOn(c.opened(selectionDocument()));
        // The processor isn't restarted between the two presses, so the second begins from the
        // model the first one left, with B already selected. Both have to end in the same
        // selection.
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press);
            // The releases fall at 0.1 and 1.1, which keeps the second one after the first.
            release(0.1 + press, 210, 310);
            auto event = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, handles, transformer);
            event->setPointerPosition({210, 310, 0});
            // The hit test uses the context shown at this moment. On the second press that is the
            // outcome of the first, with the handles an edited scene and a selected layer bring
            // with them.
            const auto shown = std::dynamic_pointer_cast<const KesContext>(bridge->current);
            event->setGizmo(KesGizmoUtilities::gizmoAtPoint({210, 310, 0}, handles->gizmosForContext(shown.get()), transformer.get(), shown.get()));
            // Emptied just before the press, so that a failure message lists the commands this
            // press ran and not earlier ones.
            ran.clear();
            process(streamOf(event));
            const KesModelPtr after = finalModel();
            ASSERT_NE(after->editedScene(), nullptr) << ran.join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(after->editedScene()->name(), QStringLiteral("Home"));
            EXPECT_EQ(selectionNamesOf(after, "Home"), QStringList{"B"}) << ran.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(undoTitles().isEmpty());
        }
        TearDown();
    }
}
