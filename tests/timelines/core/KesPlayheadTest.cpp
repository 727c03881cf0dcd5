// The playheads of the timelines and of the driver editor: the tag's width
// and title, the hit zones at several zooms (also after a scroll), colours,
// layers, substitution, validity and the edit requests over the real heads.
#include "platform/core/KesDynamicType.h"
#include "KesTestSupport.h"
#include "KesTimelinesFixtures.h"
#include "model/KesAnimationGroup.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "model/KesLibrary.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesModelNavigator.h"
#include "platform/ui/KesCursor.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayheadLine.h"
#include "timelines/core/gizmos/KesPlayheadCALayer.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_timelines_test;
using kes_test_document::scene;

namespace {

// Builds small models, places a playhead at a chosen time or on a driver attribute, and compares
// what the handles report with worked values. The handles come in two pairs: a tag-shaped head and
// a thin line for the timelines, and the same two for a driver, bound to a master attribute
// instead of a scene. Each test makes its own model and context, then asks the handle for strings,
// hit results, colours, layers or equivalents through a transformer that maps model to view
// points. Models are replaced by edited copies rather than changed, so several tests carry a
// handle from one model to the next.
KesModelPtr sceneModel() { return kes_test_document::model({scene("S", {kes_navigators::group("Panel", {rect("Knob", 10, 10, 40, 40), rect("Other")})})}); }

// The name defaults to the scene built by sceneModel(). Tests on other models must pass theirs,
// such as "T" or the default name of a transition.
KesSceneNavigatorPtr sceneOf(const KesModelPtr &model, const QString &name = QStringLiteral("S"))
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(name);
}

// The time is stored under the scene name "S", so this helper suits models that hold that scene. A
// playhead bound to another scene would not be placed by it.
KesContextPtr atTime(const KesModelPtr &model, double time, KesRecordingMode mode = KesRecordingMode_Basic)
{
    return contextFor(model, KesModelSettings::modelSettings()->replacingTime(time, QStringLiteral("S"))->replacingRecordingMode(mode));
}

// Makes a model whose single scene is a transition from "A" to "B". Neither end is added to the
// model, since the colour test needs only the transition scene itself.
KesModelPtr transitionModel()
{
    KesSceneTransition::TransitionParts parts;
    // The root layer is borrowed from a temporary scene "R" that is dropped at the end of the
    // statement; the shared layer lives on in the parts.
    parts.rootLayer = KesScene::sceneWithName(QStringLiteral("R"), cg::Rect(0, 0, 100, 100), {rect("Knob")})->rootLayer();
    parts.sourceSceneName = QStringLiteral("A");
    parts.destinationSceneName = QStringLiteral("B");
    parts.library = KesLibrary::emptyLibrary();
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    parts.animationGroupBuildIn = KesAnimationGroup::animationGroupWithSelection(0, false, KesBuildKind_BuildIn);
    parts.animationGroupBuildOut = KesAnimationGroup::animationGroupWithSelection(0, false, KesBuildKind_BuildOut);
    parts.animationGroupRebuild = KesAnimationGroup::animationGroupWithSelection(0, false, KesBuildKind_Rebuild);
    // The parts are moved into the transition, so nothing may read them after this line.
    return kes_test_document::model({KesSceneTransition::sceneWithParts(std::move(parts))});
}

class KesPlayheadTest : public TimelineHandles {};

// The height stays at 23 while the width grows unevenly with the number of characters: from 5 to 6
// it gains 6 points, from 6 to 7 only 4, and from 7 to 8 again 6. A single width per character
// would not reproduce the table, so each length is pinned separately.
TEST(KesPlayheadCALayerTest, TagWidthsByTitleLength)
{
    for (const auto &[length, width] : std::vector<std::pair<std::size_t, double>>{{0, 17}, {3, 31}, {5, 41}, {6, 47}, {7, 51}, {8, 57}}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(KesPlayheadCALayer::boundsForStringLength(length), cg::Rect(0, 0, width, 23));
    }
}

// One row holds the raw time, the title it must give, the rounded value behind that title and the
// width of the drawn tag.
struct PlayheadTitleCase {
    double time;
    const char *title;
    double value;
    double tagWidth;
};

