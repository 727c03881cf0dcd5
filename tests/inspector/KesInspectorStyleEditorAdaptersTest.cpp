// The fill, stroke and shadow editors as the popover boxes' editors: an edit
// made in the real editor leaves as one command with one undo step, and a
// gradient stop moved in the fill popover keeps both the move and the
// selected stop although the inspector's update answers the stop's report
// with the old gradient.

#include "KesInspectorBoxesFixture.h"

#include "editors/KesGradientEditorController.h"
#include "editors/KesGradientRampController.h"
#include "editors/KesPaintKindButton.h"
#include "controls/containers/KesAnimatedContentView.h"
#include "controls/containers/KesContainerView.h"
#include "controls/containers/KesScrollView.h"
#include "inspector/KesInspectorSurfaceView.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtWidgets/QScrollBar>
#include "inspector/KesInspectorFillEditorAdapter.h"
#include "inspector/KesInspectorShadowEditorAdapter.h"
#include "inspector/KesInspectorStrokeEditorAdapter.h"
#include "inspector/boxes/KesInspectorBox_Fill.h"
#include "inspector/boxes/KesInspectorBox_Shadow.h"
#include "inspector/boxes/KesInspectorBox_StrokeHeader.h"
#include "styles/KesPaint.h"
#include "styles/KesShadowContainer.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

// Drives the real fill, stroke and shadow editors inside the inspector's popovers. Each test shows
// a document with two selected layers, opens a popover through its box, calls the editor's handler
// for an edit, then checks the commands that ran, the undo titles and the layers of the current
// model. The helpers return null when a popover or editor is not what they expect, so a test has
// to assert their result before using it. Layers are read from the current model again after each
// edit, because an edit puts new layers there.
class KesInspectorStyleEditorAdaptersTest : public KesInspectorBoxesTest {
protected:
    // Two rectangles selected with the fill popover open on the real fill editor.
    std::shared_ptr<KesInspectorFillEditorAdapter> openFillPopover()
    {
        // Both rectangles are selected, so an edit in the popover has to reach layers 0 and 1
        // alike.
        show(selectingLayers(model({scene("Home", {rect("A"), rect("B")})}), {0, 1}));
        const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
        if (!fill) return nullptr;
        fill->popoverButtonClicked();
        if (!fill->isPopoverVisible()) return nullptr;
        return std::dynamic_pointer_cast<KesInspectorFillEditorAdapter>(fill->editor());
    }
    // Walks all the sublayers of the first scene, which equals the selection only because
    // openFillPopover() makes two rectangles and selects both. An entry is null where the fill
    // holds no gradient, so callers check each one before use.
    std::vector<KesGradientPtr> selectedGradients() const
    {
        std::vector<KesGradientPtr> gradients;
        for (const KesLayerPtr &layer : current().model()->scenes().front()->rootLayer()->sublayers())
            gradients.push_back(kes_cast<KesGradient>(layer->fill()->paint()->content()));
        return gradients;
    }
    // A missing gradient on either side counts as a difference, so two nulls do not pass as equal.
    static bool sameStops(const KesGradientPtr &a, const KesGradientPtr &b) { return a && b && a->isEqualForAnimationTo(b.get()); }
    // Null when the paint editor's gradient editor is not a KesGradientEditorController. Tests
    // call it after switching the paint to a gradient.
    std::shared_ptr<KesGradientRampController> rampOf(const std::shared_ptr<KesInspectorFillEditorAdapter> &adapter) const
    {
        const auto gradientEditor = std::dynamic_pointer_cast<KesGradientEditorController>(adapter->fillEditor()->paintEditor()->gradientEditor());
        return gradientEditor ? gradientEditor->gradientRamp() : nullptr;
    }
};

