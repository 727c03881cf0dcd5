#include "platform/core/KesDynamicType.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesGizmo_Gradient.h"
#include "handles/KesGizmo_GradientGuide.h"
#include "handles/KesGizmo_GradientPoint.h"
#include "handles/KesGizmo_GradientRadius.h"

#include "KesHandlesFixtures.h"
#include "KesTestSupport.h"
#include "model/KesModelSettings.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesPlatformEvent.h"
#include "styles/KesFill.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_handles_test;

namespace {

KesValueProviderPtr num(double v) { return KesNumber::numberWithValue(v); }

// Takes the first colours of the palette, one for each location, so it can serve at most four
// stops. The first and fourth are both red, which gives a test two stops of one colour.
KesGradientPtr stopsAt(std::vector<double> locations)
{
    const KesColorArray palette = {KesColor::red(), KesColor::green(), KesColor::blue(), KesColor::red()};
    return KesGradient::gradientWithColors(KesColorArray(palette.begin(), palette.begin() + static_cast<long>(locations.size())), locations);
}

// Ends are fractions of the filled layer: in the document's rectangle (0, 0.5) lies at (100, 150)
// and (1, 0.5) at (300, 150).
KesPaintPtr axial(std::vector<double> locations) // left middle to right middle
{
    return KesPaintGradientAxial::paintGradientAxialWithGradient(stopsAt(std::move(locations)), num(0), num(0.5), num(1), num(0.5), "fill_");
}

// The radius is a fraction too: 1 gives a circle of radius 200 on the 200 × 100 layer.
KesPaintPtr radial(std::vector<double> locations, double radius = 0.25)
{
    return KesPaintGradientRadial::paintGradientRadialWithGradient(stopsAt(std::move(locations)), num(0.5), num(0.5), num(radius), "fill_");
}

KesPaintPtr angular(std::vector<double> locations)
{
    return KesPaintGradientAngular::paintGradientAngularWithGradient(stopsAt(std::move(locations)), num(0.5), num(0.5), "fill_");
}

// A 200 × 100 rectangle at (100, 100) filled with the paint, with the handle factory installed.
struct GradientDocument {
    // The popover defaults to the fill one because the handles stay invisible and cannot be hit
    // without it; the test of that rule passes others.
    explicit GradientDocument(const KesPaintPtr &paint, double rotationZ = 0, KesVisiblePopover popover = KesVisiblePopover_Fill)
    {
        // Handles look up their paint by prefix, so paint, fill and handles share fill_ here; an
        // unknown prefix raises an assertion.
        const KesLayerPtr r = kes_test_document::layer(KesLayerKind_Rectangle, "R",
                                                       {{"left", 100}, {"top", 100}, {"width", 200}, {"height", 100}, {"rotationZ", rotationZ}})
                                  ->replacingFill(KesFill::fillWithPaint(paint, true, "fill_"));
        model = kes_test_document::model({kes_test_document::scene("S", {r}, cg::Rect(0, 0, 600, 600))});
        navigator = navigatorTo(model, "S", "R");
        context = contextFor(model, KesModelSettings::modelSettings()->replacingVisiblePopover(popover));
    }
    std::vector<KesObjectPtr> handles() const
    {
        return std::dynamic_pointer_cast<const KesPaintGradient>(navigator->layer()->fill()->paint())->gizmosForLayerNavigator(navigator, "fill_");
    }
    // The index counts in listing order: 0 the stops, 1 the start or centre, then the end or
    // radius where the kind has one, and the guide last. An index past the end throws from at(),
    // and a wrong T gives null.
    template <class T> std::shared_ptr<const T> handle(std::size_t index) const { return std::dynamic_pointer_cast<const T>(handles().at(index)); }

