/*
 * Checks the add-event button of the handles layer through its public results and through the
 * layer tree it draws. Most tests start from a button built on layer "R", derive dragged or hidden
 * variants from it, and draw these either into a new tree or into one passed back in. The second
 * form matters because fades, slides and the running dash depend on what the same tree showed
 * before, so the order of drawing and of clock advances is part of the test. The remaining tests
 * call the cable geometry directly, look for the button in a complete handle list, and compare a
 * painted picture.
 */
#include "handles/KesGizmo_AddEvent.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesGizmo_GradientGuide.h"
#include "handles/KesGizmo_LayerAnchor.h"
#include "handles/KesNavigator+Gizmos.h"

#include "KesHandleScreenshots.h"
#include "KesHandlesFixtures.h"
#include "KesTestSupport.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Hint.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "navigators/KesEventTarget.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kes_handles_test;

namespace {

// Scene "S" (0, 0, 1000, 300) with the source "R" (40, 40, 50, 50), a layer
// 40 to its right ("T") and one 600 to its right ("F"); scene "B" beside it.
KesModelPtr dragModel()
{
    // "R" ends at x 90, so "T" at 130 and "F" at 690 give the cable lengths 40 and 600 that the
    // cable test expects. Their centres all lie at y 65, which keeps those cables level. Moving a
    // rectangle changes the numbers in several tests.
    return kes_test_document::model({kes_test_document::scene("S", {rect("R", 40, 40, 50, 50), rect("T", 130, 40, 50, 50), rect("F", 690, 40, 50, 50)},
                                                              cg::Rect(0, 0, 1000, 300)),
                                     kes_test_document::scene("B", {}, cg::Rect(1200, 0, 200, 300))});
}

// Returns a separate model with "R" selected and leaves the argument as it was. That is why it
// also serves as the "newer" model when a gizmo is carried over from the old one.
KesModelPtr withRSelected(const KesModelPtr &model)
{
    return kes_navigators::modelOf(KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName("S")->navigatorToRootLayer()->selectSublayers(
        {kes_navigators::layerNamed(model, "R")}));
}

KesSceneNavigatorPtr sceneTo(const KesModelPtr &model, const char *name)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QString::fromUtf8(name));
}

ca::LayerRef sublayer(const ca::LayerRef &root, const char *name) { return ca::SublayerWithName(*root, QString::fromUtf8(name)); }

ca::ShapeLayerRef shape(const ca::LayerRef &root, const char *name) { return std::dynamic_pointer_cast<ca::ShapeLayer>(sublayer(root, name)); }

ca::TextLayerRef textLayer(const ca::LayerRef &root, const char *name) { return std::dynamic_pointer_cast<ca::TextLayer>(sublayer(root, name)); }

// Wraps a palette colour as an animation value, so that expected and drawn colours are compared
// through one type with its own equality. The alpha is applied after the artwork colour has been
// looked up.
ca::AnimationValue art(const KesArtColorPtr &color, double alpha = 1)
{
    return ca::AnimationValue(KesEditorPalette::withAlpha(KesEditorPalette::colorOfArtwork(color), alpha));
}

// The opacity fade running on a layer, or nullptr.
const ca::Animation *fadeOf(const ca::LayerRef &layer) { return layer->animationForKey(QStringLiteral("opacity")); }

// Reads the visibility flag that the drawing code keeps on the layer between renderings. A missing
// or non-number value also gives false, so a false result doesn't prove that a flag was stored.
bool storedVisible(const ca::LayerRef &layer)
{
    const auto n = std::dynamic_pointer_cast<const ns::Number>(layer->valueForKey(QStringLiteral("wasVisible")));
    return n && n->boolValue();
}

} // namespace

class KesGizmo_AddEventTest : public HandleClock {
protected:
    // The members are initialised in the order they are declared, and the ones below read the
    // model, with the button in turn reading the source. Keep the model first and the button last.
    KesModelPtr model = dragModel();
    KesContextPtr context = contextFor(model);
    KesLayerNavigatorPtr source = navigatorTo(model, "S", "R");
    KesGizmo_AddEventPtr button = KesGizmo_AddEvent::gizmoWithLayerNavigator(source);

    // A drag by the model offset ending at the model point, over the target.
    KesGizmo_AddEventPtr dragged(KesVector2D offset, KesPoint2D pointer, const KesObjectPtr &target) const
    {
        // Variants start from the button at rest, not from an earlier drag, so offsets don't add
        // up between calls. The press point is the pointer minus the offset: offset (10, 0) with
        // pointer (70, 60) means a press at (60, 60).
        return button->highlightedGizmoWithOffset(offset, pointer, target);
    }
    KesObjectPtr layerTarget(const char *name) const { return navigatorTo(model, "S", name); }
    KesObjectPtr sceneTarget(const char *name) const { return sceneTo(model, name); }
};

