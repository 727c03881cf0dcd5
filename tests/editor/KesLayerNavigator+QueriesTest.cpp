/*
 * Tests the questions a layer navigator answers without changing a model: which layer lies under a
 * point, in what order layers are listed, and where they sit. The tests build small scenes whose
 * frames are easy to work out by hand and compare layer names, with "nil" for no hit. Hit tests
 * depend on the point, the flatness, the selection and the editing context's click-through
 * setting, so these are varied against the same layers. Two of the tests check shortcuts, a memo
 * and a quick walk, against the plain answer they must agree with.
 */
#include "KesNavigatorFixtures.h"
#include "KesPathNavigatorFixtures.h"
#include "KesTestInteractionEvents.h"

#include "editor/KesContext.h"
#include "foundation/KesLinePath.h"
#include "model/KesModelSettings.h"
#include "navigators/KesSublayerHitMemo.h"
#include "platform/core/NSScalars.h"
#include "styles/KesStroke.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"
#include "values/KesStrokeGeometry.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace kes_navigators;

namespace {

// The editing context of the model, selecting through or not.
KesContextPtr contextWithClickThrough(const KesModelPtr &model, bool clickThrough)
{
    // Made for one model, so a test with several models needs a context for each.
    return KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings()->replacingClickThroughSelection(clickThrough),
                                                      KesEmptyInterfaceArray());
}

KesStrokePtr strokeOf(double width, KesStrokePlacement placement)
{
    KesStroke::Parts parts;
    parts.paint = KesPaintColor::paintColorWithColor(KesColor::colorWithRed(0, 0, 0, 1), KesAttributeStrokePrefix);
    parts.width = KesNumber::numberWithValue(width);
    // A right-angled corner reaches about 1.41 times as far as its sides, well under this limit,
    // so the corners of a square stay pointed and the tests of corner hits can count on them.
    parts.miterLimit = KesNumber::numberWithValue(10);
    parts.placement = placement;
    parts.isVisible = true;
    return std::make_shared<const KesStroke>(std::move(parts));
}

// Answers the changed layer; the one passed in is not hidden in place, so the result has to be
// used.
KesLayerPtr hidden(const KesLayerPtr &layer)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(ns::Number::numberWithBool(false), QStringLiteral("isVisible"));
    return layer->changingAttributes(changes);
}

QStringList names(const KesLayerNavigatorArray &navigators)
{
    QStringList answer;
    for (const KesLayerNavigatorPtr &navigator : navigators) answer << navigator->layer()->name();
    return answer;
}

// Lets a table of expected names hold a miss as well as a hit, and keeps a null answer from being
// read through.
QString nameOf(const KesLayerNavigatorPtr &navigator) { return navigator ? navigator->layer()->name() : QStringLiteral("nil"); }

// Home: Lower (0, 0, 100, 100) under Upper (50, 50, 100, 100); Ghost, an
// invisible rectangle holding a visible one, at (200, 0); Box, a group with
// Inner at (0, 300); Empty, a group of nothing at (200, 300).
struct Stack {
    KesModelPtr model = modelOf(KesModel::modelWithScenes(
        {scene("Home", {rect("Lower", 0, 0, 100, 100), rect("Upper", 50, 50, 100, 100),
                        hidden(layer(KesLayerKind_Rectangle, "Ghost", {{"left", 200}, {"top", 0}, {"width", 50}, {"height", 50}}, {rect("Seen", 0, 0, 50, 50)})),
                        group("Box", {rect("Inner", 0, 300, 40, 40)}), group("Empty", {}, {{"left", 200}, {"top", 300}})})},
        {}));
    KesTestSceneContext context;

    // Makes new navigators at each call, so two calls answer different objects for the same root
    // layer.
    KesLayerNavigatorPtr root() const { return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Home"))->navigatorToRootLayer(); }
    KesLayerNavigatorPtr at(const char *name) const { return navigatorTo(model, "Home", name); }
};

} // namespace