    const KesInstalled<KesGradientGizmoFactory>::Override factory{std::make_shared<KesGizmoFactory_Gradient>()};
    KesModelPtr model;
    KesLayerNavigatorPtr navigator;
    KesContextPtr context;
};

// The Option key as the handles read it, for the test's life.
struct OptionKey {
    void press(bool down) { input->setModifierFlags(down ? std::uint64_t(KesPlatformModifierFlag_Option) : 0); }
    // Must stay above installed, which is built from it; members are initialised in order of
    // declaration.
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    const KesInstalled<KesInputStateSource>::Override installed{input};
};



// sRGB components and alpha of a layer colour.
std::vector<double> rgba(const std::optional<cg::Color> &color)
{
    // No colour gives an empty list, which cannot equal the four numbers of an sRGB colour, so a
    // missing colour fails the comparison instead of being read.
    if (!color) return {};
    std::vector<double> out = color->components;
    out.push_back(color->alpha);
    return out;
}


} // namespace

TEST(KesGizmo_Gradient, EachKindListsItsHandlesInHitOrder)
{
    struct Case {
        KesPaintPtr paint;
        std::vector<QString> expected;
    };
    // Stops come first and the guide last, which decides who is asked first where handles overlap.
    // An angular gradient has a centre but neither end nor radius.
    const Case cases[] = {
        {axial({0.2, 0.8}), {"KesGizmo_Gradient", "KesGizmo_GradientPoint Start", "KesGizmo_GradientPoint End", "KesGizmo_GradientGuide"}},
        {radial({0.2, 0.8}), {"KesGizmo_Gradient", "KesGizmo_GradientPoint Center", "KesGizmo_GradientRadius", "KesGizmo_GradientGuide"}},
        {angular({0.2, 0.8}), {"KesGizmo_Gradient", "KesGizmo_GradientPoint Center", "KesGizmo_GradientGuide"}},
    };
    for (const Case &c : cases) {
        const GradientDocument doc(c.paint);
        std::vector<QString> names;
        for (const KesObjectPtr &h : doc.handles()) {
            const auto point = std::dynamic_pointer_cast<const KesGizmo_GradientPoint>(h);
            names.push_back(point ? "KesGizmo_GradientPoint " + point->pointTypeDescription() : QString::fromStdString(KesDynamicType(h).name()));
            // A type name can carry a prefix that varies by platform, so the text before KesGizmo
            // is cut off. Points keep the name built above, with their kind added.
            if (!point) names.back() = names.back().mid(names.back().indexOf("KesGizmo"));
            EXPECT_EQ(std::dynamic_pointer_cast<const KesGradientGizmo>(h)->layerNavigator().get(), doc.navigator.get());
        }
        EXPECT_EQ(names, c.expected);
    }
}

TEST(KesGizmo_Gradient, StopsHitStrictlyWithinTenAndHideOnTheEndsUnlessOptionIsHeld)
{
    OptionKey option;
    const GradientDocument doc(axial({0, 0.5, 1}));
    const auto stops = doc.handle<KesGizmo_Gradient>(0);
    const auto start = doc.handle<KesGizmo_GradientPoint>(1);
    const KesContext *ctx = doc.context.get();
    // Stops at 0 and 1 lie on the start and end points, whose handles draw them instead, so here
    // they count as hidden; the one at 0.5 is clear of both.
    EXPECT_FALSE(stops->isStopVisibleInContext(0, ctx));
    EXPECT_TRUE(stops->isStopVisibleInContext(1, ctx));
    EXPECT_FALSE(stops->isStopVisibleInContext(2, ctx));
    for (double zoom : hitTableZooms) {
        SCOPED_TRACE(zoom);
        const KesTestTransformer t(zoom, {7, 3});
        const KesPoint2D middle = stops->positionOfColorStopInViewSpace(1, ctx, &t);
        EXPECT_TRUE(stops->containsPoint(modelAtViewOffset(t, middle, 9.99, 0), ctx, &t));
        EXPECT_FALSE(stops->containsPoint(modelAtViewOffset(t, middle, 10, 0), ctx, &t));
        EXPECT_FALSE(stops->containsPoint(modelAtViewOffset(t, middle, 0, -10), ctx, &t));
        // The first stop lies on the start point: the point handle takes the press, with Option the stop.
        const KesPoint2D first = stops->positionOfColorStopInViewSpace(0, ctx, &t);
        option.press(false);
        EXPECT_FALSE(stops->containsPoint(modelAtViewOffset(t, first, 0, 0), ctx, &t));
        EXPECT_TRUE(start->containsPoint(modelAtViewOffset(t, first, 0, 0), ctx, &t));
        option.press(true);
        EXPECT_TRUE(stops->containsPoint(modelAtViewOffset(t, first, 0, 0), ctx, &t));
        EXPECT_EQ(stops->closestStopToPositionInModelSpace(modelAtViewOffset(t, first, 1, 0), ctx), 0u);
        // Released again, so the next zoom starts without the modifier.
        option.press(false);
    }
}