TEST_F(KesGizmo_AddEventTest, TheButtonSitsOffTheTopRightCornerAndHitsWithinItsCircle)
{
    // The fractional shifts make the rounding visible. At zoom 0.25 the x is 22.5 + 3.3 + 16.5 =
    // 42.3, which lands on 42.5. At zoom 4 it is 360 - 101.7 + 16.5 = 274.8, which lands on 274.5.
    // With zoom 1 and no shift the centre is (106.5, 23.5).
    struct Case {
        double zoom;
        KesVector2D shift;
    };
    for (const Case &c : {Case{0.25, {3.3, 7.1}}, Case{1, {0, 0}}, Case{4, {-101.7, 20.2}}}) {
        SCOPED_TRACE(c.zoom);
        const KesTestTransformer t(c.zoom, c.shift);
        const KesPoint3D p = button->positionInViewSpaceInContext(*context, &t);
        // The corner (90, 40) in view, 16.5 right and up, on a half point.
        EXPECT_EQ(p.x, std::floor(90 * c.zoom + c.shift.x + 16.5) + 0.5);
        EXPECT_EQ(p.y, std::floor(40 * c.zoom + c.shift.y - 16.5) + 0.5);
        const KesPoint2D centre{p.x, p.y};
        // The same two distances are probed at every zoom, so the hit radius is counted in view
        // points and doesn't grow with the model. The limit itself is outside: 12.49 hits and 12.5
        // misses.
        EXPECT_TRUE(button->containsPoint(modelAtViewOffset(t, centre, 12.49, 0), context.get(), &t));
        EXPECT_FALSE(button->containsPoint(modelAtViewOffset(t, centre, 0, -12.5), context.get(), &t));
        // A hidden button is never hit, and with no tree to recycle it draws nothing.
        EXPECT_FALSE(button->hidden()->containsPoint(modelAtViewOffset(t, centre, 0, 0), context.get(), &t));
        EXPECT_EQ(drawnLayer(*button->hidden(), context, t), nullptr);
    }
    // A turned layer carries its corner along: a quarter turn (clockwise on screen) about the
    // anchor point takes the corner (90, 40) with it.
    const KesModelPtr turned = kes_navigators::modelOf(source->changeAttributes(kes_test_document::numbers({{"rotationZ", 90}})));
    const KesContextPtr turnedContext = contextFor(turned);
    const KesLayerNavigatorPtr turnedSource = navigatorTo(turned, "S", "R");
    const KesTestTransformer t(1);
    const KesPoint3D p = KesGizmo_AddEvent::gizmoWithLayerNavigator(turnedSource)->positionInViewSpaceInContext(*turnedContext, &t);
    const KesPoint3D a = turnedSource->anchorPointInRootParentSpaceInContext(turnedContext.get());
    // On a y-down screen a clockwise quarter turn takes an offset (x, y) to (-y, x). The corner's
    // offset (90 - a.x, 40 - a.y) therefore becomes (-(40 - a.y), 90 - a.x). For an anchor at (65,
    // 65) the corner would land on (90, 90) and the button on (106.5, 73.5): the 16.5 steps stay
    // along the screen's axes and don't turn with the layer.
    EXPECT_EQ(p.x, std::floor(a.x - (40 - a.y) + 16.5) + 0.5);
    EXPECT_EQ(p.y, std::floor(a.y + (90 - a.x) - 16.5) + 0.5);
    // In the animation editor the button neither draws nor hits.
    const KesContextPtr animating = contextFor(model, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Animation));
    EXPECT_EQ(drawnLayer(*button, animating, t), nullptr);
    // The probe is the centre of the resting button at zoom 1, a point that hits in the ordinary
    // editor, so the miss comes from the mode and not from the position.
    EXPECT_FALSE(button->containsPoint(t.modelPointForViewPoint({106.5, 23.5, 0}), animating.get(), &t));
}