TEST_F(KesPlayheadTest, TitlesValuesAndTagWidths)
{
    const KesModelPtr model = sceneModel();
    const KesGizmo_TimelinePlayheadPtr head = KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneOf(model));
    // The example is 6 characters long, and that length is what the layer later reports as its
    // expected title length. It sets the least width of the tag, 47.
    EXPECT_EQ(head->longestStringValueExample(), QStringLiteral("1.11 s"));
    EXPECT_EQ(head->unit(), QStringLiteral(" s"));
    KesTimelineTransformer view(0, 100);
    view.setSize({800, 200});
    // Times are rounded to two decimals and trailing zeros are dropped, so 1.235 reads "1.24 s"
    // and 3 reads "3 s". The 3-character title still gets the 47-point tag of 6 characters, which
    // keeps the tag from changing size as short titles change. Only "12.34 s", with 7 characters,
    // widens it to 51.
    for (const PlayheadTitleCase &c : {PlayheadTitleCase{0.004, "0 s", 0, 47}, PlayheadTitleCase{-0.004, "0 s", 0, 47}, PlayheadTitleCase{1.235, "1.24 s", 1.24, 47},
                               PlayheadTitleCase{1.25, "1.25 s", 1.25, 47}, PlayheadTitleCase{12.34, "12.34 s", 12.34, 51}, PlayheadTitleCase{3, "3 s", 3, 47}}) {
        SCOPED_TRACE(c.time);
        const KesContextPtr context = atTime(model, c.time);
        EXPECT_EQ(head->stringValueInContext(context.get()), QString::fromUtf8(c.title));
        const double value = head->valueInContext(context.get());
        EXPECT_DOUBLE_EQ(value, c.value);
        // Rounding -0.004 can leave a negative zero, which compares equal to 0 and would pass the
        // line above. The sign bit is tested separately so that the title cannot become "-0 s".
        EXPECT_FALSE(std::signbit(value));
        auto layer = std::dynamic_pointer_cast<KesPlayheadCALayer>(head->layerInContext(context.get(), &view, nullptr));
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(layer->expectedTitleLength(), 6);
        EXPECT_EQ(layer->bounds(), cg::Rect(0, 0, c.tagWidth, 23));
    }
}

// The expected results for head and line are separate because the two zones overlap near the tag
// and differ elsewhere. The y already includes the scroll offset.
struct PlayheadHitCase {
    double viewX, viewY;
    bool head, line;
};

TEST_F(KesPlayheadTest, HitZonesAtEveryZoomAndAfterAScroll)
{
    const KesModelPtr model = sceneModel();
    const KesGizmo_TimelinePlayheadPtr head = KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneOf(model));
    const KesGizmo_TimelinePlayheadLinePtr line = KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneOf(model));
    // The time is chosen as 100 / zoom, so the playhead lands on view x 100 at each zoom and one
    // table of view points serves all of them. The zones must therefore be sized in view points,
    // not in model units.
    for (double zoom : {1.0, 100.0, 4800.0}) {
        for (double scroll : {0.0, 200.0}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scroll " << scroll);
            // The playhead at view x 100; the hit centre is x + 1 rounded, 101.
            const KesContextPtr context = atTime(model, 100 / zoom);
            KesTimelineTransformer view(0, zoom);
            view.setSize({800, 300});
            view.setVerticalScrollOffset(scroll);
            // The tolerance absorbs the rounding of dividing by the zoom and multiplying back. At
            // zoom 4800 the time is about 0.0208; using the displayed 0.02 would give x 96, so the
            // position has to come from the unrounded time.
            EXPECT_NEAR(head->xPositionInContext(context.get(), &view), 100, 1e-9);
            // The hit width follows the actual title, without the 6-character minimum of the drawn
            // tag. At zoom 100 the title "1 s" gives 31, so half is 15.5 and the zone ends at
            // 116.5. At zoom 1 "100 s" gives 41, and its zone ends at 121.5.
            const double halfTag = KesPlayheadCALayer::boundsForStringLength(head->stringValueInContext(context.get()).size()).size.width / 2;
            // Around the centre 101 the line accepts points 4 away (97 and 105) and refuses points
            // 5 away (96 and 106). The head reaches down to 28 below the scroll offset and not to
            // 29. Neither has an upper limit, as the row at 50 above the visible top shows. The
            // right edge of the tag is exclusive: a hundredth of a point inside hits, the edge
            // itself does not.
            for (const PlayheadHitCase &c : {PlayheadHitCase{105, scroll + 10, true, true}, PlayheadHitCase{95, scroll + 10, true, false}, PlayheadHitCase{97, scroll + 28, true, true},
                                     PlayheadHitCase{96, scroll + 500, false, false}, PlayheadHitCase{106, scroll + 100, false, false},
                                     PlayheadHitCase{101, scroll + 29, false, true}, PlayheadHitCase{101, scroll - 50, true, true},
                                     PlayheadHitCase{101 + halfTag - 0.01, scroll + 5, true, false}, PlayheadHitCase{101 + halfTag, scroll + 5, false, false}}) {
                SCOPED_TRACE(testing::Message() << "view " << c.viewX << ", " << c.viewY);
                // The handles take model points, so each view point is converted with the same
                // transformer that the handle uses to convert it back.
                const KesPoint3D point = view.modelPointForViewPoint({c.viewX, c.viewY, 0});
                EXPECT_EQ(head->containsPoint(point, context.get(), &view), c.head);
                EXPECT_EQ(line->containsPoint(point, context.get(), &view), c.line);
            }
        }
    }
}

