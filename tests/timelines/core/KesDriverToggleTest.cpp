// The driver keyframe toggle: its place beside the slave title, its face by
// the master's current value, hover, and its equivalent once unhooked.
#include "KesTestSupport.h"
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "editor/KesEditorPalette.h"
#include "timelines/core/gizmos/KesGizmo_HookKeyframeToggle.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveTitle.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// "Boss" at the left given drives "Dial"'s opacity, keyed at 0, 49.999995 and 100.
KesModelPtr toggleModel(double masterLeft)
{
    // The middle key sits a hair below 50, so the model can show how close the master's value must
    // come to a key before the toggle counts it as being on that key.
    return kes_test_document::model(
        {scene("S", {rect("Boss", masterLeft), with(rect("Dial"), "opacity", keys({0, 49.999995, 100}, {0, 0.5, 1}, {}, {}, "Boss", "left"))})});
}

// Both navigators must come from the same model. The title is built first because the toggle keeps
// it and takes its place from it.
KesGizmo_HookKeyframeTogglePtr toggleOf(const KesModelPtr &model)
{
    const auto slave = attributeOf(model, "Dial", "opacity");
    const auto title = KesGizmo_HookSlaveTitle::gizmoWithHookNavigator(slave, attributeOf(model, "Boss", "left"), 1, {1, 1});
    return KesGizmo_HookKeyframeToggle::gizmoWithHookNavigator(slave, title);
}

class KesDriverToggleTest : public TimelineHandles {};

TEST_F(KesDriverToggleTest, PlaceFaceAndHover)
{
    const KesTimelineTransformer view(0, 1, 0, KesTimelineTransformer::kDriverVerticalOffset);
    // 50 is only 0.000005 from the key at 49.999995 and counts as on it, so the toggle does not
    // add. 49.9 is about 0.1 away from that key, so it adds. 100 hits the last key exactly.
    const struct {
        double master;
        bool adding;
    } cases[] = {{50, false}, {49.9, true}, {100, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.master);
        const KesModelPtr model = toggleModel(c.master);
        const KesContextPtr context = contextFor(model);
        const auto toggle = toggleOf(model);
        const cg::Rect title = toggle->titleGizmo()->viewRectangleWithTransformer(&view);
        // The toggle starts 4 points after the title's right edge and shares its y: a title at x
        // 10 with width 60 puts the toggle at x 74.
        EXPECT_EQ(toggle->viewRectangleWithTransformer(&view), cg::Rect(title.origin.x + title.size.width + 4, title.origin.y, 13, 13));
        EXPECT_EQ(toggle->isAddingInContext(context.get()), c.adding);
        const ca::LayerRef layer = toggle->layerInContext(context.get(), &view, nullptr);
        EXPECT_EQ(layer->frame(), toggle->viewRectangleWithTransformer(&view));
        // Half of the 13 point side, which rounds the square into a circle. The glyph is placed at
        // the same 6.5, the circle's centre.
        EXPECT_EQ(layer->cornerRadius(), 6.5);
        EXPECT_EQ(layer->zPosition(), 590);
        const auto glyph = std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayerAtIndex(0));
        ASSERT_TRUE(glyph);
        EXPECT_EQ(glyph->position(), cg::Point(6.5, 6.5));
        // A plus draws two strokes, a minus one: the glyph is as tall as the plus only while adding.
        EXPECT_EQ(glyph->path()->boundingBox().size.height, c.adding ? 6 : 0);
        // Hovered it is white at alpha 0.7, in both faces.
        const auto hovered = std::dynamic_pointer_cast<const KesGizmo_HookKeyframeToggle>(toggle->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &view).at(0));
        EXPECT_TRUE(hovered->isHighlighted());
        EXPECT_EQ(hovered->substitutedGizmo().get(), toggle.get());
        EXPECT_TRUE(hovered->isEqualForLayerRecyclation(toggle.get()));
        // The layer made above is handed back in, so the hovered copy restyles it in place. The
        // single sublayer checked below shows that the glyph is not added a second time.
        hovered->layerInContext(context.get(), &view, layer);
        ASSERT_TRUE(layer->backgroundColor().has_value());
        EXPECT_NEAR(layer->backgroundColor()->alpha, 0.7, 1e-9);
        EXPECT_EQ(layer->sublayerCount(), 1u);
        // Inside the square, and just right of it not.
        const cg::Rect r = toggle->viewRectangleWithTransformer(&view);
        // Hit testing takes model points, so the view offsets are converted back first. The second
        // point is 0.1 past the 13 point width.
        EXPECT_TRUE(toggle->containsPoint(view.modelPointForViewPoint({r.origin.x + 6, r.origin.y + 6, 0}), context.get(), &view));
        EXPECT_FALSE(toggle->containsPoint(view.modelPointForViewPoint({r.origin.x + 13.1, r.origin.y + 6, 0}), context.get(), &view));
    }
}

TEST_F(KesDriverToggleTest, EquivalentsAndItsInvariant)
{
    const KesModelPtr model = toggleModel(50);
    const auto toggle = toggleOf(model);
    EXPECT_TRUE(toggle->isValidForModel(model.get()));
    // Only the master's value changes here and the hook stays, so the toggle can be carried over.
    // It then reads 49.9 and turns from removing to adding.
    const KesModelPtr moved = modelOf(navigatorTo(model, "S", "Boss")->replaceWith(with(layerNamed(model, "Boss"), "left", KesNumber::numberWithValue(49.9))));
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_HookKeyframeToggle>(toggle->equivalentInterfaceForModel(moved.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->titleGizmo()->isValidForModel(moved.get()));
    EXPECT_TRUE(carried->isAddingInContext(contextFor(moved).get()));
    // Unhooked in the next model: no equivalent, and no assertion.
    const auto hovered = toggle->hoverFeedbackGizmosWithExistingGizmos({}, {}, nullptr, nullptr).at(0);
    // Without a driver name the keys run over time. Opacity is still keyframed, so the missing
    // equivalent comes from the lost hook and not from lost keyframes.
    const KesModelPtr unhooked = modelOf(navigatorTo(model, "S", "Dial")->replaceWith(with(layerNamed(model, "Dial"), "opacity", keys({0, 1}, {0, 1}))));
    EXPECT_EQ(hovered->equivalentInterfaceForModel(unhooked.get()), nullptr);
    // A toggle needs a keyframed attribute.
    const auto plain = attributeOf(model, "Boss", "left");
    // The title is a valid one, so the plain number in the slave's place is what trips the
    // assertion.
    EXPECT_KES_ASSERTION(KesGizmo_HookKeyframeToggle::gizmoWithHookNavigator(plain, toggle->titleGizmo()),
                         "Hook Slave Attribute navigator should be KesValueProvider_Keyframed");
}

} // namespace
