/*
 * Checks the base view that maps bottom-up view coordinates onto Qt widgets, whose y runs down.
 * Small subclasses override the hooks for flipping, drawing, tracking, cursors and keys, and
 * record what reaches them. The tests place views in a plain window, change geometry, focus or
 * input, and compare frames, recorded events or rendered pixels with values worked out by hand.
 * The flipped state runs through most of the geometry and drawing: it decides which edge y is
 * measured from.
 */
#include "KesUiTestSupport.h"

#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesPlatformView.h"
#include "platform/ui/NSWindow+WDMAdditions.h"

#include "KesLogCapture.h"
#include "KesTestNear.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtCore/QProcess>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

class FlippedView : public KesPlatformView {
public:
    using KesPlatformView::KesPlatformView;
    bool isFlipped() const override { return true; }
};

// A view that records its tracking events and draws a red square at its origin.
class RecordingView : public KesPlatformView {
public:
    using KesPlatformView::KesPlatformView;
    QStringList events;
    int backingChanges = 0;

protected:
    // The tag tells apart areas that cover the same rectangle, and the list keeps the order in
    // which they were told.
    void mouseEntered(const KesPlatformEvent &, int tag) override { events << QStringLiteral("entered %1").arg(tag); }
    void mouseExited(const KesPlatformEvent &, int tag) override { events << QStringLiteral("exited %1").arg(tag); }
    void viewDidChangeBackingProperties() override { ++backingChanges; }
    void drawRect(cg::Context &context, const cg::Rect &) override
    {
        // The square is at the view's own origin, so its place on the screen shows which corner
        // that is: bottom-left here, as the view is not flipped.
        context.setRGBFillColor(1, 0, 0, 1);
        context.fillRect(cg::Rect(0, 0, 10, 10));
    }
};

class KesPlatformViewTest : public KesInputTest {
protected:
    void SetUp() override
    {
        KesInputTest::SetUp();
        window.setGeometry(100, 50, 400, 300);
    }
    QWidget window;
};

} // namespace

TEST_F(KesPlatformViewTest, FramesAndConversionsKeepThePlatformsYSense)
{
    KesPlatformView unflipped(&window);
    unflipped.setFrame(cg::Rect(10, 20, 100, 50)); // a plain window widget counts as flipped: y down
    EXPECT_EQ(unflipped.geometry(), QRect(10, 20, 100, 50));
    FlippedView flipped(&unflipped);
    flipped.setFrame(cg::Rect(5, 10, 20, 30)); // in the unflipped view: 10 up from its bottom
    // In the unflipped parent of height 50, the view's bottom is at 10 and its top at 10 + 30 =
    // 40. Its distance from the top is therefore 50 - 40 = 10, which is Qt's y, and the
    // translation comes to 0.
    EXPECT_EQ(flipped.geometry(), QRect(5, 10, 20, 30).translated(0, 50 - 10 - 30 - 10));
    EXPECT_TRUE(kesNear(flipped.frame(), cg::Rect(5, 10, 20, 30)));
    window.show();
    // The window's base coordinates run up from its bottom-left corner.
    EXPECT_TRUE(kesNear(unflipped.convertPointToWindow({0, 0}), cg::Point(10, 300 - 70)));
    // The flipped view's origin is its top-left corner, which is 40 up from the bottom of the
    // parent. The next line goes the same way back.
    EXPECT_TRUE(kesNear(flipped.convertPointToView({0, 0}, &unflipped), cg::Point(5, 40)));
    EXPECT_TRUE(kesNear(unflipped.convertPointToView({5, 40}, &flipped), cg::Point(0, 0)));
    for (const KesPlatformView *view : {static_cast<KesPlatformView *>(&unflipped), static_cast<KesPlatformView *>(&flipped)}) {
        // Fractions and points outside the bounds have to survive the trip to the screen and back,
        // so the conversion may neither round to whole pixels nor clamp.
        for (const cg::Point p : {cg::Point(0, 0), cg::Point(3.25, 7.5), cg::Point(-4.125, 60.75)}) {
            const cg::Point screen = view->convertPointToScreen(p);
            EXPECT_TRUE(kesNear(view->convertPointFromScreen(screen), p)) << view->isFlipped() << " " << p.x;
        }
    }
    // Screens are Qt's global coordinates: the unflipped view's top-left corner.
    EXPECT_TRUE(kesNear(unflipped.convertPointToScreen({0, 50}), cg::Point(window.mapToGlobal(QPoint(10, 20)).x(),
                                                                           window.mapToGlobal(QPoint(10, 20)).y())));
    // A window has its own pair of conversions; both the point and the rectangle must return to
    // where they started.
    EXPECT_TRUE(kesNear(KesWindowConvertPointFromScreen(&window, KesWindowConvertPointToScreen(&window, {12.5, 7})), cg::Point(12.5, 7)));
    EXPECT_TRUE(kesNear(KesWindowConvertRectFromScreen(&window, KesWindowConvertRectToScreen(&window, cg::Rect(1, 2, 3, 4))),
                        cg::Rect(1, 2, 3, 4)));
}