TEST_F(KesGizmo_AddEventTest, DraggedTheButtonSlidesToThePressPointAndShrinksOutsideTheScene)
{
    const KesTestTransformer t(2, {10, 20});
    // At rest the button is at (206.5, 83.5): 180 + 10 + 16.5 across and 80 + 20 - 16.5 down.
    // Half-way to (130, 138) is (168.25, 110.75), which the rounding below turns into (168.5,
    // 110.5).
    const KesPoint3D rest = button->positionInViewSpaceInContext(*context, &t);
    // Pressed at (60, 60), view (130, 140): at 10 model units of drag halfway there, from 20 on at the press point, 2 points higher.
    const KesPoint3D half = dragged({10, 0}, {70, 60}, nullptr)->positionInViewSpaceInContext(*context, &t);
    EXPECT_EQ(half.x, std::floor((rest.x + 130) / 2) + 0.5);
    EXPECT_EQ(half.y, std::floor((rest.y + 138) / 2) + 0.5);
    // The position leaves out the drag offset itself, so 20 and 35 units give the same point
    // although the pointer has moved on. These drags go down while the one above went right, which
    // shows that the length of the drag counts and not its direction.
    for (double d : {20.0, 35.0}) {
        const KesPoint3D at = dragged({0, d}, {60, 60 + d}, nullptr)->positionInViewSpaceInContext(*context, &t);
        EXPECT_EQ(at.x, 130.5);
        EXPECT_EQ(at.y, 138.5);
    }

    // The label's opacity is the complement of the image's scale in these cases: 0.5 with 0.5, 1
    // with 0, and 0 with 1. A layer target shrinks the image to nothing even inside the scene,
    // whereas a scene target does so by distance from the edge. The placeholder is a target too,
    // yet it gives no label.
    struct Case {
        const char *what;
        KesVector2D offset;
        KesPoint2D pointer;
        KesObjectPtr target;
        double scale;
        QString label;
        double labelOpacity;
    };
    // The scene's right edge is at view 2010; the image is drawn under the pointer, 2 above it
    // (25 outside: the press point's view x 114.5 plus the view offset 1920.5).
    const Case cases[] = {
        {"over a layer in the scene", {90, 0}, {155, 65}, layerTarget("T"), 0, "Send Command to T", 1},
        {"over empty canvas in the scene", {200, 100}, {400, 200}, nullptr, 1, "", 0},
        {"25 points outside", {960.25, 0}, {1012.5, 150}, sceneTarget("B"), 0.5, "Add Transition to B", 0.5},
        {"far outside", {1100, 0}, {1200, 150}, sceneTarget("B"), 0, "Add Transition to B", 1},
        {"over the placeholder", {100, 0}, {300, 150}, KesEventTarget_EnclosingSymbol::target(), 1, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const KesGizmo_AddEventPtr drag = dragged(c.offset, c.pointer, c.target);
        // The scale is checked twice, once as the gizmo computes it and once as it arrives on the
        // image layer, so a drawing that ignores the computed value fails here.
        EXPECT_NEAR(drag->scaleOfImageForTransformer(&t, *context), c.scale, 1e-9);
        EXPECT_EQ(drag->visibleText(), c.label);
        const ca::LayerRef tree = drawnLayer(*drag, context, t);
        ASSERT_NE(tree, nullptr);
        const ca::LayerRef image = sublayer(tree, "image");
        EXPECT_NEAR(image->valueForKeyPath(QStringLiteral("transform.scale")).number(), c.scale, 1e-9);
        EXPECT_NEAR(textLayer(tree, "text")->opacity(), c.labelOpacity, 1e-6);
        EXPECT_NEAR(textLayer(tree, "textBackground")->opacity(), c.labelOpacity, 1e-6);
        EXPECT_EQ(textLayer(tree, "text")->string(), c.label);
        // With the menu open the label goes.
        EXPECT_EQ(textLayer(drawnLayer(*drag->hiddenText(), context, t), "text")->opacity(), 0);
    }
    // At rest the image keeps its full size even outside the scene, and the label is hidden.
    const ca::LayerRef tree = drawnLayer(*button, context, t);
    EXPECT_EQ(sublayer(tree, "image")->position(), cg::Point(rest.x, rest.y));
    EXPECT_EQ(textLayer(tree, "text")->opacity(), 0);
}

TEST_F(KesGizmo_AddEventTest, TheLabelTheMenuRectangleAndTheHoverFeedback)
{
    const KesTestTransformer t(1);
    // Without a drag there is no label for the menu to open at, and callers get a null rectangle
    // instead of an empty one at some position.
    EXPECT_TRUE(button->viewRectForContextualMenuWithContext(context.get(), &t).isNull());
    const KesGizmo_AddEventPtr drag = dragged({90, 0}, {155, 65}, layerTarget("T"));
    const ca::LayerRef tree = drawnLayer(*drag, context, t);
    const ca::TextLayerRef box = textLayer(tree, "textBackground"), text = textLayer(tree, "text");
    // The label's box: the string 12 wider, its bottom centre 4 above the image, shadowed below.
    EXPECT_EQ(box->bounds().size.width, text->bounds().size.width + 12);
    EXPECT_EQ(box->anchorPoint(), cg::Point(0.5, 1));
    const cg::Point image = sublayer(tree, "image")->position();
    // The image sits on half points and the label's box on whole ones, with halves rounding up.
    // Here the press at (65, 65) puts the image at (155.5, 63.5), so the box's bottom centre is
    // (156, 60) and the menu's top lands at 60 - 46 = 14.
    EXPECT_EQ(box->position(), cg::Point(std::floor(image.x + 0.5), std::floor(image.y + 0.5) - 4));
    EXPECT_EQ(box->shadowOffset(), cg::Size(0, 3));
    EXPECT_EQ(box->shadowRadius(), 10);
    EXPECT_FLOAT_EQ(box->shadowOpacity(), 0.4f);
    EXPECT_EQ(ca::AnimationValue(box->backgroundColor()), art(KesArtSheetEditor::originColor()));
    EXPECT_EQ(text->font()->postScriptName(), KesGizmo_AddEvent::textFont()->postScriptName());
    EXPECT_EQ(text->fontSize(), 12);
    // The menu opens 46 above the label's anchor, 10 left of its box.
    const cg::Rect menu = drag->viewRectForContextualMenuWithContext(context.get(), &t);
    EXPECT_EQ(menu.size, box->bounds().size);
    EXPECT_EQ(menu.origin, cg::Point(box->position().x - menu.size.width / 2 - 10, box->position().y - 46));

    const auto feedback = button->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &t);
    // The order is part of the result: first the highlighted copy, then the hint. The size is
    // asserted fatally because the lines below index both entries.
    ASSERT_EQ(feedback.size(), 2u);
    const auto hovered = std::dynamic_pointer_cast<const KesGizmo_AddEvent>(feedback[0]);
    ASSERT_NE(hovered, nullptr);
    EXPECT_TRUE(hovered->isHighlighted());
    // The highlighted copy names the very button it stands in for, which lets the resting one be
    // replaced while the pointer is over it.
    EXPECT_EQ(hovered->substitutedGizmo(), button);
    const auto hint = std::dynamic_pointer_cast<const KesInterface_Hint>(feedback[1]);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->attributedMessage().string(),
              QStringLiteral("Click or Drag to add a new event, such as transition to another scene or command to another symbol."));
}

