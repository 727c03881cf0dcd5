// The attribute labels: where they sit against the first and last keyframe
// and the visible edge, their colours by mode, the capsule layer and its
// fades, hover, equality across transition sections and equivalents.
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesMath.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AttributeLabel.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// "A" keyframed at 1 s and 3 s; "Still" not keyframed.
KesModelPtr labelsModel()
{
    return kes_test_document::model({scene("S", {with(rect("A"), "opacity", keys({1, 3}, {0, 1})), rect("Still")})});
}

// Without a keyframe the label gets a null gizmo in its place, which is the only way to label
// "Still". The position goes to both the label and its keyframe, so the two always share a row.
KesGizmo_AttributeLabelPtr labelOf(const KesModelPtr &model, const char *layer, bool withKeyframe = true, KesTimelinePosition position = {2, 1})
{
    const KesLayerNavigatorPtr navigator = navigatorTo(model, "S", layer);
    const KesAttributePtr opacity = navigator->layer()->attributeForName(QStringLiteral("opacity"));
    // The index 0 picks the first keyframe, the one the label is placed against.
    const KesGizmo_KeyframePtr first =
        withKeyframe ? KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(navigator, position, opacity, 0, false, false) : nullptr;
    // The 0 is the build kind, the place where the transition and equality tests pass
    // KesBuildKind_BuildIn or KesBuildKind_Rebuild.
    return KesGizmo_AttributeLabel::gizmoWithLayerNavigator(navigator, first, 0, position, opacity);
}

class KesAttributeLabelTest : public TimelineHandles {};

TEST_F(KesAttributeLabelTest, TitleWidthAndInterval)
{
    const KesModelPtr model = labelsModel();
    const auto label = labelOf(model, "A");
    EXPECT_EQ(label->attributedTitleString().string(), QStringLiteral("OPACITY"));
    // The runs must be counted before front() is called below, as that is undefined on an empty
    // list.
    ASSERT_EQ(label->attributedTitleString().runs().size(), 1u);
    EXPECT_EQ(label->attributedTitleString().runs().front().color, KesArtSheetEditor::timelineAttributeTextColor()->rgba());
    EXPECT_EQ(label->attributedTitleString().runs().front().font->postScriptName(), ct::BoldSystemFontOfSize(9)->postScriptName());
    EXPECT_EQ(label->attributedTitleString().runs().front().font->size(), 9);
    // The width is that of the text on one unbroken line plus 10 points of padding in all.
    EXPECT_DOUBLE_EQ(label->width(), ct::AttributedStringBoundingSize(label->attributedTitleString(), INFINITY).width + 10);
    EXPECT_DOUBLE_EQ(label->startTime(), 1);
    // The label is given only the first keyframe, at 1 s, yet its interval reaches to the last one
    // at 3 s.
    EXPECT_DOUBLE_EQ(label->endTime(), 3);
    EXPECT_TRUE(label->description().endsWith(QStringLiteral(": opacity>")));
    // A long name gives a wider label, never a truncated one.
    const KesLayerNavigatorPtr navigator = navigatorTo(model, "S", "A");
    const KesAttributePtr opacity = navigator->layer()->attributeForName(QStringLiteral("opacity"));
    // Only the name matters for the title, so value, kind and group are borrowed from opacity. No
    // keyframe is needed either, as the title and width do not depend on one.
    const auto longer = KesGizmo_AttributeLabel::gizmoWithLayerNavigator(
        navigator, nullptr, 0, {0, 0},
        KesAttribute::attributeWithName(QStringLiteral("outerShadow_shadow"), opacity->value(), opacity->kind(), opacity->group(), true, 0));
    EXPECT_EQ(longer->attributedTitleString().string(), QStringLiteral("OUTER SHADOW"));
    EXPECT_GT(longer->width(), label->width());
}

