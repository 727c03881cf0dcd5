#include "KesUiTestSupport.h"

#include "platform/ui/KesApplicationEventSource.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesPlatformButton.h"

#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <vector>

namespace {

// Counts the input that reaches it outside the tracking loop.
class CountingWidget final : public QWidget {
public:
    int presses = 0;
    int keys = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

// Counts the pointer moves that reach it.
class MoveCountingWidget final : public QWidget {
public:
    explicit MoveCountingWidget(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent *) override { ++moves; }
};

// Keeps the click count of every press that reaches it, as a view reads it.
class ClickCountingWidget final : public QWidget {
public:
    std::vector<long> counts;

protected:
    void mousePressEvent(QMouseEvent *event) override { counts.push_back(KesInputConverter::shared().convertMouse(event).clickCount); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { counts.push_back(KesInputConverter::shared().convertMouse(event).clickCount); }
};

QMouseEvent *press(QPointF global)
{
    return new QMouseEvent(QEvent::MouseButtonPress, QPointF(0, 0), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
}

class KesApplicationEventSourceTest : public KesInputTest {
protected:
    KesApplicationEventSource source;
    CountingWidget widget;
};

} // namespace

TEST_F(KesApplicationEventSourceTest, WaitsInTheTrackingModeForMatchingInput)
{
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    QCoreApplication::postEvent(&widget, press({40, 50}));
    KesRunLoopMode modeDuringWait = KesRunLoopMode::Default;
    QMetaObject::invokeMethod(&widget, [&] { modeDuringWait = KesRunLoop::main().currentMode(); }, Qt::QueuedConnection);

    const KesPlatformEvent event = source.nextEventMatchingMask(KesPlatformEventMaskFromType(KesPlatformEventType_LeftMouseDown));
    EXPECT_EQ(event.type, KesPlatformEventType_LeftMouseDown);
    EXPECT_EQ(event.locationOnScreen.x, 40);
    EXPECT_EQ(modeDuringWait, KesRunLoopMode::EventTracking); // queued calls run during the wait
    EXPECT_EQ(KesRunLoop::main().currentMode(), KesRunLoopMode::Default);
    EXPECT_EQ(widget.presses, 0); // the press went to the caller, not the view

    // The key press did not match: it stays queued for a later wait, in order.
    EXPECT_EQ(source.pendingEventCount(), 1u);
    EXPECT_EQ(source.nextEventMatchingMask(KesPlatformEventMaskFromType(KesPlatformEventType_KeyDown)).characterIgnoringAllModifiers, u'a');
}

TEST_F(KesApplicationEventSourceTest, NonInputEventsPassAndUntakenInputGoesBack)
{
    bool timerFired = false;
    // A Qt timer event must reach its receiver during the wait; it then sends the input.
    QTimer::singleShot(0, &widget, [&] {
        timerFired = true;
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
        QCoreApplication::postEvent(&widget, press({1, 1}));
    });
    EXPECT_EQ(source.nextEventMatchingMask(KesPlatformEventMaskFromType(KesPlatformEventType_LeftMouseDown)).type,
              KesPlatformEventType_LeftMouseDown);
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(widget.keys, 0);
    source.redeliverPendingEvents();
    EXPECT_EQ(source.pendingEventCount(), 0u);
    QCoreApplication::sendPostedEvents(&widget);
    EXPECT_EQ(widget.keys, 1); // handed back to the view once tracking is over
}

TEST_F(KesApplicationEventSourceTest, PeriodicEventsComeFromTheRunLoopClock)
{
    source.startPeriodicEvents(0.1);
    EXPECT_TRUE(source.periodicEventsStarted());
    clock->advance(0.1);
    KesRunLoop::main().wake();
    const KesPlatformEvent tick = source.nextEventMatchingMask(KesPlatformEventMaskFromType(KesPlatformEventType_Periodic));
    EXPECT_EQ(tick.type, KesPlatformEventType_Periodic);
    EXPECT_DOUBLE_EQ(tick.timestamp, 1000.1);
    source.stopPeriodicEvents();
    EXPECT_FALSE(source.periodicEventsStarted());
}

// A button tracks its click to the release, through the window as the
// window system delivers them. The window still routes the next moves to
// the button pressed; the button hands those outside it on to the view
// under the pointer.
TEST_F(KesApplicationEventSourceTest, AfterATrackedClickTheMovesGoToTheViewUnderThePointer)
{
    const KesInstalled<KesEventSource>::Override installed(std::make_shared<KesApplicationEventSource>());
    QWidget window;
    window.resize(300, 100);
    KesPlatformButton button(&window);
    button.setGeometry(10, 10, 60, 30);
    // A hover look, as the inspector's and the toolbar's buttons have: the button follows moves.
    button.addTrackingArea({button.bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveAlways, 1});
    int clicks = 0;
    const auto target = std::make_shared<KesActionTarget>();
    target->addAction(QStringLiteral("click:"), [&](QObject *) { ++clicks; });
    button.setTarget(target);
    button.setAction(QStringLiteral("click:"));
    MoveCountingWidget canvas(&window);
    canvas.setGeometry(150, 0, 150, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow *handle = window.windowHandle();
    QTest::mouseMove(handle, QPoint(30, 20));
    // The release comes while the button's loop waits for it.
    QTimer::singleShot(0, &window, [handle] { QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20)); });
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_EQ(clicks, 1);
    const int before = canvas.moves;
    QTest::mouseMove(handle, QPoint(200, 50));
    QTest::mouseMove(handle, QPoint(220, 60));
    EXPECT_GT(canvas.moves, before) << "the moves went to the button clicked before";
}

// Clicks that come while a tracking loop waits for something else (a busy
// program reads them in one go) are queued, and go back to the view, as
// they came: a click counts one, and a double click, which Qt delivers as a
// press and again as a double click, is queued as two presses and reaches
// the view as a click and a double click of two.
TEST_F(KesApplicationEventSourceTest, ClicksQueuedOrHandedBackKeepTheirCounts)
{
    struct Case {
        const char *name;
        bool doubleClick;
        std::vector<long> expected;
    };
    const Case cases[] = {{"a click", false, {1}}, {"a double click", true, {1, 2}}};
    for (const Case &c : cases)
        for (const bool handedBack : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (handedBack ? ", handed back" : ", queued"));
            ClickCountingWidget window;
            window.resize(200, 100);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QWindow *handle = window.windowHandle();
            KesInputConverter::shared().resetClickCount();
            QTimer::singleShot(0, &window, [&] {
                if (c.doubleClick) QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
                else QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
                QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
            });
            // The loop waits for the key; the clicks stay queued.
            EXPECT_EQ(source.nextEventMatchingMask(KesPlatformEventMaskFromType(KesPlatformEventType_KeyDown)).type, KesPlatformEventType_KeyDown);
            if (handedBack) {
                source.redeliverPendingEvents();
                QCoreApplication::sendPostedEvents();
                EXPECT_EQ(window.counts, c.expected);
                continue;
            }
            std::vector<long> queued;
            while (source.pendingEventCount() > 0) {
                const KesPlatformEvent event = source.nextEventMatchingMask(KesPlatformEventMaskAny);
                if (event.type == KesPlatformEventType_LeftMouseDown) queued.push_back(event.clickCount);
            }
            EXPECT_EQ(queued, c.expected);
            EXPECT_TRUE(window.counts.empty());
        }
}

namespace {

// A source whose queue the test fills: a wait means the caller asked for
// more than was queued, which ends the read with a release nobody sent.
class QueuedEventSource final : public KesEventSource {
protected:
    void waitForEvents(KesPlatformEventMask) override
    {
        ADD_FAILURE() << "waited with nothing matching queued";
        KesPlatformEvent none;
        none.type = KesPlatformEventType_LeftMouseUp;
        none.locationOnScreen = cg::Point(-1, -1);
        postEvent(none);
    }
};

KesPlatformEvent queuedEvent(KesPlatformEventType type, double x, std::uint64_t flags = 0, int button = 0,
                             short subtype = KesPlatformEventSubtype_Mouse)
{
    KesPlatformEvent event;
    event.type = type;
    event.locationOnScreen = cg::Point(x, 10);
    event.modifierFlags = flags;
    event.buttonNumber = button;
    event.subtype = subtype;
    return event;
}

} // namespace

// Pointer moves queued behind one another are read as the newest of them;
// moves of another kind or with other modifier flags, and anything between,
// keep their place and order. A source that does not coalesce answers each.
TEST(KesEventSourceCoalescing, TheNewestOfTheMovesQueuedBehindOneAnotherIsTaken)
{
    constexpr auto D = KesPlatformEventType_LeftMouseDragged, R = KesPlatformEventType_RightMouseDragged, M = KesPlatformEventType_MouseMoved,
                   U = KesPlatformEventType_LeftMouseUp, K = KesPlatformEventType_KeyDown, O = KesPlatformEventType_OtherMouseDragged;
    constexpr std::uint64_t shift = KesPlatformModifierFlag_Shift;
    struct Taken {
        KesPlatformEventType type;
        double x;
        bool operator==(const Taken &) const = default;
    };
    struct Case {
        const char *name;
        bool coalesces;
        std::vector<KesPlatformEvent> queued;
        std::vector<Taken> taken;
        std::size_t left; // events not in the mask, still queued
    };
    const KesPlatformEventMask mask = KesPlatformEventMaskFromType(D) | KesPlatformEventMaskFromType(R) | KesPlatformEventMaskFromType(M)
                                      | KesPlatformEventMaskFromType(U) | KesPlatformEventMaskFromType(O);
    const Case cases[] = {
        {"three drags", true, {queuedEvent(D, 1), queuedEvent(D, 2), queuedEvent(D, 3)}, {{D, 3}}, 0},
        {"drags on each side of a release", true,
         {queuedEvent(D, 1), queuedEvent(D, 2), queuedEvent(U, 3), queuedEvent(D, 4), queuedEvent(D, 5)}, {{D, 2}, {U, 3}, {D, 5}}, 0},
        {"a modifier pressed during the drag", true, {queuedEvent(D, 1), queuedEvent(D, 2, shift), queuedEvent(D, 3, shift)}, {{D, 1}, {D, 3}}, 0},
        {"hovers, then a right drag", true, {queuedEvent(M, 1), queuedEvent(M, 2), queuedEvent(R, 3), queuedEvent(R, 4)}, {{M, 2}, {R, 4}}, 0},
        {"a key between two drags", true, {queuedEvent(D, 1), queuedEvent(K, 2), queuedEvent(D, 3)}, {{D, 1}, {D, 3}}, 1},
        {"drags of two other buttons", true, {queuedEvent(O, 1, 0, 2), queuedEvent(O, 2, 0, 3), queuedEvent(O, 3, 0, 3)}, {{O, 1}, {O, 3}}, 0},
        {"a tablet's move behind a mouse's", true, {queuedEvent(D, 1), queuedEvent(D, 2, 0, 0, KesPlatformEventSubtype_Tablet)}, {{D, 1}, {D, 2}}, 0},
        {"a source that does not coalesce", false, {queuedEvent(D, 1), queuedEvent(D, 2)}, {{D, 1}, {D, 2}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QueuedEventSource source;
        source.setCoalescesPointerMoves(c.coalesces);
        for (const KesPlatformEvent &event : c.queued) source.postEvent(event);
        std::vector<Taken> taken;
        while (taken.size() < c.taken.size()) {
            const KesPlatformEvent event = source.nextEventMatchingMask(mask);
            taken.push_back({event.type, event.locationOnScreen.x});
        }
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(source.pendingEventCount(), c.left);
    }
}

// The application's source coalesces: drags a busy loop has not read come
// as the newest place, and the queue holds nothing older.
TEST_F(KesApplicationEventSourceTest, DragsQueuedWhileTheLoopWasBusyComeAsTheNewest)
{
    EXPECT_TRUE(source.coalescesPointerMoves());
    for (const double x : {10.0, 20.0, 30.0})
        QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseMove, QPointF(x, 5), QPointF(x, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(30, 5), QPointF(30, 5), Qt::LeftButton, Qt::NoButton,
                                                         Qt::NoModifier));
    const KesPlatformEvent drag = source.nextEventMatchingMask(KesPlatformEventMaskFromType(KesPlatformEventType_LeftMouseDragged));
    EXPECT_EQ(drag.type, KesPlatformEventType_LeftMouseDragged);
    EXPECT_EQ(drag.locationOnScreen.x, 30);
    // The release stays, after the moves.
    EXPECT_EQ(source.pendingEventCount(), 1u);
    EXPECT_EQ(source.nextEventMatchingMask(KesPlatformEventMaskAny).type, KesPlatformEventType_LeftMouseUp);
}
