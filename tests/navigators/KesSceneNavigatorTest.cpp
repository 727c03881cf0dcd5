/*
 * Covers the scene navigator as a node of the tree between the model and the root layer: names,
 * parameters, frame, selection, coordinates and hit testing. Edits return a new model while
 * existing navigators stay with the old one, so chains of edits build a navigator from each
 * result. The same navigators are also read through the interfaces used for snapping. The last
 * tests search for layers under a point, first by visibility and edited group, then by comparing
 * stroke hits with the real outlines on a grid.
 */
#include "KesNavigatorFixtures.h"
#include "geometry/KesNavigatorMagnetOrigins.h"
#include "model/KesParameter.h"
#include "platform/core/NSScalars.h"
#include "styles/KesStroke.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

struct SceneLevel : ::testing::Test {
    // Home covers x 100 to 420 and Menu x 300 to 620, both y 50 to 530. The overlap and the
    // numbers in the geometry tests depend on these frames.
    KesModelPtr doc = model({scene("Home", {rect("Button", 10, 20, 30, 40)}, cg::Rect(cg::Point(100, 50), cg::Size(320, 480))),
                             scene("Menu", {}, cg::Rect(cg::Point(300, 50), cg::Size(320, 480))), scene("Scene 1")});
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);
    // Keeps pointing into doc; the results of edits have to be reached through new navigators.
    KesSceneNavigatorPtr home = root->navigatorToSceneWithIndex(0);
    KesTestSceneContext context;
};

// Builds a parameter from scratch. It is used to name one already in a scene, so the lookup has to
// work by content and not by object identity.
KesParameterPtr parameter(const char *layer, const char *attribute, const char *name)
{
    return KesParameter::parameterWithLayerName(QString::fromUtf8(layer), QString::fromUtf8(attribute), QString::fromUtf8(name));
}

} // namespace

TEST_F(SceneLevel, ASceneHasOneSublayerItsRootLayer)
{
    EXPECT_EQ(home->sublayerCount(), 1);
    EXPECT_EQ(home->sublayerAtIndex(0), home->scene()->rootLayer());
    EXPECT_KES_ASSERTION(home->sublayerAtIndex(1), "Index to scene sublayer should always be 0, because it contains only a single root layer");
    EXPECT_EQ(home->navigatorToSublayerWithRedovovID(home->scene()->rootLayer()->redovovID())->layer(), home->scene()->rootLayer());
    // Button lies inside the root layer and is not a direct child of the scene, so asking the
    // scene for it fails instead of searching deeper.
    EXPECT_KES_ASSERTION(home->navigatorToSublayerWithRedovovID(layerNamed(doc, "Button")->redovovID()), "doesn't contain sublayer with redovovID");
    EXPECT_EQ(home->layerEqualityKey(), QStringLiteral("Home"));
    EXPECT_EQ(home->layerTransitionEqualityKey(), QString());
    EXPECT_EQ(root->navigatorToSceneWithIndex(1)->layerTransitionEqualityKey(), QString());
    EXPECT_EQ(home->navigatorToRootLayer()->parent(), home);
    EXPECT_EQ(home->navigatorToLayer(layerNamed(doc, "Button").get())->layer(), layerNamed(doc, "Button"));
    // Searching for a layer or a name that is not in the scene gives null, whereas a wrong index
    // or identifier above is an assertion.
    EXPECT_EQ(home->navigatorToLayer(rect("Stranger").get()), nullptr);
    EXPECT_EQ(home->navigatorToLayerWithName(QStringLiteral("Nobody")), nullptr);
    EXPECT_EQ(home->navigatorToParentModel(), root);
}

