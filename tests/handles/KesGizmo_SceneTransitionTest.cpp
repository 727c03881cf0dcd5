/*
 * Checks the cables drawn between scenes for events that lead from one to another: their geometry
 * at several zooms, pointer hits, hover feedback, recycled layers and behaviour when the model
 * changes. A test builds a small model or a pair of ports, gets its cables from them and compares
 * paths and layers with numbers worked out from the scene frames. Port positions are in model
 * space, while stubs, arrow heads, bundle spacing and hit distances are measured in view points.
 * Drawing tests pass an earlier root layer back in, since which animations start depends on the
 * state that layer last showed.
 */
#include "platform/core/KesDynamicType.h"
#include "handles/KesArcPath+Gizmos.h"
#include "handles/KesArcPath.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_SceneTransition.h"

#include "KesEventFixtures.h"
#include "KesHandlesFixtures.h"
#include "KesTestSupport.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesInterface_Hint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

using namespace kes_handles_test;
using namespace kes_navigators;

namespace {

// A→B side by side, 300 model units between A's Right and B's Left port, at y 50.
KesModelPtr twoScenes(const KesEventArray &events, cg::Rect b = cg::Rect(400, 0, 100, 100))
{
    // With the default frames A's Right port is at (100, 50) and B's Left port at (400, 50), which
    // gives a level cable. Tests pass another frame for B to force a different route.
    return modelWithEvents({scene("A", {rect("Card", 10, 10, 40, 40)}, cg::Rect(0, 0, 100, 100)), scene("B", {}, b)}, events);
}

// Events between the same two scenes share one transition, as the model requires.
KesEffectTransitionPtr sharedTransition(const char *from, const char *to)
{
    // The map lives as long as the process, so tests share these transitions too. The lookup adds
    // an empty entry for a new pair, which is filled once; the key is ordered, so A to B and B to
    // A have separate ones.
    static std::map<std::pair<std::string, std::string>, KesEffectTransitionPtr> shared;
    KesEffectTransitionPtr &effect = shared[{from, to}];
    if (!effect) effect = snapshot(from, to);
    return effect;
}

KesEventPtr transitionOnCard(const char *from = "A", const char *to = "B") { return event(from, click("Card"), sharedTransition(from, to)); }

// The count is checked with EXPECT because the ASSERT macros need a function that returns void. An
// empty list therefore yields null after the failure has been recorded.
KesGizmo_SceneTransitionPtr onlyCable(const KesModelPtr &model, const KesModelSettingsPtr &settings = KesModelSettings::modelSettings())
{
    const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, settings);
    EXPECT_EQ(cables.size(), 1u);
    return cables.empty() ? nullptr : cables.front();
}

// A closing element has no end point of its own and is left out, so a closed triangle gives three
// points. Move elements are kept, which is why a straight cable gives more points than its two
// ends.
std::vector<cg::Point> pointsOf(const cg::PathRef &path)
{
    std::vector<cg::Point> points;
    for (const cg::PathElement &e : path->elements())
        if (e.type != cg::PathElementType::CloseSubpath) points.push_back(e.endPoint());
    return points;
}

// The scene rectangle is fixed at (0, 0, 100, 100), so this fits only where the rectangle is not
// important or is the right one; otherwise tests build the port directly.
KesCablePort port(KesCablePortSide side, KesPoint2D at, std::size_t scene) { return KesCablePort(scene, at, side, cg::Rect(0, 0, 100, 100)); }

} // namespace

class KesGizmo_SceneTransitionTest : public HandleClock {};

