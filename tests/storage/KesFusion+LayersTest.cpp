#include "KesFusionFixtures.h"
#include "KesTestStoredForms.h"
#include "KesTestSupport.h"
#include "geometry/KesAxisSizableLayout.h"
#include "storage/KesFusion.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

using namespace fusion_test;

namespace {

const char *const Root = "Scene Background";

// Home: Title, Card [Photo, Caption], List [One, Two, Three].
KesModelPtr ancestor()
{
    return model({scene("Home", {rect("Title"), group("Card", {rect("Photo"), rect("Caption")}),
                                 group("List", {rect("One"), rect("Two"), rect("Three")})})});
}

KesModelPtr merge(const std::function<KesModelPtr(const KesModelPtr &)> &sideA, const std::function<KesModelPtr(const KesModelPtr &)> &sideB,
                  KesModelPtr o = ancestor())
{
    return KesFusion::mergeModel(stamped(sideB(o), 2), stamped(sideA(o), 1), o);
}

double opacity(const KesLayerPtr &l) { return kes_cast<KesNumber>(KesObjectPtr(l->opacity()))->doubleValue(); }

KesModelPtr fading(const KesModelPtr &m, const char *name, double value = 0.5)
{
    return changing(m, name, changes({{"opacity", KesNumber::numberWithValue(value)}}));
}

} // namespace

TEST(KesFusionLayers, ParentsFollowTheSideThatMovedTheLayer)
{
    // A moves Title into Card, B edits it: in Card with B's edit.
    KesModelPtr merged = merge([](auto m) { return moving(m, "Title", "Card"); }, [](auto m) { return fading(m, "Title"); });
    EXPECT_EQ(childNames(merged, "Card"), (QStringList{"Photo", "Caption", "Title"}));
    EXPECT_DOUBLE_EQ(opacity(find(merged, "Title")), 0.5);
    EXPECT_EQ(childNames(merged, Root), (QStringList{"Card", "List"}));

    // B moves it, A edits it and another value: both edits and B's place.
    merged = merge([](auto m) { return fading(m, "Title"); }, [](auto m) { return moving(m, "Title", "List", 0); });
    EXPECT_EQ(childNames(merged, "List"), (QStringList{"Title", "One", "Two", "Three"}));
    EXPECT_DOUBLE_EQ(opacity(find(merged, "Title")), 0.5);

    // Both move it to different parents: A's.
    merged = merge([](auto m) { return moving(m, "Title", "Card"); }, [](auto m) { return moving(m, "Title", "List"); });
    EXPECT_EQ(childNames(merged, "Card"), (QStringList{"Photo", "Caption", "Title"}));
    EXPECT_EQ(childNames(merged, "List"), (QStringList{"One", "Two", "Three"}));
}

TEST(KesFusionLayers, DeletedGroupsGoUnlessTheOtherSideChangedThem)
{
    KesModelPtr merged = merge([](auto m) { return deleting(m, "Card"); }, [](auto m) { return fading(m, "One"); });
    EXPECT_EQ(find(merged, "Card"), nullptr);
    EXPECT_EQ(find(merged, "Photo"), nullptr);
    EXPECT_EQ(childNames(merged, Root), (QStringList{"Title", "List"}));

    // B adds a layer to the group A deleted: the group stays, in B's form, with B's layer.
    merged = merge([](auto m) { return deleting(m, "Card"); }, [](auto m) { return inserting(m, "Card", rect("Badge")); });
    ASSERT_NE(find(merged, "Card"), nullptr);
    EXPECT_EQ(childNames(merged, "Card"), (QStringList{"Badge"}));
}