TEST_F(KesPlatformViewTest, AutoresizingFollowsTheSuperviewsYSense)
{
    EXPECT_EQ(KesPlatformView::autoresizingMaskForFlexibleSize(), 18u);
    // The superview grows by 100 in width and 60 in height, and the flexible parts take that up. A
    // flexible size gives 50 + 100 = 150 by 30 + 60 = 90; a flexible minimum-y margin gives 20 +
    // 60 = 80. With both side margins flexible, 10 on the left and 140 on the right share the 100
    // in proportion, so the left one gains 100 × 10 / 150, about 6.67.
    struct Case {
        const char *name;
        bool superFlipped;
        unsigned mask;
        cg::Rect expected; // in the superview's coordinates, after 200 × 100 → 300 × 160
        // How the superview is resized: shown, or hidden and resized by its
        // frame, or hidden and resized by Qt, then shown.
        enum { Shown, HiddenByFrame, HiddenThenShown } how = Shown;
    } cases[] = {
        {"fixed, unflipped: keeps its bottom margin", false, 0, cg::Rect(10, 20, 50, 30)},
        {"fixed, flipped: keeps its top margin", true, 0, cg::Rect(10, 20, 50, 30)},
        {"flexible size", false, 18, cg::Rect(10, 20, 150, 90)},
        {"flexible minimum-y margin, unflipped: moves up", false, KesViewMinYMargin, cg::Rect(10, 80, 50, 30)},
        {"flexible maximum-x and minimum-y", true, KesViewMaxXMargin | KesViewMinYMargin, cg::Rect(10, 80, 50, 30)},
        {"flexible margins share by length", false, KesViewMinXMargin | KesViewMaxXMargin, cg::Rect(10 + 100.0 * 10 / 150, 20, 50, 30)},
        {"a hidden superview resized by its frame", false, KesViewMinYMargin | KesViewWidthSizable, cg::Rect(10, 80, 150, 30), Case::HiddenByFrame},
        {"a hidden superview shown after Qt's resize", false, KesViewMinYMargin | KesViewWidthSizable, cg::Rect(10, 80, 150, 30),
         Case::HiddenThenShown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The superview is declared before the child, so the child on the stack is destroyed first
        // and is no longer among the superview's children when that one goes.
        std::unique_ptr<KesPlatformView> superview = c.superFlipped ? std::make_unique<FlippedView>(&window) : std::make_unique<KesPlatformView>(&window);
        superview->setGeometry(0, 0, 200, 100);
        KesPlatformView child(superview.get());
        // The frame is set while the superview still has its old size of 200 × 100, which is what
        // the margins are measured against.
        child.setFrame(cg::Rect(10, 20, 50, 30));
        child.setAutoresizingMask(c.mask);
        window.show();
        // In the other two modes the superview is still hidden when it is resized, and Qt holds
        // back the resize event of a hidden widget until it is shown.
        if (c.how == Case::Shown) superview->show();
        if (c.how == Case::HiddenByFrame)
            superview->setFrame(cg::Rect(0, 0, 300, 160)); // the window counts as flipped: the same Qt geometry
        else
            superview->setGeometry(0, 0, 300, 160);
        if (c.how == Case::HiddenThenShown) superview->show(); // Qt tells the resize now, without its old size
        const cg::Rect f = child.frame();
        // Widgets stand on whole points, so the 16.67 of the shared margins is expected as 17. The
        // other expected values are whole already.
        EXPECT_NEAR(f.origin.x, std::round(c.expected.origin.x), 1e-9);
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9);
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9);
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9);
    }
}