TEST_F(SceneLevel, RenamingFindsAFreeNameAndKeepsTheSameModelForItsOwnName)
{
    struct Case {
        const char *proposed, *expected;
    };
    // Menu is taken by the second scene, so a number is added and Menu 2 results. The colon is
    // dropped from the name, and a free name passes unchanged.
    for (const Case &c : {Case{"", "Scene 2"}, Case{"Menu", "Menu 2"}, Case{"Start", "Start"}, Case{"a:b", "ab"}}) {
        const KesModelPtr renamed = modelOf(home->renameTo(QString::fromUtf8(c.proposed), context));
        EXPECT_EQ(renamed->scenes()[0]->name(), QString::fromUtf8(c.expected)) << c.proposed;
        // A new name does not make a new scene: the identifier survives, so the scene can still be
        // recognised.
        EXPECT_EQ(renamed->scenes()[0]->redovovID(), doc->scenes()[0]->redovovID());
    }
    // Its own name is not treated as taken, which would give a numbered one, and no new model is
    // made.
    EXPECT_EQ(home->renameTo(QStringLiteral("Home"), context), doc);
    KesTestSceneContext other;
    other.scenes.insert(doc->scenes()[1].get());
    EXPECT_KES_ASSERTION(home->renameTo(QStringLiteral("X"), other), "Sending wrong context to this navigator.");
}

TEST_F(SceneLevel, ParametersAreAddedReplacedAndDeletedInPlace)
{
    const KesModelPtr one = modelOf(home->addParameterForLayerName(QStringLiteral("Button"), QStringLiteral("opacity"), QStringLiteral("Alpha")));
    // The navigator home still sees the scene without parameters. Adding the second one through it
    // would lose the first.
    const KesSceneNavigatorPtr h1 = KesModelNavigator::navigatorWithModel(one)->navigatorToSceneWithIndex(0);
    const KesModelPtr two = modelOf(h1->addParameterForLayerName(QStringLiteral("Button"), QStringLiteral("width"), QStringLiteral("Size")));
    const KesSceneNavigatorPtr h2 = KesModelNavigator::navigatorWithModel(two)->navigatorToSceneWithIndex(0);
    ASSERT_EQ(h2->scene()->parameterArray().size(), 2u);
    const KesModelPtr replaced =
        modelOf(h2->replaceParameter(parameter("Button", "opacity", "Alpha"), QStringLiteral("Button"), QStringLiteral("height"), QStringLiteral("Tall")));
    // Alpha sits at index 0 and its replacement must stay there, in front of Size; removing and
    // appending would swap the two.
    const KesParameterArray &after = replaced->scenes()[0]->parameterArray();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]->name(), QStringLiteral("Tall")) << "in its place";
    EXPECT_EQ(after[1]->name(), QStringLiteral("Size"));
    // Starts again from h2, whose model still contains Alpha, so the replacement above has no
    // influence on this deletion.
    const KesModelPtr deleted = modelOf(h2->deleteParameter(parameter("Button", "opacity", "Alpha")));
    ASSERT_EQ(deleted->scenes()[0]->parameterArray().size(), 1u);
    EXPECT_EQ(deleted->scenes()[0]->parameterArray()[0]->name(), QStringLiteral("Size"));
}

TEST_F(SceneLevel, TheFrameIsTheRootLayersPlaceAndSize)
{
    const cg::Rect frame(cg::Point(-10, 5), cg::Size(200, 100));
    // The frame is read without a context, and negative coordinates are kept as given.
    EXPECT_EQ(modelOf(home->replaceFrame(frame, context))->scenes()[0]->frameWithoutContext(), frame);
    // The whole tree through a mapping that locks every layer, the root layer last.
    std::vector<QString> order;
    // The mapping is called for sublayers before their parent, and what it returns takes the
    // layer's place. A parent therefore arrives with its children already mapped, and the order is
    // recorded to prove it.
    const KesModelPtr locked = modelOf(home->replaceSublayersByTransitiveMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        order.push_back(layer->name());
        return layer->replacingIsLocked(true);
    }));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("Button"), QStringLiteral("Scene Background")}));
    EXPECT_TRUE(locked->scenes()[0]->rootLayer()->isLocked());
    // Reached through the new root layer, which shows that the parent was rebuilt with the changed
    // child.
    EXPECT_TRUE(locked->scenes()[0]->rootLayer()->sublayers()[0]->isLocked());
}