TEST(KesFusionLayers, AddedLayersStandWhereTheirSideAddedThemInItsOrder)
{
    // A adds a group with children, B adds three layers to List: all of them, in their side's order.
    const auto addGroup = [](auto m) { return inserting(m, Root, group("Footer", {rect("Left"), rect("Middle"), rect("Right")})); };
    const auto addThree = [](auto m) { return inserting(inserting(inserting(m, "List", rect("Four")), "List", rect("Five")), "List", rect("Six")); };
    for (bool groupOnA : {true, false}) {
        SCOPED_TRACE(groupOnA ? "group on A" : "group on B");
        const KesModelPtr merged = groupOnA ? merge(addGroup, addThree) : merge(addThree, addGroup);
        EXPECT_EQ(childNames(merged, "Footer"), (QStringList{"Left", "Middle", "Right"}));
        EXPECT_EQ(childNames(merged, "List"), (QStringList{"One", "Two", "Three", "Four", "Five", "Six"}));
        EXPECT_EQ(childNames(merged, Root), (QStringList{"Title", "Card", "List", "Footer"}));
    }

    // Both add to one parent: every added child appears.
    const KesModelPtr merged = merge([](auto m) { return inserting(m, "Card", rect("X")); }, [](auto m) { return inserting(m, "Card", rect("Y")); });
    const QStringList card = childNames(merged, "Card");
    EXPECT_EQ(card.size(), 4);
    EXPECT_TRUE(card.contains(QStringLiteral("X")) && card.contains(QStringLiteral("Y")));
}

// One layer (one identity) that both sides added, under different parents:
// it stands once, where the earlier side put it; standing under both parents
// it would be two layers of one identity in one document.
TEST(KesFusionLayers, ALayerBothSidesAddedStandsOnceWhereTheEarlierSidePutIt)
{
    const KesLayerPtr badge = rect("Badge");
    const auto intoCard = [&](auto m) { return inserting(m, "Card", badge); };
    const auto intoList = [&](auto m) { return inserting(m, "List", badge, 0); };
    for (bool cardFirst : {true, false}) {
        SCOPED_TRACE(cardFirst ? "Card on the earlier side" : "List on the earlier side");
        const KesModelPtr merged = cardFirst ? merge(intoCard, intoList) : merge(intoList, intoCard);
        EXPECT_EQ(childNames(merged, "Card"), cardFirst ? (QStringList{"Photo", "Caption", "Badge"}) : (QStringList{"Photo", "Caption"}));
        EXPECT_EQ(childNames(merged, "List"), cardFirst ? (QStringList{"One", "Two", "Three"}) : (QStringList{"Badge", "One", "Two", "Three"}));
        int standing = 0;
        for (const auto &layer : merged->scenes()[0]->rootLayer()->allTransitiveLayers())
            if (layer->name().startsWith(QStringLiteral("Badge"))) ++standing;
        EXPECT_EQ(standing, 1);
    }
}

TEST(KesFusionLayers, ReorderingsOfEachSideMerge)
{
    // One side reorders: that order, whatever the other side edits.
    KesModelPtr merged = merge([](auto m) { return fading(m, "Two"); }, [](auto m) { return reordering(m, "List", {"Three", "One", "Two"}); });
    EXPECT_EQ(childNames(merged, "List"), (QStringList{"Three", "One", "Two"}));
    EXPECT_DOUBLE_EQ(opacity(find(merged, "Two")), 0.5);
    merged = merge([](auto m) { return reordering(m, "List", {"Two", "Three", "One"}); }, [](auto m) { return inserting(m, "List", rect("Four")); });
    EXPECT_EQ(childNames(merged, "List"), (QStringList{"Two", "Three", "One", "Four"}));
}

TEST(KesFusionLayers, MergedLayersHaveNoSelectionButWholeOnesKeepTheirs)
{
    const KesModelPtr merged = merge(
        [](auto m) {
            return edit(fading(m, "Card"), "List", [](const KesLayerPtr &l) { return l->replacingSelectedSublayers({l->sublayers()[1]}, nullptr); });
        },
        [](auto m) { return edit(m, "Card", [](const KesLayerPtr &l) { return l->replacingSelectedSublayers({l->sublayers()[0]}, nullptr); }); });
    EXPECT_TRUE(find(merged, "Card")->selectedSublayers().empty());
    ASSERT_EQ(find(merged, "List")->selectedSublayers().size(), 1u);
    EXPECT_EQ(find(merged, "List")->selectedSublayers().front()->name(), QStringLiteral("Two"));
}