TEST_F(KesGizmo_AddEventTest, EveryVariantOfOneLayersButtonIsOneHandleCarriedIntoNewerModels)
{
    // The order of this list matters below, where index 3 stands for the dragged variant with its
    // target.
    const std::vector<KesGizmo_AddEventPtr> variants = {button, button->hidden(), button->hiddenText(), dragged({5, 5}, {60, 60}, layerTarget("T"))};
    for (const auto &v : variants) {
        // Both kinds of identity have to ignore the drag, hidden and highlight state, or a drag
        // would be given a new tree and lose its running animations. The hashes are checked as
        // well, since equal gizmos with different hashes would not find each other in a hashed
        // lookup.
        EXPECT_TRUE(button->isEqualForGizmoSubstitution(v.get()));
        EXPECT_TRUE(button->isEqualForLayerRecyclation(v.get()));
        EXPECT_EQ(button->hashForGizmoSubstitution(), v->hashForGizmoSubstitution());
        EXPECT_EQ(button->hashForLayerRecyclation(), v->hashForLayerRecyclation());
    }
    const auto other = KesGizmo_AddEvent::gizmoWithLayerNavigator(navigatorTo(model, "S", "T"));
    // Only equality is tested for a different layer. Unequal gizmos may share a hash by chance, so
    // a check on the hashes would prove nothing.
    EXPECT_FALSE(button->isEqualForGizmoSubstitution(other.get()));
    EXPECT_FALSE(button->isEqualForLayerRecyclation(other.get()));

    // A newer model: the source and the target are found again there, the drag state kept.
    const KesModelPtr newer = withRSelected(model);
    EXPECT_TRUE(variants[3]->isValidForModel(model.get()));
    // The dragged variant still refers to layers of the old model and so is invalid for the new
    // one, even though only the selection differs between the two.
    EXPECT_FALSE(variants[3]->isValidForModel(newer.get()));
    const auto moved = std::dynamic_pointer_cast<const KesGizmo_AddEvent>(variants[3]->equivalentInterfaceForModel(newer.get()));
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->isValidForModel(newer.get()));
    // "R" is selected only in the newer model, so this shows that the source navigator was looked
    // up again there and not carried over.
    EXPECT_TRUE(moved->layerNavigator()->isSelected());
    const KesEventTarget *target = KesEventTarget::of(moved->target().get());
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->layerNavigator(), nullptr);
    // Compares the model object itself. A target still pointing into the old model would have the
    // same name and frame and could only be told apart this way.
    EXPECT_EQ(target->layerNavigator()->navigatorToParentModel()->model(), newer);
    EXPECT_EQ(moved->offset().x, 5);
    EXPECT_TRUE(moved->isHighlighted());
    // The substituted gizmo is passed on as it is, unlike the source and the target, which are
    // translated to the new model.
    EXPECT_EQ(moved->substitutedGizmo(), variants[3]->substitutedGizmo());
    const auto untargeted = std::dynamic_pointer_cast<const KesGizmo_AddEvent>(button->equivalentInterfaceForModel(newer.get()));
    EXPECT_EQ(untargeted->target(), nullptr);
    // The source layer is the one part a button can't do without, so default parts must trip the
    // assertion.
    EXPECT_KES_ASSERTION(KesGizmo_AddEvent(KesGizmo_AddEvent::Parts{}), "layerNavigator != nil");
}

TEST_F(KesGizmo_AddEventTest, TheCableRunsBetweenTheOutlinesAndItsDashKeepsRunning)
{
    const KesTestTransformer t(1);
    // The gap and the arrow grow with the length but not in proportion: from 40 to 600 the length
    // becomes 15 times as large, the gap 5 times and the arrow 3.75 times.
    struct Case {
        const char *target;
        double length, gap, arrow;
    };
    for (const Case &c : {Case{"T", 40, 10, 4}, Case{"F", 600, 50, 15}}) {
        SCOPED_TRACE(c.target);
        const auto drag = dragged({60, 0}, {120, 65}, layerTarget(c.target));
        const ca::LayerRef tree = drawnLayer(*drag, context, t);
        const ca::ShapeLayerRef dash = shape(tree, "targetConnectionLayer");
        ASSERT_NE(dash, nullptr);
        // A dash pattern starts with its painted run, so the value called gap is the length of the
        // single bright mark, and the blank behind it is as long as the whole cable. No more than
        // one mark is on the cable at a time.
        EXPECT_EQ(dash->lineDashPattern(), (std::vector<double>{c.gap, c.length}));
        EXPECT_EQ(dash->lineWidth(), 6);
        // From the source's right edge to the target's left one, the dash stopping at the arrow's base.
        const cg::Rect dashBox = KesCGPathGetBoundingBox(dash->path());
        EXPECT_NEAR(dashBox.origin.x, 90, 1e-9);
        EXPECT_NEAR(dashBox.origin.y, 65, 1e-9);
        // For "T" the dash is 40 - 4 = 36 long, for "F" 600 - 15 = 585. The height is zero because
        // both centres lie at y 65.
        EXPECT_NEAR(dashBox.size.width, c.length - c.arrow, 1e-9);
        EXPECT_NEAR(dashBox.size.height, 0, 1e-9);
        const ca::ShapeLayerRef track = shape(dash, "targetConnectionTrackLayer");
        ASSERT_NE(track, nullptr);
        const cg::Rect trackBox = KesCGPathGetBoundingBox(track->path());
        // The track ends 1 short of the target's edge, at 129 for "T" and 689 for "F". For "T" the
        // arrow head below spreads over 2 × 4 × sin 20°, about 2.74.
        EXPECT_NEAR(trackBox.origin.x + trackBox.size.width, 90 + c.length - 1, 1e-9);
        EXPECT_NEAR(trackBox.size.height, 2 * c.arrow * std::sin(20 * M_PI / 180), 1e-9); // the arrow head's spread
        EXPECT_FLOAT_EQ(track->opacity(), 0.65f);
        const ca::Animation *phase = dash->animationForKey(QStringLiteral("lineDashPhase"));
        ASSERT_NE(phase, nullptr);
        // The phase runs over exactly one period of the pattern. For "T" it goes from 10 to -40,
        // which is 50 = 10 + 40, so both ends show the same picture, with the mark off the cable,
        // and the endless repeat has no visible jump.
        EXPECT_EQ(phase->fromValue, ca::AnimationValue(c.gap));
        EXPECT_EQ(phase->toValue, ca::AnimationValue(-c.length));
        EXPECT_EQ(phase->duration, 1);
        EXPECT_EQ(phase->timingFunction, ca::MediaTimingFunction::easeInOut());
        EXPECT_EQ(phase->repeatCount, ca::Animation::repeatForever);

        // Rebuilt at a length within 1e-4 (a zoom a millionth larger) the dash runs on; a new length restarts it.
        const double began = phase->beginTime;
        // Without this step a restarted animation would begin at the same time as the old one, and
        // neither comparison below could tell them apart.
        clock->advance(0.3);
        // Passing the tree in makes the drawing update it instead of building a new one. At this
        // zoom the 600 cable grows by only 6e-5, below the 1e-4 limit. The different offset and
        // pointer don't matter, as the cable runs between the layers' outlines and not to the
        // pointer.
        drawnLayer(*dragged({60, 3}, {120, 68}, layerTarget(c.target)), context, KesTestTransformer(1 + 1e-7), tree);
        EXPECT_EQ(dash->animationForKey(QStringLiteral("lineDashPhase"))->beginTime, began);
        // Swapping the targets changes the length between 40 and 600, far beyond the limit, so the
        // dash must start over.
        drawnLayer(*dragged({60, 0}, {120, 65}, layerTarget(c.target == QStringLiteral("T") ? "F" : "T")), context, t, tree);
        EXPECT_NE(dash->animationForKey(QStringLiteral("lineDashPhase"))->beginTime, began);
    }
    // A scene target and no target give no cable; their dash pattern is [10, 20].
    for (const KesObjectPtr &target : {sceneTarget("B"), KesObjectPtr()}) {
        // The dash and track layers exist even without a cable. Only their paths are null, so code
        // that looks them up must test the path and not the layer.
        const ca::ShapeLayerRef dash = shape(drawnLayer(*dragged({60, 0}, {120, 65}, target), context, t), "targetConnectionLayer");
        EXPECT_EQ(dash->path(), nullptr);
        EXPECT_EQ(shape(dash, "targetConnectionTrackLayer")->path(), nullptr);
        EXPECT_EQ(dash->lineDashPattern(), (std::vector<double>{10, 20}));
    }
}

