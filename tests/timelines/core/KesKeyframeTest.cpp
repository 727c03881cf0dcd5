// The keyframe handles: mark sizes by value, hit areas at several zooms,
// colours, hover feedback and hints, transition values, equality, the mark
// layer's placing and redrawing, equivalents, and the keyframe-value
// request over the real handle.
#include "KesTestSupport.h"
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "platform/graphics/CGContext.h"
#include "editor/KesInterface_Hint.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"
#include "timelines/core/gizmos/KesKeyframeCALayer.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesShadow.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// "A" keyframed 0 → 0.5 → 1 at 0, 1, 2 s (keyframe 1 selected); "Driven" follows "Master"'s left.
KesModelPtr keyframedModel()
{
    // The keys of "Driven" are positions of the master, not seconds: 0 and 100 are values of
    // "Master"'s left, which now stands at 40.
    return kes_test_document::model({scene("S", {kes_navigators::group("Panel", {with(rect("A"), "opacity", keys({0, 1, 2}, {0, 0.5, 1}, {1})),
                                                                                with(rect("Driven"), "opacity", keys({0, 100}, {0, 1}, {}, {}, "Master", "left")),
                                                                                rect("Master", 40)})})});
}

// The position is passed in and not looked up in the model, so a test can put the same keyframe on
// another row without making a new model version. The attribute is read from the navigator's own
// layer, which keeps handle and model in step.
KesGizmo_AnimationKeyframePtr keyframeOf(const KesModelPtr &model, const char *layer, std::size_t index, bool selected = false,
                                         KesTimelinePosition position = {2, 1})
{
    const KesLayerNavigatorPtr navigator = navigatorTo(model, "S", layer);
    return KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(navigator, position, navigator->layer()->attributeForName(QStringLiteral("opacity")), index,
                                                               selected, false);
}

class KesKeyframeTest : public TimelineHandles {};

TEST_F(KesKeyframeTest, MarkBoundsByValue)
{
    const KesColorPtr red = KesColor::colorWithRed(1, 0, 0, 1);
    // Marks with a tag are 23 high and the plain mark is 11 × 11. A number's tag grows with its
    // text: "50%" needs 35 points and "12.5" needs 41. Every width is odd, which matters for the
    // layer's position on half points.
    const struct {
        const char *name;
        KesValuePtr value;
        KesAttributeKind kind;
        cg::Size size;
    } cases[] = {
        {"a number reading 50%", KesNumber::numberWithValue(0.5), KesAttributeKind_NormalizedDimension, {35, 23}},
        {"a number reading 12.5", KesNumber::numberWithValue(12.5), KesAttributeKind_Position, {41, 23}},
        {"a colour", red, KesAttributeKind_Other, {19, 23}},
        {"a gradient", KesGradient::gradientWithColors(KesColorArray{red, KesColor::colorWithRed(0, 0, 1, 1)}), KesAttributeKind_Other, {19, 23}},
        {"a shadow", KesShadow::shadowWithColor(red, {0, 2}, 4), KesAttributeKind_Other, {19, 23}},
        {"a string", KesString::stringWithValue(QStringLiteral("Hello")), KesAttributeKind_Other, {11, 11}},
        {"no value", nullptr, KesAttributeKind_Other, {11, 11}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The size can be had without any layer, which hit testing relies on. The layer's own
        // bounds, checked below, must agree with it or the clickable area would drift from the
        // drawn mark.
        EXPECT_EQ(KesKeyframeCALayer::boundsForValue(c.value, c.kind), cg::Rect(cg::Point(0, 0), c.size));
        KesKeyframeCALayerRef layer = KesKeyframeCALayer::layer();
        layer->setFillColor(KesArtSheetEditor::keyframeColor());
        layer->setValue(c.value, c.kind);
        EXPECT_EQ(layer->bounds().size, c.size);
        EXPECT_EQ(layer->anchorPoint(), cg::Point(0.5, 0.5));
        // The plain mark is drawn as the art sheet draws it in a 19 × 19 frame around its 11 × 11 bounds.
        const std::vector<KesArtRecord> records = recordsOfDisplay(*layer);
        ASSERT_FALSE(records.empty());
        // Of the cases above, only the string and the missing value have this width, so this
        // branch covers exactly the marks drawn without a tag.
        if (c.size.width == 11) {
            std::vector<KesArtRecord> expected;
            const std::unique_ptr<cg::Context> bitmap = cg::Context::createBitmap(40, 40);
            KesArtContext art(*bitmap, true);
            art.setRecorder([&expected](const KesArtRecord &r) { expected.push_back(r); });
            // The frame reaches 4 points beyond the mark on each side: 4 + 11 + 4 = 19, hence the
            // origin at -4. The fill colour matches the one set on the layer.
            KesArtSheetEditor::drawKeyframe(art, cg::Rect(-4, -4, 19, 19), KesArtSheetEditor::keyframeColor());
            ASSERT_EQ(records.size(), expected.size());
            // The pieces are compared in drawing order, so a changed order fails just as a changed
            // shape does. The count is asserted first to keep the index within both lists.
            for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].bounds, expected[i].bounds);
        }
        // The number tag carries the value's text.
        if (c.value && c.value->type() == KesTypeNumber) {
            const auto texts = recordsOfKind(records, KesArtRecord::Kind::Text);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text->string(), KesKeyframeCALayer::numberText(c.value, c.kind));
        }
    }
    // A normalized dimension is stored as a fraction and shown as a percentage, so 0.5 reads as
    // 50%. The same number under another kind would not get this treatment by its value alone; the
    // kind decides.
    EXPECT_EQ(KesKeyframeCALayer::numberText(KesNumber::numberWithValue(0.5), KesAttributeKind_NormalizedDimension), QStringLiteral("50%"));
}

