// Selecting in the timelines, and the edits that follow a selection: the
// keyframe a double click inserts, the Delete key and the group toggle,
// through the real processor with origins whose handles come from the real
// builders for each context.
#include "KesTimelineCommandsTestSupport.h"
#include "KesBeepCounter.h"
#include "KesTransitionFixtures.h"
#include "../../editor/KesTransitionMixing.h"

#include "editor/KesInterface_EditValueInTimeline.h"
#include "editor/KesInterface_Overlays.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesTransitionModelMixer.h"
#include "navigators/KesTransitionTimelineGizmoFactory.h"
#include "platform/core/KesInstalled.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TransitionTimingFunction.h"
#include "timelines/core/layout/KesTimelineTransformer.h"

using namespace kes_timeline_commands_test;

namespace {
using KesTimelineSelectionCommandsTest = KesTimelineCommandTest;
}

// Each case starts from its own document and compares the selection of both layers, because a
// plain click on one layer also has to clear the other, while Shift leaves it as it was.
TEST_F(KesTimelineSelectionCommandsTest, AClickSelectsKeepsOrTogglesAndAPressOnNothingClears)
{
    const struct {
        const char *name;
        KesModelPtr document;
        const char *layer; // pressed keyframe; null: empty space
        // Not used when the layer is null.
        std::size_t index;
        std::uint64_t modifiers;
        // The keyframes expected to be selected right after the press, before the release has its
        // effect.
        Indexes card, badge;
    } cases[] = {
        {"plain click on an unselected keyframe", selectableDocument({}, {}, {1}), "Card", 0, 0, {0}, {}},
        {"click on a member keeps the selection", selectableDocument({0, 1}, {}, {1}), "Card", 1, 0, {0, 1}, {1}},
        {"Shift-click removes a member", selectableDocument({0, 1}), "Card", 0, kShift, {1}, {}},
        {"Shift-click adds", selectableDocument({0}), "Badge", 1, kShift, {0}, {1}},
        {"press on nothing clears", selectableDocument({0}, {}, {1}), nullptr, 0, 0, {}, {}},
        {"Shift-press on nothing keeps", selectableDocument({0}, {}, {1}), nullptr, 0, kShift, {0}, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock->setNow(start);
        startOn(c.document);
        const auto key = c.layer ? keyframeOf(gizmosOf(c.document), c.layer, c.index) : nullptr;
        ASSERT_TRUE(!c.layer || key);
        // At zoom 100, 3.8 s is view x 380, still inside the 400 points of the view but to the
        // right of the last keyframe at 3 s.
        const KesPoint3D p = key ? key->keyframeCenter() : KesPoint3D{3.8, 390, 0};
        // The release is queued before the press is processed, so that the command finds it in the
        // source.
        releaseAt(0.05, p.x, p.y);
        process(pressAt(p, KesSystemEventOriginKind_AnimationEditor, 1, c.modifiers));
        // The model the press set; the release may then reduce a selection (the move command's click).
        ASSERT_FALSE(publishedModels().empty());
        // The final model would not do for the case of the member: the press keeps {0, 1}, and a
        // release without movement may then cut that down.
        const KesModelPtr pressed = publishedModels().front();
        EXPECT_EQ(selectedKeys(pressed, "Card", "left"), c.card);
        EXPECT_EQ(selectedKeys(pressed, "Badge", "opacity"), c.badge);
        ASSERT_FALSE(usageEvents.names.isEmpty());
        // The first name is compared because other commands may report after the selection.
        EXPECT_EQ(usageEvents.names.front(), QStringLiteral("select_in_timeline"));
    }
}

// What the band covers is toggled against the selection at the press and not against the previous
// step. Otherwise the keyframe that the wide band switched off would stay off once the band has
// left it.
TEST_F(KesTimelineSelectionCommandsTest, AShiftRubberBandTogglesAgainstThePressAndShrinkingRestores)
{
    // Card's first keyframe selected; the band runs over it and Card's segment.
    const KesModelPtr document = selectableDocument({0});
    const auto key = keyframeOf(gizmosOf(document), "Card", 0);
    ASSERT_TRUE(key);
    // The band runs from 4 above to 4 below the centre of Card's keyframes, which keeps it within
    // that row and leaves Badge alone.
    const double y = key->keyframeCenter().y;
    startOn(document);
    // From 0.7 to 1.5 s the band covers the keyframe at 1 s and part of the segment from 1 to 2 s,
    // but not the keyframe at 2 s.
    dragTo(0.3, 1.5, y + 4, kShift);
    // Now the band spans 0.7 to 0.75 s and touches nothing of Card any more.
    dragTo(0.4, 0.75, y + 4, kShift);
    releaseAt(0.5, 0.75, y + 4);
    process(pressAt({0.7, y - 4, 0}, KesSystemEventOriginKind_AnimationEditor, 1, kShift));

    // Published at each wait: the press (Shift: kept), the wide band, the shrunk band.
    const std::vector<KesModelPtr> models = publishedModels();
    // The models are read by position below: 0 is the press, 1 the wide band and 2 the shrunk one.
    ASSERT_GE(models.size(), 3u);
    const KesModelPtr wide = models[1];
    // Keyframe 0 was selected at the press, so the band turns it off. Segment 0 was not, so the
    // band turns it on.
    EXPECT_EQ(selectedKeys(wide, "Card", "left"), Indexes{});
    EXPECT_EQ(selectedSegments(wide, "Card", "left"), Indexes{0});
    // With nothing under the band, the selection is again the one at the press: keyframe 0 and no
    // segment.
    EXPECT_EQ(selectedKeys(finalModel(), "Card", "left"), Indexes{0});
    EXPECT_EQ(selectedSegments(finalModel(), "Card", "left"), Indexes{});
    EXPECT_EQ(selectedKeys(finalModel(), "Badge", "opacity"), Indexes{});
    // The band showed while dragging and is gone after.
    bool banded = false;
    // Looks through every published set, since the band is shown in some of them and not in the
    // last.
    for (const KesInterfaceArrayPtr &interfaces : publishedInterfaces()) banded = banded || holdsInterface<KesInterface_TimelineSelectionRectangle>(interfaces);
    EXPECT_TRUE(banded);
    EXPECT_FALSE(holdsInterface<KesInterface_TimelineSelectionRectangle>(finalInterfaces()));
    // Changing a selection adds nothing to the undo list.
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_EQ(usageEvents.names.front(), QStringLiteral("select_in_timeline"));
}

// The two halves press twice on different handles of the same document. A keyframe that is
// selected alone opens its value editor, and a segment is merely selected.
TEST_F(KesTimelineSelectionCommandsTest, ADoubleClickOpensALoneKeyframesEditorAndOnASegmentSelects)
{
    // The first click left Card's keyframe 0 alone selected.
    const KesModelPtr document = selectableDocument({0});
    const std::vector<KesObjectPtr> gizmos = gizmosOf(document);
    startOn(document);
    releaseAt(0.05, 1, 0);
    // The click count of 2 on the press is what makes this the second click. The same press with a
    // count of 1 would be a plain click on a member.
    process(pressAt(keyframeOf(gizmos, "Card", 0)->keyframeCenter(), KesSystemEventOriginKind_AnimationEditor, 2));
    EXPECT_TRUE(holdsInterface<KesInterface_EditKeyframeValue>(finalInterfaces()));
    // Opening the editor leaves the document as it was, selection included, and the selection
    // command reports nothing.
    EXPECT_EQ(finalModel(), document);
    EXPECT_TRUE(usageEvents.names.isEmpty());

    // On a segment the second press selects it like a click.
    clock->setNow(start);
    // Starts again from the document with keyframe 0 selected, so the handles found above still
    // fit it.
    startOn(document);
    releaseAt(0.05, 1.5, 0);
    process(pressAt(middleOf(*segmentOf(gizmos, "Card", 0)), KesSystemEventOriginKind_AnimationEditor, 2));
    EXPECT_FALSE(holdsInterface<KesInterface_EditKeyframeValue>(finalInterfaces()));
    // A press without Shift replaces the selection: segment 0 goes in and keyframe 0 goes out.
    EXPECT_EQ(selectedSegments(finalModel(), "Card", "left"), Indexes{0});
    EXPECT_EQ(selectedKeys(finalModel(), "Card", "left"), Indexes{});
    EXPECT_EQ(usageEvents.names.front(), QStringLiteral("select_in_timeline"));
}

// Here the selection is not kept as index sets on a layer but as a bit mask on the build: 1 for
// the start keyframe, 2 for the end keyframe and 4 for the segment.
TEST_F(KesTimelineSelectionCommandsTest, TheTransitionTimelineWritesBuildBits)
{
    // Stays in scope until the test ends, so the factory is installed both for the lists built
    // here and for those that the presses ask for.
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override installed{std::make_shared<KesTimelineTransitionGizmoFactory>()};
    // One layer that exists on both sides with one build, for its left, over the first 0.5 s. That
    // gives a start keyframe, an end keyframe and a segment to press.
    const KesModelPtr document = kes_navigators::mixed(kes_navigators::transitionModel(
        {rect("Kept")}, {rect("Kept", 40)},
        kes_navigators::magicMoveWithBuilds(kes_navigators::buildsTable({{"Kept", KesBuildKind_Rebuild, "left", kes_navigators::rebuildOver(0, 0.5)}}))));
    const std::vector<KesObjectPtr> gizmos = gizmosOf(document, KesSystemEventOriginKind_TransitionEditor);
    const auto start0 = findGizmo<KesGizmo_TransitionKeyframe>(gizmos, [](const KesGizmo_TransitionKeyframe &k) { return k.index() == 0; });
    // The build's other keyframe is found by its index not being 0, without relying on the number
    // it has.
    const auto end1 = findGizmo<KesGizmo_TransitionKeyframe>(gizmos, [](const KesGizmo_TransitionKeyframe &k) { return k.index() != 0; });
    const auto segment = findGizmo<KesGizmo_TransitionTimingFunction>(gizmos);
    ASSERT_TRUE(start0 && end1 && segment);
    const struct {
        const char *name;
        KesPoint3D press;
        // The expected mask. It is compared as a whole, so a press must set its own bit and no
        // other.
        unsigned long bits;
    } cases[] = {
        {"start keyframe", start0->keyframeCenter(), 1},
        {"end keyframe", end1->keyframeCenter(), 2},
        {"segment", middleOf(*segment), 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock->setNow(start);
        startOn(document);
        releaseAt(0.05, c.press.x, c.press.y);
        // The origin kind decides twice: BuilderOrigin takes its handles from the transition's
        // list, and the command reports under the transition timeline's own name.
        process(pressAt(c.press, KesSystemEventOriginKind_TransitionEditor));
        // The build as the transition timeline now shows it.
        const auto shown = findGizmo<KesGizmo_TransitionTimingFunction>(gizmosOf(finalModel(), KesSystemEventOriginKind_TransitionEditor));
        // The handles are built again from the final model, because those found before the press
        // still show the build without a selection.
        ASSERT_TRUE(shown && shown->magicBuild());
        EXPECT_EQ(shown->magicBuild()->selection(), c.bits);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_EQ(usageEvents.names.front(), QStringLiteral("select_in_transition_timeline"));
    }
}

// Two presses that selecting must ignore, one for want of an edited scene and one because of the
// view it comes from.
TEST_F(KesTimelineSelectionCommandsTest, ThePressesThatSelectingLeavesAlone)
{
    // No edited scene: the animation timeline's selection does not run.
    const KesModelPtr unedited = model({scene("S", {with(rect("Card"), "left", keys({1, 2}, {0, 100}))})});
    // Without an edited scene BuilderOrigin has no handles to offer, so the press at Card's
    // keyframe time arrives with no gizmo.
    startOn(unedited);
    releaseAt(0.05, 1, 0);
    process(pressAt({1, 9.5, 0}));
    // Asks for this one name alone, so that another command may still answer the press.
    EXPECT_FALSE(usageEvents.names.contains(QStringLiteral("select_in_timeline")));
    // A press from the canvas is not a timeline's.
    const KesModelPtr document = selectableDocument({0});
    clock->setNow(start);
    startOn(document);
    releaseAt(0.05, 1, 0);
    // The same point pressed from the animation editor clears the selection, as the case "press on
    // nothing clears" shows. Here the origin kind is the one difference, and keyframe 0 stays
    // selected.
    process(pressAt({3.8, 390, 0}, KesSystemEventOriginKind_SceneEditor));
    EXPECT_EQ(selectedKeys(finalModel(), "Card", "left"), Indexes{0});
}

// The insertion belongs to the release of a double click. On a segment the new keyframe takes the
// curve's value at that time, and a time before 0 is moved to 0.
TEST_F(KesTimelineSelectionCommandsTest, ADoubleClickReleaseInsertsAKeyframeAtZeroOrLater)
{
    const KesModelPtr document = selectableDocument();
    const std::vector<KesObjectPtr> gizmos = gizmosOf(document);
    const auto row = findGizmo<KesGizmo_Timeline>(gizmos, [](const KesGizmo_Timeline &r) { return layerNameOf(r.layerNavigator()) == QLatin1String("Card"); });
    const auto segment = segmentOf(gizmos, "Card", 0);
    ASSERT_TRUE(row && segment);
    // The same height that middleOf uses for a segment, so one y serves both the segment and the
    // bare row.
    const double rowY = KesTimelinePositionGetY(row->position()) + 9.5;
    // Scrolled to show from −1 s, so that the row reaches left of 0.
    view = std::make_shared<KesTimelineTransformer>(-1, 100);
    // The view now runs from −1 to 4 s, which takes 500 points at zoom 100. A press at −0.3 s
    // falls at view x 70 and is therefore visible.
    view->setSize({500, 400});
    const struct {
        const char *name;
        double t;
        kes_timeline::Doubles times;
        // Left goes from 0 at 1 s to 100 at 2 s, so halfway, at 1.5 s, it is 50. Before the first
        // keyframe it is still 0, which is what the keyframe at 0 s gets.
        double inserted; // Card's left at the new keyframe
    } cases[] = {
        {"on the segment, the curve's value", 1.5, {1, 1.5, 2}, 50},
        {"on the row before 0, at 0", -0.3, {0, 1, 2}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock->setNow(start);
        startOn(document);
        // Queues the release with a click count of 2 and then processes the press with the same
        // count.
        doubleClickAt({c.t, rowY, 0});
        // Stops the case if the times differ, because the index computed below is then used to
        // read the values.
        ASSERT_EQ(kes_timeline::timesOf(finalModel(), "Card", "left"), c.times);
        const auto keyframed = kes_timeline::keyframedOf(finalModel(), "Card", "left");
        // The index of the new keyframe among the expected times: 1 for 1.5 s, and 0 for −0.3 s,
        // which max raises to 0.
        const auto at = std::find(c.times.begin(), c.times.end(), std::max(c.t, 0.0)) - c.times.begin();
        EXPECT_DOUBLE_EQ(numberOf(keyframed->values()[at]), c.inserted);
        EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Insert Keyframe")});
        ASSERT_FALSE(usageEvents.names.isEmpty());
        // The last name, since the press may have reported a selection before the release inserts.
        EXPECT_EQ(usageEvents.names.back(), QStringLiteral("insert_keyframe"));
    }
    // A single click inserts nothing.
    clock->setNow(start);
    // The same place on the segment with a click count of 1, to show that the count is what
    // inserts.
    startOn(document);
    releaseAt(0.05, 1.5, rowY);
    process(pressAt({1.5, rowY, 0}));
    EXPECT_EQ(kes_timeline::timesOf(finalModel(), "Card", "left"), (kes_timeline::Doubles{1, 2}));
}

// Three key codes delete, and with nothing selected the key beeps once and leaves no undo step and
// no usage event.
TEST_F(KesTimelineSelectionCommandsTest, DeleteRemovesTheSelectionOrOnlyBeeps)
{
    KesBeepCounter beeps;
    // A key event has no pointer position and no gizmo, so what gets deleted depends on the
    // selection in the model and on the kind of view the key came from.
    const auto deleteKey = [&](char16_t key, KesSystemEventOriginKind kind) {
        auto event = KesSystemEvent::eventWithType(KesSystemEventType_KeyUp, std::make_shared<BuilderOrigin>(kind), view);
        event->setKeyPressed(key);
        return KesSystemEventStream::eventStreamWithCurrentEvent(event, view, nullptr);
    };
    const struct {
        const char *name;
        KesModelPtr document;
        char16_t key;
        // The times left on Card, which starts with keyframes at 1 and 2 s: deleting keyframe 0
        // leaves {2}, and deleting keyframe 1 leaves {1}.
        kes_timeline::Doubles card;
        int beeps;
    } cases[] = {
        {"Delete", selectableDocument({0}), 0x7F, {2}, 0},
        {"Backspace", selectableDocument({1}), 0x8, {1}, 0},
        {"Forward Delete", selectableDocument({0}), 0xF728, {2}, 0},
        {"nothing selected", selectableDocument(), 0x7F, {1, 2}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One counter serves all the cases, so it starts from 0 in each.
        beeps.beeps = 0;
        startOn(c.document);
        process(deleteKey(c.key, KesSystemEventOriginKind_AnimationEditor));
        EXPECT_EQ(kes_timeline::timesOf(finalModel(), "Card", "left"), c.card);
        EXPECT_EQ(beeps.beeps, c.beeps);
        // A case that expects a beep is one where nothing was deleted, so the beep count also
        // selects the empty lists here and below.
        EXPECT_EQ(undoTitles(), c.beeps ? QStringList{} : QStringList{QStringLiteral("Delete Selection in Timeline")});
        EXPECT_EQ(usageEvents.names, c.beeps ? QStringList{} : QStringList{QStringLiteral("delete_selection_in_timeline")});
    }

    // In the driver editor a master left without driven attributes stays listed.
    const KesModelPtr driven = [] {
        // Dial's opacity is driven by Boss's left, with keys at 0 and 50. Both keyframes and the
        // segment between them are selected, so the deletion takes the whole animation and leaves
        // Boss with nothing to drive.
        const KesModelPtr d = model({scene("S", {rect("Boss", 30), with(rect("Dial"), "opacity", keys({0, 50}, {0, 1}, {0, 1}, {0}, "Boss", "left"))})});
        return KesModelNavigator::navigatorWithModel(d)->editScene(d->scenes().front());
    }();
    startOn(driven);
    // The same key from the driver editor, since keeping the master listed is expected of that
    // view.
    process(deleteKey(0x7F, KesSystemEventOriginKind_HookEditor));
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Delete Selection in Timeline")});
    // The list is in the settings of the current context and not in the model. It may be null, so
    // it is checked before its count is read.
    ASSERT_TRUE(bridge->current->settings()->emptyMasterHooks());
    EXPECT_EQ(bridge->current->settings()->emptyMasterHooks()->count(), 1u);
}

// Opening or closing a layer's bar can be done by pointer or by command. Either way it changes the
// state of the bar, reports its event and adds no undo step.
TEST_F(KesTimelineSelectionCommandsTest, ABarToggleIsNoStep)
{
    const KesModelPtr document = selectableDocument();
    // A bar handle shows the state of the model it was built from, so the bar has to be looked up
    // again in each model whose state matters.
    const auto barOf = [](const std::vector<KesObjectPtr> &gizmos) {
        return findGizmo<KesGizmo_TimelineAnimationGroup>(gizmos, [](const KesGizmo_TimelineAnimationGroup &b) { return b.isLayerGroup(); });
    };
    const auto bar = barOf(gizmosOf(document));
    ASSERT_TRUE(bar);
    const cg::Rect disclosure = bar->disclosureRectWithTransformer(view.get());
    // The disclosure square is measured in view coordinates, while pressAt and releaseAt take
    // model points.
    const KesPoint3D inDisclosure = view->modelPointForViewPoint({disclosure.midX(), disclosure.midY(), 0});
    // 60 view points to the right of the square, or 0.6 s at zoom 100, and at the same height:
    // still on the bar but outside the square.
    const KesPoint3D elsewhere = view->modelPointForViewPoint({disclosure.maxX() + 60, disclosure.midY(), 0});
    const struct {
        const char *name;
        long clicks; // 0: command 63 with the bar's navigator
        KesPoint3D at;
        bool toggles;
    } cases[] = {
        {"double click on the bar", 2, elsewhere, true},
        {"click in the disclosure square", 1, inDisclosure, true},
        {"click elsewhere on the bar", 1, elsewhere, false},
        {"command 63", 0, {}, true},
    };
    // Each case starts on the same document, so this one value is the state before every toggle.
    const bool expanded = bar->isExpanded();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(document);
        clock->setNow(start);
        if (c.clicks) {
            // The release carries the same click count as the press, 2 for the double click.
            releaseAt(0.05, c.at.x, c.at.y, c.clicks);
            process(pressAt(c.at, KesSystemEventOriginKind_AnimationEditor, c.clicks));
        } else {
            // The command accepts a navigator of the current model alone, so the bar is taken from
            // that model and not from the handle found at the start.
            const auto current = barOf(gizmosOf(finalModel()));
            process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ToggleAnimationGroup, current->animationGroupNavigator())));
        }
        const auto after = barOf(gizmosOf(finalModel()));
        ASSERT_TRUE(after);
        // Cases that toggle must end in the opposite state, and the click elsewhere on the bar in
        // the same one.
        EXPECT_EQ(after->isExpanded(), c.toggles ? !expanded : expanded);
        // The press selected the bar: no version either way.
        EXPECT_TRUE(undoTitles().isEmpty());
        // Asks whether the name is among the events, because a press on the bar also selects and
        // may report that.
        EXPECT_EQ(usageEvents.names.contains(QStringLiteral("toggle_animation_group")), c.toggles);
    }
    // A navigator of another model fails.
    startOn(selectableDocument({0}));
    // The bar was found in the first document, and another one is current now. The command has to
    // stop with an assertion here, as its navigator leads to a model that is not being edited.
    EXPECT_KES_ASSERTION(
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ToggleAnimationGroup, bar->animationGroupNavigator()))),
        "Root model of the animation group navigator should be the current model modified by this action, but isn't");
}
