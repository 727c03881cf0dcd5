// Whom the geometry, shape, scrolling, style, blur and opacity boxes show
// for, and the folds their controls show.

#include "KesTestDocument.h"
#include "KesTestProcessing.h"
#include "KesTestSupport.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "styles/KesBlur.h"
#include "styles/KesStroke.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kes_test_document;

namespace {

// Looks in the first scene only, first among the root's sublayers and then one level below. A name
// at the top therefore wins over the same name inside a group, and a layer nested deeper is not
// found.
KesLayerPtr named(const KesModelPtr &model, const char *name)
{
    for (const KesLayerPtr &layer : model->scenes().front()->rootLayer()->sublayers())
        if (layer->name() == QLatin1String(name)) return layer;
    // This second pass is what finds "Inner", which sits inside the group "Stack".
    for (const KesLayerPtr &layer : model->scenes().front()->rootLayer()->sublayers())
        for (const KesLayerPtr &inner : layer->sublayers())
            if (inner->name() == QLatin1String(name)) return inner;
    return nullptr;
}

} // namespace

TEST(KesInspectorBoxRulesTest, EachBoxShowsForItsKindsAndOpenSection)
{
    // The parts are copied from an ordinary rectangle's stroke and only the visibility is set, so
    // "Stroked" differs from "Card" in what the stroke rule looks at.
    KesStroke::Parts visible = rect("x")->stroke()->parts();
    visible.isVisible = true;
    const KesLayerPtr stroked = rect("Stroked")->replacingStroke(KesStroke::strokeWithPaint(visible));
    const KesModelPtr document = model({scene("Home", {rect("Card"), layer(KesLayerKind_Oval, "Dot"), layer(KesLayerKind_Star, "Badge"),
                                                       layer(KesLayerKind_Polygon, "Hexagon"), layer(KesLayerKind_Text, "Words"),
                                                       layer(KesLayerKind_Scroll, "List"), layer(KesLayerKind_Bezier, "Curve"),
                                                       group("Stack", {rect("Inner")}), stroked,
                                                       rect("Blurred")->replacingBlur(KesBlur::blurWithKind(0, 4))})});
    // All the bits are set, so whichever bit a rule looks at, its section counts as open.
    const KesModelSettingsPtr all = KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull);
    const KesContextPtr open = KesTestContext(document, all);
    // Both contexts hold the same document, so a different answer can come only from the closed
    // sections.
    const KesContextPtr closed = KesTestContext(document, all->replacingDisclosedSections(0));
    using R = KesInspectorBoxRule;
    // The last field tells whether the rule also depends on its section being open.
    struct Case {
        const char *name;
        R rule;
        std::vector<const char *> accepted;
        std::vector<const char *> refused;
        bool needsSection;
    };
    // Some rows turn on where a layer sits or what it carries, not just on its kind. "Inner" is
    // refused for resizing because it is in a group while "Card" at the top is accepted, and the
    // blur rule takes "Blurred" but not "Card", though both are rectangles.
    const Case cases[] = {
        {"position", R::PositionDimensions, {"Card", "Curve", "Inner"}, {"scene"}, true},
        {"transform", R::Transform, {"Card", "Words"}, {"scene"}, true},
        {"anchor", R::Anchor, {"Card", "Words", "Dot"}, {"Curve", "Stack", "scene"}, true},
        {"projection", R::ProjectionSelector, {"scene"}, {"Card"}, true},
        {"resizing", R::ResizingConstraints, {"Card", "Stack"}, {"Inner", "scene"}, true},
        {"corner", R::Corner, {"Card"}, {"Dot", "Curve"}, true},
        {"polygon", R::Polygon, {"Hexagon"}, {"Badge"}, true},
        {"star", R::Star, {"Badge"}, {"Hexagon"}, true},
        {"oval", R::Oval, {"Dot"}, {"Card"}, true},
        {"path point, no point edited", R::PathPoint, {}, {"Curve", "Card"}, true},
        {"scroll header", R::ScrollHeader, {"List"}, {"Card"}, false},
        {"scroll Y by dimension (a new scroll layer's)", R::ScrollY, {"List"}, {"Card"}, false},
        {"scroll X paged", R::ScrollXWithPaging, {}, {"List", "Card"}, false},
        {"fill", R::Fill, {"Card", "Words", "scene"}, {"Stack"}, false},
        {"stroke header", R::StrokeHeader, {"Card", "Dot"}, {"Words", "scene"}, false},
        {"stroke (visible only)", R::Stroke, {"Stroked"}, {"Card"}, false},
        {"shadow", R::Shadow, {"Card"}, {"scene"}, false},
        {"blur header", R::BlurHeader, {"Card", "Blurred"}, {"scene"}, false},
        {"blur (a blur on the layer)", R::Blur, {"Blurred"}, {"Card"}, false},
        {"opacity", R::Opacity, {"Card", "Stack", "Words"}, {"scene"}, false},
    };
    const auto objectNamed = [&](const char *name) -> KesObjectPtr {
        // The word "scene" stands for the scene object itself, and other names are looked up among
        // its layers. A layer called "scene" could not be reached from the table.
        if (QLatin1String(name) == QLatin1String("scene")) return document->scenes().front();
        return named(document, name);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *name : c.accepted) {
            const KesObjectPtr object = objectNamed(name);
            // A name that finds no layer would hand null to the rule, so the lookup is checked
            // first.
            ASSERT_TRUE(object) << name;
            EXPECT_TRUE(KesInspectorBoxRules::accepts(c.rule, object, *open)) << name;
            // With the section closed the answer flips only for rules that need it: "Card" is then
            // refused by the corner rule but still accepted by the fill rule.
            EXPECT_EQ(KesInspectorBoxRules::accepts(c.rule, object, *closed), !c.needsSection) << name << " with the section closed";
        }
        // Refusals are checked in the open context, where a closed section cannot be their cause.
        for (const char *name : c.refused) EXPECT_FALSE(KesInspectorBoxRules::accepts(c.rule, objectNamed(name), *open)) << name;
    }
    EXPECT_EQ(KesInspectorBoxRules::ruleForClass(QStringLiteral("KesInspectorBox_Fill")), R::Fill);
    // A class without a rule answers an empty optional, not some default rule.
    EXPECT_FALSE(KesInspectorBoxRules::ruleForClass(QStringLiteral("KesInspectorBox_BehaviorHeader")));
}