// The four flags are independent inputs, which lets a row combine them to show which one wins.
struct PlayheadColorCase {
    const char *name;
    bool aligned, recording, transition, highlighted;
    KesArtColorPtr expected;
};

TEST_F(KesPlayheadTest, ColoursOfTheTimelineHeadAndLine)
{
    const KesArtColor &black = *KesArtColor::black();
    // The order of precedence is aligned, then recording, then transition, then plain: recording
    // in a transition gives the record colour, and aligned while recording gives the guide colour.
    // Hovering does not choose a colour; it blends a tenth of black into the one already chosen.
    for (const PlayheadColorCase &c : {
             PlayheadColorCase{"plain", false, false, false, false, KesArtSheetEditor::timelineAttributeBackgroundColor()},
             PlayheadColorCase{"in a transition", false, false, true, false, KesArtSheetEditor::timeColor()},
             PlayheadColorCase{"recording", false, true, false, false, KesArtSheetEditor::recordColor()},
             PlayheadColorCase{"recording in a transition", false, true, true, false, KesArtSheetEditor::recordColor()},
             PlayheadColorCase{"aligned while recording", true, true, false, false, KesArtSheetEditor::guideColor()},
             PlayheadColorCase{"hovered", false, false, false, true, KesArtSheetEditor::timelineAttributeBackgroundColor()->blended(0.1, black)},
             PlayheadColorCase{"hovered while recording", false, true, false, true, KesArtSheetEditor::recordColor()->blended(0.1, black)},
         }) {
        SCOPED_TRACE(c.name);
        // The transition colour depends on the kind of scene the navigator points at, not on a
        // flag of the handle, so this row needs a different model.
        const KesModelPtr model = c.transition ? transitionModel() : sceneModel();
        const KesSceneNavigatorPtr scene = c.transition ? sceneOf(model, KesSceneTransition::defaultName()) : sceneOf(model);
        ASSERT_TRUE(scene);
        const KesContextPtr context = contextFor(
            model, KesModelSettings::modelSettings()->replacingRecordingMode(c.recording ? KesRecordingMode_Recording : KesRecordingMode_Basic));
        // The handles are constructed directly because the factory takes just a navigator and
        // gives no way to set the highlighted and aligned flags.
        const KesGizmo_TimelinePlayhead head(scene, c.highlighted, c.aligned, nullptr);
        const KesGizmo_TimelinePlayheadLine line(scene, c.highlighted, c.aligned, nullptr);
        EXPECT_EQ(head.colorInContext(context.get())->rgba(), c.expected->rgba());
        EXPECT_EQ(line.colorInContext(context.get())->rgba(), c.expected->rgba());
        // The title stays black in each row, including the hovered and recording ones, so only the
        // tag behind it changes.
        EXPECT_EQ(head.textColorInContext(context.get())->rgba(), KesArtColor::black()->rgba());
    }
}

