/*
 * Checks how the vector renderer decides which layer is painted over which. The first test hands
 * pairs of transformed rectangles to the static comparison and reads the votes it adds to two
 * counters. The next two put a holder layer into a model, take it back out of the scene and look
 * at the records gathered beneath it: their order, inherited opacity and parent. The last drives
 * the sort alone with a comparator that contradicts itself, so gathering and voting play no part
 * in it.
 */
#include "export/CoreGraphics/KesSceneVectorRenderer.h"

#include "KesContextTestModels.h"
#include "KesTestSupport.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

using namespace kes_test_document;

namespace {

KesLayerPtr depthBox(const char *name, double x, double y, double w, double h, Numbers more = {})
{
    KesLayerPtr box = layer(KesLayerKind_Rectangle, name, {{"left", x}, {"top", y}, {"width", w}, {"height", h}});
    if (more.size()) box = box->changingAttributes(numbers(more));
    return box;
}

KesLayerPtr depthHidden(const KesLayerPtr &layer)
{
    // Parts is a copy, so the layer passed in stays visible and can be used again by other cases.
    KesLayer::Parts parts = layer->parts();
    parts.isVisible = false;
    return KesLayer::layerWithParts(parts);
}

QStringList depthNames(const KesLayerWithInfoArray &records)
{
    QStringList names;
    for (const KesLayerWithInfoPtr &record : records) names << record->layer->name();
    return names;
}

} // namespace

// The votes of two transformed rectangles: none between coplanar ones or
// within 0.1, one per corner beyond it, both ways through each other, and
// none from corners whose ray misses a plane seen edge-on.
TEST(SceneVectorRendererDepth, RectanglesVoteByTheirPlanes)
{
    const cg::Rect r(0, 0, 10, 10);
    const ca::Transform3D flat;
    // Turned about the vertical line through the centre.
    const auto turned = [](double radians) {
        // The left operand applies first: the line x = 5 is moved to 0, turned there and moved
        // back. Points on it stay put, so squares turned by 0.5 and -0.5 cross along it, which
        // gives two votes each way.
        return ca::Transform3D::makeTranslation(-5, 0, 0).concatenating(ca::Transform3D::makeRotation(radians, 0, 1, 0)).concatenating(
            ca::Transform3D::makeTranslation(5, 0, 0));
    };
    struct Case {
        const char *name;
        ca::Transform3D t1, t2;
        std::int64_t less, more;
    };
    for (const Case &c : {Case{"coplanar", flat, flat, 0, 0}, Case{"0.1 apart", flat, ca::Transform3D::makeTranslation(0, 0, 0.1), 0, 0},
                          Case{"0.11 apart, the other in front", flat, ca::Transform3D::makeTranslation(0, 0, 0.11), 0, 4},
                          Case{"0.11 apart, the other behind", flat, ca::Transform3D::makeTranslation(0, 0, -0.11), 4, 0},
                          Case{"through each other", turned(0.5), turned(-0.5), 2, 2},
                          Case{"the other seen edge-on", flat, turned(M_PI / 2), 0, 0}}) {
        SCOPED_TRACE(c.name);
        // The counters are added to, not reset.
        std::int64_t less = 10, more = 20;
        KesSceneVectorRenderer::compareRectangle(r, c.t1, r, c.t2, &less, &more);
        // The seeds are taken off again. A comparison that assigned its 4 votes instead of adding
        // them would show here as 4 - 10 = -6.
        EXPECT_EQ(less - 10, c.less);
        EXPECT_EQ(more - 20, c.more);
    }
}

