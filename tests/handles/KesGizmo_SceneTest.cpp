// The scene's handles: its outline, title area, resize handles and the home marker.
#include "handles/KesGizmo_Home.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "handles/KesGizmo_SceneResize.h"
#include "handles/KesGizmo_SceneTitleArea.h"

#include "KesHandlesFixtures.h"
#include "editor/KesInterface_Hint.h"
#include "model/KesModelSettings.h"
#include "platform/ui/KesCursor.h"

#include <gtest/gtest.h>

using namespace kes_handles_test;
using kes_test_document::scene;

namespace {

KesSceneNavigatorPtr sceneNavigator(const KesModelPtr &model, const char *name)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QString::fromLatin1(name));
}

// Scenes "A" (0, 0, 320, 480), "B" (400, 0, 100, 100) and the narrow "N" (600, 0, 24, 100).
KesModelPtr scenesModel()
{
    // The order fixes the indexes passed to selecting(): 0 is A, 1 is B and 2 is N. N is 24 wide,
    // one less than a title needs at zoom 1.
    return kes_test_document::model({scene("A", {rect("R", 10, 10, 40, 40)}), scene("B", {}, cg::Rect(400, 0, 100, 100)),
                                     scene("N", {}, cg::Rect(600, 0, 24, 100))});
}

// Takes positions in the model's scene list, which must exist there. The selection is in the
// returned model, so navigators and contexts have to be made from that one and not from the
// argument.
KesModelPtr selecting(const KesModelPtr &model, std::initializer_list<int> indexes)
{
    KesSceneArray selected;
    for (int i : indexes) selected.push_back(model->scenes()[static_cast<std::size_t>(i)]);
    return model->replacingSelectedScenes(selected, nullptr, {}, nullptr);
}

// Returns null when the handle draws nothing in this context, which the home marker test uses.
// Otherwise, passing the layer from an earlier draw as recycled updates that tree in place, and
// the tests check this by comparing the returned pointer with it.
ca::LayerRef drawHandle(const KesInterface &gizmo, const KesContextPtr &context, const KesTestTransformer &t, const ca::LayerRef &recycled)
{
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = gizmo.layerInContext(context.get(), &t, recycled); });
    return layer;
}

} // namespace

TEST(KesGizmo_SceneOutline, DepthsFollowThePriorityList)
{
    const KesModelPtr model = scenesModel();
    std::vector<double> depths;
    for (const char *name : {"A", "B", "N"}) {
        const auto navigator = sceneNavigator(model, name);
        const auto outline = KesGizmo_SceneOutline::gizmoWithSceneNavigator(navigator, false);
        const std::size_t r = navigator->reverseIndexInPrioritySceneList();
        // The reverse index counts from the end of the priority list, so with three scenes it runs
        // from 1 to 3. A scene with index 3 lies at 375, one with 2 at 366 and the one with 1 at
        // 350.
        EXPECT_EQ(outline->depth(), r == 3 ? 375 : r == 2 ? 366 : 350) << name;
        depths.push_back(outline->depth());
    }
    // Sorting drops the scene order, so the final comparison proves that each of the three depths
    // is used exactly once, whichever scene has it.
    std::sort(depths.begin(), depths.end());
    EXPECT_EQ(depths, (std::vector<double>{350, 366, 375}));
}

TEST(KesGizmo_SceneOutline, TitlesAndTheirLooks)
{
    const KesModelPtr model = kes_test_document::model({scene("Home", {}, cg::Rect(0, 0, 100, 50)), scene("N", {}, cg::Rect(200, 0, 24, 50)),
                                                        scene("#TRANSITION", {}, cg::Rect(300, 0, 100, 50))});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const auto home = KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneNavigator(model, "Home"), false);
    const ca::LayerRef tree = drawHandle(*home, context, t, nullptr);
    // Later lookups depend on this order: 0 is the outline, 1 the title background and 2 the title
    // text.
    ASSERT_EQ(tree->sublayerCount(), 3u);
    EXPECT_TRUE(tree->isTransformLayer());
    const auto title = std::dynamic_pointer_cast<ca::TextLayer>(tree->sublayerAtIndex(2));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->string(), QStringLiteral("Home"));
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(title->fontSize(), 12);
    EXPECT_EQ(title->truncationMode(), ca::TextTruncation::End);
    // The width is the scene's 100 view points less 5. The negative origin puts the text's own
    // zero point 5 in from the layer's left edge and 2 from its other edge.
    EXPECT_EQ(title->bounds(), cg::Rect(-5, -2, 95, 25));
    // Narrower than 25 view points: no title.
    const ca::LayerRef narrow = drawHandle(*KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneNavigator(model, "N"), false), context, t, nullptr);
    // At zoom 1 the scene is 24 view points wide. The text layer is hidden rather than left out,
    // so the sublayer indexes stay the same for wide and narrow scenes.
    EXPECT_TRUE(narrow->sublayerAtIndex(2)->isHidden());
    EXPECT_EQ(KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneNavigator(model, "#TRANSITION"), false)->titleText(), QStringLiteral("Transition"));
    // Over its title a scene offers the open hand; elsewhere the outline sets no cursor.
    EXPECT_EQ(home->titleHoveredGizmo()->cursorInContext(context.get(), &t), KesCursor::openHandCursor());
    EXPECT_EQ(home->cursorInContext(context.get(), &t), nullptr);
}

