// The ruler strip: the spacing rule of the zoom, the ticks and labels the
// layer paints, when it redraws, and the two ruler handles' hit areas,
// validity and equivalents.
#include "KesTestSupport.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "timelines/core/gizmos/KesGizmo_HookRuler.h"
#include "timelines/core/gizmos/KesGizmo_Ruler.h"
#include "timelines/core/gizmos/KesHookRulerCALayer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_timelines_test;
using kes_test_document::scene;

namespace {

// Paints ruler strips into recorded drawing operations and reads ticks and labels back by size and
// kind, then probes the handles that make the strips clickable. The zoom picks a major and a minor
// distance; the layer derives its zoom from its width and visible interval and places the ticks
// with those distances. The handles draw nothing themselves and only answer hit, validity and
// equivalence questions. The driver ruler is tied to a master attribute and its model, while the
// timeline ruler belongs to no model.
struct RulerSpacingCase {
    double zoom, major, minor;
};

TEST(KesGizmo_HookRulerTest, TickSpacingByZoom)
{
    // The zoom is view points per model unit. At 45 a major distance of 1 is still used, 45 points
    // apart; at 44 it jumps to 5, which is 220 points. Majors starting with 1 are split into ten
    // minors and those starting with 5 into five, so 0.5 has minors of 0.1 and 0.1 has minors of
    // 0.01.
    for (const RulerSpacingCase &c : {RulerSpacingCase{100, 1, 0.1}, RulerSpacingCase{30, 5, 1}, RulerSpacingCase{1, 100, 10}, RulerSpacingCase{0.3, 500, 100},
                                 RulerSpacingCase{250, 0.5, 0.1}, RulerSpacingCase{500, 0.1, 0.01}, RulerSpacingCase{44, 5, 1}, RulerSpacingCase{45, 1, 0.1},
                                 RulerSpacingCase{4000, 0.05, 0.01}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        // The tolerance is scaled by the expected value because the distances run from 0.01 to
        // 500, where one absolute tolerance would be too loose or too tight.
        EXPECT_NEAR(KesGizmo_HookRuler::majorTickmarkModelDistanceForZoom(c.zoom), c.major, c.major * 1e-9);
        EXPECT_NEAR(KesGizmo_HookRuler::minorTickmarkModelDistanceForZoom(c.zoom), c.minor, c.minor * 1e-9);
    }
}

// A strip W × 27 showing the visible interval (so its zoom is W over the interval's length).
KesHookRulerCALayerRef strip(double width, KesTimeInterval visible, KesTimeInterval allowed, KesAttributeKind kind)
{
    KesHookRulerCALayerRef layer = KesHookRulerCALayer::layer();
    layer->setBounds(cg::Rect(0, 0, width, 27));
    layer->setAttributeKind(kind);
    layer->setRulerColor(KesArtSheetEditor::rulerLineColor());
    layer->setRulerBackgroundColor(KesArtSheetEditor::timelineBackgroundColor());
    layer->setAllowedInterval(allowed);
    // Set last because this setter marks the layer for redraw, while changing the allowed
    // interval, the kind or the ruler colour does not.
    layer->setVisibleInterval(visible);
    return layer;
}

// Ticks are recognised by shape alone: exactly 1 wide, 6 high for a major and 3 high for a minor.
// Background and edge lines drop out through their width. The painting order is kept, so callers
// can compare whole lists.
std::vector<double> xsOfFills(const std::vector<KesArtRecord> &records, double height)
{
    std::vector<double> xs;
    for (const KesArtRecord &r : recordsOfKind(records, KesArtRecord::Kind::Fill))
        if (r.bounds.size.width == 1 && r.bounds.size.height == height) xs.push_back(r.bounds.origin.x);
    return xs;
}

std::vector<QString> labelsOf(const std::vector<KesArtRecord> &records)
{
    std::vector<QString> texts;
    for (const KesArtRecord &r : recordsOfKind(records, KesArtRecord::Kind::Text)) texts.push_back(r.text->string());
    return texts;
}

class KesHookRulerCALayerTest : public TimelineHandles {};

TEST_F(KesHookRulerCALayerTest, TicksStopAtTheAllowedMaximum)
{
    // Allowed 1 to 30, shown 0 to 40 at zoom 30: majors every 5, minors every 1.
    KesHookRulerCALayerRef layer = strip(1200, {0, 40}, {1, 30}, KesAttributeKind_Position);
    const std::vector<KesArtRecord> records = recordsOfDisplay(*layer);

    const std::vector<double> majors = xsOfFills(records, 6);
    // The first major is 0 although the allowed minimum is 1, because the start goes down to the
    // major at or below it. At 30 points per unit the last one is 25 × 30 = 750. The allowed
    // maximum 30 is itself a major but is left out, so the end is exclusive.
    EXPECT_EQ(majors, (std::vector<double>{0, 150, 300, 450, 600, 750}));
    std::vector<double> expectedMinors;
    // Minors run from 1 to 29 and skip the multiples of 5, where a major already stands. A tick
    // drawn twice at one place would show up here as an extra entry.
    for (int v = 1; v <= 29; ++v)
        if (v % 5 != 0) expectedMinors.push_back(30.0 * v);
    EXPECT_EQ(xsOfFills(records, 3), expectedMinors);
    EXPECT_EQ(labelsOf(records), (std::vector<QString>{"0", "5", "10", "15", "20", "25"}));

    // Measured from the bottom edge: ticks hang from just below the top line, labels 6 above the bottom.
    for (const KesArtRecord &r : recordsOfKind(records, KesArtRecord::Kind::Fill)) {
        if (r.bounds.size.width != 1) continue;
        // The y axis points up. A major covers 20 to 26 and a minor 23 to 26, so both end exactly
        // where the one-point top line begins.
        EXPECT_EQ(r.bounds.origin.y, r.bounds.size.height == 6 ? 27 - 7 : 27 - 4);
        EXPECT_EQ(r.color, KesArtSheetEditor::rulerLineColor()->rgba());
    }
    const std::vector<KesArtRecord> texts = recordsOfKind(records, KesArtRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 6u);
    // The label box is 50 wide and centred on its tick, so the label "5" at x 150 starts at 125.
    EXPECT_EQ(texts[1].textRect, cg::Rect(150 - 25, 6, 50, 13));
    EXPECT_EQ(texts[1].text->runs().front().color, KesArtSheetEditor::neutralColor()->rgba());

    // The background over the bounds, the line along the top and the faint one along the bottom come first.
    const std::vector<KesArtRecord> fills = recordsOfKind(records, KesArtRecord::Kind::Fill);
    ASSERT_GE(fills.size(), 3u);
    // The order matters as much as the rectangles: a background painted after the lines or ticks
    // would cover them.
    EXPECT_EQ(fills[0].bounds, cg::Rect(0, 0, 1200, 27));
    EXPECT_EQ(fills[0].color, KesArtSheetEditor::timelineBackgroundColor()->rgba());
    EXPECT_EQ(fills[1].bounds, cg::Rect(0, 26, 1200, 1));
    EXPECT_EQ(fills[1].color, KesArtSheetEditor::rulerLineColor()->rgba());
    EXPECT_EQ(fills[2].bounds, cg::Rect(0, 0, 1200, 1));
    EXPECT_DOUBLE_EQ(fills[2].color.a, 0.05);
}

// Only the first three labels are listed, as they already show the unit and the number of
// decimals.
struct RulerLabelCase {
    const char *name;
    KesAttributeKind kind;
    double zoom;
    std::vector<QString> first;
};

TEST_F(KesHookRulerCALayerTest, LabelsTakeTheKindsUnitAndTheMajorDistancesDigits)
{
    // The decimals follow the major distance and not the single value: with majors of 0.1 even
    // zero reads "0.0 s", and with majors of 1 it reads "0 s". A scale is shown in percent, so its
    // distance of 0.05 needs no decimals and reads "5%".
    for (const RulerLabelCase &c : {RulerLabelCase{"time at zoom 500", KesAttributeKind_Time, 500, {"0.0 s", "0.1 s", "0.2 s"}},
                               RulerLabelCase{"scale at zoom 4000", KesAttributeKind_Scale, 4000, {"0%", "5%", "10%"}},
                               RulerLabelCase{"angle at major 5", KesAttributeKind_Angle, 30, {"0°", "5°", "10°"}},
                               RulerLabelCase{"time at zoom 100", KesAttributeKind_Time, 100, {"0 s", "1 s", "2 s"}}}) {
        SCOPED_TRACE(c.name);
        // An interval of 600 / zoom over a width of 600 gives the layer the zoom of the row. The
        // allowed maximum is far beyond it, so only the visible end limits the ticks.
        KesHookRulerCALayerRef layer = strip(600, {0, 600 / c.zoom}, {0, 1000000}, c.kind);
        const std::vector<QString> labels = labelsOf(recordsOfDisplay(*layer));
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(std::vector<QString>(labels.begin(), labels.begin() + 3), c.first);
    }
}

TEST_F(KesHookRulerCALayerTest, AMajorValueAtTheEndIsNotDrawnAndAFirstTickMayLieLeftOfTheStrip)
{
    // Shown 0.5 to 3.5 at zoom 100: majors from 0 (left of the strip) to 3; 4 is the end and not drawn.
    KesHookRulerCALayerRef layer = strip(300, {0.5, 3.5}, {0, 1000000}, KesAttributeKind_Time);
    const std::vector<KesArtRecord> records = recordsOfDisplay(*layer);
    // Each x is (value - 0.5) × 100, so 0 falls on -50. It is kept because the right half of its
    // label could still reach into the strip.
    EXPECT_EQ(xsOfFills(records, 6), (std::vector<double>{-50, 50, 150, 250}));
    EXPECT_EQ(labelsOf(records), (std::vector<QString>{"0 s", "1 s", "2 s", "3 s"}));
}

TEST_F(KesHookRulerCALayerTest, NullIntervals)
{
    // A NaN visible bound draws nothing at all, not even the background.
    for (KesTimeInterval visible : {KesTimeInterval{NAN, 4}, KesTimeInterval{0, NAN}, KesTimeIntervalNull()}) {
        KesHookRulerCALayerRef layer = strip(300, visible, {0, 10}, KesAttributeKind_Time);
        EXPECT_TRUE(recordsOfDisplay(*layer).empty());
    }
    // A NaN allowed maximum: the background and the two lines, no tick and no label.
    KesHookRulerCALayerRef open = strip(300, {0, 3}, {0, NAN}, KesAttributeKind_Time);
    const std::vector<KesArtRecord> records = recordsOfDisplay(*open);
    EXPECT_EQ(recordsOfKind(records, KesArtRecord::Kind::Fill).size(), 3u);
    EXPECT_TRUE(recordsOfKind(records, KesArtRecord::Kind::Text).empty());
    // A NaN allowed minimum is no lower limit: ticks from the visible minimum.
    KesHookRulerCALayerRef noFloor = strip(300, {-2, 1}, {NAN, 10}, KesAttributeKind_Time);
    // With a minimum of 0 the ticks would begin at 0; without one they begin at the visible -2.
    EXPECT_EQ(labelsOf(recordsOfDisplay(*noFloor)).front(), QStringLiteral("-2 s"));
}

TEST_F(KesHookRulerCALayerTest, DefaultsRedrawingAndNoImplicitAnimation)
{
    KesHookRulerCALayerRef layer = KesHookRulerCALayer::layer();
    EXPECT_EQ(layer->anchorPoint(), cg::Point(0, 0));
    EXPECT_EQ(layer->zPosition(), 588);
    // NaN is unequal even to itself, so the bounds are tested with isnan. A fresh layer has no
    // visible interval and paints nothing until one is set.
    EXPECT_TRUE(std::isnan(layer->visibleInterval().min) && std::isnan(layer->visibleInterval().max));
    EXPECT_EQ(layer->allowedInterval().min, 0);
    EXPECT_EQ(layer->allowedInterval().max, 0);
    EXPECT_EQ(layer->attributeKind(), KesAttributeKind_Position);
    EXPECT_EQ(layer->valuesColor(), KesArtSheetEditor::neutralColor());
    EXPECT_EQ(layer->tickmarkColor(), KesArtSheetEditor::rulerLineColor());
    EXPECT_EQ(layer->rulerColor(), nullptr);
    EXPECT_EQ(layer->rulerBackgroundColor(), nullptr);

    layer->setBounds(cg::Rect(0, 0, 300, 27));
    // Drawing first clears the redraw mark, so the expectations below show which setters raise it
    // again.
    layer->display();
    EXPECT_FALSE(layer->needsDisplay());
    layer->setAllowedInterval({0, 5});
    layer->setAttributeKind(KesAttributeKind_Time);
    layer->setRulerColor(KesArtSheetEditor::guideColor());
    // These three setters store their value quietly. Code that changes one of them without also
    // changing the visible interval has to ask for the redraw itself.
    EXPECT_FALSE(layer->needsDisplay());
    layer->setVisibleInterval({0, 3});
    EXPECT_TRUE(layer->needsDisplay());

    for (const char *key : {"position", "bounds", "opacity", "contents", "backgroundColor"})
        EXPECT_FALSE(layer->actionForKey(QString::fromLatin1(key)).has_value()) << key;
    clock->advance(1);
    // Position and bounds change inside a transaction that animates, and still no animation is
    // added, so the strip follows a scroll or resize without lagging behind.
    ca::TransactionRun(true, [&] {
        layer->setPosition(cg::Point(40, 12));
        layer->setBounds(cg::Rect(0, 0, 500, 27));
    });
    EXPECT_TRUE(layer->animationKeys().empty());
}

// ---- The handles

KesModelPtr driverModel() { return kes_test_document::model({scene("S", {kes_navigators::group("Panel", {rect("Knob", 10, 10, 40, 40), rect("Other")})})}); }

// Shared by the tests of both rulers; the points are in view coordinates and are converted before
// each query.
struct RulerHitCase {
    double viewX, viewY;
    bool hit;
};

TEST(KesGizmo_HookRulerTest, HitRightOfTheTitleColumnOnly)
{
    const KesModelPtr model = driverModel();
    const KesGizmo_HookRulerPtr ruler = KesGizmo_HookRuler::gizmoWithMasterHookNavigator(attributeOf(model, "Knob", "left"));
    KesTimelineTransformer view(0, 100, 190, KesTimelineTransformer::kDriverVerticalOffset);
    view.setSize({600, 200});
    // The view is 600 wide and its title column takes 190, which leaves 410 for the strip. The
    // drawn and the hit rectangle are the same.
    EXPECT_EQ(ruler->viewRectangleWithTransformer(&view), cg::Rect(190, 0, 410, 27));
    EXPECT_EQ(ruler->viewHitRectangleWithTransformer(&view), cg::Rect(190, 0, 410, 27));
    // Without a transformer there is no view to measure, and the handle falls back to a fixed 190
    // × 27 rectangle at the origin.
    EXPECT_EQ(ruler->viewRectangleWithTransformer(nullptr), cg::Rect(0, 0, 190, 27));
    const KesContextPtr context = contextFor(model);
    // Left and top edges belong to the strip, right and bottom edges do not: 190 hits and 600
    // misses, 26.9 hits and 27 misses.
    for (const RulerHitCase &c : {RulerHitCase{189.5, 10, false}, RulerHitCase{20, 10, false}, RulerHitCase{190, 10, true}, RulerHitCase{599, 0, true},
                             RulerHitCase{600, 10, false}, RulerHitCase{300, 26.9, true}, RulerHitCase{300, 27, false}}) {
        SCOPED_TRACE(testing::Message() << "view " << c.viewX << ", " << c.viewY);
        const KesPoint3D model3 = view.modelPointForViewPoint({c.viewX, c.viewY, 0});
        EXPECT_EQ(ruler->containsPoint(model3, context.get(), &view), c.hit);
    }
    // The first rectangle reaches from 150 to 195 and so overlaps the strip by 5 points. The
    // second ends at 189, still inside the title column.
    EXPECT_TRUE(ruler->intersectsRect(cg::Rect(150, 0, 45, 5), context.get(), &view));
    EXPECT_FALSE(ruler->intersectsRect(cg::Rect(0, 0, 189, 5), context.get(), &view));
    EXPECT_TRUE(ruler->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view).empty());
    // The handle supplies neither a hover copy nor a layer; it exists for hit testing, and the
    // strip is painted by its own layer class.
    EXPECT_EQ(ruler->layerInContext(context.get(), &view, nullptr), nullptr);
    EXPECT_TRUE(ruler->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));
    EXPECT_FALSE(ruler->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
    EXPECT_KES_ASSERTION(KesGizmo_HookRuler::gizmoWithMasterHookNavigator(nullptr), "masterHookNavigator != nil");
}

TEST(KesGizmo_HookRulerTest, ValidForItsModelAndCarriedThroughItsAttribute)
{
    const KesModelPtr model = driverModel();
    const KesGizmo_HookRulerPtr ruler = KesGizmo_HookRuler::gizmoWithMasterHookNavigator(attributeOf(model, "Knob", "left"));
    EXPECT_TRUE(ruler->isValidForModel(model.get()));
    // The second model has the same content but is another object, so validity depends on the
    // identity of the model and not on equal layers.
    EXPECT_FALSE(ruler->isValidForModel(driverModel().get()));

    const KesModelPtr moved = modelOf(navigatorTo(model, "S", "Other")->renameTo(QStringLiteral("Another"), false));
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_HookRuler>(ruler->equivalentInterfaceForModel(moved.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(moved.get()));
    EXPECT_EQ(carried->masterHookNavigator()->attributeName(), QStringLiteral("left"));
    // Two ruler handles are equal only when they are one object.
    EXPECT_FALSE(carried->isEqual(ruler.get()));

    const KesModelPtr removed = modelOf(navigatorTo(model, "S", "Panel")->removeSublayers({layerNamed(model, "Knob")}));
    // Once "Knob" is removed the attribute cannot be found again, and the handle ends with it
    // instead of moving to another layer.
    EXPECT_EQ(ruler->equivalentInterfaceForModel(removed.get()), nullptr);
}

TEST(KesGizmo_RulerTest, TheStripAtTheTopOfTheVisiblePartInEveryModel)
{
    const KesGizmo_RulerPtr ruler = KesGizmo_Ruler::gizmo();
    KesTimelineTransformer view(0, 100);
    view.setSize({640, 300});
    view.setVerticalScrollOffset(200);
    // The strip begins at the scroll offset, so it stays at the top of the visible part. It also
    // begins at x 0, as this view has no title column.
    EXPECT_EQ(ruler->viewRectangleWithTransformer(&view), cg::Rect(0, 200, 640, 27));
    const KesModelPtr model = driverModel();
    const KesContextPtr context = contextFor(model);
    // With a scroll of 200 the strip covers y 200 up to but not including 227. The row at y 10
    // would lie on an unscrolled strip and misses here.
    for (const RulerHitCase &c : {RulerHitCase{0, 200, true}, RulerHitCase{639, 226.5, true}, RulerHitCase{10, 227, false}, RulerHitCase{10, 199, false},
                             RulerHitCase{10, 10, false}, RulerHitCase{640, 210, false}}) {
        SCOPED_TRACE(testing::Message() << "view " << c.viewX << ", " << c.viewY);
        EXPECT_EQ(ruler->containsPoint(view.modelPointForViewPoint({c.viewX, c.viewY, 0}), context.get(), &view), c.hit);
    }
    EXPECT_TRUE(ruler->isValidForModel(model.get()));
    EXPECT_TRUE(ruler->isValidForModel(nullptr));
    // Since the handle refers to no model, it is valid even for a null one and can return itself
    // as its equivalent. No copy is made.
    EXPECT_EQ(ruler->equivalentInterfaceForModel(driverModel().get()), ruler);
    EXPECT_EQ(ruler->layerInContext(context.get(), &view, nullptr), nullptr);
    EXPECT_TRUE(ruler->conformsToInterfaceProtocol(KesInterfaceProtocol::AnimationTimeline));
    EXPECT_TRUE(ruler->conformsToInterfaceProtocol(KesInterfaceProtocol::TransitionTimeline));
    EXPECT_FALSE(ruler->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));
}

} // namespace