// The depth-ordered lists of a layer's sublayers or masks.
TEST(SceneVectorRendererDepth, ListsAreGatheredThenOrderedBackToFront)
{
    // The boxes share the area from (10, 10) to (40, 40), so their planes can be compared there.
    // Boxes without a common area would not put the z cases to the test.
    const KesLayerPtr a = depthBox("A", 0, 0, 40, 40), b = depthBox("B", 10, 10, 40, 40);
    struct Case {
        const char *name;
        KesLayerArray sublayers;
        bool masks;
        QStringList expected;
    };
    // The expected lists run from back to front, so a later name is painted over an earlier one. A
    // difference of z up to 0.1 leaves the gathering order alone; at 0.11 A moves behind B in the
    // list, and is thus painted last.
    const std::vector<Case> cases = {
        {"no sublayers", {}, false, {}},
        {"all invisible", {depthHidden(a), depthHidden(b)}, false, {}},
        {"all of the other mask kind", {a->replacingIsMask(true), b->replacingIsMask(true)}, false, {}},
        {"coplanar: gathering order, a group's members after it", {a, group("G", {depthBox("C", 0, 0, 5, 5), depthBox("D", 0, 0, 5, 5)}), b}, false,
         {"A", "G", "C", "D", "B"}},
        {"0.1 apart: gathering order", {a->changingAttributes(numbers({{"z", 0.1}})), b}, false, {"A", "B"}},
        {"0.11 apart: the one with greater z later", {a->changingAttributes(numbers({{"z", 0.11}})), b}, false, {"B", "A"}},
        {"through each other: gathering order",
         {a->changingAttributes(numbers({{"rotationY", 30}})), depthBox("B", 0, 0, 40, 40, {{"rotationY", -30}})}, false, {"A", "B"}},
        {"masks only", {a, b->replacingIsMask(true)}, true, {"B"}},
        {"a mask that is a group: the group and its members", {group("M", {depthBox("C", 0, 0, 5, 5), depthBox("D", 0, 0, 5, 5)})->replacingIsMask(true), a},
         true, {"M", "C", "D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesLayerPtr holder = depthBox("Holder", 0, 0, 100, 100)->replacingSublayers(c.sublayers);
        const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesModel({kesScene("Home", {holder}, {100, 100})}));
        // The holder is read back from the model rather than used directly, so that the layer and
        // the context given to the renderer belong together.
        const KesLayerPtr placed = context->model()->scenes().front()->rootLayer()->sublayers().front();
        KesSceneVectorRenderer renderer;
        const KesLayerWithInfoArray records = renderer.depthOrderedVisibleTransitiveSublayers(*placed, c.masks, ca::Transform3D(), 1, *context);
        EXPECT_EQ(depthNames(records), c.expected);
    }
}

// A group's members inherit its opacity and hang from it.
TEST(SceneVectorRendererDepth, GroupMembersCarryTheGroupsOpacity)
{
    const KesLayerPtr g = kesWithOpacity(group("G", {depthBox("C", 0, 0, 5, 5)}), KesNumber::numberWithValue(0.5));
    const KesLayerPtr holder = depthBox("Holder", 0, 0, 100, 100)->replacingSublayers({g});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesModel({kesScene("Home", {holder}, {100, 100})}));
    const KesLayerPtr placed = context->model()->scenes().front()->rootLayer()->sublayers().front();
    const KesLayerWithInfoArray records = KesSceneVectorRenderer().depthOrderedVisibleTransitiveSublayers(*placed, false, ca::Transform3D(), 0.8, *context);
    ASSERT_EQ(records.size(), 2u);
    // The group's own record holds what came from above, 0.8, without the group's 0.5. That factor
    // enters one level down: 0.8 * 0.5 = 0.4 for C.
    EXPECT_DOUBLE_EQ(records[0]->parentOpacity, 0.8);
    EXPECT_DOUBLE_EQ(records[1]->parentOpacity, 0.4);
    EXPECT_EQ(records[1]->parent, records[0]->layer.get());
    EXPECT_EQ(records[1]->description(), QStringLiteral("<Info for C>"));
}

// Votes that form a cycle still sort: the sort finishes with each record once.
TEST(SceneVectorRendererDepth, ACycleOfVotesStillSorts)
{
    KesLayerWithInfoArray records;
    for (const char *name : {"A", "B", "C", "D", "E"}) {
        auto record = std::make_shared<KesLayerWithInfo>();
        record->layer = depthBox(name, 0, 0, 1, 1);
        records.push_back(record);
    }
    int comparisons = 0;
    // A < B < C < A, and every answer about D and E the opposite of the last one.
    bool flip = false;
    // The comparator is no strict weak ordering, which std::sort requires, so sortRecords has to
    // cope with contradictory answers by itself.
    KesSceneVectorRenderer::sortRecords(records, [&](const KesLayerWithInfo &x, const KesLayerWithInfo &y) {
        ++comparisons;
        const QString a = x.layer->name(), b = y.layer->name();
        if (a == QLatin1String("A") && b == QLatin1String("B")) return true;
        if (a == QLatin1String("B") && b == QLatin1String("C")) return true;
        if (a == QLatin1String("C") && b == QLatin1String("A")) return true;
        // Reversed questions about the cycle, such as B against A, also end up here. The first
        // answer given this way is true.
        flip = !flip;
        return flip;
    });
    // Five records form 10 pairs, so 15 leaves room for asking some twice but fails a sort that
    // keeps going round the cycle.
    EXPECT_LE(comparisons, 5 * 3);
    QStringList names = depthNames(records);
    // No order is right for contradictory votes, so the names are sorted first and the check is
    // just that none was lost or doubled.
    names.sort();
    EXPECT_EQ(names, QStringList({"A", "B", "C", "D", "E"}));
}
