// Moving a timeline selection through the real processor at zoom 100 (15
// view points are 0.15 s): the snapped drag, its guides, hint and limits,
// the click that reduces a selection, and the magnet arithmetic itself.
#include "KesTimelineCommandsTestSupport.h"

#include "commands/timeline/KesAction_MoveSelectionInTimeline.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Overlays.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"

#include <cmath>
#include <set>

using namespace kes_timeline_commands_test;

namespace {

// "K" keyed at 1 s (a lone keyframe), "M" at 2 and 3.5 s; the playhead at 0.
KesModelPtr twoRowDocument(Indexes kKeys = {}, Indexes mKeys = {})
{
    // K also has a second keyframe at 1.5 s, which stays put when only the first one is dragged.
    // kKeys and mKeys are the indexes of the keyframes that start out selected.
    const KesModelPtr document = model({scene("S", {with(rect("K"), "left", keys({1, 1.5}, {0, 10}, kKeys)), with(rect("M"), "opacity", keys({2, 3.5}, {0, 1}, mKeys))})});
    return KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
}

// The times guides show at (a lone keyframe snaps at its start and its end alike: one time).
std::vector<double> guidesIn(const KesInterfaceArrayPtr &interfaces)
{
    // A set sorts the times and drops repeats, so callers can compare the result with a literal
    // list whatever order the guides were published in. The comparison is exact, so a guide has to
    // sit on its magnet's very time.
    std::set<double> times;
    for (const KesInterfacePtr &i : *interfaces)
        if (const auto *guide = dynamic_cast<const KesInterface_TimelineGuide *>(i.get())) times.insert(guide->time());
    return {times.begin(), times.end()};
}

// The type alone is not enough: a keyframe gizmo counts only when its aligned flag is set.
bool showsAlignedKeyframe(const KesInterfaceArrayPtr &interfaces)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(i.get()); keyframe && keyframe->isAligned()) return true;
    return false;
}

using KesMoveTimelineSelectionTest = KesTimelineCommandTest;

} // namespace

TEST_F(KesMoveTimelineSelectionTest, TheDragSnapsShowsGuidesAndStopsAtZero)
{
    // K starts at 1 s, so a shift of 0.95 proposes 1.95, which is 0.05 s from M's keyframe at 2
    // and within the 0.15 s reach. A shift of -1.5 proposes -0.5, which is held at 0 with a guide
    // there but no aligned keyframe. A shift of 0.25 proposes 1.25, still 0.25 s from K's own
    // keyframe at 1.5.
    const struct {
        const char *name;
        double by;
        std::uint64_t modifiers;
        double k0;                  // where K's first keyframe ends
        std::vector<double> guides; // at the last step
        bool aligned;
    } cases[] = {
        {"snaps onto M's keyframe", 0.95, 0, 2.0, {2.0}, true},
        {"Command ignores magnets", 0.95, kCommand, 1.95, {}, false},
        {"stops at 0", -1.5, 0, 0.0, {0.0}, false},
        {"far from magnets", 0.25, 0, 1.25, {}, false},
    };
    const KesModelPtr document = twoRowDocument();
    // The centre's x is in seconds, not view points, which is why the cases' shifts can be added
    // to it directly.
    const KesPoint3D k = keyframeOf(gizmosOf(document), "K", 0)->keyframeCenter();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock->setNow(start);
        startOn(document);
        // The drags and the release are queued first, because process takes the press and then
        // runs through whatever the source already holds. The first drag goes half way, so the
        // second is a separate step.
        dragTo(0.3, k.x + c.by / 2, k.y, c.modifiers);
        dragTo(0.4, k.x + c.by, k.y, c.modifiers);
        releaseAt(0.5, k.x + c.by, k.y);
        process(pressAt(k, KesSystemEventOriginKind_AnimationEditor, 1, 0));
        // The press selected K alone; the drag moved it.
        // K's other keyframe stays at 1.5.
        const kes_timeline::Doubles times = kes_timeline::timesOf(finalModel(), "K", "left");
        ASSERT_EQ(times.size(), 2u);
        // The moved keyframe may end before or after the fixed one, so it is picked as the one not
        // at 1.5. After the snap the pair is 1.5 and 2, and after the stop at zero it is 0 and
        // 1.5.
        EXPECT_NEAR(times[0] == 1.5 ? times[1] : times[0], c.k0, 1e-9);
        EXPECT_EQ(kes_timeline::timesOf(finalModel(), "M", "opacity"), (kes_timeline::Doubles{2, 3.5}));
        const std::vector<KesInterfaceArrayPtr> steps = publishedInterfaces();
        ASSERT_GE(steps.size(), 2u);
        // The last published list belongs to the finished drag and has no guides left, so the last
        // step's feedback is the one before it. The size check above also keeps this unsigned
        // subtraction from wrapping.
        const KesInterfaceArrayPtr &last = steps[steps.size() - 2];
        EXPECT_EQ(guidesIn(last), c.guides);
        EXPECT_EQ(showsAlignedKeyframe(last), c.aligned);
        bool hinted = false;
        // Only the plain text is compared, and with the hint for no modifiers, even in the Command
        // case. If a list held several hints, the last one would decide.
        for (const KesInterfacePtr &i : *last)
            if (const auto *hint = dynamic_cast<const KesInterface_Hint *>(i.get()))
                hinted = hint->attributedMessage().string() ==
                         KesInterface_Hint::hintForMovingSelectionInTimelineWithModifierKeys(0)->attributedMessage().string();
        EXPECT_TRUE(hinted);
        EXPECT_TRUE(guidesIn(finalInterfaces()).empty());
        // Selecting K on the press and both drag steps end up under one undo title, while the
        // usage log keeps the selection and the move apart, in that order.
        EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Move Selection in Timeline")});
        EXPECT_EQ(usageEvents.names, (QStringList{QStringLiteral("select_in_timeline"), QStringLiteral("move_selection_in_timeline")}));
    }
}