TEST(KesGizmo_AddEventCable, EndPointsFromTheOutlinesAndTheirBoxes)
{
    const cg::PathRef left = cg::Path::makeRect(cg::Rect(0, 0, 50, 50));
    const cg::PathRef right = cg::Path::makeRect(cg::Rect(100, 20, 50, 50));
    const cg::PathRef ring = cg::Path::makeEllipseInRect(cg::Rect(200, 0, 50, 50));
    KesPoint2D from, to;
    ASSERT_TRUE(KesGizmo_AddEvent::getSourcePoint(&from, &to, KesCGPathGetBoundingBox(left), KesCGPathGetBoundingBox(right), left, right));
    // The line through (25, 25) and (125, 45) leaves the left square at x 50 and meets the right one at x 100.
    EXPECT_NEAR(from.x, 50, 1e-9);
    EXPECT_NEAR(from.y, 30, 1e-9);
    EXPECT_NEAR(to.x, 100, 1e-9);
    EXPECT_NEAR(to.y, 40, 1e-9);
    // An outline the line does not cross (a path with a lone move) ends at its box's centre.
    cg::MutablePath lone;
    lone.moveTo(cg::Point(300, 25));
    const cg::PathRef point = lone.copy();
    // The target's box is passed by hand because a lone move encloses no area of its own. Its
    // centre is (280 + 20, 5 + 20) = (300, 25), level with the ring's centre (225, 25).
    ASSERT_TRUE(KesGizmo_AddEvent::getSourcePoint(&from, &to, KesCGPathGetBoundingBox(ring), cg::Rect(280, 5, 40, 40), ring, point));
    // The level line cuts the ring at x 200 and at x 250, and the crossing nearer to the target is
    // the one wanted. The tolerance is wider than for the squares because the ring is made of
    // curves.
    EXPECT_NEAR(from.x, 250, 1e-6);
    EXPECT_EQ(to.x, 300);
    EXPECT_EQ(to.y, 25);

    struct Failure {
        const char *what;
        cg::Rect a, b;
        cg::PathRef pa, pb;
    };
    // In the first two cases the centres coincide, so there is no line to follow. The second has a
    // different box, (-25, -25, 100, 100), but the same centre (25, 25), which shows that
    // comparing the boxes alone is not enough.
    const Failure failures[] = {
        {"equal boxes", cg::Rect(0, 0, 50, 50), cg::Rect(0, 0, 50, 50), left, left},
        {"equal centres", cg::Rect(0, 0, 50, 50), cg::Rect(-25, -25, 100, 100), left, nullptr},
        {"no target path", cg::Rect(0, 0, 50, 50), KesCGPathGetBoundingBox(nullptr), left, nullptr},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.what);
        // Both points are set to a plain number first, so that outputs left untouched, or still
        // NaN from the round before, can't pass for a reported failure.
        from = to = {1, 1};
        EXPECT_FALSE(KesGizmo_AddEvent::getSourcePoint(&from, &to, f.a, f.b, f.pa, f.pb));
        EXPECT_TRUE(std::isnan(from.x) && std::isnan(from.y) && std::isnan(to.x) && std::isnan(to.y));
    }
    // The first of equally near points wins; none gives NaN.
    const KesPoint2D nearest = KesGizmo_AddEvent::nearestPointToPoint({0, 0}, {{3, 4}, {0, 9}, {-4, 3}, {5, 0}});
    EXPECT_EQ(nearest.x, 3);
    EXPECT_EQ(nearest.y, 4);
    EXPECT_TRUE(std::isnan(KesGizmo_AddEvent::nearestPointToPoint({0, 0}, {}).x));
}