TEST_F(KesInspectorStyleEditorAdaptersTest, APaintKindChosenInTheFillPopoverIsOneCommandAndOneUndoStep)
{
    const auto adapter = openFillPopover();
    ASSERT_TRUE(adapter) << "the fill popover opens the fill editor";
    const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
    EXPECT_EQ(adapter->view(), adapter->fillEditor()->animatedView()) << "the popover shows the editor's own content view";
    EXPECT_EQ(adapter->fillEditor()->fills().size(), 2u) << "the editor was given both fills";

    // Counted after the popover is open, and the command list is emptied next, so that what
    // follows belongs to the edit alone.
    const std::size_t before = harness.undoTitles().size();
    harness.ran.clear();
    const auto &paint = adapter->fillEditor()->paintEditor();
    // The handler is called without a click. The button list is indexed by paint class, so the
    // constant picks the button.
    paint->kindButtonDidChange(paint->buttons()[KesPaintClass_GradientAxial]);
    EXPECT_EQ(harness.ran, QStringList{"KesAction_ApplyFill"});
    // Fatal on failure, because last() below needs a list that is not empty.
    ASSERT_EQ(harness.undoTitles().size(), before + 1);
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Change Fill"));
    for (const KesGradientPtr &gradient : selectedGradients()) EXPECT_TRUE(gradient) << "every selected fill became a gradient";
    EXPECT_EQ(paint->buttons()[KesPaintClass_GradientAxial]->state(), 1) << "the editor shows what the model now holds";
    EXPECT_DOUBLE_EQ(fill->view()->height(), fill->viewHeightWithoutPopover() + fill->popover()->desiredSize().height)
        << "the box follows the editor's new size";
}

// An open popover whose editor takes a taller form (a gradient adds its
// ramp) grows its box, and the inspector scrolls until the grown box's
// bottom shows, as it does when a popover opens: else the new rows lie
// below the window's edge, out of reach.
TEST_F(KesInspectorStyleEditorAdaptersTest, AFillPopoverThatGrowsIsScrolledIntoViewAsOneThatOpens)
{
    // An inspector too short for the fill box with its popover.
    inspector->view()->setGeometry(0, 0, int(KesInspectorWidth()), 520);
    const auto adapter = openFillPopover();
    ASSERT_TRUE(adapter);
    const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
    QWidget *viewport = inspector->scrollView()->viewport();
    // Both the box and the surface may still be moving, so their animations are ended before
    // measuring. The result is the box's lower edge in viewport coordinates: a box 300 tall whose
    // top sits at 100 gives 400, and it shows whole at the bottom if the viewport is at least that
    // high.
    const auto bottomInViewport = [&] {
        KesViewAnimator::finishAnimations(fill->view());
        KesViewAnimator::finishAnimations(inspector->surface());
        return fill->view()->mapTo(viewport, QPoint(0, fill->view()->height())).y();
    };
    EXPECT_LE(bottomInViewport(), viewport->height()) << "the opened popover's box is scrolled into view";
    // Read after bottomInViewport() has ended the animations, so height and scroll value are the
    // settled ones.
    const double openedHeight = fill->view()->height();
    const int openedScroll = inspector->scrollView()->verticalScrollBar()->value();

    const auto &paint = adapter->fillEditor()->paintEditor();
    paint->kindButtonDidChange(paint->buttons()[KesPaintClass_GradientAxial]);
    ASSERT_GT(fill->view()->height(), openedHeight + 20) << "the gradient editor is taller than the colour one";
    EXPECT_LE(bottomInViewport(), viewport->height()) << "the grown box's bottom shows";
    // Strictly greater: the bottom came into view by scrolling, not because there was room left.
    EXPECT_GT(inspector->scrollView()->verticalScrollBar()->value(), openedScroll);
    EXPECT_EQ(paint->view()->geometry().topLeft(), QPoint(0, 0)) << "the grown editor keeps its top row at the popover's top";
    EXPECT_EQ(paint->view()->height(), adapter->view()->height()) << "and is whole inside it";
    const auto gradientEditor = std::dynamic_pointer_cast<KesGradientEditorController>(paint->gradientEditor());
    ASSERT_TRUE(gradientEditor);
    // QRect::bottom() is top + height - 1, so a ramp 30 tall at 0 ends at 29 and a picker right
    // below it at 30 passes. The two frames compare only as long as both views share a parent.
    EXPECT_LE(gradientEditor->gradientRamp()->view()->geometry().bottom(), gradientEditor->colorPicker()->view()->geometry().top())
        << "the ramp stands above the picker, not on it";
    // The top 44 belong to the kind buttons: with a paint view 400 tall, the gradient editor gets
    // 356.
    EXPECT_EQ(gradientEditor->view()->height(), paint->view()->height() - 44) << "the gradient editor at its own height";
    EXPECT_EQ(paint->buttons()[0]->geometry().top(), 6) << "the kind buttons stay at the editor's top";
    EXPECT_EQ(paint->contentContainer()->geometry(), QRect(0, 44, 248, paint->view()->height() - 44)) << "the gradient editor right below them";

    // Back to one colour: the box shrinks, and nothing scrolls back or away.
    const int grownScroll = inspector->scrollView()->verticalScrollBar()->value();
    paint->kindButtonDidChange(paint->buttons()[KesPaintClass_Color]);
    EXPECT_LT(fill->view()->height(), openedHeight + 1);
    // Not equality: a shorter surface can lower the scroll bar's maximum and take the value down
    // with it.
    EXPECT_LE(inspector->scrollView()->verticalScrollBar()->value(), grownScroll);
    EXPECT_LE(bottomInViewport(), viewport->height());
}