TEST(LayerNavigatorQueries, TheLayerUnderThePointer)
{
    Stack doc;
    const KesLayerNavigatorPtr root = doc.root();
    // The direct name is the child of the root that is hit, the deepest one the innermost layer
    // found on the way down. They differ where a group is involved: at (10, 310) the child is Box
    // and the innermost is Inner.
    struct Case {
        KesPoint3D point;
        const char *direct;
        const char *deepest;
    } cases[] = {
        {{75, 75, 0}, "Upper", "Upper"},   // both siblings: the upper wins
        {{10, 10, 0}, "Lower", "Lower"},
        {{210, 10, 0}, "nil", "nil"},      // an invisible layer hides its visible sublayers too
        {{10, 310, 0}, "Box", "Inner"},    // a group only through its sublayers
        {{210, 310, 0}, "nil", "nil"},     // an empty group is never hit
        {{300, 450, 0}, "nil", "nil"},     // only the background
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deepest);
        EXPECT_EQ(nameOf(root->navigatorToSublayerAtPoint(c.point, false, 1, doc.context)), QString::fromUtf8(c.direct));
        EXPECT_EQ(nameOf(root->navigatorToTransitiveSublayerAtPoint(c.point, 1, true, doc.context)), QString::fromUtf8(c.deepest));
    }
    // The point lies in Ghost's frame, 200 to 250 across and 0 to 50 down, and in the visible Seen
    // inside it. Being invisible outweighs both.
    EXPECT_FALSE(doc.at("Ghost")->containsPoint({210, 10, 0}, 1, doc.context, true, false));
    EXPECT_TRUE(doc.at("Box")->containsPoint({10, 310, 0}, 1, doc.context, true, false));
    // Same point, but without looking into the sublayers. A group has no area of its own, so
    // nothing is left to hit.
    EXPECT_FALSE(doc.at("Box")->containsPoint({10, 310, 0}, 1, doc.context, false, false));
    // Without onlyVisible too: the sublayers of a rectangle lie flattened in
    // it, so they are reached only through it.
    EXPECT_EQ(nameOf(root->navigatorToTransitiveSublayerAtPoint({210, 10, 0}, 1, false, doc.context)), QStringLiteral("nil"));
    // Front to back, with a layer following its sublayers: Inner before Box, the root last. Ghost
    // is left out along with Seen, while Empty is listed though it cannot be hit.
    EXPECT_EQ(names(root->navigatorsToTransitiveSublayersBeforeFlatteningOnlyVisible(true)), QStringList({"Empty", "Inner", "Box", "Upper", "Lower", root->layer()->name()}));

    // With the lower one selected it is preferred where both are hit.
    const KesModelPtr selected = modelOf(root->selectSublayers({layerNamed(doc.model, "Lower")}));
    // Goes up from Lower because the root has to be the one of the new model; the old root knows
    // nothing of the selection.
    const KesLayerNavigatorPtr selectedRoot = navigatorTo(selected, "Home", "Lower")->navigatorToParentLayer();
    // Lower spans 0 to 100 and Upper 50 to 150, so (75, 75) is in both. The flag turns the answer
    // from the upper layer to the selected one.
    EXPECT_EQ(nameOf(selectedRoot->navigatorToSublayerAtPoint({75, 75, 0}, true, 1, doc.context)), QStringLiteral("Lower"));
    EXPECT_EQ(nameOf(selectedRoot->navigatorToSublayerAtPoint({75, 75, 0}, false, 1, doc.context)), QStringLiteral("Upper"));
    // Only Upper contains (140, 140). The preference picks among layers that are hit and does not
    // turn a hit on another layer into a miss.
    EXPECT_EQ(nameOf(selectedRoot->navigatorToSublayerAtPoint({140, 140, 0}, true, 1, doc.context)), QStringLiteral("Upper"));
    // With both selected the upper one wins, and a point on neither hits nothing.
    const KesModelPtr both = modelOf(root->selectSublayers({layerNamed(doc.model, "Lower"), layerNamed(doc.model, "Upper")}));
    const KesLayerNavigatorPtr bothRoot = navigatorTo(both, "Home", "Lower")->navigatorToParentLayer();
    EXPECT_EQ(nameOf(bothRoot->navigatorToSublayerAtPoint({75, 75, 0}, true, 1, doc.context)), QStringLiteral("Upper"));
    // The selected layer on top is not under the point, so the search has to go on to the next
    // selected one.
    EXPECT_EQ(nameOf(bothRoot->navigatorToSublayerAtPoint({10, 10, 0}, true, 1, doc.context)), QStringLiteral("Lower"));
    EXPECT_EQ(nameOf(bothRoot->navigatorToSublayerAtPoint({300, 450, 0}, true, 1, doc.context)), QStringLiteral("nil"));

    // Front to back, each layer after the layers inside it.
    EXPECT_EQ(names(root->navigatorsToAllTransitiveSublayersAtPoint({75, 75, 0}, 1, false, doc.context)), QStringList({"Upper", "Lower"}));
    EXPECT_EQ(names(root->navigatorsToAllTransitiveSublayersAtPoint({10, 310, 0}, 1, false, doc.context)), QStringList({"Inner", "Box"}));
    // Asked from Box itself, the list holds what is inside it and not Box.
    EXPECT_EQ(names(doc.at("Box")->navigatorsToAllTransitiveSublayersAtPointInLayerSpace({10, 310, 0}, 1, false, doc.context)),
              QStringList({"Inner"}));
}