// The size factor, the stubs, where the line stops and the arrow head, by zoom.
TEST_F(KesGizmo_SceneTransitionTest, ACableShrinksWithTheZoomAndEndsBeforeItsPort)
{
    const KesModelPtr model = twoScenes({transitionOnCard()});
    const KesGizmo_SceneTransitionPtr cable = onlyCable(model);
    ASSERT_TRUE(cable);
    const KesContextPtr context = contextFor(model);
    struct Case {
        double zoom, s, arrowLength, arrowWidth;
    };
    // The expected factors equal three times the zoom, capped at 1: 0.25 gives 0.75 and 0.1 gives
    // 0.3. The head is 13 by 10 at full size and whole numbers when scaled: 9.75 by 7.5 becomes 10
    // by 8. At 0.3 the width of 3 becomes 4, so it is not plain rounding.
    for (const Case &c : {Case{0.25, 0.75, 10, 8}, Case{1, 1, 13, 10}, Case{4, 1, 13, 10}, Case{0.1, 0.3, 4, 4}}) {
        SCOPED_TRACE(c.zoom);
        const KesTestTransformer t(c.zoom, {7, 3});
        EXPECT_NEAR(cable->scaleFactorForTransformer(&t), c.s, 1e-9);
        EXPECT_FALSE(cable->isStraightLineForTransformer(&t));
        // At zoom 0.25 the port is at (107, 15.5) in view space. The line ends at 107 - 6.5 * 0.75
        // = 102.125 and at height 16, since the port is rounded to whole points before the padding
        // is taken off.
        const KesPoint2D endPort = t.viewPoint2DForModelPoint({400, 50});
        const std::vector<cg::Point> line = pointsOf(cable->pathInContext(context.get(), &t));
        ASSERT_FALSE(line.empty());
        // The padding before the end port is half a stub's 13 view points.
        EXPECT_NEAR(line.back().x, std::round(endPort.x) - 6.5 * c.s, 1e-6);
        EXPECT_NEAR(line.back().y, std::round(endPort.y), 1e-6);
        const std::vector<cg::Point> arrow = pointsOf(cable->arrowPathInContext(context.get(), &t));
        ASSERT_EQ(arrow.size(), 3u); // tip and the two base corners, then the close
        // The tip sits on the rounded port itself while the line stops short of it, so the head
        // covers the gap and the line does not show past the tip.
        EXPECT_NEAR(arrow[0].x, std::round(endPort.x), 1e-9);
        EXPECT_NEAR(arrow[0].x - arrow[1].x, c.arrowLength, 1e-9); // the head points right, into B
        EXPECT_NEAR(std::fabs(arrow[1].y - arrow[2].y), c.arrowWidth, 1e-9);
    }
}

TEST_F(KesGizmo_SceneTransitionTest, ABundleSpreadsItsCablesAndAReversedCableFlipsTheOffsets)
{
    const KesCablePort a = port(KesCablePortSide_Right, {100, 50}, 0);
    // Close beside and far below: a bend radius below 48 spaces the bends.
    const KesCablePort b = KesCablePort(1, {180, 150}, KesCablePortSide_Left, cg::Rect(180, 100, 100, 100));
    const KesTestTransformer t(1);
    const double radius = KesArcPath::radiusForPorts(a, b, 50, 13, 13, 1);
    // Labels are always 24 apart here, but lines may be no further apart than half the bend
    // radius. A radius of 40 would give 20, and from 48 up the full 24 applies.
    const double k = std::min(24.0, radius / 2);
    // The event navigator may be null here, because the offsets follow from the ports, the index,
    // the count and the direction. The factor of 1 lets the expected distances below be written
    // unscaled.
    ASSERT_EQ(KesGizmo_SceneTransition::gizmoWithEventNavigator(nullptr, a, b, 0, 3, false, 13, 13, true)->scaleFactorForTransformer(&t), 1);
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        const double sign = reverse ? -1 : 1;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto cable = KesGizmo_SceneTransition::gizmoWithEventNavigator(nullptr, a, b, i, 3, reverse, 13, 13, true);
            // For three cables the offsets are -24, 0 and 24, centred on the middle one. Reversing
            // turns the signs around, so that cables running the opposite way within a bundle
            // still fall into separate places.
            EXPECT_DOUBLE_EQ(cable->multicableOffsetAtLabelsForTransformer(&t), sign * (double(i) - 1) * 24);
            EXPECT_NEAR(cable->multicableOffsetAtLinesForTransformer(&t), sign * (double(i) - 1) * k, 1e-9);
            // This maximum carries a sign: it equals the offset of index 0, which is -24 for a
            // forward cable and 24 for a reversed one.
            EXPECT_DOUBLE_EQ(cable->maxMulticableOffsetAtLabelsForTransformer(&t), -sign * 24);
            // Both ends move to the same side of the cable: down for a rightwards cable with a positive offset.
            const double offset = sign * (double(i) - 1) * 24;
            // With index 2 and no reversal the ends move from 50 to 74 and from 150 to 174. The
            // label distance of 24 applies at the ports, not the smaller k used for the bends.
            EXPECT_NEAR(cable->startPositionWithTransformer(&t).y, 50 + offset, 1e-9);
            EXPECT_NEAR(cable->endPositionWithTransformer(&t).y, 150 + offset, 1e-9);
        }
    }
    // Makes sure the ports really give a radius below 48. With k at 24 the line and label offsets
    // would be equal, and the test could not tell them apart.
    EXPECT_LT(k, 24);
}