TEST_F(KesInspectorStyleEditorAdaptersTest, AStopMovedInTheFillPopoverKeepsTheMoveAndTheSelectedStop)
{
    const auto adapter = openFillPopover();
    ASSERT_TRUE(adapter);
    const auto &paint = adapter->fillEditor()->paintEditor();
    paint->kindButtonDidChange(paint->buttons()[KesPaintClass_GradientAxial]);
    const auto ramp = rampOf(adapter);
    ASSERT_TRUE(ramp) << "a gradient paint shows the gradient editor";
    // The table below counts on starting from two stops; a duplicate then makes three.
    ASSERT_EQ(ramp->editedGradient()->count(), 2u);

    const QString kStop = QStringLiteral("KesAction_ChangeSelectedGradientStop");
    // One edit on the ramp with the stop count, the selected index and the exact command order
    // expected after it. The steps run on the same ramp, each starting from the state the one
    // before left, so their order matters.
    struct Step {
        const char *name;
        std::function<void()> act;
        std::size_t stops;
        std::size_t selected;
        QStringList commands;
    };
    // Two stops become three with the copy selected at 1. Selecting stop 0 changes no gradient, so
    // no fill is applied. Moving it to 0.7 carries it past just one neighbour, so it lands at
    // index 1 of 3.
    const Step steps[] = {
        // The ramp announces its selection once more after the new gradient.
        {"a stop duplicated", [&] { ramp->duplicate(); }, 3, 1, {kStop, "KesAction_ApplyFill", kStop}},
        {"the first stop selected", [&] { ramp->selectStop(ramp->stops()[0]); }, 3, 0, {kStop}},
        // The first stop moves past the second: its index becomes 1, and the
        // update after the stop's report still holds the old gradient.
        {"the first stop moved to 0.7", [&] { ramp->moveSelectedStopTo(0.7); }, 3, 1, {kStop, "KesAction_ApplyFill", kStop}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        harness.ran.clear();
        step.act();
        EXPECT_EQ(harness.ran, step.commands) << "the stop goes out before the fills, and nothing the editor was given comes back";
        // The selected index is held twice, in the model settings and in the ramp, and both have
        // to follow the stop.
        EXPECT_EQ(settings()->selectedGradientStop(), step.selected);
        EXPECT_EQ(ramp->selectedIndex(), step.selected) << "the selected stop is not lost";
        for (const KesGradientPtr &gradient : selectedGradients()) {
            ASSERT_TRUE(gradient);
            EXPECT_EQ(gradient->count(), step.stops);
            EXPECT_TRUE(sameStops(gradient, ramp->editedGradient())) << "the ramp shows the model's gradient";
        }
    }
    // Index 1 is where the moved stop landed; the location is read from the model, not from the
    // ramp.
    EXPECT_DOUBLE_EQ(selectedGradients().front()->locationAtIndex(1), 0.7) << "the move is not lost";
}

TEST_F(KesInspectorStyleEditorAdaptersTest, TheStrokeAndShadowPopoversOpenTheirEditorsAndSendTheirEdits)
{
    show(selectingLayers(model({scene("Home", {strokedRect("A", true), strokedRect("B", true)})}), {0, 1}));
    const auto header = box<KesInspectorBox_StrokeHeader>("KesInspectorBox_StrokeHeader");
    ASSERT_TRUE(header);
    header->popoverButtonClicked();
    const auto strokes = std::dynamic_pointer_cast<KesInspectorStrokeEditorAdapter>(header->editor());
    ASSERT_TRUE(strokes) << "the stroke popover opens the stroke editor";
    EXPECT_EQ(strokes->view(), strokes->strokeEditor()->animatedView());
    EXPECT_EQ(strokes->strokeEditor()->strokes().size(), 2u);
    // Not const, as the shadow half of the test takes a new count before its own edit.
    std::size_t before = harness.undoTitles().size();
    harness.ran.clear();
    strokes->strokeEditor()->joinDidChange(KesStrokeJoin_Round);
    EXPECT_EQ(harness.ran, QStringList{"KesAction_ApplyStroke"});
    EXPECT_EQ(harness.undoTitles().size(), before + 1);
    for (const KesLayerPtr &layer : current().model()->scenes().front()->rootLayer()->sublayers())
        EXPECT_EQ(layer->stroke()->join(), long(KesStrokeJoin_Round));

    const auto shadowBox = box<KesInspectorBox_Shadow>("KesInspectorBox_Shadow");
    ASSERT_TRUE(shadowBox);
    // The stroke popover is still open here, which is what makes the check on the next line mean
    // something.
    shadowBox->popoverButtonClicked();
    EXPECT_FALSE(header->isPopoverVisible()) << "one popover at a time";
    const auto shadow = std::dynamic_pointer_cast<KesInspectorShadowEditorAdapter>(shadowBox->editor());
    ASSERT_TRUE(shadow) << "the shadow popover opens the shadow editor";
    EXPECT_EQ(shadow->view(), shadow->shadowEditor()->view());
    EXPECT_EQ(shadow->shadowEditor()->valueProvider(), firstLayer()->outerShadow()->shadow()) << "the first layer's shadow provider";
    before = harness.undoTitles().size();
    harness.ran.clear();
    const auto moved = KesShadow::shadowWithColor(KesColor::colorWithRed(0, 0, 1, 1), KesVector2D{5, -3}, 7);
    // The edit enters through the callback that takes the spreader's reports, with the editor's
    // own spreader as the sender.
    shadow->shadowEditor()->shadowSpreaderControllerDidUpdateShadow(*shadow->shadowEditor()->shadowSpreader(), moved);
    EXPECT_EQ(harness.ran, QStringList{"KesAction_AdjustAttributeValue"});
    EXPECT_EQ(harness.undoTitles().size(), before + 1);
    // The editor was given the first layer's shadow only, yet the edit has to reach both layers.
    for (const KesLayerPtr &layer : current().model()->scenes().front()->rootLayer()->sublayers()) {
        const auto stored = kes_cast<KesShadow>(layer->outerShadow()->shadow());
        ASSERT_TRUE(stored);
        EXPECT_DOUBLE_EQ(stored->offset().x, 5);
        EXPECT_DOUBLE_EQ(stored->blurRadius(), 7);
    }
}

} // namespace