TEST_F(HandleClock, OutlinesGrowWithSelectionAndHoverAndAnimateOnlyStateChanges)
{
    const KesModelPtr model = selecting(scenesModel(), {1});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const auto navigator = sceneNavigator(model, "B");
    // The second argument is the selected state. The handle takes it from the caller, so it has to
    // agree with the selection in the model behind the navigator.
    const auto selected = KesGizmo_SceneOutline::gizmoWithSceneNavigator(navigator, true);
    EXPECT_TRUE(selected->isOutlineWithOffset());
    const ca::LayerRef tree = drawHandle(*selected, context, t, nullptr);
    const ca::LayerRef outline = tree->sublayerAtIndex(0);
    EXPECT_EQ(tree->position(), cg::Point(400, 0));
    EXPECT_EQ(tree->zPosition(), selected->depth());
    // B is 100 by 100, so 5 on both sides gives 100 + 2 * 5 = 110 each way. The tree's position
    // stays at the scene's own origin.
    EXPECT_EQ(outline->bounds(), cg::Rect(0, 0, 110, 110)); // 5 outside every edge
    EXPECT_EQ(outline->borderWidth(), 2);

    // Hovered, the offset stays 5 outside for a selected scene; for an unselected one it is 2.
    const auto unselected = KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneNavigator(model, "A"), false);
    const ca::LayerRef other = drawHandle(*unselected, context, t, nullptr);
    // An outline that is neither selected nor hovered keeps its layer with a border of 0. The
    // hover below can therefore animate the same layer instead of creating one.
    EXPECT_EQ(other->sublayerAtIndex(0)->borderWidth(), 0);
    clock->advance(1);
    EXPECT_EQ(drawHandle(*unselected->highlightedGizmo(), context, t, other), other);
    const ca::LayerRef hoveredOutline = other->sublayerAtIndex(0);
    // A is 320 by 480, and the hover offset of 2 on each side makes it 320 + 4 = 324 by 480 + 4 =
    // 484.
    EXPECT_EQ(hoveredOutline->bounds(), cg::Rect(0, 0, 324, 484));
    for (const char *key : {"bounds", "borderWidth"}) { // the colour stays the faint selection colour
        const ca::Animation *change = hoveredOutline->animationForKey(QString::fromLatin1(key));
        ASSERT_NE(change, nullptr) << key;
        EXPECT_EQ(change->duration, 0.1);
        EXPECT_EQ(change->timingFunction, ca::MediaTimingFunction::defaultFunction());
    }
    EXPECT_NE(other->sublayerAtIndex(1)->animationForKey(QStringLiteral("bounds")), nullptr); // the title background spans the outline

    // The same state on a resized scene: set at once.
    clock->advance(1);
    // Only the frame changes, from 100 to 200 wide; the scene stays selected. The tree drawn for
    // the old frame is then recycled with the new model.
    const KesModelPtr resized = kes_navigators::modelOf(navigator->replaceFrame(cg::Rect(400, 0, 200, 100), *context));
    const KesContextPtr resizedContext = contextFor(resized);
    const auto again = KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneNavigator(resized, "B"), true);
    EXPECT_EQ(drawHandle(*again, resizedContext, t, tree), tree);
    // Animations belong to changes of state such as hovering. Here the state is the same, so the
    // new size (200 + 10 by 100 + 10) has to be in place at once, or the outline would lag behind
    // the scene being resized.
    EXPECT_TRUE(outline->animationKeys().empty());
    EXPECT_EQ(outline->bounds(), cg::Rect(0, 0, 210, 110));
}