// An offset from the mark's centre, in view points, with the expected answer.
struct KeyframeHitCase {
    double dx, dy;
    bool hit;
};

// The mark keeps its size on screen while time is stretched by the zoom, so the rectangle has to
// be worked out in view space. At zoom 1 one view point is a whole second, while at 4800 it is a
// tiny fraction of one; a tolerance in seconds could not serve both.
TEST_F(KesKeyframeTest, HitTheMarksRectangleAtEveryZoom)
{
    const KesModelPtr model = keyframedModel();
    const KesContextPtr context = contextFor(model);
    const KesGizmo_AnimationKeyframePtr keyframe = keyframeOf(model, "A", 1);
    EXPECT_DOUBLE_EQ(keyframe->time(), 1);
    // A keyframe is a single moment and has no length, so its latest time equals its time.
    EXPECT_DOUBLE_EQ(keyframe->maxTime(), 1);
    // 48 is the top of the row for position {2, 1}, and 9.5 is half of the 19 point row height.
    EXPECT_DOUBLE_EQ(keyframe->keyframeCenter().y, 48 + 9.5);
    // The size comes from the same static function the mark layer uses, so this test follows the
    // drawn mark and does not repeat its numbers.
    const cg::Size size = KesKeyframeCALayer::boundsForValue(keyframe->valueInContext(context.get()), keyframe->attributeKind()).size;
    EXPECT_DOUBLE_EQ(keyframe->widthInContext(context.get()), size.width);
    for (double zoom : {1.0, 100.0, 4800.0}) {
        KesTimelineTransformer view(0.5, zoom);
        const KesPoint3D centre = view.viewPointForModelPoint(keyframe->keyframeCenter());
        EXPECT_EQ(keyframe->keyframeRectInViewSpaceInContext(context.get(), &view),
                  cg::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
        const double w = size.width / 2, h = size.height / 2;
        // The corners are tried 0.01 inside and the sides 1 point outside. The gap leaves room for
        // rounding when a point goes from view to model and back, and so the exact edge is not
        // pinned down.
        for (const KeyframeHitCase &c : {KeyframeHitCase{0, 0, true}, KeyframeHitCase{-w + 0.01, -h + 0.01, true}, KeyframeHitCase{w - 0.01, h - 0.01, true},
                                         KeyframeHitCase{w + 1, 0, false}, KeyframeHitCase{-w - 1, 0, false}, KeyframeHitCase{0, h + 1, false},
                                         KeyframeHitCase{0, -h - 1, false}}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " offset " << c.dx << ", " << c.dy);
            // The point goes in as a model point, and the handle needs the view to bring it back
            // to the screen scale on which the mark is measured.
            const KesPoint3D point = view.modelPointForViewPoint({centre.x + c.dx, centre.y + c.dy, 0});
            EXPECT_EQ(keyframe->containsPoint(point, context.get(), &view), c.hit);
        }
        // The first rectangle begins 1 point inside the right edge and overlaps the mark. The
        // second begins 1 point outside it and must miss.
        EXPECT_TRUE(keyframe->intersectsRect(cg::Rect(centre.x + w - 1, centre.y, 10, 10), context.get(), &view));
        EXPECT_FALSE(keyframe->intersectsRect(cg::Rect(centre.x + w + 1, centre.y, 10, 10), context.get(), &view));
    }
}