TEST_F(SceneLevel, SelectionStateAndPlaceInTheLists)
{
    EXPECT_FALSE(home->isSelected());
    EXPECT_FALSE(home->isEdited());
    // Editing the second scene also selects it, without a separate step.
    const KesModelPtr edited = root->editScene(doc->scenes()[1]);
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(edited);
    const KesSceneNavigatorPtr menu = navigator->navigatorToSceneWithIndex(1);
    EXPECT_TRUE(menu->isSelected());
    EXPECT_TRUE(menu->isEdited());
    EXPECT_EQ(menu->index(), 1u);
    EXPECT_EQ(menu->reverseIndexInPrioritySceneList(), 3u) << "the edited scene: the number of scenes";
    // The edited scene has the highest number, 3. The others count down in list order from there:
    // index 0 gets 2 and index 2 gets 1.
    EXPECT_EQ(navigator->navigatorToSceneWithIndex(0)->reverseIndexInPrioritySceneList(), 2u);
    EXPECT_EQ(navigator->navigatorToSceneWithIndex(2)->reverseIndexInPrioritySceneList(), 1u);
}

TEST_F(SceneLevel, TheSceneLiesInModelSpace)
{
    // Scenes share the coordinates of the model, so going to the root parent changes nothing, even
    // though Home itself stands at (100, 50).
    EXPECT_TRUE(home->transformToRootParentInContext(context).isIdentity());
    EXPECT_TRUE(home->invertableTransformToRootParentInContext(context).isIdentity());
    const KesScale3D scale = home->scaleToRootParentInContext(context);
    EXPECT_EQ((std::vector<double>{scale.x, scale.y, scale.z}), (std::vector<double>{1, 1, 1}));
    // Runs parallel to the z axis through (150, 70), a point inside Home.
    const KesLine3D ray{{150, 70, 5}, {150, 70, -5}};
    const KesLine3D same = home->transformRayFromRootParentInContext(ray, context);
    EXPECT_EQ((std::vector<double>{same.a.x, same.a.y, same.a.z, same.b.z}), (std::vector<double>{150, 70, 5, -5}));
    // Into the root layer: the scene's place on the canvas is taken off.
    const KesLine3D inRoot = home->transformRayToSublayer(ray, *home->scene()->rootLayer(), context);
    // 150 - 100 = 50 and 70 - 50 = 20.
    EXPECT_DOUBLE_EQ(inRoot.a.x, 50);
    EXPECT_DOUBLE_EQ(inRoot.a.y, 20);

    EXPECT_TRUE(home->containsPoint(KesPoint3D{100, 50, 0}, context));
    // Just inside the far corner at (420, 530). The z of 7 shows that depth does not matter for
    // the test.
    EXPECT_TRUE(home->containsPoint(KesPoint3D{419, 529, 7}, context));
    EXPECT_FALSE(home->containsPoint(KesPoint3D{99, 60, 0}, context));
    // One unit below the bottom edge at 530, with x well inside.
    EXPECT_FALSE(home->containsPoint(KesPoint3D{200, 531, 0}, context));
    // The centre of the bounds (origin 0, 0) through the identity.
    const KesPoint2D center = home->centerInRootParentSpaceInContext(context);
    // Half of 320 by 480. The scene's place at (100, 50) is not added, so this is not the centre
    // on the canvas.
    EXPECT_DOUBLE_EQ(center.x, 160);
    EXPECT_DOUBLE_EQ(center.y, 240);
    const auto width = kes_cast<KesNumber>(home->valueForAttribute(QStringLiteral("width"), context));
    ASSERT_TRUE(width);
    EXPECT_DOUBLE_EQ(width->doubleValue(), 320);

    KesTestSceneContext other;
    // Contains Menu instead of Home, which a scene navigator must reject before it computes a
    // transform.
    other.scenes.insert(doc->scenes()[1].get());
    EXPECT_KES_ASSERTION(home->transformToRootParentInContext(other), "Sending wrong context to this navigator.");
}

