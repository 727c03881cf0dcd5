// The segments between keyframes and the attribute rows: rectangles, hit
// areas at several zooms, layers and their animations, titles, hover
// feedback, equality and equivalents.
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Hint.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"
#include "timelines/core/gizmos/KesGizmo_TransitionTimingFunction.h"
#include "timelines/core/gizmos/KesTimelineCALayer.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// "A" keyframed at 1 s and 2 s (then 2.2 s), and "Driven" following "Master"'s left.
KesModelPtr segmentsModel()
{
    // The keyframes of "A" give two segments of unlike length. At 100 points a second, segment 0
    // (1 s to 2 s) covers 100 points and segment 1 (2 s to 2.2 s) covers 20, so one model serves
    // both the roomy and the cramped case. "Driven" has keys at the same 1 and 2, but they also
    // name a layer and an attribute to follow, which is what makes its segment hooked.
    return kes_test_document::model(
        {scene("S", {kes_navigators::group("Panel", {with(rect("A"), "opacity", keys({1, 2, 2.2}, {0, 0.5, 1})),
                                                     with(rect("Driven"), "opacity", keys({1, 2}, {0, 1}, {}, {}, "Master", "left")), rect("Master")})})});
}

// The attribute must come from the same model as the navigator it is paired with below. The layer
// found is dereferenced at once, so the name has to exist in the model.
KesAttributePtr opacityOf(const KesModelPtr &model, const char *layer) { return layerNamed(model, layer)->attributeForName(QStringLiteral("opacity")); }

// The index counts the gaps between keyframes: on "A", 0 runs from 1 s to 2 s and 1 from 2 s to
// 2.2 s. The position is given by the caller and not worked out from the layer, so a test can put
// the same segment in another row.
KesGizmo_AnimationTimingFunctionPtr segmentOf(const KesModelPtr &model, const char *layer, std::size_t index, bool selected = false,
                                              KesTimelinePosition position = {2, 2})
{
    return KesGizmo_AnimationTimingFunction::gizmoWithLayerNavigator(navigatorTo(model, "S", layer), 0, position, opacityOf(model, layer), index, selected);
}

class KesSegmentTest : public TimelineHandles {};

// Covers the two rectangles of a segment: the one it draws, which is inset in its row, and the one
// it is hit in, which takes the row's full height. Being driven changes the first and leaves the
// second alone.
TEST_F(KesSegmentTest, RectanglesOfANormalAndADrivenSegment)
{
    // A row is 19 points high and a divider 10, so row {2, 2} starts at 2 * 19 + 2 * 10 = 58. The
    // view adds 27 above the rows, which gives 85.
    const KesModelPtr model = segmentsModel();
    const KesTimelineTransformer view(0, 100);
    // From 1 s to 2 s in row {2, 2}: row top 58, drawn from view y 85.
    const auto segment = segmentOf(model, "A", 0);
    EXPECT_DOUBLE_EQ(segment->startTime(), 1);
    EXPECT_DOUBLE_EQ(segment->endTime(), 2);
    EXPECT_FALSE(segment->isNarrow());
    // At 100 points a second the keyframes lie at x 100 and 200. The segment reaches 2 points past
    // both, hence 98 and a width of 104. Vertically it leaves 2 points free above and below: 85 +
    // 2 = 87, and 19 - 4 = 15.
    EXPECT_EQ(segment->viewRectangleWithTransformer(&view), cg::Rect(98, 87, 104, 15));
    EXPECT_EQ(segment->viewHitRectangleWithTransformer(&view), cg::Rect(98, 85, 104, 19));
    const auto driven = segmentOf(model, "Driven", 0);
    EXPECT_TRUE(driven->isHooked());
    EXPECT_TRUE(driven->isNarrow());
    // A narrow segment leaves 4 points free above and below where a normal one leaves 2: 85 + 4 =
    // 89, and 19 - 8 = 11.
    EXPECT_EQ(driven->viewRectangleWithTransformer(&view), cg::Rect(98, 89, 104, 11));
    EXPECT_EQ(driven->viewHitRectangleWithTransformer(&view), cg::Rect(98, 85, 104, 19));
    // Without a transformer the row's rectangle counts as zero, and the same insets still apply to
    // it: 2 points wider on both sides and 2 points shorter at top and bottom, so the height comes
    // out negative.
    EXPECT_EQ(segment->viewRectangleWithTransformer(nullptr), cg::Rect(-2, 2, 4, -4));
}

