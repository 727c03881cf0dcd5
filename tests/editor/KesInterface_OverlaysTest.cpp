/*
 * Checks the short-lived overlays of the editor by asking each interface for its layer and reading
 * the geometry, colours and stacking off it. Transformers with chosen scale and offset turn model
 * into view coordinates, so the expected numbers show how an overlay is fitted to whole or half
 * points. The bezier segment is also followed through the reuse of its layer and its animations,
 * which run on the fixture's manual clock.
 */
#include "KesMagnetNavigatorDoubles.h"
#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "KesTestTransformer.h"

#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Overlays.h"
#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"

#include <gtest/gtest.h>

namespace {

// A missing colour gives -1, which no expected alpha can match.
double alphaOf(const std::optional<cg::Color> &color) { return color ? color->alpha : -1; }

class KesOverlaysTest : public ::testing::Test {
protected:
    // Animations then move on when a test advances the clock, not with real time; TearDown takes
    // the clock out again so that it does not reach the next test.
    void SetUp() override { KesRunLoop::main().setClock(clock); }
    void TearDown() override { KesRunLoop::main().setClock(nullptr); }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000);
    // view = 1.5 × model + (0.3, 0.3): fractional everywhere.
    KesTestTransformer fractional{1.5, {0.3, 0.3}, cg::Rect(0, 0, 400, 300)};
};

} // namespace

TEST_F(KesOverlaysTest, SelectionRectangleIsIntegralInsetByHalfAPoint)
{
    // The rectangle is rounded outwards: its right edge at 16.8 goes to 17 and its bottom at 10.8
    // to 11, giving 16 by 10. The inset of half a point then puts a line one point wide exactly
    // onto whole points.
    const auto band = KesInterface_SelectionRectangle::selectionRectangleWithRect(cg::Rect(1, 1, 10, 6));
    const auto layer = std::dynamic_pointer_cast<ca::ShapeLayer>(band->layerInContext(nullptr, &fractional, nullptr));
    ASSERT_TRUE(layer);
    // View rect (1.8, 1.8, 15, 9) → integral (1, 1, 16, 10) → inset (1.5, 1.5, 15, 9).
    EXPECT_EQ(layer->path()->boundingBox(), cg::Rect(1.5, 1.5, 15, 9));
    EXPECT_NEAR(alphaOf(layer->fillColor()), 0.1, 1e-12);
    EXPECT_NEAR(alphaOf(layer->strokeColor()), 0.4, 1e-12);
    EXPECT_EQ(layer->zPosition(), 800);
    EXPECT_EQ(layer->contentsScale(), 2);
    EXPECT_NE(band->layerInContext(nullptr, &fractional, nullptr), layer); // a new layer every time
}

// A band of no height or width (a drag along one axis) has nothing left
// inside its half-point inset: it draws nothing, neither fails nor draws the
// null rectangle.
TEST_F(KesOverlaysTest, ARubberBandThinnerThanItsInsetDrawsNothing)
{
    // Whole coordinates matter here. Under the fractional transformer a band of no height at y =
    // 4.8 would be rounded out to 4 to 5 and be a point high before the inset.
    const KesTestTransformer plain{1, {0, 0}, cg::Rect(0, 0, 400, 300)};
    for (const cg::Rect thin : {cg::Rect(2, 3, 10, 0), cg::Rect(2, 3, 0, 10), cg::Rect(2, 3, 0, 0)}) {
        const auto band = KesInterface_SelectionRectangle::selectionRectangleWithRect(thin);
        const auto layer = std::dynamic_pointer_cast<ca::ShapeLayer>(band->layerInContext(nullptr, &plain, nullptr));
        ASSERT_TRUE(layer);
        // The path has to exist and be empty; a null path would be a different result.
        ASSERT_TRUE(layer->path());
        EXPECT_TRUE(layer->path()->elements().empty()) << thin.size.width << " x " << thin.size.height;
    }
}

TEST_F(KesOverlaysTest, TimelineRubberBandStaysOffTheCanvas)
{
    const auto band = KesInterface_TimelineSelectionRectangle::selectionRectangleWithRect(cg::Rect(0, 0, 1, 1));
    // The protocols say where an interface belongs: this band goes with the three timelines, and
    // the canvas band below with the scene editor.
    EXPECT_FALSE(band->conformsToInterfaceProtocol(KesInterfaceProtocol::SceneEditor));
    EXPECT_TRUE(band->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
    EXPECT_TRUE(band->conformsToInterfaceProtocol(KesInterfaceProtocol::TransitionTimeline));
    EXPECT_TRUE(band->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));
    EXPECT_TRUE(KesInterface_SelectionRectangle::selectionRectangleWithRect(cg::Rect(0, 0, 1, 1))
                    ->conformsToInterfaceProtocol(KesInterfaceProtocol::SceneEditor));
}