TEST(KesGizmo_Gradient, TiesGoToTheLowerStopAndAngularStopsAllShow)
{
    const GradientDocument same(axial({0.2, 0.5, 0.5}));
    const auto stops = same.handle<KesGizmo_Gradient>(0);
    const KesContext *ctx = same.context.get();
    // Stops 1 and 2 share location 0.5, so both are at model point (200, 150). A probe 3 units
    // away is equally far from both, and the lower index wins.
    const KesPoint2D at = stops->positionOfColorStopInModelSpace(1, ctx);
    EXPECT_EQ(stops->closestStopToPositionInModelSpace({at.x, at.y + 3, 0}, ctx), 1u);
    // Over a stop of a horizontal axial gradient the resize cursor stands upright.
    EXPECT_NEAR(stops->angleForStop(1, ctx), 90, 1e-9);

    // An angular gradient has no start or end handle to stand over its stops at 0 and 1, so these
    // stay visible too.
    const GradientDocument round(angular({0, 0.5, 1}));
    const auto angularStops = round.handle<KesGizmo_Gradient>(0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(angularStops->isStopVisibleInContext(i, round.context.get())) << i;
}

TEST(KesGizmo_Gradient, DrawsOneDiscPerStopAndFollowsRemovedStops)
{
    const KesTestTransformer t(1);
    const GradientDocument three(axial({0, 0.5, 1}));
    const auto stops = three.handle<KesGizmo_Gradient>(0);
    const ca::LayerRef layer = drawnLayer(*stops, three.context, t);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->zPosition(), 500);
    EXPECT_EQ(layer->opacity(), 1);
    ASSERT_EQ(layer->sublayerCount(), 3u);
    // Hidden stops keep a transparent sublayer with a picture, so sublayer index and stop index
    // stay the same.
    const float opacities[] = {0, 1, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layer->sublayers()[i]->opacity(), opacities[i]) << i;
        EXPECT_EQ(layer->sublayers()[i]->bounds(), cg::Rect(0, 0, 19, 19));
        EXPECT_TRUE(layer->sublayers()[i]->contents());
    }
    const KesPoint2D middle = stops->positionOfColorStopInViewSpace(1, three.context.get(), &t);
    EXPECT_EQ(layer->sublayers()[1]->position(), cg::Point(middle.x, middle.y));
    EXPECT_EQ(middle.x - std::floor(middle.x), 0.5); // on the pixel grid

    // A layer recycled from a gradient with more stops must lose the surplus discs: three become
    // two.
    const GradientDocument two(axial({0.2, 0.7}));
    const ca::LayerRef recycled = drawnLayer(*two.handle<KesGizmo_Gradient>(0), two.context, t, layer);
    EXPECT_EQ(recycled.get(), layer.get());
    EXPECT_EQ(recycled->sublayerCount(), 2u);
}