// A point in view coordinates with the answer expected there. The row tests further down use it
// too.
struct SegmentHitCase {
    double viewX, viewY;
    bool hit;
};

// The margins of 2 points are measured in the view and not in seconds, so they must not grow or
// shrink with the zoom. At zoom 1 the hit area is 1 + 4 = 5 points wide, at 4800 it is 4804.
TEST_F(KesSegmentTest, HitTheWholeRowBetweenTheKeyframesAtEveryZoom)
{
    const KesModelPtr model = segmentsModel();
    const KesContextPtr context = contextFor(model);
    const auto segment = segmentOf(model, "A", 0);
    for (double zoom : {1.0, 100.0, 4800.0}) {
        const KesTimelineTransformer view(0.5, zoom);
        // The edges are worked out through the view, so the cases below hold for whatever zoom and
        // offset the loop chooses.
        const double left = view.xFromTime(1) - 2, right = view.xFromTime(2) + 2;
        // The area includes its left and top edges and leaves out its right and bottom ones: y 85
        // hits and 104 misses, 103.99 hits and x at the right edge misses. Rows that touch
        // therefore never both claim a point on their common border.
        for (const SegmentHitCase &c : {SegmentHitCase{left + 0.01, 85, true}, SegmentHitCase{right - 0.01, 103.99, true}, SegmentHitCase{(left + right) / 2, 95, true},
                                        SegmentHitCase{left - 0.01, 95, false}, SegmentHitCase{right, 95, false},
                                        SegmentHitCase{(left + right) / 2, 84.99, false}, SegmentHitCase{(left + right) / 2, 104, false}}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " view " << c.viewX << ", " << c.viewY);
            // The hit test takes a model point, with time as x, so the view point is converted
            // first. The view is passed as well, because the margins exist only in view points.
            EXPECT_EQ(segment->containsPoint(view.modelPointForViewPoint({c.viewX, c.viewY, 0}), context.get(), &view), c.hit);
        }
        // Unlike the point test, this one takes its rectangle in view coordinates. Starting 1
        // point inside the right edge it overlaps, starting 1 point outside it does not.
        EXPECT_TRUE(segment->intersectsRect(cg::Rect(right - 1, 90, 5, 5), context.get(), &view));
        EXPECT_FALSE(segment->intersectsRect(cg::Rect(right + 1, 90, 5, 5), context.get(), &view));
    }
}