TEST_F(KesPlayheadTest, DriverHeadsAreInTheHookColoursWhateverTheRecordingMode)
{
    const KesModelPtr model = sceneModel();
    const KesLayerAttributeNavigatorPtr master = attributeOf(model, "Knob", "left");
    const KesArtColor &black = *KesArtColor::black();
    // Both modes are run against the same expected colours, which shows that recording has no
    // effect on driver heads, unlike on the timeline ones.
    for (KesRecordingMode mode : {KesRecordingMode_Basic, KesRecordingMode_Recording}) {
        const KesContextPtr context = atTime(model, 0, mode);
        // Alignment picks the base colour and hovering darkens it, as on the timeline, but the
        // share of black here is 0.2 and not 0.1.
        for (const auto &[highlighted, aligned, expected] : std::vector<std::tuple<bool, bool, KesArtColorPtr>>{
                 {false, false, KesArtSheetEditor::hookColor()},
                 {false, true, KesArtSheetEditor::guideColor()},
                 {true, false, KesArtSheetEditor::hookColor()->blended(0.2, black)},
                 {true, true, KesArtSheetEditor::guideColor()->blended(0.2, black)}}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " highlighted " << highlighted << " aligned " << aligned);
            EXPECT_EQ(KesGizmo_HookPlayhead(master, highlighted, aligned, nullptr).colorInContext(context.get())->rgba(), expected->rgba());
            EXPECT_EQ(KesGizmo_HookPlayheadLine(master, highlighted, aligned, nullptr).colorInContext(context.get())->rgba(), expected->rgba());
        }
    }
    // The driver head stands at the master attribute's value, in its unit.
    const KesGizmo_HookPlayheadPtr head = KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(master);
    const KesContextPtr context = contextFor(model);
    // The "time" of a driver head is the value of its master attribute. The Knob rectangle starts
    // at x 10, so its "left" is 10 even though no time was set in this context.
    EXPECT_DOUBLE_EQ(head->timeInContext(context.get()), 10);
    EXPECT_DOUBLE_EQ(KesGizmo_HookPlayheadLine::gizmoWithMasterHookNavigator(master)->timeInContext(context.get()), 10);
    EXPECT_EQ(head->unit(), KesUnitStringFromAttributeKind(master->attribute()->kind()));
    // Unit and title must go through the attribute kind's own formatting, so a driver on an angle
    // or a scale would read differently from one on a position.
    EXPECT_EQ(head->stringValueInContext(context.get()), KesAttributeStringFromValue(master->attribute()->kind(), 10));
    // A missing navigator is a precondition failure and stops at the assertion; the factories do
    // not return an empty handle for it.
    EXPECT_KES_ASSERTION(KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(nullptr), "masterHookNavigator != nil");
    EXPECT_KES_ASSERTION(KesGizmo_HookPlayheadLine::gizmoWithMasterHookNavigator(nullptr), "masterHookNavigator != nil");
}