TEST_F(KesPlatformViewTest, FirstResponderIsTheWindowsFocusWidget)
{
    // A view without a parent is not in a window, so it cannot be first responder, and the window
    // at the end of the test refuses it.
    KesPlatformView loose;
    EXPECT_FALSE(loose.hasWindow());
    EXPECT_FALSE(loose.isFirstResponder());
    KesPlatformView view(&window);
    view.setFocusPolicy(Qt::StrongFocus);
    QLineEdit editor(&window);
    window.show();
    QApplication::setActiveWindow(&window); // focus events reach only the active window
    EXPECT_TRUE(KesWindowMakeFirstResponder(&window, &view));
    EXPECT_TRUE(view.isFirstResponder());
    EXPECT_TRUE(KesWindowMakeFirstResponder(&window, &editor));
    EXPECT_FALSE(view.isFirstResponder());
    struct FocusOutCounter : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds 1 for a focus-out and 0 for other events. Returning false lets
            // the editor handle the event as usual.
            count += event->type() == QEvent::FocusOut;
            return false;
        }
    } focusOuts;
    // Installed once the editor has the focus, so the count covers just the loss of it below.
    editor.installEventFilter(&focusOuts);
    EXPECT_TRUE(KesWindowMakeFirstResponder(&window, nullptr));
    EXPECT_FALSE(editor.hasFocus());
    EXPECT_EQ(focusOuts.count, 1); // nil first responder ends the editing there
    EXPECT_FALSE(KesWindowMakeFirstResponder(&window, &loose));
}

TEST_F(KesPlatformViewTest, WalksOverTheViewTree)
{
    // Siblings are visited in the order they were created. D is made before C but sits inside B,
    // so the walk goes down into B first: A, B, D, C.
    KesPlatformView a(&window);
    KesPlatformView b(&a);
    KesPlatformView d(&b);
    KesPlatformView c(&a);
    a.setObjectName("A"), b.setObjectName("B"), c.setObjectName("C"), d.setObjectName("D");
    QStringList visited;
    a.traverseAllSubviews([&](QWidget *v, bool *) { visited << v->objectName(); });
    EXPECT_EQ(visited, QStringList({"A", "B", "D", "C"}));
    visited.clear();
    // Setting stop at B keeps the walk out of B's children, so D is missing, but it does not end
    // the walk: the sibling C still follows.
    a.traverseAllSubviews([&](QWidget *v, bool *stop) {
        visited << v->objectName();
        *stop = v == &b;
    });
    EXPECT_EQ(visited, QStringList({"A", "B", "C"}));
    visited.clear();
    // The walk upwards starts with the view itself. Stopping at A ends it before the window is
    // reached.
    d.traverseAllSuperviews([&](QWidget *v, bool *stop) {
        visited << v->objectName();
        *stop = v == &a;
    });
    EXPECT_EQ(visited, QStringList({"D", "B", "A"}));
    a.traverseAllSubviews(nullptr); // no block: nothing to do
}

TEST_F(KesPlatformViewTest, ToolTipsStandAtTheEdgeOfMaximumY)
{
    KesPlatformView unflipped(&window);
    unflipped.setGeometry(20, 30, 100, 40);
    FlippedView flipped(&window);
    flipped.setGeometry(200, 30, 100, 40);
    window.show();
    // The largest y is the top edge of the unflipped view and the bottom edge of the flipped one.
    // The middles are at x 20 + 50 = 70 and 200 + 50 = 250, and the flipped view's bottom is at 30
    // + 40 = 70.
    const QPoint topMiddle = window.mapToGlobal(QPoint(70, 30)), bottomMiddle = window.mapToGlobal(QPoint(250, 70));
    EXPECT_TRUE(kesNear(unflipped.toolTipLocationOnScreen(), cg::Point(topMiddle.x(), topMiddle.y())));
    EXPECT_TRUE(kesNear(flipped.toolTipLocationOnScreen(), cg::Point(bottomMiddle.x(), bottomMiddle.y())));
    flipped.showToolTip(QStringLiteral("Tip"));
}