// Follows one segment from its rectangle to its layer, then compares the cases that lose their
// title and the states that change its colour.
TEST_F(KesSegmentTest, LayerTitleAndColours)
{
    const KesModelPtr model = segmentsModel();
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(0, 100);
    // A scale of 2 makes half a point one pixel. It shows below in the half-point positions, in
    // the title's width rounded to a multiple, and in the scale handed on to the layer.
    view.setContentsScale(2);
    const auto segment = segmentOf(model, "A", 0);
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = segment->layerInContext(context.get(), &view, nullptr); });
    EXPECT_EQ(layer->bounds(), cg::Rect(0, 0, 104, 15));
    // The layer starts half a point right of the drawn rectangle's 98. With the anchor point in
    // the top left corner, the position is that corner and not the centre.
    EXPECT_EQ(layer->position(), cg::Point(98.5, 87));
    EXPECT_EQ(layer->anchorPoint(), cg::Point(0, 0));
    EXPECT_EQ(layer->cornerRadius(), 8);
    EXPECT_EQ(layer->zPosition(), 500);
    EXPECT_EQ(layer->contentsScale(), 2);
    // A new layer fades its background in from none.
    ASSERT_EQ(layer->animationKeys().size(), 1u);
    EXPECT_EQ(layer->animationForKey(layer->animationKeys().front())->keyPath, QStringLiteral("backgroundColor"));

    // The title: the default curve's name in capitals, centred, in the keyframe colour.
    ASSERT_EQ(layer->sublayerCount(), 1u);
    const auto title = std::dynamic_pointer_cast<ca::TextLayer>(layer->sublayerAtIndex(0));
    ASSERT_TRUE(title);
    EXPECT_EQ(segment->attributedTitleString().string(), segment->timingFunction()->name().toUpper());
    EXPECT_EQ(segment->attributedTitleString().runs().front().color, KesArtSheetEditor::keyframeColor()->rgba());
    // The width depends on the font, so it is measured here and not written as a number. The
    // bounds and the hiding rule below both build on it.
    const double titleWidth = KesRoundToMultiple(ct::AttributedStringBoundingSize(segment->attributedTitleString(), INFINITY).width, 2);
    EXPECT_EQ(title->bounds(), cg::Rect(0, 0, titleWidth, 9));
    // The middle of the 104 by 15 layer is at 52, 7.5; x carries a further half point.
    EXPECT_EQ(title->position(), cg::Point(52.5, 7.5));
    // A title needs 40 points of free width beside it. In a layer 104 wide it shows up to a width
    // of 64 and is hidden beyond that.
    EXPECT_EQ(title->isHidden(), titleWidth + 40 > 104);

    // Too short for its title (2 s to 2.2 s, 24 wide), and driven: no title.
    const auto shortSegment = segmentOf(model, "A", 1);
    ca::LayerRef shortLayer = shortSegment->layerInContext(context.get(), &view, nullptr);
    // The title's sublayer still exists and is merely hidden. With 24 points of width against the
    // 40 that must stay free, no name is short enough to show.
    EXPECT_TRUE(shortLayer->sublayerAtIndex(0)->isHidden());
    const auto driven = segmentOf(model, "Driven", 0);
    ca::LayerRef drivenLayer = driven->layerInContext(context.get(), &view, nullptr);
    EXPECT_TRUE(drivenLayer->sublayerAtIndex(0)->isHidden());
    // A driven segment's layer is wider than its drawn rectangle: 2 points more on both sides turn
    // 104 into 108, while the height stays 11.
    EXPECT_EQ(drivenLayer->bounds(), cg::Rect(0, 0, 108, 11));
    // The 2 extra points on the left and the half-point shift together give 98 - 2 + 0.5 = 96.5.
    EXPECT_EQ(drivenLayer->position(), cg::Point(96.5, 89));

    // Colours: the faint selection colour when selected or hovered, shadowed by 0.2 when hovered.
    const KesArtColor &black = *KesArtColor::black();
    EXPECT_EQ(segment->color()->rgba(), KesArtSheetEditor::lessFaintNeutralColor()->rgba());
    EXPECT_EQ(segmentOf(model, "A", 0, true)->color()->rgba(), KesArtSheetEditor::faintSelectionColor()->rgba());
    // The highlighted copy comes back as a general interface, so it is cast to the timing function
    // type that carries the colour and the title.
    const auto hovered = std::dynamic_pointer_cast<const KesGizmo_TimingFunction>(segment->highlightedGizmo());
    EXPECT_EQ(hovered->color()->rgba(), KesArtSheetEditor::faintSelectionColor()->blended(0.2, black)->rgba());
    EXPECT_EQ(hovered->attributedTitleString().runs().front().color, KesArtColor::white()->rgba());
}

