/*
 * Checks the on-canvas text editor from outside: each test publishes a context or moves the
 * camera, then reads the editor's geometry, scale, selection, focus and brush, or the events the
 * bridge recorded. Positions are compared with the canvas's own mapping of the layer box, so the
 * expectations follow the camera. Selection and focus at the start of editing come a run loop turn
 * later, so those tests must run the loop before they look.
 */
#include "KesLogCapture.h"
#include "KesTextEditorTestSupport.h"

#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "values/KesColor.h"

#include <QtCore/QPointer>
#include <QtGui/QPointingDevice>
#include <QtTest/QTest>

#include <cmath>

namespace {

class KesTextEditorViewTest : public KesTextEditorTest {
protected:
    // Where the middle of Title's box lies on the canvas.
    KesPoint3D middleOfTitle() const { return canvas->viewPointForModelPoint({200, 100, 0}); }
};

} // namespace

TEST_F(KesTextEditorViewTest, IsHiddenExactlyWhileNoTextIsEdited)
{
    // Nothing has been published yet: the editor exists from SetUp on but starts hidden, at scale
    // 1.
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(editor->currentScale(), 1);
    edit();
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->string(), QStringLiteral("Hello world"));
    // The same document without edited text, so hiding follows from the settings and not from a
    // missing layer.
    bridge->publish(KesTextEditingDocument::context(KesTextEditingDocument::model({}), false));
    EXPECT_TRUE(editor->isHidden());
}

TEST_F(KesTextEditorViewTest, SitsInTheLayerBoxByItsVerticalAlignment)
{
    struct Case {
        const char *name;
        long mode;
        // The share of the free height that lies above the text: 0 puts it at the top, 1 at the
        // bottom.
        double coefficient;
    };
    for (const Case c : {Case{"top", KesTextVerticalAlignmentMode_Top, 0}, Case{"middle", KesTextVerticalAlignmentMode_Middle, 0.5},
                         Case{"bottom", KesTextVerticalAlignmentMode_Bottom, 1}}) {
        SCOPED_TRACE(c.name);
        edit({.verticalAlignment = c.mode});
        const KesPoint3D m = middleOfTitle();
        const QRect g = editor->geometry();
        const double used = editor->usedTextSize().height;
        // The used height must be real but smaller than the box. Without free space the three
        // alignments would give the same place and the checks below would prove nothing.
        ASSERT_GT(used, 10);
        EXPECT_LT(used, 100);
        // The layer's width, the text's own height.
        EXPECT_EQ(g.x(), m.x - 100);
        EXPECT_EQ(g.width(), 200);
        // The widget may be up to two pixels taller than the text, which leaves room for rounding
        // to whole pixels.
        EXPECT_GE(g.height(), used);
        EXPECT_LT(g.height(), used + 2);
        // The offset is the free height below the text. If 24 of the 100 are used, it is 76 for
        // top, 38 for middle and 0 for bottom.
        EXPECT_NEAR(editor->textOffsetY(), (1 - c.coefficient) * (100 - used), 1e-9);
        // At scale 1 the box reaches 50 to either side of its middle.
        const double top = m.y - 50, bottom = m.y + 50;
        if (c.coefficient == 0) {
            EXPECT_NEAR(g.y(), top, 1);
        } else if (c.coefficient == 1) {
            EXPECT_NEAR(g.y() + g.height(), bottom, 1);
        } else {
            EXPECT_NEAR(g.y() + g.height() / 2.0, m.y, 1);
        }
        // The container's frame counts y upwards from its bottom edge.
        EXPECT_EQ(editor->frameInContainer().origin.y, 800 - (g.y() + g.height()));
    }
}