TEST_F(KesAttributeLabelTest, PlacedBeforeTheFirstKeyframeWithinTheVisibleEdgeAndBeforeTheLast)
{
    const KesModelPtr model = labelsModel();
    const KesContextPtr context = contextFor(model);
    const auto label = labelOf(model, "A");
    // The label's width depends on the font and the mark's on the context, so the expected
    // positions are built from the measured values and not written as fixed numbers.
    const double w = label->width(), k = label->keyframeGizmo()->widthInContext(context.get());
    // Zoom 100: the keyframes at 1 s and 3 s stand at x 100 − 100 × focus and 300 − 100 × focus.
    const struct {
        const char *name;
        // The time that falls at view x 0. In the third case it is chosen so that the last
        // keyframe lands at x w + 1, too close for the label to fit, which pushes its left edge
        // about 4 points out of view.
        double focus;
        double left;
    } cases[] = {
        {"in view: 5 before the first mark", 0, 100 - w - k / 2 - 5},
        {"the first keyframe scrolled off: at the visible edge", 1.5, 0},
        {"the last keyframe near the edge: 5 before it", 3 - (w + 1) / 100, KesRound(w + 1) - w - 5},
        {"all left of the view: before the last keyframe, off screen", 4, -100 - w - 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesTimelineTransformer view(c.focus, 100);
        const cg::Rect r = label->viewRectangleInContext(context.get(), &view);
        EXPECT_NEAR(r.origin.x, c.left, 1e-9);
        // 11 high, 4 inside the 19-point row at view y 27 + 48.
        EXPECT_EQ(r.origin.y, 79);
        EXPECT_EQ(r.size.height, 11);
        EXPECT_DOUBLE_EQ(r.size.width, w);
        // Unlike a group edge, the label can be hit exactly where it is drawn, with no extra
        // margin.
        EXPECT_EQ(label->viewHitRectangleInContext(context.get(), &view), r);
        // The middle of the label in y is 79 + 11 / 2 = 84.5. The miss below, at 78.9, is just
        // above its top but still inside the row.
        const cg::Point centre(r.origin.x + w / 2, 84.5);
        EXPECT_TRUE(label->containsPoint(view.modelPointForViewPoint({centre.x, centre.y, 0}), context.get(), &view));
        EXPECT_FALSE(label->containsPoint(view.modelPointForViewPoint({centre.x, 78.9, 0}), context.get(), &view));
        // The rectangles start 1 point inside and 1 point beyond the right edge, so the pair pins
        // that edge down to within 2 points.
        EXPECT_TRUE(label->intersectsRect(cg::Rect(r.origin.x + w - 1, 80, 5, 5), context.get(), &view));
        EXPECT_FALSE(label->intersectsRect(cg::Rect(r.origin.x + w + 1, 80, 5, 5), context.get(), &view));
    }
    // Without a keyframe the empty seed puts it far left; without a transformer every point is 0
    const KesTimelineTransformer view(0, 100);
    // The bound is loose on purpose: all that counts is that such a label lies far outside any
    // view, not where exactly.
    EXPECT_LT(labelOf(model, "A", false)->viewRectangleInContext(context.get(), &view).origin.x, -1e7);
    EXPECT_EQ(labelOf(model, "A", false)->timeInterval().min, KesTimeIntervalEmptySeed.min);
    // (a row of no height, inset to nothing: hit nowhere).
    EXPECT_FALSE(label->containsPoint({0, 0, 0}, context.get(), nullptr));
    // The rectangle surrounds the origin, where every point falls without a transformer, and still
    // must not match.
    EXPECT_FALSE(label->intersectsRect(cg::Rect(-100, -100, 200, 200), context.get(), nullptr));
}

TEST_F(KesAttributeLabelTest, ColourByModeFadesOnEveryUpdate)
{
    const KesModelPtr model = labelsModel();
    const KesContextPtr plain = contextFor(model);
    // The same model with only the recording mode replaced, so a different colour can come from
    // nothing else.
    const KesContextPtr recording = contextFor(model, KesModelSettings::modelSettings()->replacingRecordingMode(KesRecordingMode_Recording));
    const auto label = labelOf(model, "A");
    EXPECT_EQ(label->colorInContext(plain.get())->rgba(), KesArtSheetEditor::timelineAttributeBackgroundColor()->rgba());
    EXPECT_EQ(label->colorInContext(recording.get())->rgba(), KesArtSheetEditor::recordColor()->rgba());
    // In a transition the time colour wins, recording or not.
    const KesModelPtr transition = kes_timeline::transitionModel({with(rect("In"), "opacity", kes_timeline::buildIn({0.5, 1.5}))});
    const KesLayerNavigatorPtr in = navigatorTo(transition, "#TRANSITION", "In");
    ASSERT_TRUE(in);
    const KesAttributePtr opacity = in->layer()->attributeForName(QStringLiteral("opacity"));
    // The build kind is passed to the keyframe and again to the label below, and the two have to
    // agree, as do the row positions.
    const auto first = KesGizmo_TransitionKeyframe::gizmoWithLayerNavigator(in, KesBuildKind_BuildIn, kes_timeline::previewOf(transition, "In")->magicBuild(),
                                                                            {0, 1}, opacity, 0, false, false);
    const auto transitionLabel = KesGizmo_AttributeLabel::gizmoWithLayerNavigator(in, first, KesBuildKind_BuildIn, {0, 1}, opacity);
    // The recording context is the harder case: outside a transition it would turn the label to
    // the record colour.
    const KesContextPtr transitionRecording =
        contextFor(transition, KesModelSettings::modelSettings()->replacingRecordingMode(KesRecordingMode_Recording));
    EXPECT_EQ(transitionLabel->colorInContext(transitionRecording.get())->rgba(), KesArtSheetEditor::timeColor()->rgba());
    EXPECT_DOUBLE_EQ(transitionLabel->startTime(), 0.5);
    EXPECT_DOUBLE_EQ(transitionLabel->endTime(), 1.5);

    // The capsule layer: rounded rectangle, centred text, z 587, the colour faded in over 0.2 s.
    KesTimelineTransformer view(0, 100);
    view.setContentsScale(2);
    ca::LayerRef layer;
    // A null existing layer asks for a new one, which the later calls then pass back in to be
    // recycled.
    ca::TransactionRun(false, [&] { layer = label->layerInContext(plain.get(), &view, nullptr); });
    const cg::Rect r = label->viewRectangleInContext(plain.get(), &view);
    auto text = std::dynamic_pointer_cast<ca::TextLayer>(layer);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->attributedString()->string(), QStringLiteral("OPACITY"));
    EXPECT_EQ(text->alignmentMode(), ca::TextAlignment::Center);
    EXPECT_EQ(layer->anchorPoint(), cg::Point(0, 0));
    // The origin is rounded down and the width up, so the layer sits on whole points and never
    // clips the text on the right by a fraction.
    EXPECT_EQ(layer->position(), cg::Point(std::floor(r.origin.x), 79));
    EXPECT_EQ(layer->bounds(), cg::Rect(0, 0, std::ceil(r.size.width), 11));
    // Half the height of 11, which makes the ends full half circles.
    EXPECT_EQ(layer->cornerRadius(), 5.5);
    EXPECT_EQ(layer->zPosition(), 587);
    EXPECT_EQ(layer->contentsScale(), 2);
    const ca::Animation *fade = layer->animationForKey(QStringLiteral("backgroundColor"));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->duration, 0.2);
    EXPECT_EQ(fade->toValue, ca::AnimationValue(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::timelineAttributeBackgroundColor())));
    // A new label only fades in. It has no earlier place to glide from, so a position animation
    // here would make it fly in.
    EXPECT_EQ(layer->animationForKey(QStringLiteral("position")), nullptr);

    // Recording starts: the recycled label fades from its shown colour to the record colour.
    clock->advance(1);
    EXPECT_EQ(label->layerInContext(recording.get(), &view, layer), layer);
    fade = layer->animationForKey(QStringLiteral("backgroundColor"));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->fromValue, ca::AnimationValue(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::timelineAttributeBackgroundColor())));
    EXPECT_EQ(fade->toValue, ca::AnimationValue(KesEditorPalette::colorOfArtwork(KesArtSheetEditor::recordColor())));

    // Scrolled, it moves at once; moved to another row, it glides over 0.2 s.
    clock->advance(1);
    KesTimelineTransformer scrolled(1.5, 100);
    label->layerInContext(plain.get(), &scrolled, layer);
    // At focus 1.5 the first keyframe is off screen at x -50, so the label is held at the visible
    // edge, x 0. The row, and with it y, is unchanged.
    EXPECT_EQ(layer->position(), cg::Point(0, 79));
    EXPECT_EQ(layer->animationForKey(QStringLiteral("position")), nullptr);
    // A different label object draws into the same layer here. Only the row changes, from 2 to 3,
    // which moves y down by one row of 19, from 79 to 98. That change of row is what sets off the
    // glide, as x stays at 0.
    labelOf(model, "A", true, {3, 1})->layerInContext(plain.get(), &scrolled, layer);
    const ca::Animation *glide = layer->animationForKey(QStringLiteral("position"));
    ASSERT_TRUE(glide);
    EXPECT_EQ(glide->duration, 0.2);
    EXPECT_EQ(glide->toValue, ca::AnimationValue(cg::Point(0, 98)));
}