TEST(LayerNavigatorQueries, StrokesAreHitOnTheirOuterPartUnlessInside)
{
    KesTestSceneContext context;
    struct Case {
        KesStrokePlacement placement;
        // Distances are from the left edge at 20, halfway down the side: x = 17 is 3 outside, 13
        // is 7 outside and 23 is 3 inside.
        bool at3Outside, at7Outside, at3Inside;
    } cases[] = {
        {KesStrokePlacement_Center, true, false, true},
        {KesStrokePlacement_Outside, true, true, true},
        {KesStrokePlacement_Inside, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.placement));
        // The stroke is 10 wide. Centred, it reaches 5 beyond the edge, to 15, so 17 is hit and 13
        // is not. Outside, it reaches the full 10, to 10, and both are hit. Inside, it adds
        // nothing beyond the frame.
        const KesLayerPtr framed = rect("Framed", 20, 20, 100, 100)->replacingStroke(strokeOf(10, c.placement));
        const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {framed})}, {});
        const KesLayerNavigatorPtr navigator = navigatorTo(model, "Home", "Framed");
        EXPECT_EQ(navigator->containsPoint({17, 70, 0}, 1, context, false, false), c.at3Outside);
        EXPECT_EQ(navigator->containsPoint({13, 70, 0}, 1, context, false, false), c.at7Outside);
        EXPECT_EQ(navigator->containsPoint({23, 70, 0}, 1, context, false, false), c.at3Inside);
        // At x = 2 the point is 18 outside, beyond the reach of the widest case.
        EXPECT_FALSE(navigator->containsPoint({2, 70, 0}, 1, context, false, false));
        // The mitred corners reach as far diagonally: 3 and 7 units out on both axes.
        EXPECT_EQ(navigator->containsPoint({17, 17, 0}, 1, context, false, false), c.at3Outside);
        // The bottom left corner: 13 is 7 left of 20, and 127 is 7 below 120.
        EXPECT_EQ(navigator->containsPoint({13, 127, 0}, 1, context, false, false), c.at7Outside);
        EXPECT_FALSE(navigator->containsPoint({200, 200, 0}, 1, context, false, false));
    }
}

// Two squares wound the same way, one inside the other: the non-zero rule
// fills the inner one, even-odd leaves it a hole. A stored rule that is
// neither reads as non-zero.
TEST(LayerNavigatorQueries, EveryWindingRuleButEvenOddHitsAsNonZero)
{
    using namespace kes_path_navigators;
    KesTestSceneContext context;
    // The inner square runs from 25 to 75. Its centre is wound twice: not zero, so filled, but an
    // even count, so a hole under even-odd.
    const KesPathPtr nested = pathOf({contour({pt(0, 0), pt(100, 0), pt(100, 100), pt(0, 100)}, true),
                                      contour({pt(25, 25), pt(75, 25), pt(75, 75), pt(25, 75)}, true)});
    // Includes 2 and -1, which are no winding rules, to see how stored values outside the enum are
    // read.
    for (const long rule : {0L, 1L, 2L, -1L}) {
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(ns::Number::numberWithInteger(rule), QStringLiteral("windingRule"));
        const KesLayerPtr shape = bezier("Shape", nested)->changingAttributes(changes);
        // Makes sure the odd value reaches the geometry as it was stored. If it were corrected on
        // the way, the checks below would prove nothing about the hit test.
        ASSERT_EQ(shape->geometry()->windingRule(), rule);
        const KesLayerNavigatorPtr navigator = navigatorTo(KesModel::modelWithScenes({scene("Home", {shape})}, {}), "Home", "Shape");
        EXPECT_EQ(navigator->containsPoint({50, 50, 0}, 1, context, false, false), rule != KesWindingRule_EvenOdd) << rule;
        // The point (10, 50) lies in the ring between the squares, wound once, so it is hit
        // whichever rule applies. It shows that a miss at the centre is the hole and not a shape
        // that cannot be hit.
        EXPECT_TRUE(navigator->containsPoint({10, 50, 0}, 1, context, false, false)) << rule;
    }
}

TEST(LayerNavigatorQueries, ScrollLayersClickThroughAndContentSize)
{
    // A scroll area 100 × 100 at the top left that does not clip, with a
    // child 150 down its content (outside the area's own bounds).
    const KesLayerPtr scroller = layer(KesLayerKind_Scroll, "Scroller", {{"left", 0}, {"top", 0}, {"width", 100}, {"height", 100}, {"scrollHeight", 300}},
                                       {rect("Child", 0, 150, 40, 40)})
                                     ->replacingIsClipping(false);
    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {scroller})}, {});
    const KesLayerNavigatorPtr root = navigatorTo(model, "Home", "Scroller")->navigatorToParentLayer();
    // These pointers own the contexts for the whole test; the references on the next line are good
    // only as long as they live.
    const KesContextPtr throughContext = contextWithClickThrough(model, true), notThroughContext = contextWithClickThrough(model, false);
    const KesContext &through = *throughContext, &notThrough = *notThroughContext;
    // Child covers 150 to 190 down, so (10, 160) lies on it but below the area's own 100. Without
    // clicking through, the hit counts for the scroll layer that holds the child.
    EXPECT_EQ(nameOf(root->navigatorToSublayerAtPoint({10, 160, 0}, false, 1, notThrough)), QStringLiteral("Scroller"));
    // Clicking through, a sublayer no longer counts for its parent, and the parent's own frame
    // ends at 100, so nothing is hit.
    EXPECT_EQ(nameOf(root->navigatorToSublayerAtPoint({10, 160, 0}, false, 1, through)), QStringLiteral("nil"));
    EXPECT_EQ(nameOf(root->navigatorToSublayerAtPoint({10, 10, 0}, false, 1, through)), QStringLiteral("Scroller"));

    const KesLayerNavigatorPtr navigator = root->navigatorToSublayerAtIndex(0);
    EXPECT_FALSE(navigator->containsPoint({10, 250, 0}, 1, notThrough, false, false));
    // The last flag swaps the visible height of 100 for the content's 300: 250 is then inside,
    // while 310 further down is still out. No child lies at 250, so the hit comes from the content
    // size alone.
    EXPECT_TRUE(navigator->containsPoint({10, 250, 0}, 1, notThrough, false, true));
    EXPECT_FALSE(navigator->containsPoint({10, 310, 0}, 1, notThrough, false, true));
}