TEST_F(KesOverlaysTest, CreationPreviewsSitOnWholeAndHalfPoints)
{
    const auto rect = KesInterface_CreationRect::interfaceWithRect(cg::Rect(1, 1, 3, 3))->layerInContext(nullptr, &fractional, nullptr);
    // (1.8, 1.8) → (2, 2); (6.3, 6.3) → (6, 6).
    EXPECT_EQ(rect->position(), cg::Point(2, 2));
    // The corners are rounded one by one and then subtracted, 6 - 2 = 4; the unrounded size would
    // have been 4.5.
    EXPECT_EQ(rect->bounds(), cg::Rect(0, 0, 4, 4));
    EXPECT_EQ(rect->anchorPoint(), cg::Point(0, 0));
    EXPECT_EQ(rect->borderWidth(), 1);
    EXPECT_NEAR(alphaOf(rect->backgroundColor()), 0.2, 1e-12);
    EXPECT_EQ(rect->zPosition(), 475);

    const auto point = KesInterface_CreationPoint::interfaceWithPosition({1, 1})->layerInContext(nullptr, &fractional, nullptr);
    // (1.8, 1.8) goes to the middle of its point. A square of 5 centred on 1.5 spans -1 to 4, so
    // its edges fall on whole points.
    EXPECT_EQ(point->position(), cg::Point(1.5, 1.5));
    EXPECT_EQ(point->bounds(), cg::Rect(0, 0, 5, 5));

    const auto insertion = std::dynamic_pointer_cast<ca::ShapeLayer>(
        KesInterface_BezierInsertionPoint::gizmoWithPosition({1, 1, 0})->layerInContext(nullptr, &fractional, nullptr));
    ASSERT_TRUE(insertion);
    // Here the place is in the path itself: -3.5 to 6.5 is ten points around the same 1.5.
    EXPECT_EQ(insertion->path()->boundingBox(), cg::Rect(-3.5, -3.5, 10, 10));
    EXPECT_EQ(insertion->zPosition(), 475);
}