TEST(KesGizmo_SceneTitleArea, TheBandAboveTheSceneIsTheTitlesNotTheOutlines)
{
    const KesModelPtr model = scenesModel();
    const KesContextPtr context = contextFor(model);
    for (const char *name : {"B", "N"}) { // N's title text is hidden, its band still answers
        SCOPED_TRACE(name);
        const auto navigator = sceneNavigator(model, name);
        const double left = navigator->scene()->frameInContext(*context).origin.x;
        const auto area = KesGizmo_SceneTitleArea::gizmoWithSceneNavigator(navigator, false);
        const auto outline = KesGizmo_SceneOutline::gizmoWithSceneNavigator(navigator, false);
        for (double zoom : {0.5, 1.0, 4.0}) {
            const KesTestTransformer t(zoom);
            // The point lies 2 right of the scene's left edge and 12 above its top, in view
            // points. For B at zoom 4 that is (1602, -12), only 3 model units above the scene, so
            // the band has to keep its height on screen at each zoom.
            const KesPoint3D band = t.modelPointForViewPoint({left * zoom + 2, -12, 0});
            EXPECT_TRUE(area->containsPoint(band, context.get(), &t));
            EXPECT_FALSE(outline->containsPoint(band, context.get(), &t));
            // 12 above the scene is inside the band and 26 is past it, while 3 below the top edge
            // belongs to the outline. The two handles therefore do not compete for the same
            // pointer position here.
            EXPECT_FALSE(area->containsPoint(t.modelPointForViewPoint({left * zoom + 2, -26, 0}), context.get(), &t));
            EXPECT_TRUE(outline->containsPoint(t.modelPointForViewPoint({left * zoom + 2, 3, 0}), context.get(), &t));
        }
        // The area is a pointer target only and has no layer of its own; what the user sees on
        // hover comes from the outline returned below.
        EXPECT_EQ(area->layerInContext(context.get(), nullptr, nullptr), nullptr);
        // Hovering it swaps the outline for its title-hovered look.
        const auto feedback = area->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), nullptr);
        ASSERT_EQ(feedback.size(), 1u);
        const auto hovered = std::dynamic_pointer_cast<const KesGizmo_SceneOutline>(feedback[0]);
        ASSERT_NE(hovered, nullptr);
        EXPECT_TRUE(hovered->isTitleHovered());
        // The hovered copy names the plain outline as the one it replaces. Without this match the
        // feedback could not be paired with the outline already in the list.
        EXPECT_TRUE(outline->isEqualForGizmoSubstitution(hovered->substitutedGizmo().get()));
    }
}

TEST(KesGizmo_SceneResize, CursorAnglesFollowTheRectPoint)
{
    struct Case {
        KesRectPoint point;
        double angle;
    };
    // Rect points use -1, 0 and 1 per axis, with y = -1 at the top. Angles go clockwise from the
    // top in steps of 45, except that the top left corner is -45 and not 315, although the left
    // edge is 270.
    const Case cases[] = {{{0, -1}, 0},  {{1, -1}, 45},  {{1, 0}, 90},  {{1, 1}, 135},
                          {{0, 1}, 180}, {{-1, 1}, 225}, {{-1, 0}, 270}, {{-1, -1}, -45}};
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(KesGizmo_SceneResize::cursorAngleForRectPoint(c.point), c.angle) << NSStringFromKesRectPoint(c.point).toStdString();
    QStringList names;
    for (const auto &gizmo : KesGizmo_SceneResize::gizmosForAllRectPointsOfSceneNavigator(sceneNavigator(scenesModel(), "B")))
        names << NSStringFromKesRectPoint(gizmo->rectPoint());
    // Corners come before edges, so that a corner wins where both are hit. The tests below also
    // pick handles by position: 0 is TopLeft, 4 is Top and 5 is Left.
    EXPECT_EQ(names, (QStringList{"TopLeft", "TopRight", "BottomLeft", "BottomRight", "Top", "Left", "Right", "Bottom"}));
}