TEST(LayerNavigatorQueries, APressesMemoAnswersEveryQuestionAsAFreshHitTest)
{
    // Asked in turn while a memo lives: each answer is that of the same
    // question asked without one, and a question asked again at once gets
    // the very navigator it got.
    Stack doc;
    const KesModelPtr lowerSelected = modelOf(doc.root()->selectSublayers({layerNamed(doc.model, "Lower")}));
    const KesLayerPtr scroller = layer(KesLayerKind_Scroll, "Scroller", {{"left", 0}, {"top", 0}, {"width", 100}, {"height", 100}, {"scrollHeight", 300}},
                                       {rect("Child", 0, 150, 40, 40)})
                                     ->replacingIsClipping(false);
    const KesModelPtr scrolling = KesModel::modelWithScenes({scene("Home", {scroller})}, {});
    const KesContextPtr plain = contextWithClickThrough(doc.model, false), selectedContext = contextWithClickThrough(lowerSelected, false);
    const KesContextPtr through = contextWithClickThrough(scrolling, true), notThrough = contextWithClickThrough(scrolling, false);
    // Makes a new navigator to the root at each call, so a remembered answer has to be found by
    // what is asked and not by the navigator object that is asked.
    const auto rootOf = [](const KesModelPtr &model) {
        return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Home"))->navigatorToRootLayer();
    };
    struct Question {
        const char *name;
        KesModelPtr model;
        KesContextPtr context;
        KesPoint3D point;
        bool preferSelection;
        double flatness;
        // True where a row asks exactly what the row before asked; there the memo must hand out
        // the same navigator object.
        bool repeatsTheLast;
    };
    // The order of the rows matters. Neighbouring rows change the point, the model, the
    // preference, the flatness or the click-through setting, so a memo that overlooked one of
    // these would give the last row's answer again.
    const Question questions[] = {
        {"both hit", doc.model, plain, {75, 75, 0}, true, 1, false},
        {"again, through another navigator to the same root", doc.model, plain, {75, 75, 0}, true, 1, true},
        {"the lower one only", doc.model, plain, {10, 10, 0}, true, 1, false},
        {"both hit again", doc.model, plain, {75, 75, 0}, true, 1, false},
        {"the same point in a model selecting the lower one", lowerSelected, selectedContext, {75, 75, 0}, true, 1, false},
        {"and not preferring it", lowerSelected, selectedContext, {75, 75, 0}, false, 1, false},
        {"another flatness", lowerSelected, selectedContext, {75, 75, 0}, false, 2, false},
        {"nothing", doc.model, plain, {300, 450, 0}, true, 1, false},
        {"a scroll layer's content, not clicking through", scrolling, notThrough, {10, 160, 0}, false, 1, false},
        {"the same, clicking through", scrolling, through, {10, 160, 0}, false, 1, false},
        {"the same, not clicking through again", scrolling, notThrough, {10, 160, 0}, false, 1, false},
    };
    // Collected before the memo exists, so these are the answers of real hit tests.
    std::vector<QString> fresh;
    for (const Question &q : questions) fresh.push_back(nameOf(rootOf(q.model)->navigatorToSublayerAtPoint(q.point, q.preferSelection, q.flatness, *q.context)));
    // In force from here to the end of the test by merely existing; nothing has to be passed to
    // the navigators.
    const KesSublayerHitMemo memo;
    ASSERT_EQ(KesSublayerHitMemo::current(), &memo);
    KesLayerNavigatorPtr last;
    for (std::size_t i = 0; i < std::size(questions); ++i) {
        const Question &q = questions[i];
        SCOPED_TRACE(q.name);
        const KesLayerNavigatorPtr answer = rootOf(q.model)->navigatorToSublayerAtPoint(q.point, q.preferSelection, q.flatness, *q.context);
        EXPECT_EQ(nameOf(answer), fresh[i]);
        if (q.repeatsTheLast) {
            // Compares the pointers: an equal name would also come from a second hit test, the
            // same object shows that the answer was remembered.
            EXPECT_EQ(answer, last);
        } else if (answer && last) {
            EXPECT_NE(answer, last);
        }
        // Keeps the last answer alive until the next has been compared, so a new navigator cannot
        // turn up at the old one's address and look like the same object.
        last = answer;
    }
    // A context that no shared pointer holds is never remembered.
    KesTestSceneContext unheld;
    const KesLayerNavigatorPtr first = doc.root()->navigatorToSublayerAtPoint({75, 75, 0}, false, 1, unheld);
    const KesLayerNavigatorPtr second = doc.root()->navigatorToSublayerAtPoint({75, 75, 0}, false, 1, unheld);
    EXPECT_EQ(nameOf(second), QStringLiteral("Upper"));
    // Both navigators are alive here, so different addresses mean that the second question was
    // worked out again.
    EXPECT_NE(first, second);
}