TEST_F(KesKeyframeTest, ColoursOfTheMark)
{
    const KesModelPtr model = keyframedModel();
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(0, 100);
    const KesArtColor &black = *KesArtColor::black();
    // The base is selected, but each case overwrites all three flags, so only the place, attribute
    // and index are taken from it.
    const auto base = keyframeOf(model, "A", 1, true)->fields();
    // The aligned flag wins over selection, and hovering gives the selection colour even to a
    // keyframe that is not selected. The fill differs from the colour only under hover, where it
    // is blended by 0.1 towards black.
    const struct {
        const char *name;
        bool selected, highlighted, aligned;
        KesArtColorPtr color, fill;
    } cases[] = {
        {"plain", false, false, false, KesArtSheetEditor::keyframeColor(), KesArtSheetEditor::keyframeColor()},
        {"selected", true, false, false, KesArtSheetEditor::selectionColor(), KesArtSheetEditor::selectionColor()},
        {"hovered", false, true, false, KesArtSheetEditor::selectionColor(), KesArtSheetEditor::selectionColor()->blended(0.1, black)},
        {"hovered and selected", true, true, false, KesArtSheetEditor::selectionColor(), KesArtSheetEditor::selectionColor()->blended(0.1, black)},
        {"aligned and selected", true, false, true, KesArtSheetEditor::guideColor(), KesArtSheetEditor::guideColor()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto fields = base;
        fields.selected = c.selected;
        fields.highlighted = c.highlighted;
        fields.aligned = c.aligned;
        const KesGizmo_AnimationKeyframe keyframe(fields);
        EXPECT_EQ(keyframe.color()->rgba(), c.color->rgba());
        // No existing layer is passed, so each case gets a fresh one and no fill can be left over
        // from the case before.
        auto layer = std::dynamic_pointer_cast<KesKeyframeCALayer>(keyframe.layerInContext(context.get(), &view, nullptr));
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->fillColor()->rgba(), c.fill->rgba());
    }
}