TEST_F(KesGizmo_SceneTransitionTest, ScenesThatOverlapGetAStraightCable)
{
    // B's Left port lies behind A's Right port.
    const KesModelPtr model = modelWithEvents({scene("A", {}, cg::Rect(0, 0, 100, 100)), scene("B", {}, cg::Rect(60, 0, 100, 300))},
                                              {event("A", click("Scene Background"), sharedTransition("A", "B"))});
    // The ports are set by hand so that the end lies 40 to the left of the start although the
    // cable leaves to the right and enters from the left.
    const auto cable = KesGizmo_SceneTransition::gizmoWithEventNavigator(eventNavigator(model, 0), port(KesCablePortSide_Right, {100, 50}, 0),
                                                                         port(KesCablePortSide_Left, {60, 150}, 1), 0, 1, false, 13, 13, false);
    const KesTestTransformer t(1);
    EXPECT_TRUE(cable->isStraightLineForTransformer(&t));
    const std::vector<cg::Point> line = pointsOf(cable->pathInContext(nullptr, &t));
    // The visible segment runs from point 1 to point 2. Point 0 comes from the extra leading move
    // and is not part of it.
    ASSERT_EQ(line.size(), 3u); // move, move, line
    EXPECT_EQ(line[1], cg::Point(100, 50));
    EXPECT_EQ(line[2], cg::Point(60, 150));
    // The head points back along the cable.
    const std::vector<cg::Point> arrow = pointsOf(cable->arrowPathInContext(nullptr, &t));
    const KesPoint2D base = KesPoint2DMidpoint({arrow[1].x, arrow[1].y}, {arrow[2].x, arrow[2].y});
    const KesVector2D back = KesVector2DNormalize(KesVector2DFromPoints(base, {60, 150}));
    // This is the direction from the cable's end (60, 150) to its start (100, 50). The line
    // through the tip and the middle of the head's base must follow it, as a sloping cable would
    // otherwise get a crooked head.
    const KesVector2D along = KesVector2DNormalize({40, -100});
    EXPECT_NEAR(back.x, along.x, 1e-9);
    EXPECT_NEAR(back.y, along.y, 1e-9);
}