TEST_F(KesPlatformViewTest, TrackingAreasResyncWithThePointerAfterGeometryChanges)
{
    RecordingView view(&window);
    view.setGeometry(0, 0, 100, 100);
    window.show();
    const QPoint inside = view.mapToGlobal(QPoint(50, 50));
    // The pointer's place is given to the scripted input in screen coordinates and stays there; in
    // this test it is the view that moves.
    input->setPointerLocation({double(inside.x()), double(inside.y())});
    view.addTrackingArea({cg::Rect(0, 0, 100, 100), KesTrackingMouseEnteredAndExited | KesTrackingActiveAlways, 1});
    view.addTrackingArea({cg::Rect(0, 0, 100, 100), KesTrackingMouseEnteredAndExited | KesTrackingActiveAlways | KesTrackingAssumeInside, 2});
    view.resyncTrackingAreas();
    EXPECT_EQ(view.events, QStringList({"entered 1"})); // the second assumed it was inside already
    view.events.clear();
    // No resync is called here: the change of geometry alone has to compare the areas with the
    // pointer again. Both exit, so the second area's assumption of being inside counted as its
    // state.
    view.setGeometry(200, 0, 100, 100); // moved away from the pointer
    EXPECT_EQ(view.events, QStringList({"exited 1", "exited 2"}));
    view.events.clear();
    // Both areas are outside by now. Removing the first adds no event, and when the view comes
    // back under the pointer the second alone enters.
    view.removeTrackingAreasWithTag(1);
    view.setGeometry(0, 0, 100, 100);
    EXPECT_EQ(view.events, QStringList({"entered 2"}));
}

TEST_F(KesPlatformViewTest, CursorRectanglesAreThoseTheViewResets)
{
    class CursorView : public KesPlatformView {
    public:
        using KesPlatformView::KesPlatformView;
        int resets = 0;

    protected:
        void resetCursorRects() override
        {
            ++resets;
            addCursorRect(cg::Rect(0, 0, 10, 10), KesCursor::pointingHandCursor());
        }
    } view(&window);
    view.setGeometry(0, 0, 50, 50);
    EXPECT_EQ(view.cursorAtPoint({5, 5}), KesCursor::pointingHandCursor());
    // The rectangle runs from 0 up to but not including 10, so x 10 has no cursor.
    EXPECT_EQ(view.cursorAtPoint({10, 5}), nullptr);
    // Two lookups have led to one reset: the rectangles are kept between lookups.
    EXPECT_EQ(view.resets, 1);
    view.invalidateCursorRects();
    view.cursorAtPoint({1, 1});
    // One invalidation and one more lookup add a single reset. Without the invalidation, the kept
    // rectangles would have answered.
    EXPECT_EQ(view.resets, 2);
}

TEST_F(KesPlatformViewTest, DrawingIsYUpInAnUnflippedViewAtTheBackingScale)
{
    RecordingView view;
    view.resize(40, 30);
    const QImage picture = view.grab().toImage();
    ASSERT_EQ(picture.size(), QSize(40, 30));
    // Image rows count from the top, so row 27 of 30 is near the bottom, inside the square that
    // covers rows 20 to 29. Row 2 is well above it.
    EXPECT_EQ(picture.pixelColor(2, 27), QColor(255, 0, 0)); // the origin is the bottom-left corner
    EXPECT_NE(picture.pixelColor(2, 2), QColor(255, 0, 0));
    view.show();
    EXPECT_EQ(view.backingScaleFactor(), 1);
    view.updateBackingScale();
    EXPECT_EQ(view.backingChanges, 0); // unchanged scale, no hook
}