TEST_F(KesTextEditorViewTest, FollowsTheZoomTheLayersScaleAndItsDepth)
{
    edit();
    const int heightAtScale1 = editor->height();
    canvas->camera()->zoomTo(2, {0, 0}, false);
    // The camera move alone updates the editor.
    EXPECT_DOUBLE_EQ(editor->currentScale(), 2);
    // The layer's 200 times the scale of 2.
    EXPECT_EQ(editor->width(), 400);
    // The text is laid out at the scale: twice as tall, as measured by the layout.
    EXPECT_NEAR(editor->height(), 2 * heightAtScale1, 2);
    EXPECT_DOUBLE_EQ(editor->unitScale(), 2);

    // At zoom 2 a layer scaled by 0.5 gets scale 1 and the layer's width.
    const KesContextPtr half = edit({.scale = 0.5});
    EXPECT_DOUBLE_EQ(editor->currentScale(), 1);
    EXPECT_EQ(editor->width(), 200);
    EXPECT_NEAR(editor->height(), heightAtScale1, 1);

    // Depth 500 towards the viewer doubles it.
    EXPECT_DOUBLE_EQ(editor->finalScaleForPoint({0, 0, 500}, half), 2 * editor->finalScaleForPoint({0, 0, 0}, half));
}

TEST_F(KesTextEditorViewTest, ALayerAtOrBehindTheViewersPlaneKeepsAPositiveScale)
{
    const KesContextPtr context = edit();
    // The scale must stay above zero and finite for each depth, however far back the layer lies.
    for (const double z : {-500.0, -750.0, -1e6}) {
        SCOPED_TRACE(z);
        const double s = editor->finalScaleForPoint({0, 0, z}, context);
        EXPECT_GT(s, 0);
        EXPECT_TRUE(std::isfinite(s));
        // Each scale is set on top of the one before, with no reset between them. A scale that
        // could not be undone would show in the next pass or in the return to 1 below.
        editor->setScale(s);
        EXPECT_DOUBLE_EQ(editor->unitScale(), s);
    }
    // From there the editor comes back to the layer's own scale.
    editor->setScale(1);
    EXPECT_DOUBLE_EQ(editor->unitScale(), 1);
    EXPECT_DOUBLE_EQ(editor->currentScale(), 1);
}

TEST_F(KesTextEditorViewTest, ReturnInsertsNothingAndEscapeGoesToTheCanvas)
{
    edit();
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Enter);
    EXPECT_EQ(editor->string(), QStringLiteral("Hello world"));
    // Neither key may reach the bridge as an event; leaving the text unchanged is not enough.
    EXPECT_TRUE(bridge->events.empty());

    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(editor->string(), QStringLiteral("Hello world"));
    ASSERT_EQ(bridge->events.size(), 1u);
    EXPECT_EQ(bridge->events[0]->type(), KesSystemEventType_KeyDown);
    // 27 is the character code of Escape, and this single key event is all the bridge may have
    // received.
    EXPECT_EQ(bridge->events[0]->keyPressed(), char16_t(27));
}

TEST_F(KesTextEditorViewTest, StartingToEditSelectsTheWordUnderThePointerAndTakesFocusOneTurnLater)
{
    container->show();
    edit();
    QTextCursor at(editor->document());
    // "world" starts at index 6, so position 8 falls inside it and the expected selection is the
    // range at 6 with length 5.
    at.setPosition(8);
    // The text cursor's rectangle is in viewport coordinates and has to be mapped to global ones.
    // The pointer is placed after edit() but before the loop runs, so the deferred turn must read
    // it then.
    input->setPointerLocation(cg::Point(editor->viewport()->mapToGlobal(editor->cursorRect(at).center()).x(),
                                        editor->viewport()->mapToGlobal(editor->cursorRect(at).center()).y()));
    // Focus must not move during the publish itself; only the run loop turn below brings it.
    EXPECT_NE(container->focusWidget(), editor);
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(container->focusWidget(), editor);
    EXPECT_EQ(editor->selectedRange(), (KesPlatformTextView::Range{6, 5}));

    // An update while editing keeps the selection.
    editor->setSelectedRange({1, 2});
    edit();
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(editor->selectedRange(), (KesPlatformTextView::Range{1, 2}));
}