TEST_F(KesGizmo_AddEventTest, TheTargetKindChoosesTheHighlightsAndTheirColours)
{
    const KesTestTransformer t(1, {0, 0}, cg::Rect(0, 0, 1000, 800));
    // The placeholder is centred across the 1000-wide view: (1000 - 240) / 2 = 380, with its top
    // 15 below the view's.
    EXPECT_EQ(button->enclosingSymbolViewFrameInContext(*context, &t), cg::Rect(380, 15, 240, 30));
    // The flags tell which highlight layers must be showing. With no target the placeholder is
    // still offered, but the source isn't outlined and no cable is drawn, while a scene target
    // outlines the source yet has no cable either.
    struct Case {
        const char *what;
        KesObjectPtr target;
        ca::AnimationValue stroke, fill, text;
        bool scene, source, targetLayer, placeholder, cable;
    };
    const Case cases[] = {
        {"layer", layerTarget("T"), art(KesArtSheetEditor::originColor()), art(KesArtSheetEditor::originColor(), 0.2),
         art(KesArtSheetEditor::originColor()), false, true, true, false, true},
        {"enclosing symbol", KesEventTarget_EnclosingSymbol::target(), art(KesArtSheetEditor::selectionColor()),
         art(KesArtSheetEditor::selectionColor(), 0.2), art(KesArtSheetEditor::selectionColor()), false, true, false, true, true},
        {"scene", sceneTarget("B"), art(KesArtSheetEditor::subselectionColor()), art(KesArtSheetEditor::timeColor(), 0.2),
         art(KesArtSheetEditor::timeColor()), true, true, false, false, false},
        {"none", nullptr, art(KesArtSheetEditor::subselectionColor()), art(KesArtSheetEditor::timeColor(), 0.2), art(KesArtSheetEditor::timeColor()),
         false, false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto drag = dragged({60, 0}, {120, 65}, c.target);
        EXPECT_EQ(ca::AnimationValue(drag->connectionStrokeColor()), c.stroke);
        EXPECT_EQ(ca::AnimationValue(drag->connectionFillColor()), c.fill);
        EXPECT_EQ(ca::AnimationValue(drag->connectionTextColor()), c.text);
        // Drawn at rest first, then dragged: the layers of the kind fade in, the placeholder after 0.2 s.
        const ca::LayerRef tree = drawnLayer(*button, context, t);
        drawnLayer(*drag, context, t, tree);
        const std::pair<const char *, bool> shown[] = {
            {"scene", c.scene}, {"source", c.source}, {"targetLayer", c.targetLayer}, {"enclosingSymbol", c.placeholder}};
        for (const auto &[name, visible] : shown) {
            SCOPED_TRACE(name);
            const ca::LayerRef layer = sublayer(tree, name);
            // The layer's own opacity takes its final value at once and the fade only plays over
            // it, so this holds without advancing the clock. A highlight that was hidden and stays
            // hidden gets no animation.
            EXPECT_EQ(layer->opacity(), visible ? 1 : 0);
            const ca::Animation *fade = fadeOf(layer);
            ASSERT_EQ(fade != nullptr, visible);
            if (!fade) continue;
            EXPECT_EQ(fade->toValue, ca::AnimationValue(1.0));
            EXPECT_EQ(fade->duration, 0.2);
            EXPECT_EQ(fade->timingFunction, ca::MediaTimingFunction::easeOut());
            // The test clock stands at 1000 and isn't advanced in this test, so the fades begin at
            // 1000 and the placeholder's at 1000.2.
            EXPECT_DOUBLE_EQ(fade->beginTime, 1000 + (QString(name) == "enclosingSymbol" ? 0.2 : 0));
        }
        EXPECT_EQ(shape(tree, "targetConnectionLayer")->path() != nullptr, c.cable);
        EXPECT_EQ(ca::AnimationValue(shape(tree, "source")->strokeColor()), c.stroke);
        EXPECT_EQ(shape(tree, "source")->lineWidth(), 3);
        // The border marks the placeholder as the chosen target. When nothing is targeted the
        // placeholder shows without it.
        EXPECT_EQ(sublayer(tree, "enclosingSymbolBorder")->isHidden(), QString(c.what) != "enclosing symbol");
    }

    // The scene target is tinted inside a 2-point frame 4 points outside its edges.
    const ca::LayerRef tree = drawnLayer(*dragged({60, 0}, {1300, 100}, sceneTarget("B")), context, t);
    const ca::LayerRef frame = sublayer(tree, "scene");
    // "B" covers (1200, 0, 200, 300). Moving each edge out by 4 gives the corner (1196, -4) and
    // the size 208 by 308.
    EXPECT_EQ(frame->position(), cg::Point(1196, -4));
    EXPECT_EQ(frame->bounds(), cg::Rect(0, 0, 208, 308));
    EXPECT_EQ(frame->borderWidth(), 2);
    EXPECT_EQ(ca::AnimationValue(frame->backgroundColor()), art(KesArtSheetEditor::timeColor(), 0.2));
    // The placeholder's box sits 5 inside its frame and names what the event will do.
    const ca::TextLayerRef box = textLayer(tree, "enclosingSymbol");
    // The frame (380, 15, 240, 30) inset by 5 gives (385, 20) and 230 by 20. The bounds start at y
    // -2, which moves the text 2 down inside the box without moving the box.
    EXPECT_EQ(box->position(), cg::Point(385, 20));
    EXPECT_EQ(box->bounds(), cg::Rect(0, -2, 230, 20));
    EXPECT_EQ(box->string(), QStringLiteral("Send Notification To Enclosing Symbol"));
    // The position counts in the box's own coordinates, which start at (0, -2). It is 5 to the
    // left of and 5 above that origin, which brings the border back to the frame's corner (380,
    // 15).
    EXPECT_EQ(sublayer(tree, "enclosingSymbolBorder")->position(), cg::Point(-5, -7));
}

TEST_F(KesGizmo_AddEventTest, ATreeFirstDrawnDraggedFadesItsHighlightsInOnTheNextRendering)
{
    // As when a command draws the button of a cause layer that had no tree yet.
    const KesTestTransformer t(1);
    const auto drag = dragged({90, 0}, {155, 65}, layerTarget("T"));
    const ca::LayerRef tree = drawnLayer(*drag, context, t);
    for (const char *name : {"source", "targetLayer"}) {
        SCOPED_TRACE(name);
        // The first drawing keeps the highlights hidden and notes that, although the gizmo already
        // wants them shown. The next drawing finds the difference and has something to animate.
        EXPECT_EQ(sublayer(tree, name)->opacity(), 0);
        EXPECT_FALSE(storedVisible(sublayer(tree, name)));
    }
    clock->advance(0.05);
    drawnLayer(*drag, context, t, tree);
    for (const char *name : {"source", "targetLayer"}) {
        SCOPED_TRACE(name);
        const ca::LayerRef layer = sublayer(tree, name);
        const ca::Animation *fade = fadeOf(layer);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->fromValue, ca::AnimationValue(0.0));
        EXPECT_EQ(fade->toValue, ca::AnimationValue(1.0));
        EXPECT_EQ(layer->opacity(), 1);
        EXPECT_TRUE(storedVisible(layer));
    }
    // Once the drag ends every highlight fades out again.
    clock->advance(1);
    // The resting button is drawn into the same tree, so the flags stored as visible now disagree
    // with it and the fades run the other way.
    drawnLayer(*button, context, t, tree);
    for (const char *name : {"source", "targetLayer"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(fadeOf(sublayer(tree, name)), nullptr);
        EXPECT_EQ(fadeOf(sublayer(tree, name))->toValue, ca::AnimationValue(0.0));
    }
    // The dash keeps its endless animation on a cable without a path, which keeps no idle canvas repainting.
    clock->advance(1);
    EXPECT_NE(shape(tree, "targetConnectionLayer")->animationForKey(QStringLiteral("lineDashPhase")), nullptr);
    // By now the 0.2 s fades are over and the dash's endless phase is the only animation left. It
    // must not count as visible, or the canvas would go on repainting after every drag.
    EXPECT_FALSE(ca::LayerTreeIsAnimatingVisibly(*tree, clock->now()));
}

TEST_F(KesGizmo_AddEventTest, WhenADragEndsTheImageSlidesBackOnlyOnASelectedLayer)
{
    const KesTestTransformer t(1);
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected);
        const KesModelPtr m = selected ? withRSelected(model) : model;
        const KesContextPtr c = contextFor(m);
        const auto rest = KesGizmo_AddEvent::gizmoWithLayerNavigator(navigatorTo(m, "S", "R"));
        const KesPoint3D home = rest->positionInViewSpaceInContext(*c, &t);
        // The tree is first drawn in the middle of a drag, so the image starts away from home and
        // the later drawing at rest has a way to go back.
        const ca::LayerRef tree = drawnLayer(*rest->highlightedGizmoWithOffset({300, 100}, {360, 160}, nullptr), c, t);
        const ca::LayerRef image = sublayer(tree, "image");
        const cg::Point draggedTo = image->position();
        EXPECT_TRUE(image->animationKeys().empty());
        clock->advance(1);
        drawnLayer(*rest, c, t, tree);
        // The image is at home at once in both cases. Only the selected layer gets a slide, which
        // starts from where the drag had left the image.
        EXPECT_EQ(image->position(), cg::Point(home.x, home.y));
        const ca::Animation *slide = image->animationForKey(QStringLiteral("position"));
        ASSERT_EQ(slide != nullptr, selected);
        if (slide) {
            EXPECT_EQ(slide->fromValue, ca::AnimationValue(draggedTo));
            EXPECT_EQ(slide->duration, 0.2);
            EXPECT_EQ(slide->timingFunction, ca::MediaTimingFunction::easeOut());
        }
        const ca::Animation *scale = image->animationForKey(QStringLiteral("transform.scale"));
        // Unlike the slide, the scale animation is expected with and without a selection.
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->toValue, ca::AnimationValue(1.0));
        EXPECT_EQ(scale->duration, 0.2);
        // Hiding the button (the layer is being moved) fades the image out.
        clock->advance(1);
        // With a tree to update, a hidden button is still drawn so that its image can fade. Only
        // without a tree does it draw nothing.
        drawnLayer(*rest->hidden(), c, t, tree);
        ASSERT_NE(fadeOf(image), nullptr);
        EXPECT_EQ(fadeOf(image)->toValue, ca::AnimationValue(0.0));
    }
}