TEST_F(KesKeyframeTest, HoverFeedbackAndHints)
{
    const KesModelPtr model = keyframedModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    const auto keyframe = keyframeOf(model, "A", 1);
    // The order of the result is fixed and the checks below rely on it: the layer's outline, then
    // the highlighted copy, then the hint.
    const std::vector<KesInterfacePtr> hover = keyframe->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
    ASSERT_EQ(hover.size(), 3u);
    const auto outline = std::dynamic_pointer_cast<const KesGizmo_LayerOutlineSecondary>(hover[0]);
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->isHighlighted());
    // The outline is matched by the layer's equality key, which ties it to the layer the keyframe
    // belongs to.
    EXPECT_EQ(outline->layerEqualityKey(), keyframe->layerNavigator()->layerEqualityKey());
    const auto copy = std::dynamic_pointer_cast<const KesGizmo_AnimationKeyframe>(hover[1]);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isHighlighted());
    // The copy remembers the keyframe it stands in for, so the plain one can be replaced by it on
    // screen and not drawn as well.
    EXPECT_EQ(copy->substitutedGizmo(), keyframe);
    // The expected text goes through a hint of its own, so both sides have the star marks handled
    // in the same way.
    EXPECT_EQ(hintText(hover[2]), hintText(KesInterface_Hint::hintWithMessage(QStringLiteral("**Double-click** to edit keyframe value."))));

    // A driven keyframe names the driver, its value at the keyframe and the keyframe's own value.
    const auto driven = keyframeOf(model, "Driven", 1);
    const std::vector<KesInterfacePtr> drivenHover = driven->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
    ASSERT_EQ(drivenHover.size(), 3u);
    // The kind of the master's attribute is needed to write the driving value in the master's own
    // form, which may differ from the way opacity is written.
    const KesAttributePtr left = layerNamed(model, "Master")->attributeForName(QStringLiteral("left"));
    // Keyframe 1 of "Driven" sits at master value 100 and holds opacity 1, so the message names
    // 100 for "Master" and 1 for "Driven". The master's present value of 40 plays no part.
    const QString expected = KesFormat("As **%@ ▸ %@** approaches **%@**,\n**%@ ▸ %@** will change towards **%@**.\n**Double-click** to edit keyframe value.",
                                       QStringLiteral("Master"), KesAttribute::displayNameForAttributeName(QStringLiteral("left")),
                                       KesAttributeStringFromValue(left->kind(), 100), QStringLiteral("Driven"),
                                       KesAttribute::displayNameForAttributeName(QStringLiteral("opacity")),
                                       KesAttributeStringFromValue(driven->attributeKind(), 1));
    EXPECT_EQ(driven->hookedHintMessage(context.get()), expected);
    EXPECT_EQ(hintText(drivenHover[2]), hintText(KesInterface_Hint::hintWithMessage(expected, 0)));
    EXPECT_EQ(std::dynamic_pointer_cast<const KesInterface_Hint>(drivenHover[2])->modifierKeys(), 0u);

    // A value that is neither number nor string reads as "this keyframe's value.".
    KesValueProvider_Keyframed::Values colours{KesColor::colorWithRed(1, 0, 0, 1), KesColor::colorWithRed(0, 0, 1, 1)};
    // Two values need one timing function between them. The track keeps the reference to
    // "Master"'s left, because the hooked message is built from the driver.
    const auto colourKeys = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
        KesTypeColor, KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Master"), QStringLiteral("left")), colours, {0, 100},
        {KesTimingFunction_Linear::timingFunction()}, kes_timeline::indexes({}), kes_timeline::indexes({}));
    auto fields = driven->fields();
    // Only the attribute is swapped in the copied fields. The index stays 1, which is valid since
    // the colour track also has two keys.
    fields.attribute = KesAttribute::attributeWithName(QStringLiteral("fill_color"), colourKeys, KesAttributeKind_Other, KesAttributeGroup_Position, true, 0);
    // Only the ending is compared, because the part about the driver is already covered by the
    // opacity case.
    EXPECT_TRUE(KesGizmo_AnimationKeyframe(fields).hookedHintMessage(context.get()).endsWith(
        QStringLiteral("will change towards **this keyframe's value.**.\n**Double-click** to edit keyframe value.")));
}