TEST_F(KesGizmo_SceneTransitionTest, APointerHitsWithinElevenViewPointsOfTheLineAtEveryZoom)
{
    const KesModelPtr model = twoScenes({transitionOnCard()});
    const KesGizmo_SceneTransitionPtr cable = onlyCable(model);
    const KesContextPtr context = contextFor(model);
    for (const double zoom : {0.25, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        const KesTestTransformer t(zoom, {-20, 15});
        const KesPoint2D onLine = t.viewPoint2DForModelPoint({250, 50});
        // The cable is drawn at a rounded height, so distances are taken from there. At zoom 0.25
        // the model point (250, 50) maps to y = 50 * 0.25 + 15 = 27.5, and the line is at 28.
        const KesPoint2D snapped{onLine.x, std::round(onLine.y)};
        // 11 still counts as a hit, on both sides of the line, and 12 does not. The distance is in
        // view points, so a thin cable in a zoomed out view is as easy to catch as at zoom 4.
        for (const auto &[distance, hits] : {std::pair{11.0, true}, std::pair{12.0, false}, std::pair{-11.0, true}, std::pair{-12.0, false}})
            EXPECT_EQ(cable->containsPoint(modelAtViewOffset(t, snapped, 0, distance), context.get(), &t), hits) << distance;
    }
}

TEST_F(KesGizmo_SceneTransitionTest, HoveringACableOnALayerShowsTheLayerTheHintAndTheCauseAboveThePointer)
{
    // Both events lead from A to B through the same transition and differ in their cause: the
    // first is a click on the Card layer, the second a timer that is tied to no layer.
    const KesModelPtr model = twoScenes({transitionOnCard(), event("A", KesCauseTimer::timerWithDelay(1), sharedTransition("A", "B"))});
    const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings());
    ASSERT_EQ(cables.size(), 2u);
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(2, {10, 10});
    const KesPoint3D pointer{250.3, 52.2, 0};
    const std::vector<KesInterfacePtr> feedback = cables[0]->hoverFeedbackGizmosWithExistingGizmos({}, pointer, context.get(), &t);
    // The order is the highlighted copy of the cable, the outline of the layer that triggers it,
    // and the hint. The timer's cable leaves out the middle one.
    ASSERT_EQ(feedback.size(), 3u);
    const auto highlighted = std::dynamic_pointer_cast<const KesGizmo_SceneTransition>(feedback[0]);
    ASSERT_TRUE(highlighted);
    EXPECT_TRUE(highlighted->isHighlighted());
    EXPECT_EQ(highlighted->substitutedGizmo(), cables[0]);
    const auto outline = std::dynamic_pointer_cast<const KesGizmo_LayerOutline>(feedback[1]);
    ASSERT_TRUE(outline);
    // The cast above would accept the base outline as well, so the exact type is compared to make
    // sure that it is the secondary kind.
    EXPECT_EQ(KesDynamicType(outline), typeid(KesGizmo_LayerOutlineSecondary));
    EXPECT_TRUE(outline->isHighlighted());
    EXPECT_EQ(outline->layerNavigator()->layer()->name(), QStringLiteral("Card"));
    const auto hint = std::dynamic_pointer_cast<const KesInterface_Hint>(feedback[2]);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->attributedMessage().string(), QStringLiteral("Double-click to edit transition."));
    // A timer names no layer: the copy and the hint only.
    EXPECT_EQ(cables[1]->hoverFeedbackGizmosWithExistingGizmos({}, pointer, context.get(), &t).size(), 2u);

    const ca::LayerRef root = drawnLayer(*highlighted, context, t);
    EXPECT_EQ(root->zPosition(), 800);
    EXPECT_TRUE(sameArtColor(std::static_pointer_cast<ca::ShapeLayer>(root)->strokeColor(), KesArtSheetEditor::timeColor()));
    const ca::LayerRef label = root->sublayerAtIndex(2);
    const KesPoint3D view = t.viewPointForModelPoint(pointer);
    // The pointer maps to (250.3 * 2 + 10, 52.2 * 2 + 10) = (510.6, 114.4), which rounds to (511,
    // 114). With the anchor at the bottom centre, the label's lower edge is at 104, 10 above the
    // pointer.
    EXPECT_EQ(label->position(), cg::Point(std::round(view.x), std::round(view.y) - 10));
    EXPECT_EQ(label->anchorPoint(), cg::Point(0.5, 1));
    EXPECT_EQ(label->bounds().size.height, 20);
    // The label is anchored at its middle, so an even width puts both sides on whole points. An
    // odd width would leave them on half points.
    EXPECT_EQ(std::fmod(label->bounds().size.width, 2), 0);
    EXPECT_EQ(label->opacity(), 1);
    EXPECT_TRUE(sameArtColor(label->backgroundColor(), KesArtSheetEditor::timeColor()));
    const auto text = std::dynamic_pointer_cast<ca::TextLayer>(label->sublayerAtIndex(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), eventAt(model, 0)->causeDescription());
    EXPECT_FALSE(text->string().isEmpty());
    // The plain cable lies low, neutral, with the label hidden.
    const ca::LayerRef plain = drawnLayer(*cables[0], context, t);
    // Hovering lifts the cable from 100 to 800. The label layer is there in both states and only
    // its opacity differs, which lets a recycled tree fade it.
    EXPECT_EQ(plain->zPosition(), 100);
    EXPECT_EQ(plain->sublayerAtIndex(2)->opacity(), 0);
    EXPECT_TRUE(sameArtColor(std::static_pointer_cast<ca::ShapeLayer>(plain)->strokeColor(), KesArtSheetEditor::neutralColor()));
}

