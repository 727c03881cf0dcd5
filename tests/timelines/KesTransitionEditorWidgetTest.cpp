// The transition canvas in its canvas widget, offscreen: the canvas under
// it shows through until the backdrop has faded in, and the fade ends on
// the near-black grey.

#include "KesTestRecordingBridge.h"
#include "KesTestWidgetApplication.h"

#include "canvas/KesCanvasWidget.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "timelines/views/KesTransitionEditorView.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// Paints a real canvas widget over a red window and judges the fade by the colour of one pixel.
// Each grab renders the window at the manual clock's current time, so advancing the clock between
// grabs is enough to step through the fade. The bridges hold no document, which leaves the
// backdrop as the thing to see. The destructor resets the shared run loop after the test's clock.
struct TransitionEditorWidget : ::testing::Test {
    TransitionEditorWidget() { KesTestWidgetApplication(); }
    ~TransitionEditorWidget() override { KesRunLoop::main().reset(); }
};

QColor middleOf(QWidget &window)
{
    // grab() renders the window with its children, so the pixel shows the canvas blended over what
    // lies beneath.
    const QImage picture = window.grab().toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

} // namespace

TEST_F(TransitionEditorWidget, TheCanvasShowsThroughUntilTheBackdropHasFadedIn)
{
    const auto clock = std::make_shared<KesManualTimeSource>(10);
    KesRunLoop::main().reset();
    KesRunLoop::main().setClock(clock);
    QWidget window;
    window.resize(300, 200);
    // Makes the window paint its palette's red, which the canvas must let through.
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::red);
    window.setPalette(palette);
    const auto transition = std::make_shared<KesTestRecordingBridge>();
    const auto document = std::make_shared<KesTestRecordingBridge>();
    const KesTransitionEditorViewPtr view =
        KesTransitionEditorView::transitionEditorViewWithFrame(cg::Rect(0, 0, 300, 200), transition, document, nullptr, nullptr, nullptr);
    auto *widget = new KesCanvasWidget(view, &window);
    widget->setGeometry(0, 0, 300, 200);
    window.show();

    view->setToInitialPosition();
    EXPECT_EQ(middleOf(window), QColor(Qt::red)) << "nothing of its own yet";
    view->animateToFinalPosition();
    // Half of the 0.2 s fade: red 255 mixed evenly with a grey of about 26 gives about 140, inside
    // the bounds below.
    clock->advance(0.1);
    const QColor halfway = middleOf(window);
    EXPECT_GT(halfway.red(), 100) << "half the backdrop over the red";
    EXPECT_LT(halfway.red(), 200);
    clock->advance(1);
    const QColor done = middleOf(window);
    EXPECT_NEAR(done.redF(), done.blueF(), 0.02) << "a grey";
    EXPECT_NEAR(done.redF(), 0.1, 0.03);
}