TEST_F(KesMoveTimelineSelectionTest, AClickReducesASelectionAndAnUnmovedDragStillReports)
{
    // Both of M's keyframes selected; a click on the first leaves it alone selected.
    const KesModelPtr document = twoRowDocument({}, {0, 1});
    const auto m0 = keyframeOf(gizmosOf(document), "M", 0);
    const KesPoint3D p = m0->keyframeCenter();
    startOn(document);
    releaseAt(0.05, p.x, p.y);
    process(pressAt(p, KesSystemEventOriginKind_AnimationEditor, 1, 0));
    EXPECT_EQ(selectedKeys(finalModel(), "M", "opacity"), Indexes{0});
    // The press and the release each report a selection, yet only one undo step results.
    EXPECT_EQ(usageEvents.names, (QStringList{QStringLiteral("select_in_timeline"), QStringLiteral("select_in_timeline")}));
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Select in Timeline")});

    // With Shift the click changes nothing.
    clock->setNow(start);
    startOn(document);
    // releaseAt is called without modifiers elsewhere, so this release is built by hand to carry
    // Shift. The input's held flags are set too, and are cleared again below so that the next drag
    // runs without Shift.
    source->addEvent(at(0.05), [&] {
        KesPlatformEvent e = kesPlatformEvent(KesPlatformEventType_LeftMouseUp, viewPoint(p.x, p.y), 1);
        e.modifierFlags = kShift;
        return e;
    }());
    input->setModifierFlags(kShift);
    process(pressAt(p, KesSystemEventOriginKind_AnimationEditor, 1, kShift));
    EXPECT_EQ(usageEvents.names.back(), QStringLiteral("move_selection_in_timeline"));
    input->setModifierFlags(0);

    // A drag back to the start moves nothing, adds no version and still reports.
    clock->setNow(start);
    // K's first keyframe is already selected here, so the press has no selection to change and the
    // undo list can stay empty. The gizmos come from a second, equal document and serve only to
    // find the position.
    startOn(twoRowDocument({0}));
    const auto k0 = keyframeOf(gizmosOf(twoRowDocument({0})), "K", 0);
    const KesPoint3D k = k0->keyframeCenter();
    dragTo(0.3, k.x + 0.5, k.y);
    dragTo(0.4, k.x, k.y);
    releaseAt(0.5, k.x, k.y);
    process(pressAt(k, KesSystemEventOriginKind_AnimationEditor, 1, 0));
    EXPECT_EQ(kes_timeline::timesOf(finalModel(), "K", "left"), (kes_timeline::Doubles{1, 1.5}));
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_EQ(usageEvents.names.back(), QStringLiteral("move_selection_in_timeline"));
}