// The recycled tree: a selection fades the colour, a scene moving with its
// cable takes it along at once, a port moving along its side animates the
// shape, and the hover fades the cause label.
TEST_F(KesGizmo_SceneTransitionTest, ARecycledCableAnimatesOnlyWhatChanged)
{
    const KesModelPtr model = twoScenes({transitionOnCard()});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const KesGizmo_SceneTransitionPtr plain = onlyCable(model);
    const ca::LayerRef root = drawnLayer(*plain, context, t);
    EXPECT_TRUE(animationsOf(root).empty());

    const KesModelPtr selected = KesModelNavigator::navigatorWithModel(model)->selectEvents({eventAt(model, 0)});
    const KesGizmo_SceneTransitionPtr selectedCable = onlyCable(selected);
    EXPECT_TRUE(selectedCable->isSelected());
    // Selection does not count for recycling, so the selected cable may take over the plain one's
    // tree. If it did count, a new tree would appear and there would be no colour to fade from.
    EXPECT_TRUE(selectedCable->isEqualForLayerRecyclation(plain.get()));
    ASSERT_EQ(drawnLayer(*selectedCable, contextFor(selected), t, root), root);
    const std::vector<AnimationFacts> colour = animationsOf(root);
    // Only the colour may animate: the path is the same, so a second animation here would mean
    // that unchanged geometry was being animated too.
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0].keyPath, QStringLiteral("strokeColor"));
    EXPECT_EQ(colour[0].duration, 0.2);
    EXPECT_EQ(colour[0].timing, ca::MediaTimingFunction::easeInOut());
    EXPECT_TRUE(sameArtColor(colour[0].from.color(), KesArtSheetEditor::neutralColor()));
    EXPECT_TRUE(sameArtColor(colour[0].to.color(), KesArtSheetEditor::timeColor()));
    EXPECT_EQ(animationsOf(root->sublayerAtIndex(1)).size(), 1u); // the arrow's fill

    // Both scenes moved by (0, 200): the same relative ports, the new path at once.
    const KesModelPtr moved =
        modelWithEvents({scene("A", {rect("Card", 10, 10, 40, 40)}, cg::Rect(0, 200, 100, 100)), scene("B", {}, cg::Rect(400, 200, 100, 100))},
                        {eventAt(model, 0)});
    // A new tree is drawn for each step, since root still carries the colour animations and would
    // spoil the count.
    const ca::LayerRef fresh = drawnLayer(*plain, context, t);
    drawnLayer(*onlyCable(moved), contextFor(moved), t, fresh);
    EXPECT_TRUE(animationsOf(fresh).empty());
    // A's Right port moves from (100, 50) to (100, 250) with its scene. The path must be there
    // without an animation, or the cable would trail behind the scenes while they are dragged.
    EXPECT_EQ(pointsOf(std::static_pointer_cast<ca::ShapeLayer>(fresh)->path()).front(), cg::Point(100, 250));

    // B moved down far enough that the cable leaves A's Bottom: the shape animates into place.
    const KesModelPtr across = twoScenes({eventAt(model, 0)}, cg::Rect(0, 400, 100, 100));
    const ca::LayerRef turning = drawnLayer(*plain, context, t);
    drawnLayer(*onlyCable(across), contextFor(across), t, turning);
    const std::vector<AnimationFacts> shape = animationsOf(turning);
    ASSERT_EQ(shape.size(), 1u);
    EXPECT_EQ(shape[0].keyPath, QStringLiteral("path"));
    EXPECT_EQ(shape[0].duration, 0.2);
    EXPECT_EQ(shape[0].timing, ca::MediaTimingFunction::easeInOut());

    // Hovering fades the cause label in, linearly.
    const ca::LayerRef hovered = drawnLayer(*plain, context, t);
    // The highlighted copy is drawn into the plain cable's tree. Its label was at opacity 0 there,
    // and the only animation on it leads to 1.
    drawnLayer(*plain->highlightedGizmoWithPointerPosition({200, 50, 0}), context, t, hovered);
    const std::vector<AnimationFacts> fade = animationsOf(hovered->sublayerAtIndex(2));
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_EQ(fade[0].keyPath, QStringLiteral("opacity"));
    EXPECT_EQ(fade[0].to, ca::AnimationValue(1.0));
    EXPECT_EQ(fade[0].timing, ca::MediaTimingFunction::linear());
}