// A view's drawing reaches the screen pixel for pixel: translucent colours
// composite over the widget's background exactly as Qt composites the same
// colours itself, and a flipped view keeps its origin at the top.
TEST_F(KesPlatformViewTest, DrawingReachesTheScreenUnchanged)
{
    class TranslucentView final : public KesPlatformView {
    public:
        using KesPlatformView::KesPlatformView;
        // Has to be set before the view is grabbed, because it decides where the drawing puts the
        // origin.
        bool flipped = false;
        bool isFlipped() const override { return flipped; }

    protected:
        void drawRect(cg::Context &context, const cg::Rect &) override
        {
            context.setRGBFillColor(0.2, 0.6, 1.0, 0.5);
            context.fillRect(cg::Rect(0, 0, 12, 8));
            context.setRGBFillColor(1.0, 0.25, 0.0, 0.75);
            context.fillRect(cg::Rect(20, 0, 12, 8));
        }
    };
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        TranslucentView view;
        view.flipped = flipped;
        view.resize(40, 30);
        // Both pictures are brought to the same pixel format, so that reading a colour gives
        // comparable values.
        const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);

        QImage expected(picture.size(), QImage::Format_ARGB32);
        // The comparison picture starts with the view's own background, which the translucent
        // colours have to blend with in both.
        expected.fill(view.palette().color(view.backgroundRole()));
        {
            QPainter painter(&expected);
            // The rectangles are 8 high at the origin: at the top when flipped, otherwise starting
            // at row 30 - 8 = 22.
            const int top = flipped ? 0 : 22;
            painter.fillRect(QRect(0, top, 12, 8), QColor::fromRgbF(0.2f, 0.6f, 1.0f, 0.5f));
            painter.fillRect(QRect(20, top, 12, 8), QColor::fromRgbF(1.0f, 0.25f, 0.0f, 0.75f));
        }
        // Two points in the columns of each rectangle, one near the top and one near the bottom.
        // One of the two is painted and the other must be bare background, so a picture turned
        // upside down fails. The last point lies between the rectangles.
        for (const QPoint point : {QPoint(5, 4), QPoint(5, 25), QPoint(25, 4), QPoint(25, 25), QPoint(16, 15)}) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()).toStdString());
            const QColor got = picture.pixelColor(point), want = expected.pixelColor(point);
            // A difference of one step per channel is allowed for rounding in the blending.
            EXPECT_NEAR(got.red(), want.red(), 1);
            EXPECT_NEAR(got.green(), want.green(), 1);
            EXPECT_NEAR(got.blue(), want.blue(), 1);
        }
    }
}

TEST_F(KesPlatformViewTest, KeyViewLoopFollowsTheFocusChain)
{
    window.setWindowTitle(QStringLiteral("Inspector"));
    QLineEdit first(&window), second(&window);
    QWidget label(&window); // takes no focus: not a key view
    window.show();
    first.setFocus();
    // The capture begins after the window is shown and the focus is set, so the lines should be
    // those of the listing alone.
    KesLogCapture log;
    // The call returns an empty string; the listing itself goes to the log.
    EXPECT_EQ(KesWindowDebugPrintKeyViewLoop(&window), QString());
    ASSERT_EQ(log.lines.size(), 4);
    EXPECT_EQ(log.lines[0], QStringLiteral("Key View Loop of Inspector:"));
    // The addresses are formatted in the same way as in the log, which tells the two editors apart
    // by object and not just by class.
    EXPECT_EQ(log.lines[1], QString::asprintf("  QLineEdit::%p (Current)", static_cast<const void *>(&first)));
    EXPECT_EQ(log.lines[2], QString::asprintf("  QLineEdit::%p", static_cast<const void *>(&second)));
    EXPECT_EQ(log.lines[3], QStringLiteral(" Closed"));
}