TEST_F(KesKeyframeTest, TransitionKeyframesTakeTheBuildsEnds)
{
    // The span begins at 0.5 and not at 0, so a keyframe that ignored the build's start would show
    // up in the time check.
    const KesTimeInterval span{0.5, 1.5};
    // All six start and end values differ, so a keyframe that took the wrong end, or the value of
    // another layer's build, could not pass by chance.
    const KesModelPtr model = kes_timeline::transitionModel({with(rect("In"), "opacity", kes_timeline::buildIn(span, 0, 0.2, 0.9)),
                                                             with(rect("Out"), "opacity", kes_timeline::buildOut(span, 0, 0.8, 0.1)),
                                                             with(rect("Re"), "opacity", kes_timeline::rebuild(span, 0, 0.3, 0.6))});
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view(0, 100);
    const struct {
        const char *layer;
        long kind;
        double start, end;
    } cases[] = {{"In", KesBuildKind_BuildIn, 0.2, 0.9}, {"Out", KesBuildKind_BuildOut, 0.8, 0.1}, {"Re", KesBuildKind_Rebuild, 0.3, 0.6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layer);
        // The layers of the transition live in a scene of their own, and the navigator must come
        // from there for the opacity to be a preview.
        const KesLayerNavigatorPtr navigator = navigatorTo(model, "#TRANSITION", c.layer);
        ASSERT_TRUE(navigator) << "no layer";
        const KesAttributePtr opacity = navigator->layer()->attributeForName(QStringLiteral("opacity"));
        // The build is read from the layer's own preview and kept as one object. The copies
        // checked below must hold this same pointer.
        const KesMagicMoveBuildPtr build = kes_timeline::previewOf(model, c.layer)->magicBuild();
        // Index 0 is the start of the build and index 1 its end: for "Out" that gives 0.8 at 0.5 s
        // and 0.1 at 1.5 s.
        for (std::size_t index : {0u, 1u}) {
            const auto keyframe = KesGizmo_TransitionKeyframe::gizmoWithLayerNavigator(navigator, c.kind, build, {0, 1}, opacity, index, false, false);
            EXPECT_DOUBLE_EQ(keyframe->time(), index == 0 ? span.min : span.max);
            const auto value = std::dynamic_pointer_cast<const KesNumber>(keyframe->valueInContext(context.get()));
            ASSERT_TRUE(value);
            EXPECT_DOUBLE_EQ(value->doubleValue(), index == 0 ? c.start : c.end);
            // There is no keyframed track behind such a keyframe. The index check made on creation
            // allows for this and compares against the number of times only when a track exists.
            EXPECT_EQ(keyframe->keyframeValueProvider(), nullptr);
            // Its hover is the highlighted copy alone.
            const auto hover = keyframe->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
            ASSERT_EQ(hover.size(), 1u);
            const auto copy = std::dynamic_pointer_cast<const KesGizmo_TransitionKeyframe>(hover[0]);
            ASSERT_TRUE(copy);
            EXPECT_TRUE(copy->isHighlighted());
            EXPECT_EQ(copy->magicBuild(), build);
            EXPECT_EQ(std::dynamic_pointer_cast<const KesGizmo_TransitionKeyframe>(keyframe->alignedGizmo())->magicBuild(), build);
            // The two protocols keep the kinds of timeline apart, so code that asks for animation
            // keyframes does not pick up one from a transition.
            EXPECT_TRUE(keyframe->conformsToInterfaceProtocol(KesInterfaceProtocol::TransitionTimeline));
            EXPECT_FALSE(keyframe->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
        }
    }
    // A transition keyframe needs its build, and a preview to take its value from.
    const KesLayerNavigatorPtr in = navigatorTo(model, "#TRANSITION", "In");
    const KesAttributePtr opacity = in->layer()->attributeForName(QStringLiteral("opacity"));
    EXPECT_KES_ASSERTION(KesGizmo_TransitionKeyframe::gizmoWithLayerNavigator(in, 1, nullptr, {0, 0}, opacity, 0, false, false), "magicBuild != nil");
    const KesAttributePtr left = in->layer()->attributeForName(QStringLiteral("left"));
    // The attribute is a plain number and not a preview. Creating the keyframe still succeeds, and
    // the assertion comes only when its value is asked for.
    const auto notPreview =
        KesGizmo_TransitionKeyframe::gizmoWithLayerNavigator(in, 1, kes_timeline::previewOf(model, "In")->magicBuild(), {0, 0}, left, 0, false, false);
    EXPECT_KES_ASSERTION(notPreview->valueInContext(context.get()), "Object must be of class KesValueProvider_Preview");
}

TEST_F(KesKeyframeTest, EqualityForSubstitutionAndRecycling)
{
    const KesModelPtr model = keyframedModel();
    const auto plain = keyframeOf(model, "A", 1);
    const auto again = keyframeOf(model, "A", 1);
    const auto selected = keyframeOf(model, "A", 1, true);
    // The same keyframe on another row. It must still count as equal, or its layer would be
    // replaced and could not glide when rows open or close above it.
    const auto elsewhere = keyframeOf(model, "A", 1, false, {5, 0});
    EXPECT_TRUE(plain->isEqualForGizmoSubstitution(again.get()));
    // Highlighting and aligning are passing states of one keyframe, so they must leave equality
    // alone and let the layer be reused with a new colour.
    EXPECT_TRUE(plain->isEqualForGizmoSubstitution(plain->highlightedGizmo().get()));
    EXPECT_TRUE(plain->isEqualForLayerRecyclation(plain->alignedGizmo().get()));
    // Equal keyframes must have equal hashes, or a hashed lookup would miss the copy and make a
    // second layer.
    EXPECT_EQ(plain->hashForGizmoSubstitution(), std::dynamic_pointer_cast<const KesGizmo_Keyframe>(plain->alignedGizmo())->hashForGizmoSubstitution());
    EXPECT_TRUE(plain->isEqualForGizmoSubstitution(elsewhere.get()));
    // Selecting a keyframe gives it a new layer.
    EXPECT_FALSE(plain->isEqualForGizmoSubstitution(selected.get()));
    EXPECT_NE(plain->hashForGizmoSubstitution(), selected->hashForGizmoSubstitution());
    // First the same layer with another index, then the same index on another layer: both parts
    // take part in equality.
    EXPECT_FALSE(plain->isEqualForGizmoSubstitution(keyframeOf(model, "A", 2).get()));
    EXPECT_FALSE(plain->isEqualForGizmoSubstitution(keyframeOf(model, "Driven", 1).get()));
    // The same place in another version whose keyframe value is another object is another keyframe.
    const KesModelPtr revalued = modelOf(navigatorTo(model, "S", "A")->replaceWith(with(layerNamed(model, "A"), "opacity", keys({0, 1, 2}, {0, 0.5, 1}, {1}))));
    // The rebuilt track repeats the times, the numbers and the selected index, so the identity of
    // the value objects is all that tells the two apart.
    EXPECT_FALSE(plain->isEqualForGizmoSubstitution(keyframeOf(revalued, "A", 1).get()));
    auto adjacent = plain->fields();
    adjacent.adjacentTimingFunctionSelected = true;
    EXPECT_FALSE(plain->isEqualForGizmoSubstitution(std::make_shared<const KesGizmo_AnimationKeyframe>(adjacent).get()));
    // The track has three keyframes with indexes 0 to 2, so 3 is the first one out of range. It is
    // refused on creation and not at a later use.
    EXPECT_KES_ASSERTION(keyframeOf(model, "A", 3), "self.keyframeValueProvider == nil || index < self.keyframeValueProvider.times.count");
}

TEST_F(KesKeyframeTest, TheMarkLayerJumpsInTimeAndGlidesBetweenRows)
{
    const KesModelPtr model = keyframedModel();
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(0, 100);
    // The scale is set before the layer is made, and the layer must take it over to draw sharply.
    view.setContentsScale(2);
    const auto keyframe = keyframeOf(model, "A", 1, false, {2, 1});
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = keyframe->layerInContext(context.get(), &view, nullptr); });
    auto mark = std::static_pointer_cast<KesKeyframeCALayer>(layer);
    // Time 1 at 100 points per second gives 100. The added half centres a mark of odd width so
    // that its edges fall on whole points: 100.5 less half of 35 is 83. The layer stands 27 points
    // below the model y of 57.5.
    EXPECT_EQ(mark->position(), cg::Point(100.5, 48 + 9.5 + 27));
    EXPECT_EQ(mark->zPosition(), 580);
    EXPECT_EQ(mark->contentsScale(), 2);
    // Drawing once clears the pending redraw, so the later checks see only what the following
    // steps cause.
    mark->display();

    // Moved in time only: it jumps; nothing to redraw.
    clock->advance(1);
    // Scrolling moves the mark to the left by 0.123 × 100 = 12.3 points. The rest, 87.7, is
    // rounded to 88 before the half is added, which gives 88.5.
    view.setFocus(0.123);
    ca::TransactionRun(false, [&] { keyframe->layerInContext(context.get(), &view, layer); });
    EXPECT_EQ(mark->position(), cg::Point(KesRound(100 - 12.3) + 0.5, 84.5));
    // The row is the same, so a glide here would only make the mark lag behind the scrolling
    // timeline.
    EXPECT_TRUE(mark->animationKeys().empty());
    EXPECT_FALSE(mark->needsDisplay());

    // A row further down: it glides from where it is shown over 0.2 s, ease-in-out.
    const auto lower = keyframeOf(model, "A", 1, false, {4, 1});
    ca::TransactionRun(false, [&] { lower->layerInContext(context.get(), &view, layer); });
    ASSERT_EQ(mark->animationKeys().size(), 1u);
    const ca::Animation *glide = mark->animationForKey(mark->animationKeys().front());
    EXPECT_EQ(glide->keyPath, QStringLiteral("position"));
    EXPECT_DOUBLE_EQ(glide->duration, 0.2);
    EXPECT_EQ(glide->timingFunction, ca::MediaTimingFunction::easeInOut());
    // The glide must begin where the mark is now shown. Starting from any other point would make
    // it jump first.
    EXPECT_EQ(glide->fromValue, ca::AnimationValue(cg::Point(KesRound(100 - 12.3) + 0.5, 84.5)));
    EXPECT_EQ(glide->toValue, ca::AnimationValue(cg::Point(KesRound(100 - 12.3) + 0.5, 84.5 + 38)));
    // Moving changes neither the value nor the fill, so the drawn content is kept.
    EXPECT_FALSE(mark->needsDisplay());
    // Half of the 0.2 s has passed. The checks ask only that the mark is strictly between both
    // rows, so they do not depend on the exact curve.
    clock->advance(0.1);
    const cg::Point halfway = *mark->presentationValueForKeyPath(QStringLiteral("position")).get<cg::Point>();
    EXPECT_GT(halfway.y, 84.5);
    EXPECT_LT(halfway.y, 84.5 + 38);

    // Another fill colour redraws.
    ca::TransactionRun(false, [&] { std::dynamic_pointer_cast<const KesGizmo_Keyframe>(lower->alignedGizmo())->layerInContext(context.get(), &view, layer); });
    // The aligned copy has the same value and row as the keyframe laid out before it, so the fill
    // colour alone asks for the redraw.
    EXPECT_TRUE(mark->needsDisplay());
}