// A moves Card into List while B moves List into Card: the parents chosen
// form a loop that no walk from the root reaches. The layer whose parent came
// from B takes its parent in A, so both groups survive as A arranged them.
TEST(KesFusionLayers, MovesThatCloseALoopKeepEveryLayer)
{
    const KesModelPtr merged = merge([](auto m) { return moving(m, "Card", "List"); }, [](auto m) { return moving(m, "List", "Card"); });
    EXPECT_EQ(childNames(merged, Root), (QStringList{"Title", "List"}));
    EXPECT_EQ(childNames(merged, "List"), (QStringList{"One", "Two", "Three", "Card"}));
    EXPECT_EQ(childNames(merged, "Card"), (QStringList{"Photo", "Caption"}));

    // A loop of three: A moves Card into List, B moves List into Inner and Inner (a group in Card) stays.
    const KesModelPtr withInner = inserting(ancestor(), "Card", group("Inner", {rect("Deep")}));
    const KesModelPtr three =
        merge([](auto m) { return moving(m, "Card", "List"); }, [](auto m) { return moving(m, "List", "Inner"); }, withInner);
    EXPECT_EQ(childNames(three, Root), (QStringList{"Title", "List"}));
    EXPECT_EQ(childNames(three, "List"), (QStringList{"One", "Two", "Three", "Card"}));
    EXPECT_EQ(childNames(three, "Inner"), (QStringList{"Deep"}));
    EXPECT_EQ(three->scenes().front()->rootLayer()->allTransitiveLayers().size(), withInner->scenes().front()->rootLayer()->allTransitiveLayers().size());
}

TEST(KesFusionLayers, ChildrenOfGroupsKeepFixedLayoutsAndAreNoMasks)
{
    // B gives Title a layout that follows the parent's right edge and makes it a mask while A moves it into Card.
    const auto resizing = [](auto m) {
        return edit(m, "Title", [](const KesLayerPtr &l) {
            const KesGeometryPtr g = l->geometry();
            const auto trailing = std::make_shared<const KesAxisSizableLayout_AnchoredTrailing>(
                KesAxis_X, KesNumber::numberWithValue(1), KesNumber::numberWithValue(10), KesNumber::numberWithValue(50));
            return l->replacingGeometry(g->replacingAxisLayoutX(trailing, g->axisLayoutForAxis(KesAxis_Y)))->replacingIsMask(true);
        });
    };
    const KesModelPtr o = ancestor();
    const KesModelPtr merged = merge([](auto m) { return moving(m, "Title", "Card"); }, resizing, o);
    const KesLayerPtr title = find(merged, "Title");
    EXPECT_EQ(title->geometry().get(), find(o, "Title")->geometry().get());
    EXPECT_FALSE(title->isMask());
    // Outside a group the side's own layout and mask stand.
    const KesLayerPtr staying = find(merge([](auto m) { return fading(m, "Title"); }, resizing), "Title");
    EXPECT_FALSE(KesGeometryHasDefaultAxisLayouts(staying->geometry().get()));
    EXPECT_TRUE(staying->isMask());
}

TEST(KesFusionLayers, ARootLayerMustStayARootLayer)
{
    const KesModelPtr o = ancestor();
    // A holds the scene's root layer under another root.
    const KesLayerPtr oldRoot = o->scenes().front()->rootLayer();
    KesLayer::Parts parts = rect("Wrapper")->parts();
    parts.redovovID = oldRoot->redovovID();
    const KesLayerPtr imposter = KesLayer::layerWithParts(parts);
    const KesModelPtr a = o->replacingScenes({o->scenes().front()->replacingRootLayer(layer(KesLayerKind_Root, Root, {imposter}))});
    EXPECT_KES_ASSERTION(KesFusion::mergeModel(stamped(a, 1), stamped(fading(o, "Title"), 2), o), "Root layer must stay root layer.");
}