TEST_F(KesPlayheadTest, CursorsCopiesAndSubstitution)
{
    const KesModelPtr model = sceneModel();
    const KesModelPtr other = kes_test_document::model({scene("T", {})});
    const KesContextPtr context = atTime(model, 1);
    const KesTimelineTransformer view(0, 100);
    const KesGizmo_TimelinePlayheadPtr head = KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneOf(model));
    const KesGizmo_TimelinePlayheadLinePtr line = KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneOf(model));
    EXPECT_EQ(head->cursorInContext(context.get(), &view), KesCursor::resizeLeftRightCursor());
    EXPECT_EQ(line->cursorInContext(context.get(), &view), KesCursor::resizeLeftRightCursor());

    // Hover and snap copies name the plain handle.
    const std::vector<KesInterfacePtr> hover = head->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
    // The size is asserted before the first element is read, since an empty result would make the
    // next line read past the end.
    ASSERT_EQ(hover.size(), 1u);
    const auto hovered = std::dynamic_pointer_cast<const KesGizmo_TimelinePlayhead>(hover[0]);
    ASSERT_TRUE(hovered);
    EXPECT_TRUE(hovered->isHighlighted());
    EXPECT_FALSE(hovered->isAligned());
    // The copy must hand back the very handle it was made from: these are shared pointers, so the
    // comparison is by object and not by content.
    EXPECT_EQ(hovered->substitutedGizmo(), head);
    const auto aligned = std::dynamic_pointer_cast<const KesGizmo_TimelinePlayheadLine>(line->alignedGizmo());
    ASSERT_TRUE(aligned);
    EXPECT_TRUE(aligned->isAligned());
    EXPECT_EQ(aligned->substitutedGizmo(), line);

    // Two timeline playheads always substitute for each other; head and line never do.
    const KesGizmo_TimelinePlayheadPtr otherHead = KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneOf(other, QStringLiteral("T")));
    EXPECT_TRUE(head->isEqualForGizmoSubstitution(otherHead.get()));
    EXPECT_TRUE(head->isEqualForLayerRecyclation(hovered.get()));
    // Because any two timeline heads count as equal for substitution, they must also share a hash.
    // A constant satisfies that; a hash taken from the scene would put equal handles in different
    // buckets.
    EXPECT_EQ(head->hashForGizmoSubstitution(), 0u);
    EXPECT_EQ(line->hashForLayerRecyclation(), 0u);
    EXPECT_FALSE(head->isEqualForGizmoSubstitution(line.get()));

    // Driver playheads substitute only for an equivalent master attribute.
    const KesGizmo_HookPlayheadPtr left = KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(attributeOf(model, "Knob", "left"));
    const KesGizmo_HookPlayheadPtr top = KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(attributeOf(model, "Knob", "top"));
    const KesGizmo_HookPlayheadPtr otherLayer = KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(attributeOf(model, "Other", "left"));
    EXPECT_FALSE(left->isEqualForGizmoSubstitution(top.get()));
    // Both attributes are named "left" but belong to different layers, so comparing the attribute
    // name alone would wrongly match them.
    EXPECT_FALSE(left->isEqualForGizmoSubstitution(otherLayer.get()));
    EXPECT_FALSE(left->isEqualForGizmoSubstitution(head.get()));
    EXPECT_FALSE(head->isEqualForGizmoSubstitution(left.get()));
    const auto leftHover = left->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view);
    ASSERT_EQ(leftHover.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesGizmo_HookPlayhead>(leftHover[0]));
    // The hovered copy still matches the plain handle, so the highlighted flag must stay out of
    // the comparison.
    EXPECT_TRUE(left->isEqualForGizmoSubstitution(leftHover[0].get()));
    // The hash uses the attribute name alone. "Knob" and "Other" may therefore collide on "left",
    // which is allowed because the equality above still tells them apart.
    EXPECT_EQ(left->hashForGizmoSubstitution(), static_cast<KesHashValue>(qHash(QStringLiteral("left"))));
    const auto leftLine = KesGizmo_HookPlayheadLine::gizmoWithMasterHookNavigator(attributeOf(model, "Knob", "left"));
    const auto topLine = KesGizmo_HookPlayheadLine::gizmoWithMasterHookNavigator(attributeOf(model, "Knob", "top"));
    EXPECT_TRUE(leftLine->isEqualForGizmoSubstitution(leftLine->alignedGizmo().get()));
    EXPECT_FALSE(leftLine->isEqualForGizmoSubstitution(topLine.get()));

    // The views a playhead shows in.
    EXPECT_TRUE(head->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
    EXPECT_TRUE(head->conformsToInterfaceProtocol(KesInterfaceProtocol::TransitionTimeline));
    EXPECT_FALSE(head->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));
    EXPECT_TRUE(left->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));
    EXPECT_TRUE(leftLine->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));
}

