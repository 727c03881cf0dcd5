// The driver editor's row titles: texts, rectangles of deletable and fixed
// masters and of slaves, hit areas, hover and press copies, the layer tree
// with its slide and fades, equality and equivalents.
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "timelines/core/gizmos/KesGizmo_HookMasterTitle.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveTitle.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;

namespace {

// "backgroundImage" drives "Knob"'s opacity with its left, keyed at 50 and 100.
KesModelPtr drivenTitlesModel()
{
    return kes_test_document::model({scene("S", {rect("backgroundImage"), with(rect("Knob"), "opacity", keys({50, 100}, {0, 1}, {}, {}, "backgroundImage", "left"))})});
}

KesTimelineTransformer titlesView() { return KesTimelineTransformer(0, 1, 0, KesTimelineTransformer::kDriverVerticalOffset); }

std::shared_ptr<const KesGizmo_HookTitle> asTitle(const KesInterfacePtr &interface) { return std::dynamic_pointer_cast<const KesGizmo_HookTitle>(interface); }

class KesDriverTitleTest : public TimelineHandles {};

TEST_F(KesDriverTitleTest, TextsRectanglesAndHitAreas)
{
    const KesModelPtr model = drivenTitlesModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view = titlesView();
    const auto master = attributeOf(model, "backgroundImage", "left"), slave = attributeOf(model, "Knob", "opacity");
    const auto deletable = KesGizmo_HookMasterTitle::gizmoWithHookNavigator(master, {1, 1}, true);
    EXPECT_EQ(deletable->layerTitle().string(), QStringLiteral("BACKGROUND IMAGE"));
    EXPECT_EQ(deletable->attributeTitle().string(), QStringLiteral("LEFT"));
    EXPECT_EQ(deletable->layerTitle().runs().front().font->postScriptName(), ct::BoldSystemFontOfSize(9)->postScriptName());
    EXPECT_EQ(deletable->layerTitle().runs().front().color, (cg::RGBA{0, 0, 0, 1}));
    const double texts = deletable->layerTitleWidth() + deletable->attributeTitleWidth();
    const struct {
        const char *name;
        std::shared_ptr<const KesGizmo_HookTitle> title;
        double x, padding;
        bool deletable;
    } cases[] = {
        {"deletable master", deletable, 4, 10, true},
        {"fixed master", KesGizmo_HookMasterTitle::gizmoWithHookNavigator(master, {1, 1}, false), 4, 0, false},
        {"slave", KesGizmo_HookSlaveTitle::gizmoWithHookNavigator(slave, master, 1, {1, 1}), 20, 10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double width = c.title->layerTitleWidth() + c.title->attributeTitleWidth() + 25 + c.padding;
        // Row {1, 1}: model y 29, view y 34 to 53, inset by 3.
        const cg::Rect r = c.title->viewRectangleWithTransformer(&view);
        EXPECT_EQ(r, cg::Rect(c.x, 37, width, 13));
        EXPECT_EQ(c.title->leftPadding(), c.padding);
        EXPECT_EQ(c.title->canBeDeleted(), c.deletable);
        EXPECT_EQ(c.title->deleteViewRectangleWithTransformer(&view), cg::Rect(c.x, 37, 13, 13));
        const struct {
            double x, y;
            bool hit;
        } points[] = {{c.x - 1.9, 35, true}, {c.x + width + 1.9, 52.9, true}, {c.x - 2.1, 40, false}, {c.x + 5, 33.9, false}, {c.x + 5, 53.1, false}};
        for (const auto &p : points) {
            SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
            EXPECT_EQ(c.title->containsPoint(view.modelPointForViewPoint({p.x, p.y, 0}), context.get(), &view), p.hit);
        }
    }
    EXPECT_DOUBLE_EQ(cases[0].title->viewRectangleWithTransformer(&view).size.width - cases[1].title->viewRectangleWithTransformer(&view).size.width, 10);
    EXPECT_DOUBLE_EQ(texts, cases[1].title->layerTitleWidth() + cases[1].title->attributeTitleWidth());
}

TEST_F(KesDriverTitleTest, HoverPressEqualityAndEquivalents)
{
    const KesModelPtr model = drivenTitlesModel();
    const KesContextPtr context = contextFor(model);
    const KesTimelineTransformer view = titlesView();
    const auto master = attributeOf(model, "backgroundImage", "left"), slave = attributeOf(model, "Knob", "opacity");
    const auto title = KesGizmo_HookSlaveTitle::gizmoWithHookNavigator(slave, master, 1, {1, 1});
    const auto overControl = asTitle(title->hoverFeedbackGizmosWithExistingGizmos({}, view.modelPointForViewPoint({25, 40, 0}), context.get(), &view).at(0));
    EXPECT_TRUE(overControl->isHighlighted());
    EXPECT_EQ(overControl->deleteHighlight(), 1u);
    EXPECT_EQ(overControl->substitutedGizmo().get(), title.get());
    EXPECT_EQ(std::dynamic_pointer_cast<const KesGizmo_HookSlaveTitle>(overControl)->masterHookNavigator(), master);
    const auto overText = asTitle(title->hoverFeedbackGizmosWithExistingGizmos({}, view.modelPointForViewPoint({60, 40, 0}), context.get(), &view).at(0));
    EXPECT_EQ(overText->deleteHighlight(), 0u);
    EXPECT_EQ(asTitle(overControl->deletePressed())->deleteHighlight(), 3u);
    EXPECT_EQ(asTitle(overText->deletePressed())->deleteHighlight(), 2u);

    EXPECT_TRUE(overControl->isEqualForLayerRecyclation(title.get()));
    EXPECT_EQ(overControl->hashForLayerRecyclation(), title->hashForLayerRecyclation());
    const auto masterTitle = KesGizmo_HookMasterTitle::gizmoWithHookNavigator(master, {0, 0}, true);
    EXPECT_FALSE(masterTitle->isEqualForGizmoSubstitution(KesGizmo_HookSlaveTitle::gizmoWithHookNavigator(master, master, 1, {0, 0}).get()));
    EXPECT_TRUE(masterTitle->isEqualForGizmoSubstitution(KesGizmo_HookMasterTitle::gizmoWithHookNavigator(master, {4, 1}, false).get()));
    EXPECT_TRUE(title->conformsToInterfaceProtocol(KesInterfaceProtocol::HookTimeline));

    // Carried over while the attribute stays keyframed; a fixed master stays fixed.
    EXPECT_TRUE(title->isValidForModel(model.get()));
    const KesModelPtr moved = modelOf(navigatorTo(model, "S", "Knob")->replaceWith(with(layerNamed(model, "Knob"), "opacity", keys({40, 100}, {0, 1}, {}, {}, "backgroundImage", "left"))));
    const auto carried = std::dynamic_pointer_cast<const KesGizmo_HookSlaveTitle>(overControl->equivalentInterfaceForModel(moved.get()));
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->isValidForModel(moved.get()));
    EXPECT_EQ(carried->masterHookNavigator()->navigatorToParentModel()->model(), moved);
    EXPECT_TRUE(carried->isHighlighted());
    const auto fixed = KesGizmo_HookMasterTitle::gizmoWithHookNavigator(master, {0, 0}, false);
    EXPECT_FALSE(asTitle(fixed->equivalentInterfaceForModel(moved.get()))->canBeDeleted());
    const KesModelPtr unkeyed = modelOf(navigatorTo(model, "S", "Knob")->replaceWith(with(layerNamed(model, "Knob"), "opacity", KesNumber::numberWithValue(1))));
    EXPECT_EQ(title->equivalentInterfaceForModel(unkeyed.get()), nullptr);
}

TEST_F(KesDriverTitleTest, LayerTreeSlideFadesAndPressedCross)
{
    const KesModelPtr model = drivenTitlesModel();
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view = titlesView();
    view.setContentsScale(2);
    const auto master = attributeOf(model, "backgroundImage", "left"), slave = attributeOf(model, "Knob", "opacity");
    const auto title = KesGizmo_HookSlaveTitle::gizmoWithHookNavigator(slave, master, 1, {1, 1});
    const cg::Rect r = title->viewRectangleWithTransformer(&view);
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = title->layerInContext(context.get(), &view, nullptr); });
    EXPECT_TRUE(layer->isTransformLayer());
    EXPECT_EQ(layer->zPosition(), 590);
    EXPECT_EQ(layer->position(), r.origin);
    ASSERT_EQ(layer->sublayerCount(), 9u);
    const ca::LayerRef back = layer->sublayerAtIndex(1), front = layer->sublayerAtIndex(2), line = layer->sublayerAtIndex(7), control = layer->sublayerAtIndex(8);
    EXPECT_EQ(front->position(), cg::Point(10, 0));
    EXPECT_EQ(front->bounds(), cg::Rect(0, 0, title->layerTitleWidth() + 12, 13));
    EXPECT_EQ(back->position(), cg::Point(10, 0));
    EXPECT_EQ(back->bounds(), cg::Rect(0, 0, r.size.width - 10, 13));
    EXPECT_EQ(front->shadowRadius(), 5);
    EXPECT_EQ(control->opacity(), 0);
    EXPECT_EQ(control->position(), cg::Point(12, 2));
    EXPECT_EQ(line->zPosition(), -1000);
    EXPECT_EQ(layer->sublayerAtIndex(3)->frame(), cg::Rect(15, 1, title->layerTitleWidth() + 12, 12));

    // Hovered: the plates slide to 0 and widen by 10 over 0.3 s; the control fades in between 0.15 s and 0.3 s.
    clock->advance(1);
    const auto hovered = asTitle(title->hoverFeedbackGizmosWithExistingGizmos({}, view.modelPointForViewPoint({60, 40, 0}), context.get(), &view).at(0));
    EXPECT_EQ(hovered->layerInContext(context.get(), &view, layer), layer);
    EXPECT_EQ(front->position(), cg::Point(0, 0));
    EXPECT_EQ(front->bounds().size.width, title->layerTitleWidth() + 22);
    const ca::Animation *slide = front->animationForKey(QStringLiteral("position"));
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->duration, 0.3);
    EXPECT_EQ(slide->fromValue, ca::AnimationValue(cg::Point(10, 0)));
    ASSERT_TRUE(back->animationForKey(QStringLiteral("bounds")));
    const ca::Animation *fadeIn = control->animationForKey(QStringLiteral("opacity"));
    ASSERT_TRUE(fadeIn);
    EXPECT_EQ(fadeIn->duration, 0.15);
    EXPECT_NEAR(fadeIn->beginTime - clock->now(), 0.15, 1e-9);
    EXPECT_NEAR(control->presentationValueForKeyPath(QStringLiteral("opacity"), clock->now() + 0.1).number(), 0, 1e-9);
    EXPECT_NEAR(control->presentationValueForKeyPath(QStringLiteral("opacity"), clock->now() + 0.3).number(), 1, 1e-9);

    // Pressed over the control: the cross turns red at width 2; dragged off it, white at width 1 again.
    clock->advance(1);
    const auto overControl = asTitle(title->hoverFeedbackGizmosWithExistingGizmos({}, view.modelPointForViewPoint({25, 40, 0}), context.get(), &view).at(0));
    asTitle(overControl->deletePressed())->layerInContext(context.get(), &view, layer);
    const auto cross = std::dynamic_pointer_cast<ca::ShapeLayer>(control->sublayerAtIndex(0));
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->lineWidth(), 2);
    EXPECT_TRUE(cross->strokeColor().has_value());
    EXPECT_EQ(cross->strokeColor()->components, (std::vector<double>{1, 0, 0}));
    asTitle(hovered->deletePressed())->layerInContext(context.get(), &view, layer);
    EXPECT_EQ(cross->lineWidth(), 1);
    EXPECT_EQ(cross->strokeColor()->components, (std::vector<double>{1, 1, 1}));

    // Leaving: the control is clear after 0.15 s, the plates back after 0.3 s.
    clock->advance(1);
    title->layerInContext(context.get(), &view, layer);
    const ca::Animation *fadeOut = control->animationForKey(QStringLiteral("opacity"));
    ASSERT_TRUE(fadeOut);
    EXPECT_EQ(fadeOut->duration, 0.15);
    EXPECT_NEAR(control->presentationValueForKeyPath(QStringLiteral("opacity"), clock->now() + 0.15).number(), 0, 1e-9);
    EXPECT_EQ(front->position(), cg::Point(10, 0));

    // A fixed master's control is hidden.
    const ca::LayerRef fixed = KesGizmo_HookMasterTitle::gizmoWithHookNavigator(master, {0, 0}, false)->layerInContext(context.get(), &view, nullptr);
    ASSERT_EQ(fixed->sublayerCount(), 6u);
    EXPECT_TRUE(fixed->sublayerAtIndex(5)->isHidden());
}

} // namespace