TEST(KesFusionLayers, OrderLayerIDsPutsTheArraysOrderFirst)
{
    const KesLayerPtr x = rect("X"), y = rect("Y"), z = rect("Z"), w = rect("W");
    const std::vector<KesObjectPtr> set{x->redovovID(), y->redovovID(), z->redovovID()};
    const std::vector<KesObjectPtr> order = KesFusion::orderLayerIDs(set, {w, z, x});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_TRUE(KesIsEqual(order[0], z->redovovID()));
    EXPECT_TRUE(KesIsEqual(order[1], x->redovovID()));
    EXPECT_TRUE(KesIsEqual(order[2], y->redovovID()));
}

namespace {

// Home: Title, Card [Photo, Caption [Deep, Deeper]], List [One, Two, Three],
// Frame (a rectangle) [Shade (a mask), Body], an instance of About; About: Logo, Panel [Text, Badge].
KesModelPtr twoScenes()
{
    const KesScenePtr about = scene("About", {rect("Logo"), group("Panel", {rect("Text"), rect("Badge")})});
    const KesLayerPtr shade = rect("Shade")->replacingIsMask(true);
    const KesScenePtr home = scene("Home", {rect("Title"), group("Card", {rect("Photo"), group("Caption", {rect("Deep"), rect("Deeper")})}),
                                            group("List", {rect("One"), rect("Two"), rect("Three")}), rect("Frame", {shade, rect("Body")}),
                                            kes_test_document::symbolInstance(about, "Instance")});
    return model({home, about});
}

KesModelPtr filling(const KesModelPtr &m, const char *name)
{
    return changing(m, name, changes({{"fill_color", KesColor::colorWithRed(0.1, 0.6, 0.3, 1)}}));
}

KesModelPtr renaming(const KesModelPtr &m, const char *name, const char *to)
{
    return edit(m, name, [&](const KesLayerPtr &l) { return l->replacingName(QString::fromUtf8(to)); });
}

KesModelPtr trailingLayout(const KesModelPtr &m, const char *name)
{
    return edit(m, name, [](const KesLayerPtr &l) {
        const KesGeometryPtr g = l->geometry();
        const auto trailing = std::make_shared<const KesAxisSizableLayout_AnchoredTrailing>(KesAxis_X, KesNumber::numberWithValue(1),
                                                                                              KesNumber::numberWithValue(10), KesNumber::numberWithValue(50));
        return l->replacingGeometry(g->replacingAxisLayoutX(trailing, g->axisLayoutForAxis(KesAxis_Y)));
    });
}

KesModelPtr sceneRenamed(const KesModelPtr &m, const char *from, const char *to)
{
    KesSceneArray scenes;
    for (const KesScenePtr &s : m->scenes()) scenes.push_back(s->name() == QString::fromUtf8(from) ? s->replacingName(QString::fromUtf8(to)) : s);
    return m->replacingScenes(scenes);
}

KesModelPtr sceneAdded(const KesModelPtr &m)
{
    KesSceneArray scenes = m->scenes();
    scenes.push_back(scene("Extra", {rect("Alone")}));
    return m->replacingScenes(scenes);
}

KesModelPtr selecting(const KesModelPtr &m, const char *parent, std::size_t index)
{
    return edit(m, parent, [&](const KesLayerPtr &l) { return l->replacingSelectedSublayers({l->sublayers()[index]}, nullptr); });
}

} // namespace