// The quick walk rules a sublayer out before making its navigator only where
// its full test would say no: every press answers as the walk that tests
// every sublayer above the hit in full, and as the layers lie. The presses
// just past a frame are hit through what reaches beyond it (a stroke, a
// sublayer, a turn), so a box drawn too tight misses them.
TEST(LayerNavigatorQueries, ThePressesQuickWalkAnswersAsTheFullWalk)
{
    const auto withChildren = [](const KesLayerPtr &parent, KesLayerArray children) { return parent->replacingSublayers(std::move(children)); };
    // Turns about its top left corner at (300, 0). The frame of 100 × 20 to the right becomes one
    // of 20 × 100 to the left, from 280 to 300 across and 0 to 100 down. So (290, 50) is on it and
    // (350, 10), in the unturned frame, is not.
    const KesLayerPtr turned = layer(KesLayerKind_Rectangle, "Turned", {{"left", 300}, {"top", 0}, {"width", 100}, {"height", 20}, {"rotationZ", 90}});
    // Half a turn about (400, 300) puts the card at 300 to 400 across and 200 to 300 down. Its
    // tab, at 100 to 140 and 40 to 60 inside the card, lands at 260 to 300 and 240 to 260, which
    // is where (280, 250) hits it.
    const KesLayerPtr turnedCard = withChildren(
        layer(KesLayerKind_Rectangle, "TurnedCard", {{"left", 400}, {"top", 300}, {"width", 100}, {"height", 100}, {"rotationZ", 180}}),
        {rect("TurnedTab", 100, 40, 40, 20)});
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home",
               {rect("Floor", 0, 500, 600, 100),
                withChildren(rect("Card", 0, 0, 100, 100), {rect("Tab", 120, 0, 30, 30), rect("Face", 10, 10, 20, 20)}),
                withChildren(rect("Clipped", 0, 150, 100, 100)->replacingIsClipping(true), {rect("ClippedTab", 120, 0, 30, 30)}),
                rect("Framed", 200, 0, 50, 50)->replacingStroke(strokeOf(10, KesStrokePlacement_Outside)),
                rect("Lined", 200, 100, 50, 50)->replacingStroke(strokeOf(10, KesStrokePlacement_Inside)),
                turned, turnedCard,
                group("Far", {rect("FarChild", 450, 400, 20, 20)}),
                hidden(rect("Ghost", 0, 500, 50, 50)),
                rect("Locked", 100, 520, 50, 50)->replacingIsLocked(true),
                withChildren(rect("Masked", 200, 520, 50, 50), {rect("Mask", 0, 0, 100, 20)->replacingIsMask(true)}),
                group("Outer", {group("Inner", {rect("Deep", 500, 0, 20, 20)->replacingStroke(strokeOf(6, KesStrokePlacement_Center))})})})},
        {});
    const KesLayerNavigatorPtr root =
        KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Home"))->navigatorToRootLayer();
    const KesContextPtr plain = contextWithClickThrough(model, false), through = contextWithClickThrough(model, true);
    // Two expected names for a point, without and with click-through. They differ where a sublayer
    // is hit past its parent's frame: at (130, 10) the tab counts for Card in the first case and
    // for nothing in the second. Groups answer for their sublayers in both.
    struct Press {
        const char *what;
        KesPoint3D point;
        const char *hit, *hitClickingThrough;
    } presses[] = {
        {"inside a card", {50, 50, 0}, "Card", "Card"},
        {"on a card's sublayer inside it", {15, 15, 0}, "Card", "Card"},
        {"on a card's sublayer past its frame", {130, 10, 0}, "Card", "nil"},
        {"between a card and its sublayer", {110, 10, 0}, "nil", "nil"},
        {"on a clipping card's sublayer past its frame", {130, 160, 0}, "Clipped", "nil"},
        {"on an outside stroke past the frame", {195, 25, 0}, "Framed", "Framed"},
        {"just past an outside stroke", {188, 25, 0}, "nil", "nil"},
        {"past the frame of an inside stroke", {195, 125, 0}, "nil", "nil"},
        {"on a turned layer past its unturned frame", {290, 50, 0}, "Turned", "Turned"},
        {"in the unturned frame off the turned layer", {350, 10, 0}, "nil", "nil"},
        {"on a turned card's sublayer, turned past the card's frame", {280, 250, 0}, "TurnedCard", "nil"},
        {"on the turned card", {350, 250, 0}, "TurnedCard", "TurnedCard"},
        {"in the card's unturned frame", {450, 350, 0}, "nil", "nil"},
        {"where its sublayer would lie unturned", {520, 350, 0}, "nil", "nil"},
        {"on a group's sublayer far from the rest", {460, 410, 0}, "Far", "Far"},
        {"on a hidden layer over the floor", {10, 510, 0}, "Floor", "Floor"},
        {"on a locked layer", {110, 530, 0}, "Locked", "Locked"},
        {"on a mask past its layer's frame", {280, 525, 0}, "Masked", "Floor"},
        {"on a stroke two groups down", {498, 10, 0}, "Outer", "Outer"},
        {"on the floor only", {590, 590, 0}, "Floor", "Floor"},
        {"on nothing", {590, 450, 0}, "nil", "nil"},
    };
    // Some reaches, for checking the rows: Framed starts at 200 with 10 of outside stroke, so 195
    // hits and 188 does not. Deep starts at 500 with a centred stroke of 6, so it reaches 497 and
    // 498 hits. The mask runs from 200 to 300, past Masked's edge at 250, so 280 is on the mask
    // alone.
    for (const Press &p : presses) {
        SCOPED_TRACE(p.what);
        for (const KesContextPtr &context : {plain, through}) {
            const QString expected = QString::fromUtf8(context == plain ? p.hit : p.hitClickingThrough);
            QString full;
            {
                // Switches to the full walk for as long as it lives. The inner block ends it
                // before the quick walk is asked below; without the block, the full walk would be
                // compared with itself.
                const KesSublayerHitFullWalk walk;
                full = nameOf(root->navigatorToSublayerAtPoint(p.point, false, 1, *context));
            }
            // The full walk is held against the table first, so the two walks cannot pass by
            // agreeing on the same wrong answer.
            EXPECT_EQ(full, expected) << (context == plain ? "" : "clicking through");
            EXPECT_EQ(nameOf(root->navigatorToSublayerAtPoint(p.point, false, 1, *context)), full) << (context == plain ? "" : "clicking through");
        }
    }
}