TEST_F(SceneLevel, TheSceneUnderAPointPrefersTheEditedOneThenTheFront)
{
    // Home spans x 100..420, Menu 300..620: they overlap at x 300..420.
    const KesPoint3D overlap{350, 100, 0};
    // Nothing is edited, so the scene that comes first in the list wins over Menu.
    EXPECT_EQ(root->navigatorToSceneAtPoint(overlap, context)->scene(), doc->scenes()[0]);
    const KesModelPtr menuEdited = root->editScene(doc->scenes()[1]);
    // Editing lifts Menu above Home, although its place in the list is unchanged.
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(menuEdited)->navigatorToSceneAtPoint(overlap, context)->scene(), menuEdited->scenes()[1]);
    // The point is left of Menu, which begins at 300. The edited scene has priority but does not
    // block the others.
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(menuEdited)->navigatorToSceneAtPoint({150, 100, 0}, context)->scene(), menuEdited->scenes()[0]);
    EXPECT_EQ(root->navigatorToSceneAtPoint({2000, 2000, 0}, context), nullptr);
}

TEST_F(SceneLevel, SnappingReadsTheSameNavigatorsThroughItsInterfaces)
{
    // The same object seen through its snapping interface; no copy or adapter lies between.
    const KesMagnetModelNavigator &magnets = *root;
    EXPECT_EQ(magnets.magnetModel(), doc.get());
    ASSERT_EQ(magnets.magnetNavigatorsToScenes().size(), 3u);
    const KesMagnetSceneNavigatorPtr first = magnets.magnetNavigatorsToScenes()[0];
    EXPECT_EQ(first->magnetScene(), doc->scenes()[0].get());
    EXPECT_EQ(first->magnetNavigatorToParentModel(), root);
    EXPECT_EQ(first->frameInContext(&context), cg::Rect(cg::Point(100, 50), cg::Size(320, 480)));
    // With and without a context the frame is the same, since its numbers are fixed.
    EXPECT_EQ(first->frameWithoutContext(), cg::Rect(cg::Point(100, 50), cg::Size(320, 480)));
    EXPECT_EQ(first->framePathInRootParentSpaceInContext(&context)->boundingBox(), cg::Rect(cg::Point(100, 50), cg::Size(320, 480)));
    EXPECT_EQ(first->layerEqualityKey(), QStringLiteral("Home"));

    // A scene origin follows its navigator into a newer model and is gone with the scene.
    const KesMagnetOriginPtr origin = KesSceneNavigatorMagnetOrigin::originWithNavigator(first);
    EXPECT_TRUE(origin->isValidForModel(doc.get()));
    const KesModelPtr renamed = modelOf(home->renameTo(QStringLiteral("Start"), context));
    // The origin belongs to the navigator of the old model, so after any edit it has to be
    // exchanged for its equivalent before it is used again.
    EXPECT_FALSE(origin->isValidForModel(renamed.get()));
    const KesMagnetOriginPtr moved = origin->equivalentOriginForModel(renamed.get());
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->isValidForModel(renamed.get()));
    // The key follows the new name. The scene was found although its name had changed, so the name
    // cannot be what links the two.
    EXPECT_EQ(moved->magnetOriginEqualityKey(), QStringLiteral("Start"));
    const KesModelPtr without = root->deleteScene(doc->scenes()[0]);
    // Home is deleted in this model, so there is no equivalent and the caller gets null.
    EXPECT_EQ(first->equivalentNavigatorWithNewRootObject(without.get()), nullptr);
}

