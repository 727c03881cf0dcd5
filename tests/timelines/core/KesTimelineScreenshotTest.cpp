// Pictures of the timelines' layers as the overlay paints them, compared
// with the ones in images/: the playhead over a Time ruler, and one row
// with a number keyframe, a colour keyframe, a plain mark and a titled
// segment; an expanded scene with a hovered layer bar, labels and an aligned
// edge, a transition's three sections, and a driver with two slaves, one
// title hovered, as their builders list them.
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "navigators/KesModelNavigator.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "values/KesColor.h"
#include "values/KesString.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"
#include "timelines/core/gizmos/KesHookRulerCALayer.h"
#include "timelines/core/builders/KesDriverGizmoBuilders.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveTitle.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "../../editor/KesTransitionMixing.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;

namespace {

class KesTimelineScreenshotTest : public TimelineHandles {};

TEST_F(KesTimelineScreenshotTest, ThePlayheadOverATimeRuler)
{
    const QSize size(400, 110);
    const KesModelPtr model = kes_test_document::model({scene("S", {rect("Knob")})});
    // The playhead's time comes from the settings, stored for the scene by name, so the name here
    // must be the one the navigator below is asked for.
    const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingTime(1.24, QStringLiteral("S")));
    KesTimelineTransformer view(0, 100);
    view.setSize({double(size.width()), double(size.height())});
    view.setContentsScale(2);

    // Filled in painting order: paintLayers adds them as sublayers in this order, and a later
    // sublayer covers an earlier one. The ruler goes first, then the line, then the playhead on
    // top.
    std::vector<ca::LayerRef> layers;
    ca::TransactionRun(false, [&] {
        KesHookRulerCALayerRef ruler = KesHookRulerCALayer::layer();
        ruler->setBounds(cg::Rect(0, 0, size.width(), 27));
        ruler->setPosition(cg::Point(0, 0));
        ruler->setContentsScale(2);
        ruler->setRulerBackgroundColor(KesArtSheetEditor::timelineBackgroundColor());
        ruler->setRulerColor(KesArtSheetEditor::rulerLineColor());
        ruler->setAttributeKind(KesAttributeKind_Time);
        ruler->setAllowedInterval({0, 1000000});
        // Taken from the same view that lays out the playhead, so the ruler's ticks and the
        // playhead agree on where a time falls.
        ruler->setVisibleInterval({view.timeFromX(0), view.timeFromX(size.width())});
        layers.push_back(ruler);
        const KesSceneNavigatorPtr sceneNavigator = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("S"));
        layers.push_back(KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneNavigator)->layerInContext(context.get(), &view, nullptr));
        layers.push_back(KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneNavigator)->layerInContext(context.get(), &view, nullptr));
    });
    // The scale of 2 matches the contents scale given to the view and the ruler; the 400 by 110
    // points become a picture of 800 by 220 pixels.
    const QImage drawn = paintLayers(layers, 2, size, QColor::fromRgbF(0.16, 0.16, 0.17));
    EXPECT_TRUE(matchesPicture(drawn, "playhead-over-time-ruler.png"));
}

TEST_F(KesTimelineScreenshotTest, ARowOfKeyframesAndASegment)
{
    const QSize size(400, 40);
    // Two opacity keys, at 0.4 and 2, give the row its two number keyframes and the one segment
    // between them.
    const KesModelPtr model = kes_test_document::model({scene("S", {kes_timeline::with(rect("A"), "opacity", kes_timeline::keys({0.4, 2}, {0.5, 1}, {}, {0}))})});
    const KesContextPtr context = contextFor(model);
    const KesLayerNavigatorPtr navigator = navigatorTo(model, "S", "A");
    // The fourth argument is the vertical offset, the place where the driver test passes
    // kDriverVerticalOffset.
    KesTimelineTransformer view(0, 100, 0, 5);
    view.setSize({double(size.width()), double(size.height())});
    view.setContentsScale(2);

    const KesAttributePtr opacity = navigator->layer()->attributeForName(QStringLiteral("opacity"));
    // The colour and text attributes are built by hand and never put on layer A. The gizmos take
    // the attribute as an argument, so the navigator only has to lead to some layer. Their times,
    // 2.7 and 3.4, keep them clear of the opacity keys.
    const auto colourKeys = KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
        {KesColor::colorWithRed(0.95, 0.3, 0.2, 1)}, {2.7}, {});
    const KesAttributePtr colour =
        KesAttribute::attributeWithName(QStringLiteral("fill_color"), colourKeys, KesAttributeKind_Other, KesAttributeGroup_Position, true, 0);
    const auto stringKeys = KesValueProvider_Keyframed::keyframeProviderWithValueProviders({KesString::stringWithValue(QStringLiteral("Hi"))}, {3.4}, {});
    const KesAttributePtr text =
        KesAttribute::attributeWithName(QStringLiteral("text"), stringKeys, KesAttributeKind_Other, KesAttributeGroup_Position, true, 0);

    // The number after the attribute is the index of a key, or for the timing function that of the
    // segment's first key: opacity 0 is the key at 0.4, opacity 1 the key at 2, and segment 0 runs
    // between them.
    const std::vector<KesInterfacePtr> gizmos{
        KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(navigator, {0, 0}, opacity, 0, false, true),
        KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(navigator, {0, 0}, opacity, 1, true, true),
        KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(navigator, {0, 0}, colour, 0, false, false),
        KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(navigator, {0, 0}, text, 0, false, false),
        KesGizmo_AnimationTimingFunction::gizmoWithLayerNavigator(navigator, 0, {0, 0}, opacity, 0, true),
    };
    std::vector<ca::LayerRef> layers;
    ca::TransactionRun(false, [&] {
        // Unlike layersOfList below, this keeps the order of the list, so the segment, listed
        // last, is added above the keyframes.
        for (const KesInterfacePtr &gizmo : gizmos) layers.push_back(gizmo->layerInContext(context.get(), &view, nullptr));
    });
    // The background fades in: look at it once it has.
    clock->advance(1);
    const QImage drawn = paintLayers(layers, 2, size, QColor::fromRgbF(0.16, 0.16, 0.17));
    EXPECT_TRUE(matchesPicture(drawn, "row-of-keyframes-and-segment.png"));
}