TEST(KesInspectorBoxRulesTest, TheMaskReadingOfTheParentsSelection)
{
    // A new rectangle clips its sublayers.
    const KesLayerPtr clips = rect("Clips");
    // The two flags are set apart so that each layer stands for one reading: clipping gives tag 1,
    // masking gives 2, and the plain layer with neither gives 0.
    const KesLayerPtr masks = rect("Masks")->replacingIsClipping(false)->replacingIsMask(true);
    const KesLayerPtr plain = rect("Plain")->replacingIsClipping(false);
    const KesLayerPtr root = KesLayer::layerForKind(KesLayerKind_Root, QStringLiteral("Root"));
    const KesLayerPtr groupParent = group("G", {});
    struct Case {
        const char *name;
        // The parent is not owned here. The locals above keep it alive while the cases run.
        const KesLayer *parent;
        KesLayerArray selected;
        bool groupFree;
        bool sibling;
        std::optional<long> tag;
        bool mixed;
    };
    // At the root the first row reads 1 and 2, which differ, so it is mixed. Inside a group the
    // masking layer reads 0 like the plain one, so that pair is not mixed. A selected group has no
    // tag even though it clips, and an empty selection has none either but keeps both flags true.
    const Case cases[] = {
        {"one clipping and one masking", root.get(), {clips, masks}, true, true, 1, true},
        {"two masks", root.get(), {masks, masks}, true, true, 2, false},
        {"inside a group: the mask bit is not read", groupParent.get(), {masks, plain}, true, false, 0, false},
        {"a selected group", root.get(), {group("Sel", {})->replacingIsClipping(true)}, false, false, std::nullopt, false},
        {"nothing selected", root.get(), {}, true, true, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesInspectorBoxRules::MaskReading reading = KesInspectorBoxRules::maskReading(c.parent, c.selected);
        EXPECT_EQ(reading.groupFree, c.groupFree);
        EXPECT_EQ(reading.sibling, c.sibling);
        EXPECT_EQ(reading.isMixed, c.mixed);
        // The tag is compared only for an unmixed selection, so the 1 in the first row is not
        // tested.
        if (!c.mixed) {
            EXPECT_EQ(reading.tag, c.tag);
        }
    }
}

TEST(KesInspectorBoxRulesTest, PlacementsPagesAndProjections)
{
    const auto stroked = [](long placement) { return rect("S")->replacingStroke(rect("x")->stroke()->replacingPlacement(placement)); };
    // An oval that is not closed serves as the open path in the checks below.
    const KesLayerPtr arc = KesLayer::layerForKind(KesLayerKind_Oval, QStringLiteral("Arc"), {}, changes({{"isClosed", ns::num(false)}}));
    // Placements 0 and 1 have no common value, so none is answered, yet the control stays enabled
    // and can set both.
    EXPECT_FALSE(KesInspectorBoxRules::placementReading({stroked(0), stroked(1)}).placement);
    EXPECT_TRUE(KesInspectorBoxRules::placementReading({stroked(0), stroked(1)}).enabled);
    EXPECT_EQ(KesInspectorBoxRules::placementReading({stroked(2), stroked(2)}).placement, 2);
    // One closed shape in the selection is enough to keep the control enabled. It is disabled when
    // the selection holds open paths alone.
    EXPECT_TRUE(KesInspectorBoxRules::placementReading({arc, stroked(1)}).enabled) << "a rectangle beside an open path";
    EXPECT_FALSE(KesInspectorBoxRules::placementReading({arc}).enabled) << "open paths alone";
    EXPECT_EQ(KesInspectorBoxRules::placementReading({arc}).placement, 0) << "an open path's stroke is centred";
    EXPECT_EQ(KesInspectorBoxRules::titleForPlacement(1), QStringLiteral("Inside"));
    // A number that is no known placement gets the title for several values.
    EXPECT_EQ(KesInspectorBoxRules::titleForPlacement(7), QStringLiteral("Multiple"));
    // A rectangle has no pages to count, so the minimum stays at the largest value the type can
    // hold. Callers have to treat that as no count.
    EXPECT_EQ(KesInspectorBoxRules::smallestPageCount({rect("R")}, true), std::numeric_limits<long long>::max());
    // An empty selection has a state of its own and is not the same as off.
    EXPECT_EQ(KesInspectorBoxRules::projectionTriState({}), KesTriState_None);
    // New scenes have a perspective.
    const KesScenePtr deep = scene("A");
    // Only the root layer's perspective is taken away, so this scene differs from the other in the
    // one thing the state is read from.
    const KesScenePtr flat = scene("B")->replacingRootLayer(scene("B")->rootLayer()->replacingPerspective(nullptr));
    EXPECT_EQ(KesInspectorBoxRules::projectionTriState({deep, deep}), KesTriState_On);
    EXPECT_EQ(KesInspectorBoxRules::projectionTriState({flat}), KesTriState_Off);
    EXPECT_EQ(KesInspectorBoxRules::projectionTriState({deep, flat}), KesTriState_Mixed);
}