// Selection is a change of look and not of identity. The selected segment takes over the plain
// one's layer and animates the difference; with a layer of its own there would be no old colour to
// fade from.
TEST_F(KesSegmentTest, SelectingKeepsTheLayerAndFadesItsBackground)
{
    const KesModelPtr model = segmentsModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    const auto plain = segmentOf(model, "A", 0);
    const auto selected = segmentOf(model, "A", 0, true);
    // Equality for recycling ignores the selection, and the hashes have to agree wherever this
    // equality holds, or a lookup by hash would miss the old layer.
    EXPECT_TRUE(plain->isEqualForLayerRecyclation(selected.get()));
    EXPECT_EQ(plain->hashForLayerRecyclation(), selected->hashForLayerRecyclation());
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = plain->layerInContext(context.get(), &view, nullptr); });
    // Lets the first fade of the new layer run out, so that the animation found below can only
    // come from the selection.
    clock->advance(1);
    EXPECT_TRUE(layer->animationKeys().empty());

    // The third argument is the layer to reuse. Getting the same pointer back shows that it was
    // updated in place and not replaced.
    EXPECT_EQ(selected->layerInContext(context.get(), &view, layer), layer);
    ASSERT_EQ(layer->animationKeys().size(), 1u);
    const ca::Animation *fade = layer->animationForKey(layer->animationKeys().front());
    EXPECT_EQ(fade->keyPath, QStringLiteral("backgroundColor"));
    EXPECT_DOUBLE_EQ(fade->duration, 0.2);
    EXPECT_EQ(fade->timingFunction, ca::MediaTimingFunction::defaultFunction());
    EXPECT_EQ(fade->fromValue, ca::AnimationValue(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::lessFaintNeutralColor())));
    EXPECT_EQ(fade->toValue, ca::AnimationValue(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::faintSelectionColor())));
    const auto title = std::dynamic_pointer_cast<ca::TextLayer>(layer->sublayerAtIndex(0));
    // The title turns white at once on the reused layer; the single animation counted above
    // belongs to the background.
    EXPECT_EQ(title->attributedString()->runs().front().color, KesArtColor::white()->rgba());

    // The same colour again starts nothing; a row further down glides.
    clock->advance(1);
    selected->layerInContext(context.get(), &view, layer);
    EXPECT_TRUE(layer->animationKeys().empty());
    // Row {3, 2} lies one row of 19 points below {2, 2}. Colour and size stay the same, so the
    // position is the one thing left to animate.
    segmentOf(model, "A", 0, true, {3, 2})->layerInContext(context.get(), &view, layer);
    ASSERT_EQ(layer->animationKeys().size(), 1u);
    const ca::Animation *glide = layer->animationForKey(layer->animationKeys().front());
    EXPECT_EQ(glide->keyPath, QStringLiteral("position"));
    EXPECT_DOUBLE_EQ(glide->duration, 0.2);
    EXPECT_EQ(glide->timingFunction, ca::MediaTimingFunction::easeInOut());
    EXPECT_EQ(glide->toValue, ca::AnimationValue(cg::Point(98.5, 87 + 19)));
}

// Follows a segment through hovering, through comparison with its neighbours and into an edited
// model, where it has to find its counterpart again.
TEST_F(KesSegmentTest, HoverEqualityAndEquivalents)
{
    const KesModelPtr model = segmentsModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    const auto segment = segmentOf(model, "A", 0);
    // The order matters to the checks below: first the outline of the layer, then the highlighted
    // copy of the segment, then the hint.
    const auto hover = segment->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
    ASSERT_EQ(hover.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesGizmo_LayerOutlineSecondary>(hover[0]));
    const auto copy = std::dynamic_pointer_cast<const KesGizmo_AnimationTimingFunction>(hover[1]);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isHighlighted());
    // The copy remembers the very segment it stands in for, compared here by pointer.
    EXPECT_EQ(copy->substitutedGizmo(), segment);
    EXPECT_EQ(hintText(hover[2]), hintText(KesInterface_Hint::hintWithMessage(QStringLiteral("**Double-click** to insert a new keyframe."))));

    EXPECT_FALSE(segment->isEqualForGizmoSubstitution(segmentOf(model, "A", 1).get()));
    // Same attribute name and same index, but another layer, so the two may not stand in for each
    // other.
    EXPECT_FALSE(segment->isEqualForGizmoSubstitution(segmentOf(model, "Driven", 0).get()));
    // The place is left out of this comparison: in row {7, 0} it is still the same segment.
    EXPECT_TRUE(segment->isEqualForGizmoSubstitution(segmentOf(model, "A", 0, false, {7, 0}).get()));
    EXPECT_TRUE(segment->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
    EXPECT_TRUE(segment->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));

    EXPECT_TRUE(segment->isValidForModel(model.get()));
    // Renaming a layer that "A" does not depend on still produces a new model. The interface has
    // to be carried over, though nothing about its own segment has changed.
    const KesModelPtr renamed = modelOf(navigatorTo(model, "S", "Master")->renameTo(QStringLiteral("Boss"), false));
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_TimingFunction>(copy->equivalentInterfaceForModel(renamed.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(renamed.get()));
    EXPECT_TRUE(carried->isHighlighted());
    // The edit shares what it leaves untouched, so the attribute is the same object in both
    // models.
    EXPECT_EQ(carried->attribute(), copy->attribute());
    const KesModelPtr withoutA = modelOf(navigatorTo(model, "S", "Panel")->removeSublayers({layerNamed(model, "A")}));
    // With its layer gone there is nothing to carry over to, and the answer is null.
    EXPECT_EQ(segment->equivalentInterfaceForModel(withoutA.get()), nullptr);
}