namespace {
// A window of 400 × 300 points with a red view in its bottom-left corner, as
// a child process at scale 2 shoots it.
void shootWindow(const char *path)
{
    QWidget window;
    window.resize(400, 300);
    RecordingView view(&window);
    // A strip along the bottom of the window. The red square covers its left 10 points, from 290
    // to 300 down from the window's top.
    view.setGeometry(0, 290, 400, 10); // red at its own bottom-left 10 × 10
    window.show();
    const ns::ImagePtr image = KesWindowImage(&window);
    // A failed assertion leaves just this function; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), cg::Size(400, 300));
    const cg::ImagePtr picture = image->CGImageForScale(window.devicePixelRatioF());
    ASSERT_TRUE(picture);
    // The image's size is in points and the picture's in pixels: at scale 2, 400 × 300 points are
    // 800 × 600 pixels.
    EXPECT_EQ(picture->width(), std::size_t(400 * window.devicePixelRatioF()));
    EXPECT_EQ(picture->height(), std::size_t(300 * window.devicePixelRatioF()));
    const QImage pixels = picture->qImage();
    const double s = window.devicePixelRatioF();
    // Points are multiplied by the scale to find the pixel: (2, 298) is pixel (4, 596) at scale 2.
    // The point at x 20 is to the right of the square and must not be red.
    EXPECT_EQ(pixels.pixelColor(int(2 * s), int(298 * s)), QColor(255, 0, 0));
    EXPECT_NE(pixels.pixelColor(int(20 * s), int(298 * s)), QColor(255, 0, 0));
    if (path) pixels.save(QString::fromLocal8Bit(path));
}
} // namespace