TEST_F(KesOverlaysTest, DraggingFeedbackReportsItsOperationAndOnlyAReasonDraws)
{
    // Pairs each feedback without a reason with its operation and the word its description must
    // contain for it.
    const struct {
        KesInterfacePtr feedback;
        unsigned operation;
        const char *description;
    } cases[] = {
        {KesInterface_DraggingFeedback::draggingToCreate(), 1, "add"},
        {KesInterface_DraggingFeedback::draggingToReplace(), 16, "other"},
        {KesInterface_DraggingFeedback::draggingNotSupported(), 0, "none"},
    };
    for (const auto &c : cases) {
        // The cast to a reference throws if the feedback lacks the dragging interface, so that
        // fails the test as well.
        EXPECT_EQ(dynamic_cast<const KesInterfaceForDragging &>(*c.feedback).dragOperation(), c.operation);
        EXPECT_EQ(c.feedback->layerInContext(nullptr, &fractional, nullptr), nullptr);
        EXPECT_TRUE(c.feedback->description().contains(QString::fromLatin1(c.description))) << c.feedback->description().toStdString();
    }
    const KesTestTransformer plain;
    const auto refused = KesInterface_DraggingFeedback::draggingNotSupportedBecause(QStringLiteral("Not here"), {100, 100, 0});
    const auto bubble = refused->layerInContext(nullptr, &plain, nullptr);
    ASSERT_TRUE(bubble);
    // With the anchor at the middle of the bottom edge, the bubble of height 20 covers y from 40
    // to 60 and is centred on x = 100.
    EXPECT_EQ(bubble->position(), cg::Point(100, 60)); // 40 points above
    EXPECT_EQ(bubble->anchorPoint(), cg::Point(0.5, 1));
    EXPECT_EQ(bubble->bounds().size.height, 20);
    EXPECT_GT(bubble->bounds().size.width, 20);
    // Half the height, so the ends are fully round.
    EXPECT_EQ(bubble->cornerRadius(), 10);
    EXPECT_EQ(bubble->contentsScale(), 1); // the bubble keeps the default
    const auto text = std::dynamic_pointer_cast<ca::TextLayer>(bubble->sublayerAtIndex(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("Not here"));
    EXPECT_EQ(text->bounds(), bubble->bounds());
    // The text layer is as large as the bubble but pushed down by 2 points.
    EXPECT_EQ(text->position(), cg::Point(0, 2));
}

TEST_F(KesOverlaysTest, TimelineGuideIsALineAndAMarkAtTheRoundedTime)
{
    const KesTestTransformer timeline{100, {0.4, 0}, cg::Rect(0, 0, 10, 2)}; // 100 points per second, 200 tall
    const auto guide = KesInterface_TimelineGuide::interfaceAtTime(1.234)->layerInContext(nullptr, &timeline, nullptr);
    // A transform layer draws nothing itself and does not flatten its sublayers, so the line and
    // the mark keep their own places in the stacking.
    ASSERT_TRUE(guide && guide->isTransformLayer());
    ASSERT_EQ(guide->sublayerCount(), 2u);
    const auto line = guide->sublayerAtIndex(0), mark = guide->sublayerAtIndex(1);
    // 1.234 × 100 + 0.4 = 123.8, rounded to 124.
    EXPECT_EQ(line->position(), cg::Point(124, 0));
    EXPECT_EQ(line->bounds(), cg::Rect(0, 0, 1, 200));
    EXPECT_EQ(line->zPosition(), 575);
    EXPECT_EQ(mark->bounds(), cg::Rect(0, 0, 1, 27));
    // Higher than the line's 575, so the mark lies in front of it.
    EXPECT_EQ(mark->zPosition(), 590);
}

TEST_F(KesOverlaysTest, DebuggingPointLogsItsModelPoint)
{
    // Has to exist before the layer is made, since that is when the point is logged.
    KesLogCapture log;
    const auto layer = KesInterface_Point::pointWithModelPoint(cg::Point(2, 3))->layerInContext(nullptr, &fractional, nullptr);
    EXPECT_TRUE(log.contains("Model Point: "));
    // 2 × 1.5 + 0.3 and 3 × 1.5 + 0.3: this point is not rounded, unlike the creation previews.
    EXPECT_EQ(layer->position(), cg::Point(3.3, 4.8));
}

TEST_F(KesOverlaysTest, BezierSegmentFollowsItsLayerAndAnimatesAChangeOfClosing)
{
    FakeDocument document;
    const KesMagnetPathNavigatorPtr path = document.navigator(QStringLiteral("P"))->magnetNavigatorToPath();
    const KesTestTransformer plain;
    const KesCurve straight{{0, 0}, {0, 0}, {40, 0}, {40, 0}};
    const auto open = KesInterface_BezierSegment::interfaceWithPathNavigator(path, straight, false);
    const auto layer = std::dynamic_pointer_cast<ca::ShapeLayer>(open->layerInContext(nullptr, &plain, nullptr));
    ASSERT_TRUE(layer);
    // In root space at the layer's place (300, 200), snapped as the line path snaps a 3-point line.
    const cg::Rect box = layer->path()->boundingBox();
    EXPECT_NEAR(box.origin.x, 300, 1e-9);
    EXPECT_NEAR(box.size.width, 40, 1e-9);
    EXPECT_EQ(layer->lineWidth(), 3);
    EXPECT_FALSE(layer->fillColor().has_value());
    EXPECT_EQ(layer->zPosition(), 466);
    // A freshly made layer shows its path at once; there is no earlier shape to animate from.
    EXPECT_TRUE(layer->animationKeys().empty());

    // The same edited layer: equal for recycling; the layer is reused and the closing change animates the path.
    const auto closing = KesInterface_BezierSegment::interfaceWithPathNavigator(path, {{0, 0}, {0, 0}, {0, 40}, {0, 40}}, true);
    // The curve and the closing flag both differ here, so equality must rest on the edited path
    // and not on its shape.
    ASSERT_TRUE(dynamic_cast<const KesInterfaceRecyclable &>(*closing).isEqualForLayerRecyclation(open.get()));
    EXPECT_EQ(closing->layerInContext(nullptr, &plain, layer), layer);
    EXPECT_EQ(layer->animationKeys(), std::vector<QString>{QStringLiteral("path")});
    // A path that belongs to another layer, "A"; the same curve on it must not inherit the first
    // segment's layer.
    const auto elsewhere = std::make_shared<FakePathNavigator>(std::make_shared<FakePath>(std::vector<std::vector<KesPoint2D>>{}),
                                                               document.navigator(QStringLiteral("A")));
    const auto other = KesInterface_BezierSegment::interfaceWithPathNavigator(elsewhere, straight, false);
    EXPECT_FALSE(dynamic_cast<const KesInterfaceRecyclable &>(*other).isEqualForLayerRecyclation(open.get()));

    // Valid only for the very model at its root; a path navigator is required.
    EXPECT_TRUE(open->isValidForModel(fakeModel(0)));
    EXPECT_FALSE(open->isValidForModel(fakeModel(1)));
    EXPECT_KES_ASSERTION(KesInterface_BezierSegment::interfaceWithPathNavigator(nullptr, straight, false), "navigator != nil");
    // Moving to another model needs the path to be found there; a failed search asserts and does
    // not return null.
    EXPECT_KES_ASSERTION(open->equivalentInterfaceForModel(fakeModel(1)), "newPathNavigator != nil");

    // Build-in from transparent over 0.2 s.
    dynamic_cast<const KesInterfaceWithBuildInAnimation &>(*open).addBuildInAnimationToLayer(layer, nullptr, &plain);
    // Read before the clock moves, so this is the start of the fade.
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 0);
    clock->advance(0.2);
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 1);
}
