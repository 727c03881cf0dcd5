/*
 * Checks when the layer anchor marker is shown, how near a point must be to hit it, and where its
 * layer is placed. The tests build a one-scene model, a context over it and a gizmo from a
 * navigator to one layer. Drawing and hit testing then get the same context and transformer, so
 * both can be held against the expected visibility.
 */
#include "handles/KesGizmo_LayerAnchor.h"

#include "KesHandlesFixtures.h"
#include "KesPathNavigatorFixtures.h"
#include "model/KesModelSettings.h"

#include <gtest/gtest.h>

using namespace kes_handles_test;

namespace {

// Swaps the given bit mask into the settings, so a test steers visibility through this one value;
// 0 leaves no section disclosed.
KesContextPtr contextWithSections(const KesModelPtr &model, std::uint64_t sections)
{
    return contextFor(model, KesModelSettings::modelSettings()->replacingDisclosedSections(sections));
}

} // namespace

TEST(KesGizmo_LayerAnchor, ShowsWithTheTransformSectionOrOnAnEditedBezier)
{
    using kes_path_navigators::bezier;
    using kes_path_navigators::contour;
    using kes_path_navigators::pathOf;
    using kes_path_navigators::pt;
    const KesPathContourArray square = {contour({pt(0, 0), pt(10, 0), pt(10, 10)}, true)};
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene(
        "S", {rect("R", 30, 40, 20, 20), bezier("Edited", pathOf(square, true), 60, 40), bezier("Plain", pathOf(square, false), 90, 40)})});
    const KesTestTransformer t(1);
    struct Case {
        const char *layer;
        std::uint64_t sections;
        bool shows;
    };
    // The last row combines two sections, so the Transform section has to be tested as a bit in
    // the mask and not by equality.
    const Case cases[] = {
        {"R", KesDisclosedSection_Transform, true},  {"R", KesDisclosedSection_Rectangle, false},
        {"Edited", 0, true},                         {"Plain", 0, false},
        {"Plain", KesDisclosedSection_Transform | KesDisclosedSection_Text, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.sections));
        const KesContextPtr context = contextWithSections(model, c.sections);
        const auto gizmo = KesGizmo_LayerAnchor::gizmoWithLayerNavigator(navigatorTo(model, "S", c.layer));
        EXPECT_EQ(gizmo->shouldBeVisibleInContext(*context), c.shows);
        ca::LayerRef layer;
        ca::TransactionRun(false, [&] { layer = gizmo->layerInContext(context.get(), &t, nullptr); });
        EXPECT_EQ(layer != nullptr, c.shows);
        // The point is the marker's own position, at distance zero, so a miss can only come from
        // the gizmo being hidden.
        EXPECT_EQ(gizmo->containsPoint(gizmo->positionInModelSpaceInContext(*context), context.get(), &t), c.shows);
    }
}

TEST(KesGizmo_LayerAnchor, HitsWithinFiveViewPointsBoundaryIncluded)
{
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("S", {rect("R", 30, 40, 20, 20)})});
    const KesContextPtr context = contextWithSections(model, KesDisclosedSection_Transform);
    const auto gizmo = KesGizmo_LayerAnchor::gizmoWithLayerNavigator(navigatorTo(model, "S", "R"));
    for (double zoom : {0.5, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        // Five view points are 10 model units at zoom 0.5 but 1.25 at zoom 4, so a tolerance kept
        // in model units would fail here.
        const KesTestTransformer t(zoom, {3, 1});
        const KesPoint3D anchor = t.viewPointForModelPoint(gizmo->positionInModelSpaceInContext(*context));
        const auto at = [&](double dx, double dy) { return t.modelPointForViewPoint({anchor.x + dx, anchor.y + dy, 0}); };
        EXPECT_TRUE(gizmo->containsPoint(at(5, 0), context.get(), &t));
        // The distance is exactly 5 again (3, 4, 5), this time on a diagonal.
        EXPECT_TRUE(gizmo->containsPoint(at(-3, 4), context.get(), &t));
        EXPECT_FALSE(gizmo->containsPoint(at(0, 5.01), context.get(), &t));
    }
}

TEST(KesGizmo_LayerAnchor, TheMarkerLandsOnPixelCentresAboveTheResizeKnobs)
{
    struct Case {
        double left;
        double x;
    };
    // A view coordinate a hair below a half or a whole is rounded first, then put on the pixel centre.
    const Case cases[] = {{10.49999999, 10.5}, {9.99999999, 10.5}, {10.7, 10.5}, {11, 11.5}};
    // The second row depends on the rounding: flooring 9.99999999 directly would give 9.5, while
    // rounding to 10 first gives 10.5. Other fractions go down, so 10.7 becomes 10 and then 10.5.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.left);
        const KesModelPtr model = kes_test_document::model({kes_test_document::scene("S", {rect("R", c.left, 40, 20, 20)})});
        const KesContextPtr context = contextWithSections(model, KesDisclosedSection_Transform);
        const KesTestTransformer t(1);
        ca::LayerRef layer;
        ca::TransactionRun(false, [&] {
            layer = KesGizmo_LayerAnchor::gizmoWithLayerNavigator(navigatorTo(model, "S", "R"))->layerInContext(context.get(), &t, nullptr);
        });
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->position().x, c.x);
        EXPECT_EQ(layer->position().y, 40.5);
        // The resize knobs sit at 475 and the rotate handle at 500, so the marker stays on top
        // where they overlap.
        EXPECT_EQ(layer->zPosition(), 550);
        EXPECT_NE(layer->contents(), nullptr);
        EXPECT_EQ(layer->contentsScale(), 2);
    }
}