TEST_F(KesKeyframeTest, EquivalentsAndTheKeyframeValueRequest)
{
    const KesModelPtr model = keyframedModel();
    // This is the last keyframe, selected and highlighted, so that each of these states can be
    // followed into the next model.
    const auto keyframe = std::dynamic_pointer_cast<const KesGizmo_AnimationKeyframe>(keyframeOf(model, "A", 2, true)->highlightedGizmo());
    ASSERT_TRUE(keyframe);
    EXPECT_TRUE(keyframe->isValidForModel(model.get()));
    // Renaming another layer leaves "A" as it was but makes a new model version. The handle
    // belongs to the old version and is no longer valid, although its keyframe still exists.
    const KesModelPtr renamed = modelOf(navigatorTo(model, "S", "Master")->renameTo(QStringLiteral("Boss"), false));
    EXPECT_FALSE(keyframe->isValidForModel(renamed.get()));
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_AnimationKeyframe>(keyframe->equivalentInterfaceForModel(renamed.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(renamed.get()));
    EXPECT_TRUE(carried->isSelected());
    EXPECT_TRUE(carried->isHighlighted());
    // The carried copy still stands in for the same plain keyframe as before, so the hover state
    // survives the change of model.
    EXPECT_EQ(carried->substitutedGizmo(), keyframe->substitutedGizmo());
    // The attribute is taken from the new model and not kept from the old one, so later edits
    // start from current values.
    EXPECT_EQ(carried->attribute()->value(), layerNamed(renamed, "A")->attributeForName(QStringLiteral("opacity"))->value());

    // No equivalent after the layer's deletion, nor for the old last index after the last keyframe's deletion.
    const KesModelPtr withoutA = modelOf(navigatorTo(model, "S", "Panel")->removeSublayers({layerNamed(model, "A")}));
    // With "A" gone from its group there is no layer to find, and the answer is null.
    EXPECT_EQ(keyframe->equivalentInterfaceForModel(withoutA.get()), nullptr);
    // The shorter track ends at index 1. Index 2 must therefore give null and not reach the
    // assertion made on creation, while index 1 lives on.
    const KesModelPtr shorter = modelOf(navigatorTo(model, "S", "A")->replaceWith(with(layerNamed(model, "A"), "opacity", keys({0, 1}, {0, 0.5}))));
    EXPECT_EQ(keyframe->equivalentInterfaceForModel(shorter.get()), nullptr);
    EXPECT_TRUE(keyframeOf(model, "A", 1)->equivalentInterfaceForModel(shorter.get()));

    // The keyframe-value request over the real keyframe, carried into the newer model with it.
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(0, 100);
    // The request asks its keyframe for value, kind and place, so all three are compared with the
    // handle's own answers.
    const auto request = KesInterface_EditKeyframeValue::interfaceWithKeyframe(keyframeOf(model, "A", 1));
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<const KesNumber>(request->valueInContext(context.get()))->doubleValue(), 0.5);
    EXPECT_EQ(request->attributeKind(), keyframeOf(model, "A", 1)->attribute()->kind());
    const cg::Rect rect = keyframeOf(model, "A", 1)->keyframeRectInViewSpaceInContext(context.get(), &view);
    // The corner is rounded up to whole points: an edge at 82.5 would give 83.
    EXPECT_EQ(request->viewRectForPopoverInContext(context.get(), &view).origin, cg::Point(std::ceil(rect.origin.x), std::ceil(rect.origin.y)));
    EXPECT_TRUE(request->isValidForModel(model.get()));
    // The request has no place of its own in the model. It is carried over by carrying its
    // keyframe, and when the keyframe has no equivalent, as after the deletion of "A", the request
    // has none either.
    const auto carriedRequest = std::dynamic_pointer_cast<const KesInterface_EditKeyframeValue>(request->equivalentInterfaceForModel(renamed.get()));
    ASSERT_TRUE(carriedRequest);
    EXPECT_TRUE(carriedRequest->isValidForModel(renamed.get()));
    EXPECT_EQ(request->equivalentInterfaceForModel(withoutA.get()), nullptr);
}

} // namespace