TEST_F(KesTextEditorViewTest, AClickOutsideTheEditorFallsThroughTheContainerToTheCanvas)
{
    QWidget window;
    window.resize(1000, 800);
    // Created before the container is moved into the window, so it lies beneath the container as
    // an earlier sibling.
    auto *canvasWidget = new QWidget(&window);
    canvasWidget->resize(1000, 800);
    container->setParent(&window);
    container->resize(1000, 800);
    window.show();
    // childAt returns the deepest child, which over the editor may be its viewport, so anything
    // inside the editor is counted as the editor.
    const auto owner = [&](QPoint p) -> QWidget * {
        QWidget *w = window.childAt(p);
        return w && (w == editor || editor->isAncestorOf(w)) ? editor : w;
    };
    const QPoint inside = editor->geometry().center();
    EXPECT_EQ(container->hitTest(inside), nullptr) << "hidden";
    EXPECT_EQ(owner(inside), canvasWidget);

    edit();
    const QPoint shown = editor->geometry().center(), outside(20, 20);
    EXPECT_EQ(container->hitTest(shown), editor);
    EXPECT_EQ(container->hitTest(outside), nullptr);
    EXPECT_EQ(owner(shown), editor);
    EXPECT_EQ(owner(outside), canvasWidget);
    // The window is a local and would delete the container along with its other children, and
    // TearDown would then delete it a second time.
    container->setParent(nullptr);
}

TEST_F(KesTextEditorViewTest, APinchOverTheContainerGoesNoFurther)
{
    KesLogCapture log;
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(10, 10), QPointF(10, 10),
                              QPointF(10, 10), 0.1, QPointF(0, 0));
    EXPECT_TRUE(QCoreApplication::sendEvent(container, &pinch));
    // Qt does not pass an accepted event on to the parent widget, which is what keeps the pinch
    // here.
    EXPECT_TRUE(pinch.isAccepted());
    EXPECT_TRUE(log.contains("magnify"));
}

TEST_F(KesTextEditorViewTest, AnEditedTextLayerWithoutItsTextIsAnInternalError)
{
    const KesModelPtr model = KesTextEditingDocument::model({});
    const KesScenePtr &scene = model->scenes().front();
    const KesLayerPtr bare = scene->rootLayer()->sublayers().front()->replacingText(nullptr);
    // The sublayers are replaced before the selection, and both use the same bare layer, so the
    // missing text is the one thing wrong with the document.
    const KesScenePtr edited = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers({bare})->replacingSelectedSublayers({bare}, nullptr));
    const KesModelPtr broken = kesReplacing(model, scene, edited);
    EXPECT_KES_ASSERTION(bridge->publish(KesTextEditingDocument::context(broken)), "text != nil");
}

TEST_F(KesTextEditorViewTest, DrawsWithTheLayersFillAndPatternTilesStartingAtTheLayer)
{
    // A plain colour arrives as the brush's own colour, without a texture.
    edit({.paint = KesPaintColor::paintColorWithColor(KesColor::red(), QStringLiteral("fill_"))});
    EXPECT_EQ(editor->textCharacterAttributes().foreground().color(), QColor(Qt::red));

    // A gradient fills the text with a picture of the layer's bounds; the text
    // view sits at the bottom of the box, so the tiles start that far above it.
    edit({.verticalAlignment = KesTextVerticalAlignmentMode_Bottom,
          .paint = KesPaintGradientAxial::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))});
    const QBrush brush = editor->textCharacterAttributes().foreground();
    ASSERT_EQ(brush.style(), Qt::TexturePattern);
    // With bottom alignment all the free height lies above the text. If 24 of the 100 are used,
    // the tiles start at -76.
    EXPECT_NEAR(brush.transform().dy(), -(100 - editor->usedTextSize().height), 1e-9);
    // The text view begins at the layer's left edge, so there is no sideways shift.
    EXPECT_NEAR(brush.transform().dx(), 0, 1e-9);
}

TEST_F(KesTextEditorViewTest, AContainerMustHoldTheEditorFirst)
{
    KesTextEditorContainer other;
    // A plain child widget in first place, owned by the container; hitTest must reject it rather
    // than treat it as the editor.
    new QWidget(&other);
    EXPECT_KES_ASSERTION(other.hitTest(QPointF(1, 1)), "[self.subviews.firstObject isKindOfClass: KesTextEditorView.class]");
}