QColor timelineBackground()
{
    const KesArtColorPtr c = KesArtSheetEditor::timelineBackgroundColor();
    // The alpha is fixed at 1, whatever the sheet's colour carries, so the picture has an opaque
    // ground.
    return QColor::fromRgbF(float(c->red()), float(c->green()), float(c->blue()), 1);
}

// The layers of a handle list as the overlay lays them out, from the last handle to the first.
template <class List>
std::vector<ca::LayerRef> layersOfList(const List &gizmos, const KesContext *context, const KesInteractionSpaceTransformer *view)
{
    std::vector<ca::LayerRef> layers;
    ca::TransactionRun(false, [&] {
        // Walking backwards adds the first handle's layer last, which puts it on top. The cast is
        // there for lists of plain objects, such as the transition's: an entry that is no
        // interface, or is null, yields no layer and is passed over.
        for (auto it = gizmos.rbegin(); it != gizmos.rend(); ++it)
            if (const auto *interface = dynamic_cast<const KesInterface *>(it->get())) layers.push_back(interface->layerInContext(context, view, nullptr));
    });
    return layers;
}

TEST_F(KesTimelineScreenshotTest, AnExpandedSceneWithAHoveredBarLabelsAndAnAlignedEdge)
{
    const QSize size(460, 190);
    // Card has two animations, left over 0.5 to 2.5 and opacity over 1 to 2, so together they span
    // 0.5 to 2.5. Badge's only one runs from 1.5 to 3, which gives the two layers different end
    // times.
    const KesModelPtr model = kes_test_document::model(
        {scene("Intro", {kes_timeline::with(kes_timeline::with(rect("Card"), "left", kes_timeline::keys({0.5, 2.5}, {0, 120})), "opacity",
                                            kes_timeline::keys({1, 2}, {0.2, 1})),
                         kes_timeline::with(rect("Badge"), "opacity", kes_timeline::keys({1.5, 3}, {0, 1}))})});
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(-0.6, 100);
    view.setSize({double(size.width()), double(size.height())});
    view.setContentsScale(2);
    std::vector<KesInterfacePtr> gizmos = animationTimelineGizmos(kes_timeline::sceneNavigator(model, "Intro"));
    // Card's bar hovered, Badge's end edge aligned with a drag.
    for (KesInterfacePtr &gizmo : gizmos) {
        // The hovered gizmo takes the plain one's slot in the list, which keeps its place in the
        // stacking. The assignment may release the object bar points to, so bar must not be used
        // after it.
        if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get()); bar && bar->isLayerGroup() &&
                                                                                              bar->title() == QLatin1String("Card"))
            gizmo = bar->hoveredGizmo();
        // Asks gizmo again, since the step above may have replaced it. An edge is matched to its
        // layer by equality key and not by title, and edge 1 is the end one.
        if (const auto *edge = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(gizmo.get());
            edge && edge->isLayerAnimationGroup() && edge->edge() == 1 && edge->layerRecyclationEqualityKey() == navigatorTo(model, "Intro", "Badge")->layerEqualityKey())
            gizmo = edge->alignedGizmo();
    }
    const std::vector<ca::LayerRef> layers = layersOfList(gizmos, context.get(), &view);
    clock->advance(1);
    const QImage drawn = paintLayers(layers, 2, size, timelineBackground());
    EXPECT_TRUE(matchesPicture(drawn, "expanded-scene-timeline.png"));
}