TEST(KesGizmo_AddEventLists, TheOneSelectedLayerOrTheEditedSceneCarriesTheButton)
{
    // The handle lists are built inside the loop below, so this override has to live until the end
    // of the test.
    const KesInstalled<KesGradientGizmoFactory>::Override gradients(std::make_shared<KesGizmoFactory_Gradient>());
    const KesPaintPtr axial = KesPaintGradientAxial::paintGradientAxialWithGradient(
        KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()}, std::vector<double>{0.2, 0.8}), KesNumber::numberWithValue(0),
        KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5), "fill_");
    const KesModelPtr plain = kes_test_document::model({kes_test_document::scene(
        "S", {rect("R", 100, 100, 100, 50)->replacingFill(KesFill::fillWithPaint(axial, true, "fill_")), rect("Q", 300, 100, 50, 50)},
        cg::Rect(0, 0, 600, 600))});
    // The scene "S" edited and selected, with the named layers selected in its root.
    const auto edited = [&](std::vector<const char *> names) {
        KesLayerArray layers;
        for (const char *name : names) layers.push_back(kes_navigators::layerNamed(plain, name));
        const KesModelPtr m = names.empty() ? plain : kes_navigators::modelOf(sceneTo(plain, "S")->navigatorToRootLayer()->selectSublayers(layers));
        const KesScenePtr scene = sceneTo(m, "S")->scene();
        return m->replacingSelectedScenes({scene}, scene, {}, nullptr);
    };
    struct Case {
        std::vector<const char *> selected;
        QString carrier; // the layer equality key's end; empty for no button
    };
    // One selected layer carries the button itself, no selection hands it to the scene's
    // background, and two selected layers give no button.
    const Case cases[] = {{{"R"}, "/R"}, {{}, "/Scene Background"}, {{"R", "Q"}, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.size());
        const KesModelPtr m = edited(c.selected);
        const KesGizmoList list = gizmosWithSettings(*KesModelNavigator::navigatorWithModel(m), *KesModelSettings::modelSettings());
        std::vector<std::size_t> at;
        // Every match is collected instead of stopping at the first, so a button listed twice
        // fails the size check below.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (std::dynamic_pointer_cast<const KesGizmo_AddEvent>(list[i])) at.push_back(i);
        if (c.carrier.isEmpty()) {
            EXPECT_TRUE(at.empty());
            continue;
        }
        ASSERT_EQ(at.size(), 1u);
        const auto button = std::dynamic_pointer_cast<const KesGizmo_AddEvent>(list[at[0]]);
        EXPECT_TRUE(button->layerEqualityKey().contains(c.carrier)) << button->layerEqualityKey().toStdString();
        if (c.carrier != "/R") continue;
        // After the gradient's handles (the guide is their last), ahead of the anchor and the resize handles; a press on it reaches it.
        EXPECT_NE(std::dynamic_pointer_cast<const KesGizmo_GradientGuide>(list[at[0] - 1]), nullptr);
        // The neighbours are checked only for "R", whose gradient fill is what puts the gradient's
        // handles in front of the button.
        EXPECT_NE(std::dynamic_pointer_cast<const KesGizmo_LayerAnchor>(list[at[0] + 1]), nullptr);
        const KesContextPtr context = contextFor(m, KesModelSettings::modelSettings()->replacingVisiblePopover(KesVisiblePopover_Fill));
        const KesTestTransformer t(1);
        const KesPoint3D centre = button->positionInViewSpaceInContext(*context, &t);
        // Takes the first handle in list order that contains the point, so the order of the list
        // decides which of several overlapping handles gets a press.
        const auto hit = std::find_if(list.begin(), list.end(), [&](const KesPointerTargetPtr &g) {
            return g->containsPoint(t.modelPointForViewPoint(centre), context.get(), &t);
        });
        ASSERT_NE(hit, list.end());
        EXPECT_EQ(*hit, list[at[0]]);
    }
}