// A scene whose tree has one shape on all three sides is assembled from its
// trees alone; every merge answers the model (as stored) that the steps over
// every layer of every scene answer, whether it takes that road for some,
// all or none of its scenes.
TEST(KesFusionLayers, ScenesOfOneShapeMergeAsTheWalkOverEveryLayerDoes)
{
    using Side = std::function<KesModelPtr(const KesModelPtr &)>;
    struct Case {
        const char *what;
        Side a, b;
        std::size_t scenesOfOneShape;
    };
    const std::vector<Case> cases = {
        {"edits deep in a subtree on both sides", [](auto m) { return fading(m, "Deeper"); }, [](auto m) { return fading(m, "Photo", 0.3); }, 2},
        {"one value of a layer changed on both sides", [](auto m) { return fading(m, "Two", 0.3); },
         [](auto m) { return filling(fading(m, "Two", 0.7), "Three"); }, 2},
        {"two values of a layer, one on each side", [](auto m) { return fading(m, "One"); }, [](auto m) { return filling(m, "One"); }, 2},
        {"a mask no side touched", [](auto m) { return fading(m, "Title"); }, [](auto m) { return fading(m, "Logo"); }, 2},
        {"the masked child edited", [](auto m) { return fading(m, "Body"); }, [](auto m) { return fading(m, "Shade"); }, 2},
        {"a resizable layout and a mask on one side", [](auto m) { return fading(m, "Caption"); },
         [](auto m) { return edit(trailingLayout(m, "Body"), "Title", [](const KesLayerPtr &l) { return l->replacingIsMask(true); }); }, 2},
        {"only one side edits", [](auto m) { return fading(m, "Text"); }, [](auto m) { return m; }, 0},
        {"a move inside the scene", [](auto m) { return moving(m, "Title", "Card"); }, [](auto m) { return fading(m, "Title"); }, 1},
        {"a move between scenes, edited on the other side", [](auto m) { return moving(m, "Title", "Panel"); },
         [](auto m) { return fading(m, "Title"); }, 0},
        {"a move between scenes, the other side edits elsewhere", [](auto m) { return moving(m, "Badge", "Card", 0); },
         [](auto m) { return fading(m, "Text"); }, 0},
        {"a deleted group with an edit inside", [](auto m) { return deleting(m, "Caption"); }, [](auto m) { return fading(m, "Deep"); }, 1},
        {"a deleted layer beside an edit", [](auto m) { return deleting(m, "Two"); }, [](auto m) { return fading(m, "One"); }, 1},
        {"an added layer beside an edit", [](auto m) { return inserting(m, "List", rect("Four"), 1); }, [](auto m) { return fading(m, "Two"); }, 1},
        {"renames that clash", [](auto m) { return renaming(m, "One", "Shared"); }, [](auto m) { return renaming(m, "Two", "Shared"); }, 1},
        {"a reordering beside an edit", [](auto m) { return reordering(m, "List", {"Three", "One", "Two"}); },
         [](auto m) { return fading(m, "One"); }, 1},
        {"the symbol's scene renamed, its layers edited", [](auto m) { return sceneRenamed(m, "About", "Info"); },
         [](auto m) { return fading(m, "Logo"); }, 2},
        {"the instance edited, the symbol's scene too", [](auto m) { return fading(m, "Instance"); }, [](auto m) { return filling(m, "Badge"); }, 2},
        {"a scene added beside edits", [](auto m) { return fading(sceneAdded(m), "Deep"); }, [](auto m) { return fading(m, "Logo"); }, 2},
        {"selections on both sides", [](auto m) { return selecting(fading(m, "Card"), "List", 1); }, [](auto m) { return selecting(m, "Card", 0); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const KesModelPtr o = twoScenes();
        const KesModelPtr a = stamped(c.a(o), 1), b = stamped(c.b(o), 2);
        KesFusion quick(o, a, b), whole(o, a, b);
        const KesModelPtr fast = quick.performMerge(), full = whole.performMergeWalkingEveryLayer();
        EXPECT_EQ(quick.scenesOfOneShapeCount(), c.scenesOfOneShape);
        EXPECT_EQ(whole.scenesOfOneShapeCount(), 0u);
        EXPECT_EQ(kesEncodeStored(fast), kesEncodeStored(full));
        EXPECT_FALSE(kesEncodeStored(fast).empty());
        EXPECT_EQ(fast->evaluationProblem(), QString());

        // A merge from this one's result: what all three sides share is
        // taken whole, here below roots the assembly made.
        const KesModelPtr a2 = stamped(fading(fast, "Photo", 0.2), 3), b2 = stamped(fading(fast, "Text", 0.4), 4);
        KesFusion again(fast, a2, b2), againWhole(fast, a2, b2);
        EXPECT_EQ(kesEncodeStored(again.performMerge()), kesEncodeStored(againWhole.performMergeWalkingEveryLayer()));
    }
}