// Sets a scroll of 40, a zoom of 100 and a contents scale of 2 together, so that a layer ignoring
// one of them ends up with a visibly wrong number.
TEST_F(KesPlayheadTest, LayersOfTheHeadAndTheLine)
{
    const KesModelPtr model = sceneModel();
    const KesContextPtr context = atTime(model, 1.235);
    KesTimelineTransformer view(0, 100);
    view.setSize({800, 300});
    view.setVerticalScrollOffset(40);
    view.setContentsScale(2);
    const auto head = KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneOf(model));
    const auto tag = std::dynamic_pointer_cast<KesPlayheadCALayer>(head->layerInContext(context.get(), &view, nullptr));
    ASSERT_TRUE(tag);
    // The raw time 1.235 falls on x 123.5, which rounds to the whole point 124; the added half
    // centres the tag on a one-point column. Vertically it sits 6 below the scroll offset of 40.
    // The anchor at the middle of the top edge makes this position the tag's top centre.
    EXPECT_EQ(tag->position(), cg::Point(124 + 0.5, 40 + 6));
    EXPECT_EQ(tag->anchorPoint(), cg::Point(0.5, 0));
    // The tag lies at 590 and the line at 575, so among siblings the tag covers the line where
    // they overlap.
    EXPECT_EQ(tag->zPosition(), 590);
    EXPECT_EQ(tag->contentsScale(), 2);
    EXPECT_EQ(tag->color()->rgba(), KesArtSheetEditor::timelineAttributeBackgroundColor()->rgba());
    EXPECT_EQ(tag->textColor()->rgba(), KesArtColor::black()->rgba());
    EXPECT_EQ(head->rectInViewSpaceInContext(context.get(), &view), cg::Rect(124.5, 46, 1, 1));

    // The tag draws the art sheet's playhead in its frame, with its title.
    const std::vector<KesArtRecord> records = recordsOfDisplay(*tag);
    const std::vector<KesArtRecord> texts = recordsOfKind(records, KesArtRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), QStringLiteral("1.24 s"));
    // The art may contain fills of several colours, so it is enough that one of them uses the tag
    // colour; their order and number are left open.
    bool filledInTheColour = false;
    for (const KesArtRecord &r : recordsOfKind(records, KesArtRecord::Kind::Fill))
        filledInTheColour = filledInTheColour || r.color == KesArtSheetEditor::timelineAttributeBackgroundColor()->rgba();
    EXPECT_TRUE(filledInTheColour);
    // The negative inset grows the 47 × 23 frame by half a point on each side, which leaves room
    // for edges while still catching art drawn for a wider title.
    for (const KesArtRecord &r : records) EXPECT_TRUE(cg::Rect(0, 0, 47, 23).insetBy(-0.5, -0.5).contains(r.bounds)) << r.bounds.origin.x;

    const auto lineGizmo = KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneOf(model));
    const auto line = std::dynamic_pointer_cast<ca::GradientLayer>(lineGizmo->layerInContext(context.get(), &view, nullptr));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->anchorPoint(), cg::Point(0.5, 0));
    // The line is one point wide and as tall as the view. It shares the tag's position and anchor,
    // so the two stay aligned on 124.5.
    EXPECT_EQ(line->bounds(), cg::Rect(0, 0, 1, 300));
    EXPECT_EQ(line->position(), cg::Point(124.5, 46));
    // The stops lie at 260 and 290 of the 300 points of height. A gradient holds its end colours
    // outside its stops, so the change of alpha is confined to the 30 points between them.
    EXPECT_EQ(line->locations(), (std::vector<double>{260.0 / 300, 290.0 / 300}));
    const KesArtColorPtr color = KesArtSheetEditor::timelineAttributeBackgroundColor();
    ASSERT_EQ(line->colors().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The second stop is the same colour at alpha 0.8. Space, components and alpha are
        // compared one by one, so a failure names the part that differs.
        const cg::Color expected = KesEditorPalette::colorOfArtwork(i == 0 ? color : color->withAlpha(0.8));
        EXPECT_EQ(line->colors()[i].space, expected.space);
        EXPECT_EQ(line->colors()[i].components, expected.components);
        EXPECT_DOUBLE_EQ(line->colors()[i].alpha, expected.alpha);
    }
    EXPECT_EQ(line->zPosition(), 575);
    EXPECT_EQ(line->contentsScale(), 2);
}