// A gradient of thousands of stops is drawn again at every step of a drag:
// each disc's picture comes from the one drawn for its style, so an update
// draws no bitmap again, and two stops of one colour share their picture.
TEST(KesGizmo_Gradient, DrawsEachStyleOfStopOnceAndKeepsItAcrossUpdates)
{
    const KesTestTransformer t(1);
    const GradientDocument four(axial({0.1, 0.4, 0.6, 0.9})); // red, green, blue, red
    const auto stops = four.handle<KesGizmo_Gradient>(0);
    // The green stop selected, the two red ones alike.
    const KesContextPtr context = contextFor(four.model, KesModelSettings::modelSettings()->replacingVisiblePopover(KesVisiblePopover_Fill)->replacingSelectedGradientStop(1));
    const ca::LayerRef layer = drawnLayer(*stops, context, t);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->sublayerCount(), 4u);
    // Holding the pictures keeps them alive, so a newly drawn one cannot reuse an address and the
    // pointer comparisons below stay meaningful.
    std::vector<cg::ImagePtr> first;
    for (const ca::LayerRef &disc : layer->sublayers()) first.push_back(disc->contents());
    ASSERT_TRUE(first[0]);
    EXPECT_EQ(first[0].get(), first[3].get()) << "two red stops, one picture";
    EXPECT_NE(first[0].get(), first[1].get());

    const ca::LayerRef again = drawnLayer(*stops, context, t, layer);
    ASSERT_EQ(again.get(), layer.get());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(again->sublayers()[i]->contents().get(), first[i].get()) << i;

    // The highlighted stop is another style.
    const ca::LayerRef hovered = drawnLayer(*stops->gizmoWithHighlightedIndex(3), context, t, layer);
    // Stops 0 and 3 shared one picture while both were plain red. Highlighting 3 gives it another,
    // and 0 must keep the old one, so a shared picture may not be redrawn in place.
    EXPECT_EQ(hovered->sublayers()[0]->contents().get(), first[0].get());
    EXPECT_NE(hovered->sublayers()[3]->contents().get(), first[3].get());
}

TEST(KesGizmo_Gradient, OnlyTheMatchingPopoverShowsAndHits)
{
    const KesTestTransformer t(1);
    for (KesVisiblePopover popover : {KesVisiblePopover_None, KesVisiblePopover_Stroke}) {
        const GradientDocument doc(radial({0.2, 1}), 0, popover);
        for (const KesObjectPtr &h : doc.handles()) {
            const auto &gizmo = dynamic_cast<const KesGradientGizmo &>(*h);
            // The centre is a spot the point handle takes when the fill popover is open, which
            // gives the miss its meaning.
            const KesPoint3D centre = doc.handle<KesGizmo_GradientPoint>(1)->positionInModelSpaceInContext(doc.context.get());
            EXPECT_FALSE(gizmo.containsPoint(centre, doc.context.get(), &t));
            // Hiding works through opacity here: drawing still returns a layer.
            EXPECT_EQ(drawnLayer(gizmo, doc.context, t)->opacity(), 0);
        }
    }
}

TEST(KesGizmo_GradientPoint, HitRadiusFollowsTheStopOnThePointAndOption)
{
    OptionKey option;
    struct Case {
        std::vector<double> locations;
        bool option;
        double radius;
    };
    // With a stop on the start point (location 0) the handle takes a stop's radius of 10, and
    // gives way with 0 while Option is held. With the first stop at 0.1 the point has its own
    // glyph and radius 5, whatever Option says.
    const Case cases[] = {
        {{0, 0.6}, false, 10}, {{0, 0.6}, true, 0}, {{0.1, 0.6}, false, 5}, {{0.1, 0.6}, true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.locations[0] << " option " << c.option);
        option.press(c.option);
        const GradientDocument doc(axial(c.locations));
        const auto start = doc.handle<KesGizmo_GradientPoint>(1);
        const KesContext *ctx = doc.context.get();
        EXPECT_EQ(start->radiusInContext(ctx), c.radius);
        for (double zoom : hitTableZooms) {
            const KesTestTransformer t(zoom, {5, 9});
            const KesPoint2D p = start->positionInViewSpaceInContext(ctx, &t);
            EXPECT_EQ(p.y - std::floor(p.y), 0.5);
            // Unlike the limit of the stops, this one is inclusive. At radius 0 the exact centre
            // therefore still hits, while 0.01 away misses.
            EXPECT_TRUE(start->containsPoint(modelAtViewOffset(t, p, 0, c.radius), ctx, &t)) << zoom; // the rim hits
            EXPECT_FALSE(start->containsPoint(modelAtViewOffset(t, p, 0, c.radius + 0.01), ctx, &t)) << zoom;
        }
    }
}