namespace {

// Switches visibility off through the general attribute change, which takes a dictionary of boxed
// values by attribute name, and returns a changed copy.
KesLayerPtr hidden(const KesLayerPtr &layer)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(ns::Number::numberWithBool(false), QStringLiteral("isVisible"));
    return layer->changingAttributes(changes);
}

// Home: Card (Title) at the top left, Veil (invisible, holding the visible
// Behind) to its right, and Plain further down.
struct SceneHits {
    KesModelPtr doc = model({scene("Home", {group("Card", {rect("Title", 10, 100, 50, 50)}), rect("Plain", 100, 300, 50, 50),
                                            hidden(group("Veil", {rect("Behind", 200, 0, 50, 50)}))})});
    KesTestSceneContext context;

    // Turns a missing hit into a word, so the table can state hits and misses alike as names.
    static QString nameOf(const KesLayerNavigatorPtr &navigator) { return navigator ? navigator->layer()->name() : QStringLiteral("nil"); }
};

} // namespace

TEST(SceneNavigatorHits, SearchesStartAtTheDeepestEditedLayerOrTheRootLayer)
{
    SceneHits hits;
    // Card becomes the deepest edited layer, which moves the starting point of the first two
    // searches but not of those from the root.
    const KesModelPtr cardEdited = modelOf(navigatorTo(hits.doc, "Home", "Card")->edit());
    struct Case {
        const char *label;
        KesModelPtr model;
        KesPoint3D point;
        // One expected name per search: a direct sublayer of the deepest edited layer, any layer
        // below it, and then any layer below the root with and without the demand for visibility.
        // At (20, 120) the direct search stops at Card while the others go down to Title. Once
        // Card is edited, the direct search gives Title too.
        const char *direct, *belowEdited, *visibleFromRoot, *anyFromRoot;
    } cases[] = {
        {"a group is hit through its sublayer", hits.doc, {20, 120, 0}, "Card", "Title", "Title", "Title"},
        {"an invisible group is found only without onlyVisible", hits.doc, {210, 10, 0}, "nil", "Behind", "nil", "Behind"},
        {"inside the edited group", cardEdited, {20, 120, 0}, "Title", "Title", "Title", "Title"},
        {"outside the edited group", cardEdited, {110, 310, 0}, "nil", "nil", "Plain", "Plain"},
        {"only the background", hits.doc, {300, 450, 0}, "nil", "nil", "nil", "nil"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Whether a group is edited is part of the model, so each case needs a navigator of its
        // own.
        const KesSceneNavigatorPtr home = KesModelNavigator::navigatorWithModel(c.model)->navigatorToSceneWithIndex(0);
        EXPECT_EQ(SceneHits::nameOf(home->navigatorToSublayerOfDeepestEditedLayerAtPoint(c.point, false, 1, hits.context)), QString::fromUtf8(c.direct));
        EXPECT_EQ(SceneHits::nameOf(home->navigatorToTransitiveSublayerOfDeepestEditedLayerAtPoint(c.point, 1, hits.context)),
                  QString::fromUtf8(c.belowEdited));
        // The pair differs in one flag. Behind is visible itself, but its parent Veil is not, and
        // that is enough to hide it from the strict search.
        EXPECT_EQ(SceneHits::nameOf(home->navigatorToTransitiveSublayerAtPoint(c.point, 1, true, hits.context)), QString::fromUtf8(c.visibleFromRoot));
        EXPECT_EQ(SceneHits::nameOf(home->navigatorToTransitiveSublayerAtPoint(c.point, 1, false, hits.context)), QString::fromUtf8(c.anyFromRoot));
    }
}

// A layer's stroke is hit where its outline is, points far from it told
// without stroking: around sharp miters, thick strokes off the centre, round
// joins on curves, every point of a grid over and around each layer answers
// as the layer's path and stroke outline themselves do.
TEST(SceneNavigatorHits, AStrokeIsHitWhereItsOutlineIsAndNowhereElse)
{
    // Every shape gets the same box, x 40 to 100 and y 40 to 70, so the grid below leaves 40 units
    // on each side for thick strokes and long miters.
    const auto stroked = [](KesLayerKind kind, const char *name, double width, long placement, long join, double miterLimit) {
        const KesLayerPtr shape = kes_test_document::layer(kind, name, {{"left", 40}, {"top", 40}, {"width", 60}, {"height", 30}});
        return shape->replacingStroke(KesStroke::strokeWithPaint({.paint = KesStroke::defaultStroke()->paint(),
                                                                  .width = KesNumber::numberWithValue(width),
                                                                  .miterLimit = KesNumber::numberWithValue(miterLimit),
                                                                  .placement = placement,
                                                                  .join = join,
                                                                  .isVisible = true}));
    };
    const KesLayerPtr layers[] = {
        stroked(KesLayerKind_Star, "Star", 6, KesStrokePlacement_Center, KesStrokeJoin_Miter, 10),
        stroked(KesLayerKind_Star, "Outside", 9, KesStrokePlacement_Outside, KesStrokeJoin_Miter, 4),
        stroked(KesLayerKind_Polygon, "Polygon", 12, KesStrokePlacement_Center, KesStrokeJoin_Miter, 30),
        stroked(KesLayerKind_Oval, "Oval", 14, KesStrokePlacement_Outside, KesStrokeJoin_Round, 10),
        stroked(KesLayerKind_Rectangle, "Inside", 8, KesStrokePlacement_Inside, KesStrokeJoin_Miter, 10),
    };
    KesTestSceneContext context;
    for (const KesLayerPtr &layer : layers) {
        SCOPED_TRACE(qPrintable(layer->name()));
        const KesModelPtr doc = model({scene("Home", {layer})});
        const KesLayerNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(doc)->navigatorToSceneWithIndex(0)->navigatorToRootLayer()->navigatorToSublayerAtIndex(0);
        const KesLayer &shape = *navigator->layer();
        // This path and the outline made from it are in the layer's own coordinates and serve as
        // the reference for the navigator's answers.
        const cg::PathRef path = shape.boundsPathInContext(context, 1);
        // Both paths are dereferenced in the loop, so a missing one has to end the test here.
        ASSERT_NE(path, nullptr);
        const cg::PathRef outline = shape.stroke()->strokePathFromPath(path, context.evaluationContext());
        ASSERT_NE(outline, nullptr);
        int inStroke = 0;
        // The grid has 71 by 56 points, 3976 for each layer, and reaches well past the box on
        // every side.
        for (double x = 0; x <= 140; x += 2)
            for (double y = 0; y <= 110; y += 2) {
                // The navigator takes points in the space of the root parent, while the reference
                // paths need layer coordinates. The same point is therefore converted before the
                // paths are asked.
                const KesPoint3D inLayer = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint({x, y, 0}, KesLayerSpace_Layer, context);
                const cg::Point q(inLayer.x, inLayer.y);
                // A stroke placed inside adds nothing beyond the path, so for it the path alone
                // decides.
                const bool strokeHit = shape.effectiveStrokePlacement() != KesStrokePlacement_Inside && outline->containsPoint(q);
                // Counts the points that the stroke covers and the fill does not, adding 1 for
                // each.
                inStroke += strokeHit && !path->containsPoint(q);
                EXPECT_EQ(navigator->containsPoint({x, y, 0}, 1, context, false, false), path->containsPoint(q) || strokeHit) << x << ", " << y;
            }
        // Without this check the comparison could pass even if no grid point ever touched the
        // stroke outside the path. For an inside stroke the count is 0 by definition, so it is
        // left out.
        if (shape.effectiveStrokePlacement() != KesStrokePlacement_Inside) {
            EXPECT_GT(inStroke, 0) << "the stroke alone is hit somewhere";
        }
    }
}