TEST_F(KesGizmo_AddEventTest, ScreenshotOfTheButtonDraggedOntoALayer)
{
    // Pressed on the button at rest, dragged onto "T": its outline and the source's, the
    // cable between them and the shadowed label in place of the image.
    const KesModelPtr m = kes_test_document::model(
        {kes_test_document::scene("S", {rect("R", 40, 60, 50, 50), rect("T", 170, 60, 60, 50)}, cg::Rect(0, 0, 300, 200))});
    const KesContextPtr c = contextFor(m);
    const KesTestTransformer t(1);
    const auto rest = KesGizmo_AddEvent::gizmoWithLayerNavigator(navigatorTo(m, "S", "R"));
    const KesPoint3D press = rest->positionInViewSpaceInContext(*c, &t);
    const KesPoint2D pointer{200, 85};
    // Zoom 1 without a shift makes view and model points the same, so the press position can be
    // subtracted directly. It is (106.5, 43.5), and the pointer is the centre of "T", which gives
    // the offset (93.5, 41.5).
    const auto drag = rest->highlightedGizmoWithOffset({pointer.x - press.x, pointer.y - press.y}, pointer, navigatorTo(m, "S", "T"));
    // The resting button is drawn first so that the drag's drawing fades the outlines in. Drawn
    // straight into a new tree, they would still be hidden in the picture.
    const ca::LayerRef tree = drawnLayer(*rest, c, t);
    clock->advance(0.05);
    drawnLayer(*drag, c, t, tree);
    // The fades done, the dash half-way along its run.
    clock->advance(0.5);
    EXPECT_TRUE(matchesPicture(paintLayers({tree}, t, {280, 160}), "add-event-dragged.png"));
}