// A transition segment takes its times and its curve from the layer's build and not from a pair of
// keyframes. With a build from 0.5 to 1.5 it covers that span as index 0.
TEST_F(KesSegmentTest, ATransitionSegmentSpansItsBuild)
{
    const KesTimeInterval span{0.5, 1.5};
    const KesModelPtr model = kes_timeline::transitionModel({with(rect("In"), "opacity", kes_timeline::buildIn(span))});
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    const KesLayerNavigatorPtr navigator = navigatorTo(model, "#TRANSITION", "In");
    const KesMagicMoveBuildPtr build = kes_timeline::previewOf(model, "In")->magicBuild();
    const auto segment = KesGizmo_TransitionTimingFunction::gizmoWithLayerNavigator(navigator, KesBuildKind_BuildIn, build, {0, 1}, opacityOf(model, "In"),
                                                                                   0, false);
    EXPECT_DOUBLE_EQ(segment->timeInterval().min, 0.5);
    EXPECT_DOUBLE_EQ(segment->timeInterval().max, 1.5);
    EXPECT_FALSE(segment->isNarrow());
    EXPECT_EQ(segment->timingFunction(), build->timingFunction());
    EXPECT_EQ(segment->attributedTitleString().string(), build->timingFunction()->name().toUpper());
    const auto hover = segment->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
    // Hovering here gives the highlighted copy alone; the layer outline and the hint of the
    // animation segment are absent.
    ASSERT_EQ(hover.size(), 1u);
    const auto copy = std::dynamic_pointer_cast<const KesGizmo_TransitionTimingFunction>(hover[0]);
    ASSERT_TRUE(copy);
    // The copy must keep the build, since its times and its curve come from there.
    EXPECT_EQ(copy->magicBuild(), build);
    EXPECT_TRUE(segment->conformsToInterfaceProtocol(KesInterfaceProtocol::TransitionTimeline));
    EXPECT_FALSE(segment->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
}

// ---- Rows

class KesRowTest : public TimelineHandles {};

// The 3 is the duration the row is given, read back below as its longest time. The default place
// {2, 1} starts at 2 * 19 + 10 = 48 in model points, or 75 in the view.
KesGizmo_TimelinePtr rowOf(const KesModelPtr &model, const char *layer, long kind = 0, KesTimelinePosition position = {2, 1})
{
    return KesGizmo_Timeline::gizmoWithLayerNavigator(navigatorTo(model, "S", layer), position, opacityOf(model, layer), 3, kind);
}

// Changes nothing but the interface mode, so differences between the contexts come from the mode
// alone.
KesContextPtr inMode(const KesModelPtr &model, KesUIMode mode) { return contextFor(model, KesModelSettings::modelSettings()->replacingUIMode(mode)); }

// A row has no ends in time: it reaches across whatever the view shows. The hit area therefore
// follows the view's width and stays the same at any zoom or offset.
TEST_F(KesRowTest, HitAcrossTheVisibleWidthAtEveryZoom)
{
    const KesModelPtr model = segmentsModel();
    const KesContextPtr context = contextFor(model);
    const auto row = rowOf(model, "A");
    for (double zoom : {1.0, 100.0, 4800.0}) {
        KesTimelineTransformer view(1, zoom);
        view.setSize({600, 300});
        view.setVerticalScrollOffset(20);
        // The scroll offset of 20 set above does not enter here: the top stays at 48 + 27 = 75.
        EXPECT_EQ(row->viewRectangleWithTransformer(&view), cg::Rect(0, 48 + 27, 600, 19));
        // As with segments, the left and top edges belong to the row while x 600 and y 94 (75 +
        // 19) do not.
        for (const SegmentHitCase &c : {SegmentHitCase{0, 75, true}, SegmentHitCase{599.9, 93.9, true}, SegmentHitCase{300, 85, true},
                                        SegmentHitCase{600, 85, false}, SegmentHitCase{10, 74.9, false}, SegmentHitCase{10, 94, false}}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " view " << c.viewX << ", " << c.viewY);
            EXPECT_EQ(row->containsPoint(view.modelPointForViewPoint({c.viewX, c.viewY, 0}), context.get(), &view), c.hit);
        }
        // Left of time 0 and right of the duration.
        EXPECT_TRUE(row->containsPoint({-50, 50, 0}, context.get(), &view) == (view.xFromTime(-50) >= 0));
    }
    // At zoom 1 and offset 0 a time equals its x. Negative zero must count as the left edge, which
    // is inside.
    KesTimelineTransformer wide(0, 1);
    wide.setSize({600, 300});
    EXPECT_TRUE(row->containsPoint({-0.0, 50, 0}, context.get(), &wide));
    // The view now begins at -100 and is 600 wide, so it shows -100 to 500. Times before 0 and far
    // past the row's duration of 3 hit just the same.
    KesTimelineTransformer shifted(-100, 1);
    shifted.setSize({600, 300});
    EXPECT_TRUE(row->containsPoint({-50, 50, 0}, context.get(), &shifted));
    EXPECT_TRUE(row->containsPoint({450, 50, 0}, context.get(), &shifted));
    // The extent of a row comes from the view, so without one no point hits.
    EXPECT_FALSE(row->containsPoint({0, 50, 0}, context.get(), nullptr));
    EXPECT_DOUBLE_EQ(row->maxTime(), 3);
}