TEST_F(KesAttributeLabelTest, HoverEqualityAndEquivalents)
{
    const KesModelPtr model = labelsModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    const auto label = labelOf(model, "A");
    // The hover copy is the same label, highlighted. It must keep both the recycling identity and
    // the rectangle, or the layer would be replaced or shift under the pointer.
    const auto hover = label->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
    ASSERT_EQ(hover.size(), 1u);
    const auto copy = std::dynamic_pointer_cast<const KesGizmo_AttributeLabel>(hover[0]);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isHighlighted());
    EXPECT_EQ(copy->substitutedGizmo().get(), label.get());
    EXPECT_TRUE(copy->isEqualForLayerRecyclation(label.get()));
    EXPECT_EQ(copy->hashForLayerRecyclation(), label->hashForLayerRecyclation());
    EXPECT_EQ(copy->viewRectangleInContext(context.get(), &view), label->viewRectangleInContext(context.get(), &view));
    EXPECT_FALSE(label->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));
    EXPECT_TRUE(label->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
    EXPECT_TRUE(label->conformsToInterfaceProtocol(KesInterfaceProtocol::TransitionTimeline));

    // Another row keeps the layer; another kind, another attribute or another layer does not.
    const KesLayerNavigatorPtr navigator = navigatorTo(model, "S", "A");
    const KesAttributePtr opacity = navigator->layer()->attributeForName(QStringLiteral("opacity"));
    EXPECT_TRUE(labelOf(model, "A", true, {5, 2})->isEqualForGizmoSubstitution(label.get()));
    // These two differ only in build kind, so one layer with the same attribute in two transition
    // sections gets two separate labels.
    const auto inRebuild = KesGizmo_AttributeLabel::gizmoWithLayerNavigator(navigator, nullptr, KesBuildKind_Rebuild, {2, 1}, opacity);
    const auto inBuildIn = KesGizmo_AttributeLabel::gizmoWithLayerNavigator(navigator, nullptr, KesBuildKind_BuildIn, {2, 1}, opacity);
    EXPECT_FALSE(inRebuild->isEqualForLayerRecyclation(inBuildIn.get()));
    // Again everything but the name is borrowed from opacity, so the name alone must make the
    // labels unequal.
    const KesAttributePtr other =
        KesAttribute::attributeWithName(QStringLiteral("left"), opacity->value(), opacity->kind(), opacity->group(), true, 0);
    EXPECT_FALSE(KesGizmo_AttributeLabel::gizmoWithLayerNavigator(navigator, nullptr, 0, {2, 1}, other)->isEqualForGizmoSubstitution(label.get()));
    EXPECT_FALSE(labelOf(model, "Still", false)->isEqualForGizmoSubstitution(label.get()));

    // Carried into a newer model with its first keyframe; gone with it.
    EXPECT_TRUE(label->isValidForModel(model.get()));
    // Moving the first keyframe from 1 s to 2 s leaves the layer and attribute in place but makes
    // the keyframe held by the label out of date, and the label with it.
    const KesModelPtr moved = modelOf(navigator->replaceWith(with(layerNamed(model, "A"), "opacity", keys({2, 3}, {0, 1}))));
    EXPECT_FALSE(label->isValidForModel(moved.get()));
    // The highlighted copy is carried over, not the plain label, to show that the highlight is
    // kept. The start time of 2 below proves that the first keyframe was looked up afresh in the
    // newer model.
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_AttributeLabel>(copy->equivalentInterfaceForModel(moved.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(moved.get()));
    EXPECT_TRUE(carried->isHighlighted());
    EXPECT_DOUBLE_EQ(carried->startTime(), 2);
    EXPECT_TRUE(carried->isEqualForGizmoSubstitution(label.get()));
    // A plain number in place of the keyframes leaves the attribute without a first keyframe, so
    // the label has no equivalent even though its layer still exists.
    const KesModelPtr unkeyed = modelOf(navigator->replaceWith(with(layerNamed(model, "A"), "opacity", KesNumber::numberWithValue(1))));
    EXPECT_EQ(label->equivalentInterfaceForModel(unkeyed.get()), nullptr);
}

} // namespace