TEST_F(KesMoveTimelineSelectionTest, TheMagnetArithmetic)
{
    const auto guideAt = [](double t) { return std::make_shared<KesInterface_TimelineGuide>(t); };
    KesTimelineMagnets magnets;
    magnets.addMagnet(guideAt(1.0), 1.0);
    magnets.addMagnet(guideAt(3.0), 3.0);
    const KesInterfaceArrayPtr none = std::make_shared<std::vector<KesInterfacePtr>>();
    // offset is the proposed shift, selection the interval before that shift, and allowed the
    // range the shifted interval must stay in. In the tie, 0.9 lacks 0.1 to reach 1 and 3.1 is 0.1
    // past 3, so -0.1 wins. As doubles these two distances differ in their last bits, so an exact
    // comparison would not find a tie.
    const struct {
        const char *name;
        double offset;
        KesTimeInterval selection;
        KesTimeInterval allowed;
        double result;
        std::vector<double> guides;
    } cases[] = {
        // Equal distances at the start and the end: both guides, the end's offset.
        {"tie", 0, {0.9, 3.1}, {0, 1000000}, -0.1, {1.0, 3.0}},
        {"start nearer", 0, {0.95, 2.8}, {0, 1000000}, 0.05, {1.0}},
        {"end nearer", 0, {0.8, 2.95}, {0, 1000000}, 0.05, {3.0}},
        {"out of reach", 0, {1.5, 2.0}, {0, 1000000}, 0, {}},
        {"below the lower limit", -2, {1.5, 2.0}, {0, 1000000}, -1.5, {0.0}},
        {"above the upper limit", 5, {1.5, 2.0}, {0, 4}, 2, {4.0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double offset = 0;
        KesInterfaceArrayPtr interfaces;
        // The 0.15 is the reach of a magnet in seconds. At the limits, 1.5 - 2 falls below 0 and
        // gives -1.5, and 2 + 5 passes 4 and gives 2, each with a guide at the limit although no
        // magnet was added there.
        KesAction_MoveSelectionInTimeline::getMagnetizedOffset(&offset, &interfaces, magnets, c.offset, none, c.selection, 0.15, c.allowed);
        EXPECT_NEAR(offset, c.result, 1e-9);
        EXPECT_EQ(guidesIn(interfaces), c.guides);
    }
    double offset = 0;
    KesInterfaceArrayPtr interfaces;
    // NaN compares false with everything, so neither a magnet test nor a range check would stop
    // it. The assertion has to.
    EXPECT_KES_ASSERTION(KesAction_MoveSelectionInTimeline::getMagnetizedOffset(&offset, &interfaces, KesTimelineMagnets(), NAN, none, {1, 2}, 0.15,
                                                                               {-1e6, 1e6}),
                         "New time offset should not be bad");
}

TEST_F(KesMoveTimelineSelectionTest, SelectedAndCarriedKeyframesAreNoMagnets)
{
    // K's keyframe 0 selected; M's segment selected (both its keyframes move along).
    const KesModelPtr document = [] {
        // The last index list selects segments rather than keyframes: M has no selected keyframe
        // of its own, only the segment between 2 and 3.5. N is wholly unselected.
        const KesModelPtr d = model({scene("S", {with(rect("K"), "left", keys({1, 1.5}, {0, 10}, {0})), with(rect("M"), "opacity", keys({2, 3.5}, {0, 1}, {}, {0})),
                                                 with(rect("N"), "opacity", keys({0.5, 2.5}, {0, 1}))})});
        return KesModelNavigator::navigatorWithModel(d)->editScene(d->scenes().front());
    }();
    const std::vector<KesObjectPtr> objects = gizmosOf(document);
    std::vector<KesPointerTargetPtr> gizmos;
    for (const KesObjectPtr &g : objects)
        if (auto t = std::dynamic_pointer_cast<const KesPointerTarget>(g)) gizmos.push_back(t);
    const KesContextPtr context = contextFor(document);
    const KesTimelineMagnets magnets = KesAction_MoveSelectionInTimeline::magnetsForTimelineGizmos(gizmos, nullptr, context.get());
    // A keyframe that travels with the selection would otherwise attract itself, so 1, 2 and 3.5
    // must be missing. K's unselected keyframe at 1.5 and both of N's remain, and 0 is a magnet
    // although no keyframe lies there.
    const struct {
        double time;
        bool magnet;
    } cases[] = {{1.0, false}, {2.0, false}, {3.5, false}, {1.5, true}, {0.5, true}, {2.5, true}, {0.0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(magnets.magnetsForTime(c.time) != nullptr, c.magnet);
    }
    // The selection covers K's keyframe and M's segment.
    const KesTimeInterval interval = KesAction_MoveSelectionInTimeline::selectionIntervalForTimelineGizmos(gizmos);
    // The interval runs from K's selected keyframe to the end of M's segment. N's keyframe at 0.5
    // does not widen it.
    EXPECT_DOUBLE_EQ(interval.min, 1.0);
    EXPECT_DOUBLE_EQ(interval.max, 3.5);
}