// The row itself stays invisible. Its highlighted copy draws the line, and the mode of the context
// picks the colour and decides whether the hint comes along.
TEST_F(KesRowTest, HoverDrawsALineInTheModesColour)
{
    const KesModelPtr model = segmentsModel();
    KesTimelineTransformer view(0, 100);
    view.setSize({600, 300});
    view.setContentsScale(2);
    const auto row = rowOf(model, "A");
    // The plain row returns no layer at all, not an empty one.
    EXPECT_EQ(row->layerInContext(contextFor(model).get(), &view, nullptr), nullptr);
    const struct {
        KesUIMode mode;
        KesArtColorPtr color;
        bool hint;
    } cases[] = {{KesUIMode_Normal, KesArtSheetEditor::recordColor(), true},
                 {KesUIMode_Animation, KesArtSheetEditor::recordColor(), true},
                 {KesUIMode_Hooks, KesArtSheetEditor::hookColor(), true},
                 {KesUIMode_Transition, nullptr, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const KesContextPtr context = inMode(model, c.mode);
        const auto hover = row->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
        ASSERT_EQ(hover.size(), c.hint ? 2u : 1u);
        const auto copy = std::dynamic_pointer_cast<const KesGizmo_Timeline>(hover[0]);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isHighlighted());
        EXPECT_EQ(copy->substitutedGizmo(), row);
        if (c.hint) {
            EXPECT_EQ(hintText(hover[1]), hintText(KesInterface_Hint::hintWithMessage(QStringLiteral("**Double-click** to insert a new keyframe."))));
        }
        const ca::LayerRef line = copy->layerInContext(context.get(), &view, nullptr);
        if (!c.color) {
            // In transition mode the copy is still made and still highlighted, but it has no line
            // to draw.
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_TRUE(std::dynamic_pointer_cast<KesTimelineCALayer>(line));
        EXPECT_EQ(line->anchorPoint(), cg::Point(0, 0));
        EXPECT_EQ(line->position(), cg::Point(0.5, 75 + 9));
        EXPECT_EQ(line->bounds(), cg::Rect(0, 0, 600, 1));
        // Far below the 500 of the segments, so that the line passes behind them.
        EXPECT_EQ(line->zPosition(), -1000000000);
        EXPECT_EQ(line->contentsScale(), 2);
        ASSERT_TRUE(line->backgroundColor());
        EXPECT_EQ(ca::AnimationValue(*line->backgroundColor()), ca::AnimationValue(KesEditorPalette::colorOfArtwork(c.color->withAlpha(0.3))));
    }
}

// The fades belong to the highlighted copy, which is the one that has a line. Both directions
// share curve and duration and swap their end values.
TEST_F(KesRowTest, TheLineFadesInAndOut)
{
    const KesModelPtr model = segmentsModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    const auto row = rowOf(model, "A");
    const auto copy = std::dynamic_pointer_cast<const KesGizmo_Timeline>(row->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view)[0]);
    for (bool in : {true, false}) {
        SCOPED_TRACE(in ? "in" : "out");
        const ca::LayerRef layer = KesTimelineCALayer::layer();
        if (in) copy->addBuildInAnimationToLayer(layer, context.get(), &view);
        else copy->addBuildOutAnimationToLayer(layer, context.get(), &view);
        ASSERT_EQ(layer->animationKeys().size(), 1u);
        const ca::Animation *fade = layer->animationForKey(layer->animationKeys().front());
        EXPECT_EQ(fade->keyPath, QStringLiteral("opacity"));
        EXPECT_EQ(fade->fromValue, ca::AnimationValue(in ? 0.0 : 1.0));
        EXPECT_EQ(fade->toValue, ca::AnimationValue(in ? 1.0 : 0.0));
        EXPECT_DOUBLE_EQ(fade->duration, 0.1);
        EXPECT_EQ(fade->timingFunction, ca::MediaTimingFunction::easeOut());
        // The layer's own opacity already has the end value while the fade runs, so it does not
        // jump back once the animation is gone.
        EXPECT_FLOAT_EQ(layer->opacity(), in ? 1.f : 0.f);
        // The plain row animates nothing.
        const ca::LayerRef plain = KesTimelineCALayer::layer();
        if (in) row->addBuildInAnimationToLayer(plain, context.get(), &view);
        else row->addBuildOutAnimationToLayer(plain, context.get(), &view);
        EXPECT_TRUE(plain->animationKeys().empty());
    }
}