TEST_F(KesGizmo_SceneTransitionTest, TheCableOfAnEventBeingAddedAndOneWhoseEventIsGone)
{
    const KesModelPtr model = twoScenes({transitionOnCard()});
    // The event being added exists in the settings and not in the model. Its cable comes after
    // those of the real events and has no event navigator, which is how the code below recognises
    // it.
    const KesModelSettingsPtr adding = KesModelSettings::modelSettings()->replacingImaginaryEvent(qs("A"), QString(), {50, 600});
    const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, adding);
    ASSERT_EQ(cables.size(), 2u);
    const KesGizmo_SceneTransitionPtr imaginary = cables[1];
    ASSERT_EQ(imaginary->eventNavigator(), nullptr);
    const KesModelPtr other = twoScenes({});
    // With no event to look up, this cable is valid for any model here, even for null. The cable
    // of a real event is valid only while the model still has that event, and this other model has
    // none.
    EXPECT_TRUE(imaginary->isValidForModel(other.get()));
    EXPECT_TRUE(imaginary->isValidForModel(nullptr));
    EXPECT_FALSE(cables[0]->isValidForModel(other.get()));
    EXPECT_TRUE(cables[0]->isValidForModel(model.get()));
    const KesTestTransformer t(1);
    const ca::LayerRef root = drawnLayer(*imaginary->highlightedGizmoWithPointerPosition({60, 500, 0}), contextFor(model, adding), t);
    EXPECT_TRUE(sameArtColor(std::static_pointer_cast<ca::ShapeLayer>(root)->strokeColor(), KesArtSheetEditor::timeColor()));
    EXPECT_EQ(std::static_pointer_cast<ca::TextLayer>(root->sublayerAtIndex(0)->sublayerAtIndex(0))->string(), QStringLiteral("NEW"));
    // The copy is highlighted, yet the cause label stays hidden because there is no event whose
    // cause it could describe. The word NEW belongs to sublayer 0 instead.
    EXPECT_EQ(root->sublayerAtIndex(2)->opacity(), 0); // no cause label
    // Every cable without an event is the same for recycling, so the tree stays through the add-event drag.
    const auto another = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings()->replacingImaginaryEvent(qs("A"), QString(), {700, 50}));
    // Looks for the cable without an event instead of relying on its position. The drag has moved
    // its free end from (50, 600) to (700, 50), and it must still be equal, with the same hash,
    // for recycling.
    const auto moved = std::find_if(another.begin(), another.end(), [](const auto &cable) { return !cable->eventNavigator(); });
    ASSERT_NE(moved, another.end());
    EXPECT_TRUE((*moved)->isEqualForLayerRecyclation(imaginary.get()));
    EXPECT_EQ((*moved)->hashForLayerRecyclation(), imaginary->hashForLayerRecyclation());
    EXPECT_FALSE(cables[0]->isEqualForLayerRecyclation(imaginary.get()));

    // Carried into a newer model: the event found again, or no cable at all once it is deleted.
    const KesModelPtr renamed = KesModelNavigator::navigatorWithModel(model)->selectEvents({eventAt(model, 0)});
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_SceneTransition>(cables[0]->equivalentInterfaceForModel(renamed.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(renamed.get()));
    EXPECT_EQ(carried->startPort().position().y, cables[0]->startPort().position().y);
    const KesModelPtr deleted = KesModel::modelWithScenes(model->scenes(), {});
    EXPECT_EQ(cables[0]->equivalentInterfaceForModel(deleted.get()), nullptr);
    // The added event does not depend on the model's event list, so its cable survives the
    // deletion that makes the real one return null.
    EXPECT_NE(imaginary->equivalentInterfaceForModel(deleted.get()), nullptr);
}