TEST(KesGizmo_GradientPoint, DrawsTheStopOnItOrItsTurnedGlyph)
{
    const KesTestTransformer t(1);
    // A stop at 0 makes the start handle draw that stop's 19-point disc, unrotated. The last stop
    // is at 0.6, so the end handle has none on it and draws its own 9-point glyph.
    const GradientDocument onStart(axial({0, 0.6}));
    const ca::LayerRef disc = drawnLayer(*onStart.handle<KesGizmo_GradientPoint>(1), onStart.context, t);
    EXPECT_EQ(disc->bounds(), cg::Rect(0, 0, 19, 19));
    EXPECT_TRUE(disc->transform().isIdentity());
    EXPECT_EQ(disc->zPosition(), 500);
    const ca::LayerRef glyph = drawnLayer(*onStart.handle<KesGizmo_GradientPoint>(2), onStart.context, t);
    EXPECT_EQ(glyph->bounds(), cg::Rect(0, 0, 9, 9));

    // A layer turned by 30°: the end glyphs turn with it; the centre of an angular gradient never shows a stop.
    const GradientDocument turned(axial({0.2, 0.6}), 30);
    EXPECT_NEAR(turned.handle<KesGizmo_GradientPoint>(2)->radiansInContext(turned.context.get()), M_PI / 6, 1e-9);
    EXPECT_NEAR(drawnLayer(*turned.handle<KesGizmo_GradientPoint>(1), turned.context, t)->valueForKeyPath("transform.rotation").number(), M_PI / 6, 1e-9);
    const GradientDocument round(angular({0, 1}));
    // The result is a stop index, with -1 for none. A radial gradient begins at its centre, so a
    // stop at 0 lies there; in an angular one the stops lie around the centre, so its stop at 0
    // does not count.
    EXPECT_EQ(round.handle<KesGizmo_GradientPoint>(1)->stopOverPointInContext(round.context.get()), -1);
    const GradientDocument radialEnds(radial({0, 1}));
    EXPECT_EQ(radialEnds.handle<KesGizmo_GradientPoint>(1)->stopOverPointInContext(radialEnds.context.get()), 0);
}