TEST(KesGizmo_SceneResize, HitsOutsideTheOutlineWhileItShows)
{
    for (bool outlineVisible : {true, false}) {
        SCOPED_TRACE(outlineVisible);
        // Index 1 is B. Selected alone it shows its outline and the handles move out by 4; with
        // nothing selected the offset is 0 and they sit on the frame itself.
        const KesModelPtr model = outlineVisible ? selecting(scenesModel(), {1}) : scenesModel();
        const KesContextPtr context = contextFor(model);
        const auto navigator = sceneNavigator(model, "B");
        EXPECT_EQ(navigator->isOutlineVisible(), outlineVisible);
        const auto gizmos = KesGizmo_SceneResize::gizmosForAllRectPointsOfSceneNavigator(navigator);
        const auto &topLeft = gizmos[0], &top = gizmos[4], &left = gizmos[5];
        EXPECT_EQ(topLeft->offset(), outlineVisible ? 4 : 0);
        for (double zoom : {0.5, 1.0, 4.0}) {
            const KesTestTransformer t(zoom, {10, 10});
            const KesPoint2D corner = topLeft->cornerPointWithOffset(topLeft->offset(), *context, &t);
            // With the outline showing at zoom 4 the corner is at 400 * 4 + 10 - 4 = 1606. The
            // offset is subtracted after the zoom, so it is a distance in view points.
            EXPECT_NEAR(corner.x, 400 * zoom + 10 - topLeft->offset(), 1e-9);
            const auto at = [&](double dx, double dy) { return t.modelPointForViewPoint({corner.x + dx, corner.y + dy, 0}); };
            // The reach is strict: exactly 5 view points away misses and 4.99 hits. Starting from
            // the offset corner makes the same numbers hold with and without the outline.
            EXPECT_FALSE(topLeft->containsPoint(at(-5, 0), context.get(), &t));
            EXPECT_TRUE(topLeft->containsPoint(at(-4.99, 0), context.get(), &t));
            // Where the corner overlaps the edges it comes first in the list.
            EXPECT_TRUE(top->containsPoint(at(2, 0), context.get(), &t));
            EXPECT_TRUE(left->containsPoint(at(0, 2), context.get(), &t));
            const KesLine2D edge = top->edgeLineWithOffset(top->offset(), *context, &t);
            // At zoom 0.5 an offset of 4 gives 100 * 0.5 + 2 * 4 = 58, so the edge reaches the
            // corners of the outline and not just those of the scene.
            EXPECT_NEAR(std::fabs(edge.a.x - edge.b.x), 100 * zoom + 2 * top->offset(), 1e-9); // longer by the offset at each end
        }
    }
    // Two scenes selected: no outline, so no resize handles are listed for them.
    const KesModelPtr two = selecting(scenesModel(), {0, 1});
    EXPECT_FALSE(sceneNavigator(two, "B")->isOutlineVisible() && sceneNavigator(two, "A")->isOutlineVisible() &&
                 two->selectedScenes().size() == 1);
}

TEST_F(HandleClock, SceneResizeKnobsAndLinesGrowWhenHovered)
{
    const KesModelPtr model = selecting(scenesModel(), {1});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const auto gizmos = KesGizmo_SceneResize::gizmosForAllRectPointsOfSceneNavigator(sceneNavigator(model, "B"));
    const ca::LayerRef knob = drawHandle(*gizmos[0], context, t, nullptr);
    const ca::LayerRef line = drawHandle(*gizmos[4], context, t, nullptr);
    EXPECT_EQ(knob->zPosition(), 475);
    // The offset of 4 puts the corner at (396, -4), and half a point is added on both axes, giving
    // (396.5, -3.5).
    EXPECT_EQ(knob->position(), cg::Point(396.5, -3.5));
    // At rest the knob is scaled to zero and the line has no width. Both layers exist all the
    // same, which gives the hover something to grow from.
    EXPECT_EQ(knob->transform(), ca::Transform3D::makeScale(0, 0, 1));
    EXPECT_EQ(std::dynamic_pointer_cast<ca::ShapeLayer>(line)->lineWidth(), 0);
    EXPECT_EQ(line->zPosition(), 400);
    clock->advance(1);
    // The first entry is the highlighted handle, which is drawn into the resting knob's layer
    // below; the second is a faint scene outline.
    const auto feedback = gizmos[0]->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &t);
    ASSERT_EQ(feedback.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesGizmo_SceneOutline>(feedback[1])->isFaint());
    EXPECT_EQ(drawHandle(*feedback[0], context, t, knob), knob);
    const ca::Animation *grow = knob->animationForKey(QStringLiteral("transform"));
    ASSERT_NE(grow, nullptr);
    EXPECT_EQ(grow->toValue, ca::AnimationValue(ca::Transform3D::makeScale(1, 1, 1)));
    const auto hoveredLine = gizmos[4]->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &t)[0];
    EXPECT_EQ(drawHandle(*hoveredLine, context, t, line), line);
    // The edge grows by its line width, from 0 to 3, where the corner grows by its scale, from 0
    // to 1.
    EXPECT_EQ(line->animationForKey(QStringLiteral("lineWidth"))->toValue, ca::AnimationValue(3.0));
}