TEST_F(KesTimelineScreenshotTest, ATransitionsThreeSections)
{
    // A named local, because a temporary would be gone at the end of this statement. It has to
    // stand before gizmosForTransitionModel is called and to outlive the layout.
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override installed{std::make_shared<KesTimelineTransitionGizmoFactory>()};
    const QSize size(460, 330);
    // The three builds overlap in time: Old fades over 0 to 0.4, Kept moves over 0.2 to 0.8 and
    // New fades in over 0.5 to 1.1.
    const KesModelPtr document = threeSectionTransitionDocument();
    const KesModelPtr model = kes_navigators::mixed(document);
    // The context is made over the mixed model, the same one the gizmos are made from, and not
    // over the transition document.
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(-0.3, 300);
    view.setSize({double(size.width()), double(size.height())});
    view.setContentsScale(2);
    const std::vector<KesObjectPtr> gizmos = KesTransitionModelMixer::gizmosForTransitionModel(model);
    const std::vector<ca::LayerRef> layers = layersOfList(gizmos, context.get(), &view);
    // The layers must exist before the clock moves on, since whatever fades in starts with them;
    // painting comes after both.
    clock->advance(1);
    const QImage drawn = paintLayers(layers, 2, size, timelineBackground());
    EXPECT_TRUE(matchesPicture(drawn, "transition-three-sections.png"));
}

TEST_F(KesTimelineScreenshotTest, ADriverWithTwoSlavesOneTitleHovered)
{
    const QSize size(460, 150);
    // The keys of Dial and Gauge are positions of Slider's left and not times: Dial's run from 0
    // to 50, Gauge's from 20 to 100. Both slaves name the same layer and attribute as their
    // driver.
    KesModelPtr model = kes_test_document::model(
        {scene("S", {rect("Slider", 40), kes_timeline::with(rect("Dial"), "opacity", kes_timeline::keys({0, 50}, {0, 1}, {}, {}, "Slider", "left")),
                     kes_timeline::with(rect("Gauge"), "left", kes_timeline::keys({20, 60, 100}, {0, 5, 10}, {1}, {}, "Slider", "left")),
                     rect("buttonShape")})});
    const KesLayerNavigatorPtr root = kes_timeline::sceneNavigator(model)->navigatorToRootLayer();
    // Replacing the root layer yields a new model with buttonShape selected and leaves the old one
    // as it was. The context, hooks and gizmos below are therefore made from the reassigned model,
    // and root, which belongs to the earlier one, is not used again.
    model = modelOf(root->replaceWith(root->layer()->replacingSelectedSublayers({layerNamed(model, "buttonShape")}, nullptr)));
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(-80, 2.4, 0, KesTimelineTransformer::kDriverVerticalOffset);
    view.setSize({double(size.width()), double(size.height())});
    view.setContentsScale(2);
    const auto hooks = kes_timeline::sceneNavigator(model)->hooksIncludingEmptyMasterHooks({});
    // Two slaves of one driver attribute make a single hook. This is an ASSERT because hooks[0] is
    // read next.
    ASSERT_EQ(hooks.size(), 1u);
    std::vector<KesInterfacePtr> gizmos = gizmosForHook(kes_timeline::sceneNavigator(model), hooks[0], {});
    // The first slave's title hovered, away from its delete control.
    for (KesInterfacePtr &gizmo : gizmos) {
        const auto *title = dynamic_cast<const KesGizmo_HookSlaveTitle *>(gizmo.get());
        // The position in the stack picks the title: the one with exactly one timeline above it.
        // The null test has to come first, as most gizmos in the list need not be slave titles.
        if (!title || title->timelinePosition().timelinesAbove != 1) continue;
        const cg::Rect r = title->viewRectangleWithTransformer(&view);
        // The point lies 5 points in from the right edge and 5 from the top edge of the title. It
        // is found in view coordinates and turned into model ones, which is what the hover call
        // takes.
        const KesPoint3D over = view.modelPointForViewPoint({r.origin.x + r.size.width - 5, r.origin.y + 5, 0});
        // An empty list of existing gizmos asks for the feedback from scratch. Its first gizmo
        // replaces the plain title in the same slot, so the stacking stays as it was.
        gizmo = title->hoverFeedbackGizmosWithExistingGizmos({}, over, context.get(), &view).at(0);
    }
    const std::vector<ca::LayerRef> layers = layersOfList(gizmos, context.get(), &view);
    clock->advance(1);
    const QImage drawn = paintLayers(layers, 2, size, timelineBackground());
    EXPECT_TRUE(matchesPicture(drawn, "driver-two-slaves-hovered.png"));
}

} // namespace