// Separates three questions: whether two rows may share a layer, whether one may stand in for the
// other, and what becomes of a row in an edited model.
TEST_F(KesRowTest, EqualityAndEquivalents)
{
    const KesModelPtr model = segmentsModel();
    const auto row = rowOf(model, "A", KesBuildKind_BuildIn);
    // Two sections keep separate layers; a row moved by a collapse above keeps its layer.
    EXPECT_FALSE(row->isEqualForLayerRecyclation(rowOf(model, "A", KesBuildKind_Rebuild).get()));
    // The rows differ in their place alone, {2, 1} against {0, 0}, and the section is the same.
    // Both the equality and the hash have to ignore the place.
    const auto moved = rowOf(model, "A", KesBuildKind_BuildIn, {0, 0});
    EXPECT_TRUE(row->isEqualForLayerRecyclation(moved.get()));
    EXPECT_EQ(row->hashForLayerRecyclation(), moved->hashForLayerRecyclation());
    EXPECT_FALSE(row->isEqualForGizmoSubstitution(rowOf(model, "Driven", KesBuildKind_BuildIn).get()));
    for (KesInterfaceProtocol protocol : {KesInterfaceProtocol::AnimationTimeline, KesInterfaceProtocol::TransitionTimeline, KesInterfaceProtocol::HookTimeline})
        EXPECT_TRUE(row->conformsToInterfaceProtocol(protocol));

    EXPECT_TRUE(row->isValidForModel(model.get()));
    const KesModelPtr renamed = modelOf(navigatorTo(model, "S", "Master")->renameTo(QStringLiteral("Boss"), false));
    // A row is valid for the model it was made from. The rename leaves "A" as it was, but the
    // result is another model, so even this row has to be carried over.
    EXPECT_FALSE(row->isValidForModel(renamed.get()));
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    const auto copy = row->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view)[0];
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_Timeline>(copy->equivalentInterfaceForModel(renamed.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(renamed.get()));
    EXPECT_TRUE(carried->isHighlighted());
    // The carried copy still points to the row of the old model that it was made from; that link
    // is not moved to the new model.
    EXPECT_EQ(carried->substitutedGizmo(), row);
    EXPECT_EQ(carried->kind(), KesBuildKind_BuildIn);
    const KesModelPtr withoutA = modelOf(navigatorTo(model, "S", "Panel")->removeSublayers({layerNamed(model, "A")}));
    EXPECT_EQ(copy->equivalentInterfaceForModel(withoutA.get()), nullptr);
}

} // namespace