TEST_F(KesPlayheadTest, ARecycledTagRedrawsANewTitleWithoutMoving)
{
    const KesModelPtr model = sceneModel();
    KesTimelineTransformer view(0, 100);
    view.setSize({800, 300});
    const auto head = KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneOf(model));
    ca::LayerRef layer;
    // Created with animation switched off, so the first placement cannot leave an animation that
    // would confuse the later expectations. The temporary context lives only until the end of this
    // statement, and the layer has to work without it afterwards.
    ca::TransactionRun(false, [&] { layer = head->layerInContext(atTime(model, 1).get(), &view, nullptr); });
    // Drawing clears the redraw mark, so a mark found later must come from the change of title.
    layer->display();
    clock->advance(1);
    // The title changes and so does the place (another time); a transaction that animates changes shows nothing moving.
    ca::TransactionRun(true, [&] { EXPECT_EQ(head->layerInContext(atTime(model, 1.5).get(), &view, layer), layer); });
    const auto tag = std::static_pointer_cast<KesPlayheadCALayer>(layer);
    EXPECT_EQ(tag->title(), QStringLiteral("1.5 s"));
    EXPECT_TRUE(tag->needsDisplay());
    EXPECT_TRUE(tag->animationKeys().empty());
    // The presentation value is what is on screen at the moment; its equality with the model value
    // shows that the tag jumped instead of sliding.
    EXPECT_EQ(tag->presentationValueForKeyPath(QStringLiteral("position")), tag->valueForKeyPath(QStringLiteral("position")));

    // Equal values change nothing and mark nothing.
    tag->display();
    ca::TransactionRun(true, [&] { head->layerInContext(atTime(model, 1.5).get(), &view, layer); });
    EXPECT_FALSE(tag->needsDisplay());
    tag->setColor(KesArtColor::colorWithRGBA(0.2, 0.4, 0.6, 1));
    EXPECT_TRUE(tag->needsDisplay());
    tag->display();
    // This is a new colour object with equal components. The tag stays clean, so the setter has to
    // compare colours by value and not by pointer.
    tag->setColor(KesArtColor::colorWithRGBA(0.2, 0.4, 0.6, 1));
    tag->setContentsScale(tag->contentsScale());
    EXPECT_FALSE(tag->needsDisplay());
    // No action for these keys means no implicit animation, while the keys of the next loop mark
    // the layer for redraw. Position belongs to the first group only: moving a tag does not
    // repaint it.
    for (const char *key : {"frame", "bounds", "position", "contents"}) EXPECT_FALSE(tag->actionForKey(QString::fromLatin1(key)).has_value()) << key;
    for (const char *key : {"color", "textColor", "title", "expectedTitleLength"}) EXPECT_TRUE(tag->needsDisplayForKey(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(tag->needsDisplayForKey(QStringLiteral("position")));
}

TEST_F(KesPlayheadTest, ValidityAndEquivalents)
{
    const KesModelPtr model = sceneModel();
    // Renaming "Other" produces a new model in which the scene and "Knob" survive, the ordinary
    // case of carrying a handle over an unrelated edit.
    const KesModelPtr renamed = modelOf(navigatorTo(model, "S", "Other")->renameTo(QStringLiteral("Another"), false));
    const KesModelPtr withoutKnob = modelOf(navigatorTo(model, "S", "Panel")->removeSublayers({layerNamed(model, "Knob")}));
    const KesModelPtr withoutScene = kes_test_document::model({scene("T", {})});

    const auto head = KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneOf(model));
    const auto hovered = std::dynamic_pointer_cast<const KesGizmo_TimelinePlayhead>(head->highlightedGizmo());
    EXPECT_TRUE(head->isValidForModel(model.get()));
    // A timeline head counts as valid even for a model without its scene. Validity alone therefore
    // does not show that the scene exists; the null result of equivalentInterfaceForModel below
    // does.
    EXPECT_TRUE(head->isValidForModel(withoutScene.get()));
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_TimelinePlayhead>(hovered->equivalentInterfaceForModel(renamed.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isHighlighted());
    // Carrying keeps the highlight and still names the original plain handle, while the navigator
    // is rebound to the scene of the new model.
    EXPECT_EQ(carried->substitutedGizmo(), head);
    EXPECT_EQ(carried->timelineSceneNavigator()->scene(), renamed->scenes().front());
    EXPECT_EQ(head->equivalentInterfaceForModel(withoutScene.get()), nullptr);
    const auto line = KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneOf(model));
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesGizmo_TimelinePlayheadLine>(line->equivalentInterfaceForModel(renamed.get())));
    EXPECT_EQ(line->equivalentInterfaceForModel(withoutScene.get()), nullptr);

    const KesLayerAttributeNavigatorPtr master = attributeOf(model, "Knob", "left");
    for (const KesInterfacePtr &driver : std::vector<KesInterfacePtr>{KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(master),
                                                                      KesGizmo_HookPlayheadLine::gizmoWithMasterHookNavigator(master)}) {
        SCOPED_TRACE(driver->className().toStdString());
        EXPECT_TRUE(driver->isValidForModel(model.get()));
        // Driver playheads are stricter than timeline ones: they are refused by the newer model
        // although "Knob" did not change. They have to be exchanged through
        // equivalentInterfaceForModel first.
        EXPECT_FALSE(driver->isValidForModel(renamed.get()));
        const KesInterfacePtr next = driver->equivalentInterfaceForModel(renamed.get());
        ASSERT_TRUE(next);
        EXPECT_TRUE(next->isValidForModel(renamed.get()));
        // Head and line run through the same loop as base pointers, so the dynamic type is
        // compared to ensure that a line is not carried over as a head.
        EXPECT_EQ(KesDynamicType(next), KesDynamicType(driver));
        EXPECT_EQ(driver->equivalentInterfaceForModel(withoutKnob.get()), nullptr);
    }
}