TEST_F(KesGizmo_SceneTransitionTest, TheCablesThatStartFromALayer)
{
    // Only events 0 and 4 should be found. Event 1 is a click on another layer, event 2 a click on
    // a layer of the same name but in scene B, and event 3 a timer. Both the scene and the layer
    // name therefore have to match.
    const KesModelPtr model = modelWithEvents({scene("A", {rect("Card"), rect("Other")}, cg::Rect(0, 0, 100, 100)),
                                               scene("B", {rect("Card")}, cg::Rect(400, 0, 100, 100))},
                                              {transitionOnCard(), event("A", click("Other"), sharedTransition("A", "B")), transitionOnCard("B", "A"),
                                               event("A", KesCauseTimer::timerWithDelay(1), sharedTransition("A", "B")), transitionOnCard()});
    const std::vector<KesGizmo_SceneTransitionPtr> cables = KesArcPathGizmosForModel(model, KesModelSettings::modelSettings());
    std::vector<KesInterfacePtr> list(cables.begin(), cables.end());
    // An outline at the front shows that entries other than cables are passed over and do not
    // shift or end the search.
    list.insert(list.begin(), KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigatorTo(model, "A", "Card")));
    const std::vector<KesInterfacePtr> found = KesGizmo_SceneTransition::highlightedTransitionCables(list, qs("A"), qs("Card"));
    ASSERT_EQ(found.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto cable = std::dynamic_pointer_cast<const KesGizmo_SceneTransition>(found[i]);
        ASSERT_TRUE(cable);
        EXPECT_TRUE(cable->isHighlighted());
        // These cables are highlighted because of their layer, with no pointer on them, and NaN
        // stands for that missing position. It has to be tested with isnan, as NaN does not
        // compare equal even to itself.
        EXPECT_TRUE(std::isnan(cable->pointerPosition().x));
        EXPECT_EQ(cable->eventNavigator()->event(), model->events()[i == 0 ? 0 : 4]);
    }
    EXPECT_TRUE(KesGizmo_SceneTransition::highlightedTransitionCables({}, qs("A"), qs("Card")).empty());
    EXPECT_TRUE(KesGizmo_SceneTransition::highlightedTransitionCables(list, qs("A"), qs("Missing")).empty());
}