TEST(LayerNavigatorQueries, AMaskThePointMissesHidesWhatItMasks)
{
    KesTestSceneContext context;
    // Covers 0 to 20 of Under's 0 to 100, so (10, 10) is on both and (50, 50) on Under alone,
    // where the mask lets nothing show.
    const KesLayerPtr mask = rect("Mask", 0, 0, 20, 20)->replacingIsMask(true);
    // Groups keep their sublayers in 3D and take no masks; a rectangle does.
    const KesLayerPtr masked = layer(KesLayerKind_Rectangle, "Masked", {{"width", 200}, {"height", 200}}, {mask, rect("Under", 0, 0, 100, 100)});
    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {masked})}, {});
    const KesLayerNavigatorPtr navigator = navigatorTo(model, "Home", "Masked");
    // The list starts below the navigator's own layer, so Masked is not in it even though the
    // point lies in its frame.
    EXPECT_TRUE(navigator->navigatorsToAllTransitiveSublayersAtPoint({50, 50, 0}, 1, false, context).empty());
    // On the mask, both layers count, the mask itself included, and in front to back order.
    EXPECT_EQ(names(navigator->navigatorsToAllTransitiveSublayersAtPoint({10, 10, 0}, 1, false, context)), QStringList({"Under", "Mask"}));
    // From the scene's root the masked layer itself still counts.
    EXPECT_EQ(names(navigator->navigatorToParentLayer()->navigatorsToAllTransitiveSublayersAtPoint({50, 50, 0}, 1, false, context)), QStringList({"Masked"}));
}

TEST(LayerNavigatorQueries, TheNearestLayerAlongTheRayWins)
{
    KesTestSceneContext context;
    // Two coplanar layers: the upper. A lower layer lifted 10 towards the viewer: the lower.
    const KesLayerNavigatorPtr flat = KesLayerNavigator::navigatorWithLayer(group("Flat", {rect("A"), rect("B")}), nullptr);
    // A and B cover the same place at the same depth. The tie goes to the later sublayer, which
    // lies in front.
    EXPECT_EQ(flat->topmostSublayerAtPoint({10, 10, 0}, true, 1, context)->name(), QStringLiteral("B"));
    const KesLayerPtr lifted = layer(KesLayerKind_Rectangle, "A", {{"width", 50}, {"height", 50}, {"z", 10}});
    const KesLayerNavigatorPtr deep = KesLayerNavigator::navigatorWithLayer(group("Deep", {lifted, rect("B")}), nullptr);
    // A is still the first sublayer, but its z of 10 brings it nearer to the viewer than B. Depth
    // comes before the order of the sublayers.
    EXPECT_EQ(deep->topmostSublayerAtPoint({10, 10, 0}, true, 1, context)->name(), QStringLiteral("A"));
    // A filter passes over the layers it refuses.
    EXPECT_EQ(flat->topmostSublayerAtPoint({10, 10, 0}, true, 1, context, [](const KesLayer &l) { return l.name() != "B"; })->name(),
              QStringLiteral("A"));
    // The layer itself answers only when nothing inside it is hit.
    const KesLayerNavigatorPtr plate = KesLayerNavigator::navigatorWithLayer(layer(KesLayerKind_Rectangle, "Plate", {{"width", 200}, {"height", 200}}, {rect("C")}), nullptr);
    EXPECT_EQ(plate->topmostSublayerAtPoint({10, 10, 0}, true, 1, context)->name(), QStringLiteral("C"));
    // Plate is 200 × 200 and C does not reach (150, 150), so the layer the question starts from
    // answers for itself. At (250, 250) the point is off the plate too and the answer is null.
    EXPECT_EQ(plate->topmostSublayerAtPoint({150, 150, 0}, true, 1, context)->name(), QStringLiteral("Plate"));
    EXPECT_EQ(plate->topmostSublayerAtPoint({250, 250, 0}, true, 1, context), nullptr);
}