TEST_F(KesPlayheadTest, TheEditRequestsOverTheRealPlayheads)
{
    const KesModelPtr model = sceneModel();
    const KesModelPtr renamed = modelOf(navigatorTo(model, "S", "Other")->renameTo(QStringLiteral("Another"), false));
    const KesContextPtr context = atTime(model, 1.5);
    KesTimelineTransformer view(0, 100);
    view.setSize({800, 300});

    const auto head = KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneOf(model));
    const auto time = KesInterface_EditPlayheadTime::interfaceWithPlayhead(head);
    EXPECT_EQ(time->sceneName(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<const KesNumber>(time->valueInContext(context.get()))->doubleValue(), 1.5);
    // The playhead is at 1.5 × 100 = 150 and the popover points at 151, one to the right, 6 below
    // the top. The rectangle is a single point that serves as an anchor.
    EXPECT_EQ(time->viewRectForPopoverInContext(context.get(), &view), cg::Rect(151, 6, 1, 1));
    EXPECT_TRUE(time->isValidForModel(model.get()));
    const auto carriedTime = std::dynamic_pointer_cast<const KesInterface_EditPlayheadTime>(time->equivalentInterfaceForModel(renamed.get()));
    ASSERT_TRUE(carriedTime);
    EXPECT_TRUE(carriedTime->isValidForModel(renamed.get()));
    // The client is a plain pointer to the scene inside the renamed model, so it is the new scene
    // and not the one the request was made with.
    EXPECT_EQ(carriedTime->timeClient(), renamed->scenes().front().get());
    EXPECT_EQ(time->equivalentInterfaceForModel(kes_test_document::model({scene("T", {})}).get()), nullptr);

    const auto driver = KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(attributeOf(model, "Knob", "left"));
    const auto value = KesInterface_EditPlayheadValue::interfaceWithPlayhead(driver);
    EXPECT_EQ(value->attributeKind(), attributeOf(model, "Knob", "left")->attribute()->kind());
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<const KesNumber>(value->valueInContext(context.get()))->doubleValue(), 10);
    // The driver view starts its values 190 points in, after the title column. The value 10 at
    // zoom 10 falls on 190 + 100 = 290, and the popover again points one further, at 291. The
    // vertical offset leaves its y at 6.
    KesTimelineTransformer driverView(0, 10, 190, KesTimelineTransformer::kDriverVerticalOffset);
    driverView.setSize({800, 300});
    EXPECT_EQ(value->viewRectForPopoverInContext(context.get(), &driverView), cg::Rect(291, 6, 1, 1));
    EXPECT_TRUE(value->isValidForModel(model.get()));
    const auto carriedValue = std::dynamic_pointer_cast<const KesInterface_EditPlayheadValue>(value->equivalentInterfaceForModel(renamed.get()));
    ASSERT_TRUE(carriedValue);
    EXPECT_TRUE(carriedValue->isValidForModel(renamed.get()));
    // A playhead gone from the newer model takes its request with it.
    const KesModelPtr withoutKnob = modelOf(navigatorTo(model, "S", "Panel")->removeSublayers({layerNamed(model, "Knob")}));
    EXPECT_EQ(value->equivalentInterfaceForModel(withoutKnob.get()), nullptr);
}

} // namespace