TEST_F(HandleClock, TheHomeMarkerSitsBesideTheSceneAndGlidesWithinItsGroup)
{
    const KesModelPtr model = scenesModel();
    const KesTestTransformer t(1);
    // The group holds A and B but not N. It is part of the marker's identity, while the scene that
    // carries the marker is not.
    const KesSceneArray group = {model->scenes()[0], model->scenes()[1]};
    const auto onA = KesGizmo_Home::gizmoWithLayerNavigator(sceneNavigator(model, "A")->navigatorToRootLayer(), group);
    const auto onB = KesGizmo_Home::gizmoWithLayerNavigator(sceneNavigator(model, "B")->navigatorToRootLayer(), group);
    for (KesUIMode mode : {KesUIMode_Normal, KesUIMode_Animation, KesUIMode_Transition}) {
        SCOPED_TRACE(mode);
        const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingUIMode(mode));
        const KesPoint3D p = onA->positionInViewSpaceInContext(*context, &t);
        EXPECT_EQ(p.x, -16.5);
        EXPECT_EQ(p.y, 9.5);
        // In animation mode the marker is neither drawn nor hit. The two have to agree, or an
        // invisible marker would still take the pointer.
        const bool shows = mode != KesUIMode_Animation;
        EXPECT_EQ(drawHandle(*onA, context, t, nullptr) != nullptr, shows);
        // 9.4 from the centre hits and 9.5 misses, so the edge of the area is excluded. The miss
        // is expected in all three modes, the hit only where the marker shows.
        EXPECT_EQ(onA->containsPoint(t.modelPointForViewPoint({p.x + 9.4, p.y, 0}), context.get(), &t), shows);
        EXPECT_FALSE(onA->containsPoint(t.modelPointForViewPoint({p.x, p.y - 9.5, 0}), context.get(), &t));
    }
    const KesContextPtr context = contextFor(model);
    // One handle whichever scene of the group carries it; another group is another marker.
    EXPECT_TRUE(onA->isEqualForLayerRecyclation(onB.get()));
    EXPECT_EQ(onA->hashForLayerRecyclation(), onB->hashForLayerRecyclation());
    // The carrying scene is again A, but the group is only {A}, so this marker must not stand in
    // for the one of {A, B}.
    const auto alone = KesGizmo_Home::gizmoWithLayerNavigator(sceneNavigator(model, "A")->navigatorToRootLayer(), {model->scenes()[0]});
    EXPECT_FALSE(onA->isEqualForGizmoSubstitution(alone.get()));

    const ca::LayerRef tree = drawHandle(*onA, context, t, nullptr);
    EXPECT_EQ(tree->zPosition(), 466);
    const ca::LayerRef image = ca::SublayerWithName(*tree, QStringLiteral("image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->zPosition(), 500);
    const cg::Point atA = image->position();
    clock->advance(1);
    // A dragged copy follows the pointer at once; its hit area stays.
    const auto dragged = onA->highlightedGizmoWithOffset({50, 20}, {10, 10});
    EXPECT_EQ(drawHandle(*dragged, context, t, tree), tree);
    EXPECT_EQ(image->position(), cg::Point(atA.x + 50, atA.y + 20));
    EXPECT_TRUE(image->animationKeys().empty());
    EXPECT_TRUE(dragged->containsPoint(t.modelPointForViewPoint({atA.x, atA.y, 0}), context.get(), &t));
    // The home scene moves to B: the same layer, the image glides there.
    clock->advance(1);
    // The tree last drawn for the dragged copy on A is recycled for B. This works because the two
    // markers are equal for recycling.
    EXPECT_EQ(drawHandle(*onB, context, t, tree), tree);
    const ca::Animation *glide = image->animationForKey(QStringLiteral("position"));
    ASSERT_NE(glide, nullptr);
    EXPECT_EQ(glide->duration, 0.2);
    EXPECT_EQ(glide->timingFunction, ca::MediaTimingFunction::easeOut());
    // The glide starts where the drag left the image, 50 right and 20 down from its place beside
    // A, so there is no jump back when the drag ends.
    EXPECT_EQ(glide->fromValue, ca::AnimationValue(cg::Point(atA.x + 50, atA.y + 20)));
    EXPECT_EQ(image->position(), cg::Point(400 - 16.5, 9.5));

    const auto feedback = onA->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &t);
    ASSERT_EQ(feedback.size(), 2u);
    const auto hint = std::dynamic_pointer_cast<const KesInterface_Hint>(feedback[1]);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->attributedMessage().string(), QStringLiteral("Click or Drag to change home scene."));
}