TEST_F(KesPlatformViewTest, WindowImagesAreTheWindowsSizeInPoints)
{
    // The same test run again in a process of its own at scale 2 (the scale
    // is the application's), which shoots the window there.
    if (!qEnvironmentVariableIsEmpty("KES_WINDOW_IMAGE_AT_SCALE_2")) {
        // Makes sure that the scale from the environment took effect; without it, the child would
        // repeat the parent's check at another scale.
        ASSERT_EQ(qApp->devicePixelRatio(), 2);
        const QByteArray path = qgetenv("KES_WINDOW_IMAGE_PATH");
        shootWindow(path.isEmpty() ? nullptr : path.constData());
        // The child stops here. Going on would make it start a child of its own, and so on without
        // end.
        return;
    }
    shootWindow(nullptr);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt reads the scale factor when the application starts, so it can be set for a new process
    // but not for this one.
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("KES_WINDOW_IMAGE_AT_SCALE_2"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The same executable is started with a filter that selects this one test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KesPlatformViewTest.WindowImagesAreTheWindowsSizeInPoints")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code can also be zero when the filter matches no test, so the output has to say
    // that one test passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

namespace {
// A focusable view that records its key hooks; it takes the letters it is
// told to and key equivalents while `takesEquivalents`.
class KeyView : public KesPlatformView {
public:
    // Without a focus policy, the view could not take the focus by Tab or by click.
    explicit KeyView(QWidget *parent) : KesPlatformView(parent) { setFocusPolicy(Qt::StrongFocus); }
    QStringList keys;
    bool takesEquivalents = false;
    bool takesKeys = true;

    // A key the view does not record goes to the base class, which is what passes it on to the
    // superview.
    void keyDown(const KesPlatformEvent &event) override { record(QStringLiteral("down"), event) ? void() : KesPlatformView::keyDown(event); }
    void keyUp(const KesPlatformEvent &event) override { record(QStringLiteral("up"), event) ? void() : KesPlatformView::keyUp(event); }
    void flagsChanged(const KesPlatformEvent &event) override
    {
        // The mask keeps four modifier bits, 17 to 20, and the result is written in hexadecimal:
        // Shift gives 20000, and no modifier gives 0.
        keys << QStringLiteral("flags %1").arg(event.modifierFlags & 0x1E0000, 0, 16);
    }
    bool performKeyEquivalent(const KesPlatformEvent &event) override
    {
        if (!takesEquivalents) return false;
        keys << QStringLiteral("equivalent %1 %2").arg(QString(QChar(event.characterIgnoringAllModifiers))).arg(event.modifierFlags & 0x1E0000, 0, 16);
        return true;
    }

private:
    bool record(const QString &kind, const KesPlatformEvent &event)
    {
        if (!takesKeys) return false;
        // The character is written as its code, so "a" appears as 97 and Tab as 9.
        keys << QStringLiteral("%1 %2").arg(kind).arg(int(event.characterIgnoringAllModifiers));
        return true;
    }
};

// A parent that hears the keys its child passes on.
class KeyParent : public QWidget {
public:
    QStringList heard;

protected:
    // The base class is not called, so the key ends here and is recorded by its name.
    void keyPressEvent(QKeyEvent *event) override { heard << QKeySequence(event->key()).toString(); }
};
} // namespace

TEST_F(KesPlatformViewTest, KeysReachTheHooksAndKeyEquivalentsTakeKeysFromTheMenus)
{
    KeyParent parent;
    parent.setGeometry(100, 50, 300, 200);
    KeyView view(&parent);
    view.setGeometry(10, 10, 50, 50);
    // Created after the view, so it is next in the focus chain and Tab moves the focus to it.
    QLineEdit next(&parent);
    next.setGeometry(10, 100, 50, 20);
    int shortcutRuns = 0;
    QAction menuItem(&parent);
    menuItem.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    parent.addAction(&menuItem);
    QObject::connect(&menuItem, &QAction::triggered, [&] { ++shortcutRuns; });
    parent.show();
    parent.activateWindow();
    // Focus and shortcuts work in the active window, so the test cannot go on before the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    view.setFocus();

    // A letter, then a modifier key alone: press and release, and the state each leaves.
    QTest::keyClick(&view, Qt::Key_A);
    QTest::keyPress(&view, Qt::Key_Shift);
    QTest::keyRelease(&view, Qt::Key_Shift);
    EXPECT_EQ(view.keys, (QStringList{"down 97", "up 97", "flags 20000", "flags 0"}));

    // Without taking key equivalents the menu's shortcut runs; taking them, it does not.
    view.keys.clear();
    QTest::keyClick(&view, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shortcutRuns, 1);
    view.takesEquivalents = true;
    view.keys.clear();
    QTest::keyPress(&view, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shortcutRuns, 1);
    // Pressing K with Control first sends Control on its own, hence the flags. The equivalent then
    // takes the K, and no "down" entry may follow it.
    EXPECT_EQ(view.keys, (QStringList{"flags 100000", "equivalent k 100000"})) << "the press after the equivalent is swallowed";
    // Ends the key combination while the view still takes equivalents, before the Tab steps begin.
    QTest::keyRelease(&view, Qt::Key_K, Qt::ControlModifier);
    view.takesEquivalents = false;

    // Tab moves the focus unless the view asks for it as a key.
    view.keys.clear();
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_TRUE(next.hasFocus());
    view.setFocus();
    // The focus had moved to the editor, so it was brought back first; from here on Tab has to
    // arrive as a key with code 9.
    view.setWantsTabKeys(true);
    view.keys.clear();
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_TRUE(view.hasFocus());
    // Reading by value gives an empty string if nothing was recorded, so a failure is reported
    // instead of an access beyond the list.
    EXPECT_EQ(view.keys.value(0), QStringLiteral("down 9"));

    // A key the view does not take goes on to its superview.
    view.takesKeys = false;
    QTest::keyClick(&view, Qt::Key_B);
    EXPECT_EQ(parent.heard, (QStringList{"B"}));

    // Handing the focus to a superview that takes none clears the window's focus widget.
    view.setFocus();
    // The parent has no focus policy yet, so it refuses the focus, but the view loses it all the
    // same.
    EXPECT_FALSE(KesWindowMakeSuperviewFirstResponder(&view));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    parent.setFocusPolicy(Qt::ClickFocus);
    // The attempt above left no widget with the focus, so the view has to get it again before it
    // can hand it over.
    view.setFocus();
    EXPECT_TRUE(KesWindowMakeSuperviewFirstResponder(&view));
    EXPECT_EQ(QApplication::focusWidget(), &parent);
}