TEST(KesGizmo_GradientPoint, DescriptionsPrefixesAndTheHighlightedEquivalent)
{
    const GradientDocument doc(axial({0.2, 0.6}));
    EXPECT_EQ(doc.handle<KesGizmo_GradientPoint>(1)->pointTypeDescription(), "Start");
    EXPECT_EQ(doc.handle<KesGizmo_GradientPoint>(2)->pointTypeDescription(), "End");
    // A type outside the known values gives a null string here and no assertion.
    EXPECT_TRUE(KesGizmo_GradientPoint(doc.navigator, KesGradientPointType(7), "fill_", false, nullptr).pointTypeDescription().isNull());
    const KesGizmo_GradientPoint bad(doc.navigator, KesGradientPointType_Start, "shadow_", false, nullptr);
    // The prefix is checked when the paint is looked up, not at construction, so the handle can be
    // built first.
    EXPECT_KES_ASSERTION(bad.paintGradient(), "Unknown attribute prefix");
    // An axial gradient has no centre, so asking for its position raises an assertion.
    EXPECT_KES_ASSERTION(KesGizmo_GradientPoint(doc.navigator, KesGradientPointType_Center, "fill_", false, nullptr)
                             .positionInLayerSpaceInContext(doc.context.get()),
                         "KesGradientPointType");

    // A hover copy carried into the next model still stands in for the plain handle.
    const auto plain = doc.handle<KesGizmo_GradientPoint>(2);
    const auto hover = plain->highlightedGizmo();
    const KesModelPtr next = kes_navigators::modelOf(doc.navigator->changeAttributes(kes_test_document::numbers({{"top", 120}})));
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_GradientPoint>(hover->equivalentInterfaceForModel(next.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isHighlighted());
    // The link survives the change of model and still leads to the very handle of the old one.
    EXPECT_EQ(carried->substitutedGizmo().get(), plain.get());
    EXPECT_TRUE(carried->isEqualForGizmoSubstitution(plain.get()));
    EXPECT_FALSE(plain->isEqualForGizmoSubstitution(doc.handle<KesGizmo_GradientPoint>(1).get()));
}

TEST(KesGizmo_GradientGuide, HitsWithinThreeAndStopsHalfAPointShort)
{
    const GradientDocument doc(axial({0.2, 0.6}));
    const auto guide = doc.handle<KesGizmo_GradientGuide>(3);
    const KesContext *ctx = doc.context.get();
    for (double zoom : hitTableZooms) {
        SCOPED_TRACE(zoom);
        const KesTestTransformer t(zoom, {4, 2});
        const cg::PathRef path = guide->pathInViewSpaceInContext(ctx, &t);
        ASSERT_TRUE(path);
        const cg::Rect box = path->pathBoundingBox();
        // The ends in model space are (100, 150) and (300, 150). Each is snapped first and then
        // drawn in by half a point, so the line is one point shorter in all than the snapped
        // distance.
        const KesPoint2D start = KesPoint2DPixelAligned(true, t.viewPoint2DForModelPoint({100, 150}), 1);
        const KesPoint2D end = KesPoint2DPixelAligned(true, t.viewPoint2DForModelPoint({300, 150}), 1);
        EXPECT_NEAR(box.minX(), start.x + 0.5, 1e-9);
        EXPECT_NEAR(box.maxX(), end.x - 0.5, 1e-9);
        const KesPoint2D mid{(box.minX() + box.maxX()) / 2, box.minY()};
        EXPECT_TRUE(guide->containsPoint(modelAtViewOffset(t, mid, 0, 2.9), ctx, &t));
        EXPECT_FALSE(guide->containsPoint(modelAtViewOffset(t, mid, 0, 3), ctx, &t));
    }
    const KesTestTransformer t(1);
    const ca::LayerRef layer = drawnLayer(*guide, doc.context, t);
    EXPECT_EQ(layer->zPosition(), 400);
    EXPECT_EQ(rgba(layer->valueForKeyPath("strokeColor").color()), rgba(ca::ColorMakeSRGB(0, 0, 0, 0.5)));
    const auto hover = guide->hoverFeedbackGizmosWithExistingGizmos({}, {}, ctx, &t);
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(rgba(drawnLayer(dynamic_cast<const KesGizmo &>(*hover[0]), doc.context, t)->valueForKeyPath("strokeColor").color()), rgba(ca::ColorMakeSRGB(0, 0, 0, 1)));

    // Degenerate lines are never hit: ends on one pixel, or start on end.
    const KesPaintPtr flat = KesPaintGradientAxial::paintGradientAxialWithGradient(stopsAt({0.2, 0.6}), num(0.5), num(0.5), num(0.5), num(0.5), "fill_");
    const GradientDocument point(flat);
    const auto lone = point.handle<KesGizmo_GradientGuide>(3);
    // Both ends lie at (0.5, 0.5), which is model point (200, 150): a line without length is not
    // hit even there.
    const KesPoint2D centre{200, 150};
    EXPECT_FALSE(lone->containsPoint({centre.x, centre.y, 0}, point.context.get(), &t));
    // The end at 0.501 is 0.2 units from the start, and at zoom 1 both 200 and 200.2 snap to
    // 200.5. With the ends on one pixel there is no path, and so nothing to hit.
    const KesPaintPtr tiny =
        KesPaintGradientAxial::paintGradientAxialWithGradient(stopsAt({0.2, 0.6}), num(0.5), num(0.5), num(0.501), num(0.5), "fill_");
    const GradientDocument close(tiny);
    EXPECT_FALSE(close.handle<KesGizmo_GradientGuide>(3)->pathInViewSpaceInContext(close.context.get(), &t));
    EXPECT_FALSE(close.handle<KesGizmo_GradientGuide>(3)->containsPoint({200, 150, 0}, close.context.get(), &t));
}

TEST(KesGizmo_GradientRadius, KnobAndCircleHits)
{
    struct Case {
        std::vector<double> locations;
        double knob;
    };
    // A stop at location 1 sits on the knob and gives it a stop's radius of 10; with the last stop
    // at 0.9 the bare knob has 5.
    const Case cases[] = {{{0.2, 1}, 10}, {{0.2, 0.9}, 5}};
    for (const Case &c : cases) {
        const GradientDocument doc(radial(c.locations));
        const auto radius = doc.handle<KesGizmo_GradientRadius>(2);
        const KesContext *ctx = doc.context.get();
        for (double zoom : hitTableZooms) {
            SCOPED_TRACE(testing::Message() << c.knob << " zoom " << zoom);
            const KesTestTransformer t(zoom, {3, 8});
            const KesPoint2D knob = radius->gizmoPointInViewSpaceInContext(ctx, &t);
            EXPECT_TRUE(radius->gizmoPointContainsPoint(modelAtViewOffset(t, knob, -c.knob + 0.01, 0), ctx, &t));
            EXPECT_FALSE(radius->gizmoPointContainsPoint(modelAtViewOffset(t, knob, 0, c.knob), ctx, &t));
            // The circle's lowest point, well away from the knob.
            const KesPoint2D centre = t.viewPoint2DForModelPoint(KesPoint2DFromPoint3D(radius->positionInModelSpaceInContext(ctx)));
            // The knob lies straight to the right of the centre, so the difference in x is the
            // radius in view points, zoom included.
            const double r = knob.x - centre.x;
            // The circle is still hit 2.5 points outside its line and no longer at 2.6, at each
            // zoom.
            EXPECT_TRUE(radius->containsPoint(modelAtViewOffset(t, centre, 0, r + 2.5), ctx, &t));
            EXPECT_FALSE(radius->containsPoint(modelAtViewOffset(t, centre, 0, r + 2.6), ctx, &t));
        }
    }
}

TEST(KesGizmo_GradientRadius, DrawsTheCircleTheKnobStopAndAnimatesTheHover)
{
    const KesTestTransformer t(1);
    const GradientDocument doc(radial({0.2, 1}, 1));
    const auto radius = doc.handle<KesGizmo_GradientRadius>(2);
    // A radius of 1 is 200 units here, so at zoom 1 the drawn circle is 400 wide and reaches
    // beyond the 100-high rectangle.
    EXPECT_NEAR(radius->circleInLayerSpaceInContext(doc.context.get()).radius, 200, 1e-9);
    const ca::LayerRef layer = drawnLayer(*radius, doc.context, t);
    auto shape = std::dynamic_pointer_cast<ca::ShapeLayer>(layer);
    ASSERT_TRUE(shape && shape->path());
    EXPECT_NEAR(shape->path()->pathBoundingBox().size.width, 400, 0.5);
    EXPECT_EQ(layer->zPosition(), 500);
    ASSERT_EQ(layer->sublayerCount(), 1u);
    EXPECT_EQ(layer->sublayers()[0]->bounds(), cg::Rect(0, 0, 19, 19));
    EXPECT_TRUE(layer->sublayers()[0]->contents());
    // A first drawing sets its values at once, as there is no earlier colour to animate from.
    EXPECT_TRUE(animationsOf(layer).empty());

    // Drawing the highlighted copy into the layer already on hand is what starts the animation:
    // from the resting half-transparent black to opaque white.
    const ca::LayerRef hovered = drawnLayer(*radius->highlightedGizmo(), doc.context, t, layer);
    const auto facts = animationsOf(hovered);
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].keyPath, "strokeColor");
    EXPECT_EQ(rgba(facts[0].from.color()), rgba(ca::ColorMakeSRGB(0, 0, 0, 0.5)));
    EXPECT_EQ(rgba(facts[0].to.color()), rgba(ca::ColorMakeSRGB(1, 1, 1, 1)));
    EXPECT_EQ(facts[0].duration, 0.2);
    EXPECT_EQ(facts[0].timing, ca::MediaTimingFunction::easeOut());

    const GradientDocument short_(radial({0.2, 0.9}));
    // Without a stop on it the knob's sublayer remains but has no picture.
    EXPECT_FALSE(drawnLayer(*short_.handle<KesGizmo_GradientRadius>(2), short_.context, t)->sublayers()[0]->contents());
}