TEST(LayerNavigatorQueries, NavigatorListsInTheirOrders)
{
    // Top (A, B (B1, B2), C), A at the back.
    const KesLayerNavigatorPtr top =
        KesLayerNavigator::navigatorWithLayer(group("Top", {rect("A"), group("B", {rect("B1"), rect("B2")}), rect("C")}), nullptr);
    // Direct sublayers are listed back to front, in their stored order; the lists of all levels
    // below run front to back.
    EXPECT_EQ(names(top->navigatorsToSublayers()), QStringList({"A", "B", "C"}));
    // A layer comes before what it contains, so B stands ahead of B2 and B1. The list before
    // flattening, further down, has B after them.
    EXPECT_EQ(names(top->navigatorsToAllTransitiveSublayers()), QStringList({"C", "B", "B2", "B1", "A"}));
    EXPECT_EQ(names(top->navigatorsToAllTransitiveSublayersIncludingSelf()), QStringList({"Top", "C", "B", "B2", "B1", "A"}));
    EXPECT_EQ(names(top->navigatorsToTransitiveSublayersBeforeFlatteningOnlyVisible(false)), QStringList({"C", "B2", "B1", "B", "A", "Top"}));
    // The second sublayer of B, itself the second sublayer of Top.
    const KesLayerPtr b2 = top->layer()->sublayers()[1]->sublayers()[1];
    const KesLayerNavigatorPtr found = top->navigatorToTransitiveSublayer(b2);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->layer(), b2);
    // The navigator found this way knows the path down to it, so going up leads to B and not
    // straight to Top.
    EXPECT_EQ(nameOf(found->navigatorToParentLayer()), QStringLiteral("B"));
    // A new layer that shares A's name but is no part of this tree: the search goes by the layer
    // and not by its name.
    EXPECT_EQ(top->navigatorToTransitiveSublayer(rect("A")), nullptr);

    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {top->layer()})}, {});
    const KesLayerNavigatorPtr inModel = navigatorTo(model, "Home", "Top");
    // Selects C before A. The list below still comes in the order of the sublayers, so the order
    // of selecting leaves no mark there.
    const KesModelPtr selected = modelOf(inModel->selectSublayers({inModel->layer()->sublayers()[2], inModel->layer()->sublayers()[0]}));
    const KesLayerNavigatorPtr after = navigatorTo(selected, "Home", "Top");
    EXPECT_EQ(names(after->navigatorsToSelectedSublayers()), QStringList({"A", "C"}));
    EXPECT_TRUE(after->navigatorToSublayerAtIndex(0)->isSelected());
    EXPECT_FALSE(after->navigatorToSublayerAtIndex(1)->isSelected());
}

TEST(LayerNavigatorQueries, PositionsBoundsAndDragExtents)
{
    KesTestSceneContext context;
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home", {group("Holder", {rect("Inside", 10, 20, 30, 40)}), rect("Alone", 5, 6, 10, 10)}, cg::Rect(cg::Point(100, 50), cg::Size(320, 480)))},
        {});
    const KesLayerNavigatorPtr inside = navigatorTo(model, "Home", "Inside");
    const KesPoint2D inModel = inside->positionInRootParentInContext(context);
    // The scene's frame starts at (100, 50) and Holder adds nothing, so Inside lies at 100 + 10 =
    // 110 and 50 + 20 = 70. The root layer's space leaves the scene's offset out and gives 10 and
    // 20.
    EXPECT_DOUBLE_EQ(inModel.x, 110);
    EXPECT_DOUBLE_EQ(inModel.y, 70);
    const KesPoint2D inRoot = inside->positionInRootLayerInContext(context);
    EXPECT_DOUBLE_EQ(inRoot.x, 10);
    EXPECT_DOUBLE_EQ(inRoot.y, 20);

    const KesLinePathPtr bounds = inside->boundsPathInRootParentSpaceInContext(context, 1);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->boundingBox(), cg::Rect(cg::Point(110, 70), cg::Size(30, 40)));
    const cg::PathRef ofSublayers = navigatorTo(model, "Home", "Holder")->boundsPathInContext(context, 1);
    // The path covers the sublayers and not the layer's own frame: Holder answers with the frame
    // of Inside, and Inside, which holds nothing, with an empty path.
    EXPECT_EQ(ofSublayers->boundingBox(), cg::Rect(cg::Point(10, 20), cg::Size(30, 40)));
    EXPECT_TRUE(inside->boundsPathInContext(context, 1)->isEmpty());

    const KesSize2D inGroup = inside->draggableMovementSizeInContext(context);
    // A parent without a size sets no limit to dragging, so both extents are infinite. Directly in
    // the scene, the limit is the scene's size of 320 × 480.
    EXPECT_TRUE(std::isinf(inGroup.width) && std::isinf(inGroup.height));
    const KesSize2D atTop = navigatorTo(model, "Home", "Alone")->draggableMovementSizeInContext(context);
    EXPECT_DOUBLE_EQ(atTop.width, 320);
    EXPECT_DOUBLE_EQ(atTop.height, 480);
}

