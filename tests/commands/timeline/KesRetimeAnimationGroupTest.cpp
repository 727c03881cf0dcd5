// Retiming an animation group by dragging an edge of its bar, through the
// real processor at zoom 100: the layer's keyframes follow, the ends keep
// 1/60 s apart, and the start never goes below 0 s, with Shift as well.
#include "KesTimelineCommandsTestSupport.h"

#include "editor/KesInterface_Overlays.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"

using namespace kes_timeline_commands_test;

namespace {

// "L" keyed at the two times, alone in the edited scene "S".
KesModelPtr retimedDocument(double first, double last)
{
    // The layer's left runs from 0 at the first time to 100 at the last, so it has exactly two
    // keyframes and each edge of the bar lies on one of them.
    const KesModelPtr document = model({scene("S", {with(rect("L"), "left", keys({first, last}, {0, 100}))})});
    // The scene has to be the edited one: BuilderOrigin returns an empty list without an edited
    // scene, and no edge could be found.
    return KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
}

// The times are compared exactly, which suits a guide at 0, where the start edge is stopped at the
// limit itself.
bool showsGuideAt(const KesInterfaceArrayPtr &interfaces, double time)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (const auto *guide = dynamic_cast<const KesInterface_TimelineGuide *>(i.get()); guide && guide->time() == time) return true;
    return false;
}

// The press goes to the first handle in the list that contains the point, so a point inside the
// edge's rectangle is not enough. The fixture looks for one where no earlier handle takes the
// press.
class KesRetimeAnimationGroupTest : public KesTimelineCommandTest {
protected:
    // A model point where the view's hit test finds the edge first.
    KesPoint3D pointOn(const KesModelPtr &document, const KesGizmo_TimelineAnimationGroupEdge &edge)
    {
        const KesContextPtr context = contextFor(document);
        const std::vector<KesPointerTargetPtr> gizmos = BuilderOrigin(KesSystemEventOriginKind_AnimationEditor).gizmosForContext(context.get());
        const cg::Rect hit = edge.viewHitRectangleWithTransformer(view.get());
        // Samples the hit rectangle at one view point apart, starting half a point inside its
        // border, and converts each sample to model coordinates because containsPoint and pressAt
        // work in those.
        for (double y = hit.minY() + 0.5; y < hit.maxY(); y += 1)
            for (double x = hit.minX() + 0.5; x < hit.maxX(); x += 1) {
                const KesPoint3D p = view->modelPointForViewPoint({x, y, 0});
                for (const KesPointerTargetPtr &g : gizmos)
                    if (g->containsPoint(p, context.get(), view.get())) {
                        // The list was built anew here, so the edge is recognized by its kind and
                        // side and not by its pointer.
                        if (const auto *found = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(g.get());
                            found && found->isLayerAnimationGroup() == edge.isLayerAnimationGroup() && found->edge() == edge.edge())
                            return p;
                        // Another handle comes first at this point and would take the press, so
                        // the search goes on with the next point.
                        break;
                    }
            }
        // ADD_FAILURE lets the test run on, so the caller still gets a point, the origin.
        ADD_FAILURE() << "no point hits the edge";
        return {};
    }
};

} // namespace

TEST_F(KesRetimeAnimationGroupTest, DraggingALayersEdgeRetimesItsKeyframes)
{
    // With keyframes at 0 and 2 s, a start edge dragged to 5 s stops at 2 − 1/60, about 1.983 s,
    // and the end keyframe stays at 2.
    const struct {
        const char *name;
        double first, last;
        long edge; // 0 start, 1 end
        double to;
        std::uint64_t modifiers;
        kes_timeline::Doubles times;
        bool guideAtZero;
    } cases[] = {
        {"end edge to 1", 0, 2, 1, 1.0, 0, {0, 1}, false},
        {"start edge past the end", 0, 2, 0, 5.0, 0, {2 - 1.0 / 60, 2}, false},
        {"start edge below 0", 0.5, 2, 0, -1.0, 0, {0, 2}, true},
        // Shift turns off snapping and the guide, not the limit at 0.
        {"start edge below 0 with Shift", 0.5, 2, 0, -1.0, kShift, {0, 2}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr document = retimedDocument(c.first, c.last);
        // Both edges of the layer's bar are in the list, so the side is part of the test.
        const auto edge = findGizmo<KesGizmo_TimelineAnimationGroupEdge>(
            gizmosOf(document), [&](const KesGizmo_TimelineAnimationGroupEdge &e) { return e.isLayerAnimationGroup() && e.edge() == c.edge; });
        ASSERT_TRUE(edge);
        const KesPoint3D p = pointOn(document, *edge);
        clock->setNow(start);
        startOn(document);
        input->setModifierFlags(c.modifiers);
        // The pointer keeps its distance from the edge where it took hold. Grabbed at 2.03 s, for
        // example, an end edge at 2 s reaches 1 s when the pointer is at 1.03 s.
        dragTo(0.3, c.to + (p.x - edge->time()), p.y, c.modifiers);
        releaseAt(0.4, c.to + (p.x - edge->time()), p.y);
        // The drag and the release already wait in the source when the press is processed.
        process(pressAt(p, KesSystemEventOriginKind_AnimationEditor, 1, c.modifiers));
        // dragTo leaves its modifiers set on the input, so they are cleared after the case.
        input->setModifierFlags(0);
        const kes_timeline::Doubles times = kes_timeline::timesOf(finalModel(), "L", "left");
        ASSERT_EQ(times.size(), 2u);
        EXPECT_NEAR(times[0], c.times[0], 1e-9);
        EXPECT_NEAR(times[1], c.times[1], 1e-9);
        const std::vector<KesInterfaceArrayPtr> steps = publishedInterfaces();
        // Keeps the unsigned size() - 2 below from wrapping around.
        ASSERT_GE(steps.size(), 2u);
        // The last set belongs to the finished gesture, so the guide is looked for in the one
        // before it, while the drag was still on.
        EXPECT_EQ(showsGuideAt(steps[steps.size() - 2], 0), c.guideAtZero);
        // The whole list is compared: a drag gives one undo step, however many models it
        // published.
        EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Retime Animation")});
        EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("retime_animation")});
    }
}

// The release comes at the pressed point with no drag between. The times must come out exactly as
// they were, hence no tolerance, and the usage event is sent although there is nothing to undo.
TEST_F(KesRetimeAnimationGroupTest, APressWithoutMovementAddsNoStepButReports)
{
    const KesModelPtr document = retimedDocument(0, 2);
    const auto edge = findGizmo<KesGizmo_TimelineAnimationGroupEdge>(
        gizmosOf(document), [](const KesGizmo_TimelineAnimationGroupEdge &e) { return e.isLayerAnimationGroup() && e.edge() == 1; });
    ASSERT_TRUE(edge);
    const KesPoint3D p = pointOn(document, *edge);
    startOn(document);
    releaseAt(0.05, p.x, p.y);
    process(pressAt(p));
    EXPECT_EQ(kes_timeline::timesOf(finalModel(), "L", "left"), (kes_timeline::Doubles{0, 2}));
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("retime_animation")});
}