TEST(LayerNavigatorQueries, CoplanarityAndRotationByCorner)
{
    KesTestSceneContext context;
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home", {group("Holder", {layer(KesLayerKind_Rectangle, "Tilted", {{"width", 50}, {"height", 50}, {"rotationX", 30}}), rect("Flat")})})}, {});
    const KesLayerNavigatorPtr holder = navigatorTo(model, "Home", "Holder");
    // The flag says whether the sublayers count too. Holder itself lies flat, but Tilted inside it
    // is turned by 30 about the x axis, which makes the second answer false.
    EXPECT_TRUE(holder->isCoplanarWithSceneInContext(context, false));
    EXPECT_FALSE(holder->isCoplanarWithSceneInContext(context, true));
    EXPECT_FALSE(navigatorTo(model, "Home", "Tilted")->isCoplanarWithSceneInContext(context, false));
    EXPECT_TRUE(navigatorTo(model, "Home", "Flat")->isCoplanarWithSceneInContext(context, false));
    const KesModelPtr flatSelected = modelOf(holder->selectSublayers({layerNamed(model, "Flat")}));
    // Looks at the selected sublayers alone: Tilted is still beside Flat in the same group and
    // does not spoil the answer.
    EXPECT_TRUE(navigatorTo(flatSelected, "Home", "Holder")->isSelectionCoplanarWithSceneInContext(context));
    const KesModelPtr tiltedSelected = modelOf(holder->selectSublayers({layerNamed(model, "Tilted")}));
    EXPECT_FALSE(navigatorTo(tiltedSelected, "Home", "Holder")->isSelectionCoplanarWithSceneInContext(context));
    EXPECT_TRUE(navigatorTo(model, "Home", "Flat")->shouldMoveAnchorAndPositionWhenRotatingByCorner());
}

TEST(LayerNavigatorQueries, RebuildTransitionsFollowMagicMovesOnly)
{
    const auto magicMove = [](const char *from, const char *to) { return kes_test::magicMoveEvent(QString::fromUtf8(from), QString::fromUtf8(to)); };
    // A Card in each of three scenes, at the top level in One and Two but within a group in Three.
    // The same scenes are then linked in three ways.
    const KesSceneArray scenes = {scene("One", {rect("Card")}), scene("Two", {rect("Card")}), scene("Three", {group("Other", {rect("Card")})})};
    const KesModelPtr linked = KesModel::modelWithScenes(scenes, {magicMove("One", "Two"), magicMove("Two", "Three")});
    const KesLayerNavigatorPtr card = navigatorTo(linked, "One", "Card");
    // Three's Card lies in a group, so its transition key differs.
    const KesLayerNavigatorArray rebuilt = card->equivalentRebuildLayerNavigatorsInAllScenesOfThisTransitionGroup();
    // One and Two remain. Three is linked by a magic move as well, so what keeps it out is its
    // Card's place in the group and not the link.
    ASSERT_EQ(rebuilt.size(), 2u);
    EXPECT_EQ(rebuilt[1]->navigatorToParentScene()->scene()->name(), QStringLiteral("Two"));
    EXPECT_TRUE(card->hasRebuildTransition());

    const KesModelPtr instant = KesModel::modelWithScenes(scenes, {kes_test::jumpEvent(QStringLiteral("One"), QStringLiteral("Two"))});
    // A jump links the same two scenes, where Card does match, yet it is no magic move and so
    // rebuilds nothing. With no events at all the answer is the same.
    EXPECT_FALSE(navigatorTo(instant, "One", "Card")->hasRebuildTransition());
    EXPECT_FALSE(navigatorTo(KesModel::modelWithScenes(scenes, {}), "One", "Card")->hasRebuildTransition());
}

TEST(LayerNavigatorQueries, ResizingConfigurationOfTheSelection)
{
    // Drawn stays out of the selection, so its layout must not show in the configuration.
    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {rect("A"), rect("B"), layer(KesLayerKind_Bezier, "Drawn")})}, {});
    const KesLayerNavigatorPtr root = navigatorTo(model, "Home", "A")->navigatorToParentLayer();
    const KesModelPtr selected = modelOf(root->selectSublayers({layerNamed(model, "A"), layerNamed(model, "B")}));
    // Asked of the parent in the model with the selection; the old root is kept to stand for an
    // empty selection at the end.
    const KesResizingConfigurationPtr configuration = navigatorTo(selected, "Home", "A")->navigatorToParentLayer()->resizingConfigurationForSelectedLayers();
    ASSERT_TRUE(configuration);
    // Two new rectangles share their layouts: nothing is mixed.
    EXPECT_NE(configuration->isLeftFlexible(), KesTriState_Mixed);
    // Neither mixed nor none leaves a definite answer, without tying the test to which one new
    // rectangles get. None is kept for a selection that has no layouts to ask.
    EXPECT_NE(configuration->isLeftFlexible(), KesTriState_None);
    EXPECT_TRUE(configuration->hasConsistentX1());
    EXPECT_TRUE(configuration->hasConsistentY2());
    // Nothing selected: no layouts, no answers.
    EXPECT_EQ(root->resizingConfigurationForSelectedLayers()->isLeftFlexible(), KesTriState_None);
}
