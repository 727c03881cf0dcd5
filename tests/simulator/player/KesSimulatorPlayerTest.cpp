/*
 * Tests the simulator's player from the outside: first the plain geometry helpers, then the view
 * in a real but offscreen window, its recorder, its export and its title bar. Most tests share a
 * fixture that builds the window, feeds the view documents through a test bridge and moves the
 * engine on by hand, with the manual clock and explicit ticks. Calls go in at the view or the
 * engine, and the results are read back from the window parts, the engine and the preferences.
 * Services that would reach the user, such as alerts, file panels, notifications and screen
 * capture, are replaced by doubles for the length of a test, and they must be in place before the
 * call that uses them. Work that finishes later is waited for by pumping both run loops up to a
 * time limit.
 */
#include "KesExportTestDoubles.h"
#include "KesSimulatorTestSupport.h"
#include "KesTestDocument.h"
#include "KesTestFilePanel.h"
#include "KesTestRecordingBridge.h"

#include "controls/text/KesZoomLabel.h"
#include "foundation/KesUserDefaults.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/notification/KesNotificationCenter.h"
#include "platform/system/KesUserNotificationCenter.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/NSCursor+KestorAdditions.h"
#include "platform/ui/KesApplicationActivation.h"
#include "platform/ui/KesSheet.h"
#include "platform/ui/KesViewAnimation.h"
#include "simulator/player/KesSimulatorGeometry.h"
#include "simulator/player/KesSimulatorPlayerRoles.h"
#include "simulator/player/KesSimulatorRecorder.h"
#include "simulator/player/KesSimulatorRecordingSettingsPanel.h"
#include "simulator/player/KesSimulatorToolbarButton.h"
#include "simulator/player/KesSimulatorView.h"
#include "simulator/player/KesSimulatorWindow.h"
#include "simulator/player/KesSimulatorWindowBuilder.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace kes_simulator_test;

// Compares the four numbers separately, so a failure names the edge that is off. The tolerance of
// 1e-9 absorbs the rounding of scaled coordinates while still catching a shift of a fraction of a
// point.
void expectRect(const cg::Rect &r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.origin.x, x, 1e-9);
    EXPECT_NEAR(r.origin.y, y, 1e-9);
    EXPECT_NEAR(r.size.width, w, 1e-9);
    EXPECT_NEAR(r.size.height, h, 1e-9);
}

// Scales R by the smaller of the two side ratios and centres it in B. For 100 × 50 in 300 × 300
// the ratios are 3 and 6, so the result is 300 × 150 with (300 - 150) / 2 = 75 points above it. An
// empty R taken as 1 × 1 in 300 × 200 gives 200 × 200, with 50 points to its left.
TEST(KesSimulatorGeometryTest, AspectFit)
{
    struct Case {
        cg::Rect r, b, expected;
    };
    const Case cases[] = {
        {{5, 5, 10, 20}, {5, 5, 10, 20}, {5, 5, 10, 20}},        // R equal to B
        {{5, 5, 10, 20}, {0, 0, 0, 0}, {5, 5, 10, 20}},          // B the zero rectangle
        {{0, 0, 0, 0}, {0, 0, 300, 200}, {50, 0, 200, 200}},     // an empty R counts as the unit square
        {{0, 0, 100, 50}, {0, 0, 300, 300}, {0, 75, 300, 150}},  // wider than high
        {{0, 0, -100, -50}, {0, 0, 300, 300}, {0, 75, 300, 150}}, // negative sizes standardised
        {{0, 0, 375, 812}, {10, 10, 375, 812}, {10, 10, 375, 812}},
    };
    for (const Case &c : cases) {
        // The trace names the case by R's size, because the failing expectations sit in the shared
        // helper and would otherwise look alike for each row.
        SCOPED_TRACE(testing::Message() << c.r.size.width << " × " << c.r.size.height);
        const cg::Rect fitted = KesCGRectAspectFitIntoRect(c.r, c.b);
        expectRect(fitted, c.expected.origin.x, c.expected.origin.y, c.expected.size.width, c.expected.size.height);
    }
}

// Kind 2 is the touch cursor, whose detail carries the pressed phase as 0 or 1; kind 1 is the
// arrow whether or not a button is pressed; kind 0 gives the not-allowed cursor.
TEST(KesSimulatorGeometryTest, CursorKinds)
{
    // This test has no fixture, and Qt needs an application object before cursors can be made, so
    // it asks for one itself.
    KesTestWidgetApplication();
    EXPECT_EQ(KesSimulatorCursorForKind(2, false)->name(), KesCursorAdditions::kestorTouchCursorWithPressedPhase(0)->name());
    EXPECT_DOUBLE_EQ(KesSimulatorCursorForKind(2, false)->detail(), 0.0);
    EXPECT_DOUBLE_EQ(KesSimulatorCursorForKind(2, true)->detail(), 1.0);
    EXPECT_EQ(KesSimulatorCursorForKind(1, true), KesCursor::arrowCursor());
    EXPECT_EQ(KesSimulatorCursorForKind(0, false), KesCursor::operationNotAllowedCursor());
    EXPECT_EQ(KesCursor::operationNotAllowedCursor()->qtCursor().shape(), Qt::ForbiddenCursor);
}

// Checks the area a recording may cover and how a frame is brought into it. The area is the
// visible part of the screen inset by 10 points on each side, and the watermark takes more from
// the bottom edge.
TEST(KesSimulatorRecorderGeometryTest, TheMaximumRectangleAndTheFit)
{
    // A 1440 × 900 screen whose top 30 points are a panel.
    const cg::Rect screen{0, 0, 1440, 900}, visible{0, 30, 1440, 870};
    // Inset by 10, the visible area runs from x 10 to 1430 and from y 40 to 890, which makes 1420
    // × 850. With the watermark the bottom edge moves up to 900 - 20 = 880, so the height becomes
    // 880 - 40 = 840.
    expectRect(KesSimulatorRecorder::maximumRecordedRect(screen, visible, false), 10, 40, 1420, 850);
    // With the watermark the bottom edge keeps 20 points above the screen's.
    expectRect(KesSimulatorRecorder::maximumRecordedRect(screen, {0, 30, 1440, 870}, true), 10, 40, 1420, 840);
    // Without a panel the top edge is at 10 and the bottom still at 880, hence 870.
    expectRect(KesSimulatorRecorder::maximumRecordedRect(screen, {0, 0, 1440, 900}, true), 10, 10, 1420, 870);
    const cg::Rect maximum{10, 40, 1420, 850};
    // Inside: untouched; too large: shrunk; off an edge: moved inside.
    expectRect(KesSimulatorRecorder::fittedFrame({100, 100, 400, 300}, maximum), 100, 100, 400, 300);
    // Both sides exceed the maximum, so the frame becomes the maximum itself, origin included.
    expectRect(KesSimulatorRecorder::fittedFrame({0, 0, 2000, 1000}, maximum), 10, 40, 1420, 850);
    // The size is kept and the origin moves back: the maximum's right edge is 10 + 1420 = 1430,
    // less 400 gives x 1030, and its bottom edge is 890, less 300 gives y 590.
    expectRect(KesSimulatorRecorder::fittedFrame({1300, 800, 400, 300}, maximum), 1030, 590, 400, 300);
}

// ---- the view, in its window (offscreen)

class KesSimulatorPlayerTest : public KesSimulatorTest {
protected:
    // The order matters: the base sets up the application and the test services, then the
    // preferences are replaced by a file in the temporary folder, and then the window is built.
    // Settings read or written from the building onwards therefore go to that file and do not
    // carry over between tests. The bridge comes last, because it needs the view.
    void SetUp() override
    {
        KesSimulatorTest::SetUp();
        preferences.emplace(std::make_shared<KesDefaults>(QDir(folder.path()).filePath(QStringLiteral("preferences.json"))));
        parts = KesSimulatorWindowBuilder::makeWindow();
        view = parts.view;
        view->setContextBridge(bridge);
    }
    // Undoes the setup in reverse. The window goes first, so that its destruction still finds the
    // test's preferences and the base's services in place; releasing those earlier would let late
    // reads or writes reach whatever was installed before.
    void TearDown() override
    {
        delete parts.window;
        preferences.reset();
        KesSimulatorTest::TearDown();
    }
    // Hands the document to the view through the bridge, starts the engine and runs one tick by
    // hand. The tests read the last scene and the window's size straight after this call, so the
    // tick belongs to it.
    void show(const KesModelPtr &model)
    {
        bridge->setContext(contextOf(model));
        view->ensureSimulatorIsRunning();
        view->simulator()->tick();
    }
    // Makes a new model object at each call, which matters where the view tells documents apart by
    // identity. Phone and Same have equal sizes, for changes that keep the zoom, and Small lies
    // below the window's minimum content. Go covers 10 to 110 in both directions, so presses at
    // (40, 40) and (50, 50) hit it and lead to Same.
    KesModelPtr tall()
    {
        return modelWithEvents({scene("Phone", {rect("Go", 10, 10, 100, 100)}, cg::Rect(0, 0, 375, 812)), scene("Same", {}, cg::Rect(500, 0, 375, 812)),
                                scene("Small", {}, cg::Rect(1000, 0, 100, 80))},
                               {event("Phone", click("Go"), KesEffectTransition_Instant::transitionFromSceneNamed(qs("Phone"), qs("Same")))});
    }

    QTemporaryDir folder;
    // Optional so that the replacement can begin in the middle of the setup and end in the
    // teardown at a chosen moment, rather than with the fixture's own lifetime.
    std::optional<KesInstalled<KesDefaults>::Override> preferences;
    std::shared_ptr<KesTestRecordingBridge> bridge = std::make_shared<KesTestRecordingBridge>();
    KesSimulatorWindowParts parts;
    // Points at the view inside the window parts; it is not deleted by the fixture, which deletes
    // the window.
    KesSimulatorView *view = nullptr;
};

// Follows the zoom through the ways it can change: the first showing, a live resize, a scene
// change, a size given from outside and the return to 100 %. After each one the view's zoom is the
// reference, and the engine's must agree with it.
TEST_F(KesSimulatorPlayerTest, SizingTheWindowAroundTheScene)
{
    show(tall());
    ASSERT_EQ(view->lastScene()->name(), qs("Phone"));
    // First shown: 10 points around the scene at 100 %.
    EXPECT_EQ(parts.window->contentSize(), (cg::Size{395, 832}));
    // The margin of 10 points on each side explains the content size: 375 + 20 = 395 and 812 + 20
    // = 832.
    EXPECT_EQ(view->geometry(), QRect(10, 10, 375, 812));
    EXPECT_DOUBLE_EQ(view->zoom(), 1);
    EXPECT_DOUBLE_EQ(view->simulator()->zoom(), 1);
    // Proposed and live sizes are frame sizes, which include the title bar, while the content size
    // does not; each height below therefore adds the bar.
    const double bar = parts.window->titleBarHeight();

    // A live resize to within 20 points snaps, in one or both dimensions.
    parts.window->beginLiveResize();
    // The zoom label is fully visible as soon as the live resize begins, before any size has
    // changed.
    EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(parts.zoomLabel), 1.0);
    // The first proposal is 15 points too wide and 19 too low, so both dimensions snap to 100 %.
    // The second is 12 points too narrow, which snaps, but its height of 600 is far from 832 plus
    // the bar and comes back as proposed.
    for (const cg::Size proposed : {cg::Size{395 + 15, 832 + bar - 19}, cg::Size{395 - 12, 600}}) {
        const cg::Size answered = view->windowWillResize(proposed);
        EXPECT_DOUBLE_EQ(answered.width, 395);
        if (proposed.height > 700) EXPECT_DOUBLE_EQ(answered.height, 832 + bar);
        else EXPECT_DOUBLE_EQ(answered.height, 600);
    }
    // About half the size: the fitted scene's zoom, shown by the label.
    parts.window->liveResizeTo({207, 416 + bar + 10});
    // A width of 207 leaves 187 points for the scene between the margins, and 187 / 375 is just
    // under 0.5. The expected zoom is worked out from the view's precise size with each side
    // rounded up to whole points, taking the smaller ratio, so that the check follows the view's
    // own rounding.
    const cg::Size precise = view->preciseFrameSize();
    const double expected = std::min(std::ceil(precise.height) / 812, std::ceil(precise.width) / 375);
    EXPECT_NEAR(view->zoom(), expected, 1e-12);
    EXPECT_LT(view->zoom(), 0.6);
    EXPECT_NEAR(parts.zoomLabel->zoom(), expected, 1e-12);
    // The engine must get the same zoom as the view and the label, or the picture would not match
    // the size of the view that shows it.
    EXPECT_NEAR(view->simulator()->zoom(), expected, 1e-12);
    parts.window->endLiveResize();

    // The same size keeps the zoom; another size resizes the window at 100 %.
    view->simulatorDidChangeScene(*view->simulator(), tall()->sceneWithName(qs("Same")));
    // Same is 375 × 812 like Phone, so the scene change leaves the reduced zoom alone although the
    // scene object comes from another model.
    EXPECT_NEAR(view->zoom(), expected, 1e-12);
    view->zoomToDefault();
    EXPECT_DOUBLE_EQ(view->zoom(), 1);
    EXPECT_EQ(parts.window->contentSize(), (cg::Size{395, 832}));
    // A size the window manager gives is a zoom too.
    parts.window->setFrame({0, 0, 395, 416 + bar + 10}, true, false);
    // Here the width stays at 395 and the height limits the zoom: a content height of 426 less the
    // margins leaves 406, which is half of 812. The call stands for the resize message, outside a
    // live resize.
    view->windowDidResize();
    EXPECT_LT(view->zoom(), 0.6);
    EXPECT_NEAR(view->simulator()->zoom(), view->zoom(), 1e-12);
    view->zoomToDefault();
    EXPECT_DOUBLE_EQ(view->zoom(), 1);
    // Smaller than the minimum content size: 100 %, centred in it.
    view->simulatorDidChangeScene(*view->simulator(), tall()->sceneWithName(qs("Small")));
    EXPECT_EQ(parts.window->contentSize(), (cg::Size{KesSimulatorWindowBuilder::minimumContentWidth, KesSimulatorWindowBuilder::minimumContentHeight}));
    EXPECT_DOUBLE_EQ(view->zoom(), 1);
    // Centring puts the 100 × 80 scene at (130, 60), which corresponds to a minimum content of 360
    // × 200, since 2 × 130 + 100 = 360 and 2 × 60 + 80 = 200.
    EXPECT_EQ(view->geometry(), QRect(130, 60, 100, 80));
    EXPECT_EQ(parts.window->windowTitle(), qs("Small"));
}

// Checks that the view's space multiplies by the zoom, in depth too, and that the way back divides
// by it. The window is first made smaller, because at a zoom of 1 a missing factor would go
// unnoticed.
TEST_F(KesSimulatorPlayerTest, TheViewsSpace)
{
    show(tall());
    parts.window->liveResizeTo({207, 416 + parts.window->titleBarHeight() + 10});
    const std::shared_ptr<KesSimulatorViewSpace> space = view->space();
    const double z = view->zoom();
    const KesPoint3D v = space->viewPointForModelPoint({10, 20, 30});
    EXPECT_DOUBLE_EQ(v.x, 10 * z);
    EXPECT_DOUBLE_EQ(v.y, 20 * z);
    EXPECT_DOUBLE_EQ(v.z, 30 * z);
    const KesPoint3D m = space->modelPointForViewPoint(v);
    EXPECT_NEAR(m.x, 10, 1e-9);
    EXPECT_NEAR(m.z, 30, 1e-9);
    // The flatness scale equals the zoom as well, so it has to follow each change of it.
    EXPECT_DOUBLE_EQ(space->flatnessScale(), z);
    EXPECT_EQ(space->originKind(), KesSystemEventOriginKind_Simulator);
    EXPECT_TRUE(space->gizmosForContext(nullptr).empty());
    EXPECT_EQ(space->masterHook(), nullptr);
    const cg::Rect viewRect = space->viewRectForModelRect({0, 0, 1, 1});
    expectRect(viewRect, 0, 0, z, z);
    const cg::PathRef path = cg::Path::makeRect({0, 0, 1, 1});
    expectRect(space->viewPathForModelPath(path)->boundingBox(), 0, 0, z, z);
}

// The menu lists the document's scenes in order, marks the one playing and hangs on the title.
// Choosing an item sets the engine's initial scene.
TEST_F(KesSimulatorPlayerTest, TheSceneMenuAndTheTitle)
{
    show(tall());
    QMenu *menu = view->sceneMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(parts.title->menu(), menu);
    QStringList titles, checked;
    for (QAction *item : menu->actions()) {
        titles << item->text();
        if (item->isChecked()) checked << item->text();
    }
    EXPECT_EQ(titles, (QStringList{qs("Phone"), qs("Same"), qs("Small")}));
    EXPECT_EQ(checked, QStringList{qs("Phone")});
    EXPECT_EQ(parts.title->text(), qs("Phone"));
    // Index 2 is Small, the third scene of the document.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(view->simulator()->initialSceneName(), std::optional<QString>(qs("Small")));

    // One scene: no new menu.
    bridge->setContext(contextOf(kes_test_document::model({scene("Only")})));
    // Compares the menu's address: a document with a single scene leaves the existing menu object
    // in place.
    EXPECT_EQ(view->sceneMenu(), menu);
}

// Segment 0 stops and segment 1 plays. The title, which carries the scene menu, can be used while
// the engine is stopped and is disabled while it plays.
TEST_F(KesSimulatorPlayerTest, PlayStopAndReset)
{
    show(tall());
    view->togglePlayStop(0);
    EXPECT_FALSE(view->simulator()->isRunning());
    EXPECT_TRUE(parts.title->isEnabled());
    view->togglePlayStop(1);
    EXPECT_TRUE(view->simulator()->isRunning());
    EXPECT_FALSE(parts.title->isEnabled());

    // A click on Go moves to Same, whose group starts at Phone.
    view->simulator()->handleSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 50, 50, 1));
    // The press and the release at the same point make a click, but the engine acts on them at its
    // next tick, so the clock is moved on by a frame and the tick is run by hand.
    view->simulator()->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 50, 50, 1));
    clock->advance(1.0 / 60);
    view->simulator()->tick();
    ASSERT_EQ(view->lastScene()->name(), qs("Same"));
    EXPECT_TRUE(KesUserDefaults::resetsSimulatorToHomeScene());
    view->reset();
    // With the preference on, a reset looks up the home scene of the group that holds the last
    // scene: Same is reached from Phone, so Phone becomes the start.
    EXPECT_EQ(view->simulator()->initialSceneName(), std::optional<QString>(qs("Phone")));
    view->resetBehaviorChanged(0);
    view->reset();
    // With the preference off, the reset clears the name instead, and the engine is left without a
    // chosen start.
    EXPECT_EQ(view->simulator()->initialSceneName(), std::nullopt);
    // With the preference back on, a last scene that is gone resets to the default.
    view->resetBehaviorChanged(1);
    bridge->setContext(contextOf(kes_test_document::model({scene("Other")})));
    view->simulatorDidChangeScene(*view->simulator(), tall()->sceneWithName(qs("Same")));
    view->reset();
    EXPECT_EQ(view->simulator()->initialSceneName(), std::nullopt);
}

// The menu holds two pairs of exclusive choices in this order: arrow and touch cursor, then home
// scene and selected scene. Each choice must change the setting behind it and move the mark within
// its pair, leaving the other pair as it was.
TEST_F(KesSimulatorPlayerTest, TheOptionsMenu)
{
    EXPECT_EQ(view->cursorType(), 2);
    const QList<QAction *> items = parts.optionsMenu->actions();
    QList<QAction *> choices;
    // Plain commands share the menu, so the choices are picked out by being checkable.
    for (QAction *item : items)
        if (item->isCheckable()) choices << item;
    ASSERT_EQ(choices.size(), 4);
    const auto marks = [&] {
        QList<bool> on;
        for (QAction *item : choices) on << item->isChecked();
        return on;
    };
    // The defaults with fresh preferences: touch cursor and home scene.
    EXPECT_EQ(marks(), (QList<bool>{false, true, true, false}));
    choices[0]->trigger(); // arrow, tag 1
    EXPECT_EQ(view->cursorType(), 1);
    EXPECT_EQ(view->cursorAtPoint({5, 5}), KesCursor::arrowCursor());
    choices[3]->trigger(); // selected scene, tag 0
    EXPECT_FALSE(KesUserDefaults::resetsSimulatorToHomeScene());
    EXPECT_EQ(marks(), (QList<bool>{true, false, false, true}));
    choices[1]->trigger();
    choices[2]->trigger();
    EXPECT_EQ(view->cursorType(), 2);
    EXPECT_TRUE(KesUserDefaults::resetsSimulatorToHomeScene());
    EXPECT_EQ(marks(), (QList<bool>{false, true, true, false}));
    // The touch cursor shows whether a button is held. The input state is changed first and the
    // cursor rectangles are invalidated after it, so that the next cursor is made for the new
    // state.
    input->setPressedMouseButtons(1);
    view->invalidateCursorRects();
    EXPECT_DOUBLE_EQ(view->cursorAtPoint({5, 5})->detail(), 1.0);
    view->cursorTypeChanged(0);
    EXPECT_EQ(view->cursorAtPoint({5, 5}), KesCursor::operationNotAllowedCursor());
}

// The view compares model objects, not contexts: a new context around the same model keeps the
// chosen start, while a new model, even with equal contents, becomes the engine's base and clears
// it.
TEST_F(KesSimulatorPlayerTest, ADocumentChangeRestartsAtTheDefaultStart)
{
    const KesModelPtr model = tall();
    show(model);
    view->simulator()->setInitialSceneName(qs("Small"));
    // The same model object changes nothing.
    bridge->setContext(contextOf(model));
    EXPECT_EQ(view->simulator()->initialSceneName(), std::optional<QString>(qs("Small")));
    const KesModelPtr other = tall();
    bridge->setContext(contextOf(other));
    EXPECT_EQ(view->model(), other);
    EXPECT_EQ(view->simulator()->baseModel(), other);
    EXPECT_EQ(view->simulator()->initialSceneName(), std::nullopt);
}

// Sends real Qt events to the view and reads what the engine has queued since its last tick. No
// tick runs until the end, so the queue grows by one for each event that gets through.
TEST_F(KesSimulatorPlayerTest, InputReachesTheEngineAsSystemEvents)
{
    show(tall());
    // At 100 % view points equal scene points, so (40, 40) lies on Go.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 40), view->mapToGlobal(QPointF(40, 40)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    ASSERT_EQ(view->simulator()->systemEventsSinceLastTick().size(), 1u);
    const KesSystemEventPtr event = view->simulator()->systemEventsSinceLastTick().front();
    EXPECT_EQ(event->type(), KesSystemEventType_PointerDown);
    // The view's space is both origin and transformer of the event, so the engine can tell where
    // it came from and convert its position at the current zoom.
    EXPECT_EQ(event->origin(), view->space());
    EXPECT_EQ(event->transformer(), view->space());
    EXPECT_TRUE(view->isTrackingPress());
    // Holding the button puts the main run loop into event tracking, and the release must bring
    // the default mode back.
    EXPECT_EQ(KesRunLoop::main().currentMode(), KesRunLoopMode::EventTracking);
    // Keys still reach the engine while the button is held, and it ticks.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, qs("a"));
    QApplication::sendEvent(view, &key);
    EXPECT_EQ(view->simulator()->systemEventsSinceLastTick().size(), 2u);
    // A held key's auto-repeat: Qt's release between the presses is dropped.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, qs("a"), true);
    QApplication::sendEvent(view, &repeatUp);
    QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, qs("a"), true);
    QApplication::sendEvent(view, &repeatDown);
    // Two events were sent but the count rises from 2 to 3: the auto-repeat release is left out
    // and the repeated press is kept. A release let through would make a held key look tapped
    // again and again.
    ASSERT_EQ(view->simulator()->systemEventsSinceLastTick().size(), 3u);
    EXPECT_EQ(view->simulator()->systemEventsSinceLastTick().back()->type(), KesSystemEventType_KeyDown);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 40), view->mapToGlobal(QPointF(40, 40)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    EXPECT_FALSE(view->isTrackingPress());
    EXPECT_EQ(KesRunLoop::main().currentMode(), KesRunLoopMode::Default);
    EXPECT_EQ(view->simulator()->systemEventsSinceLastTick().back()->type(), KesSystemEventType_PointerUp);
    // The press and release were a click on Go: the next tick follows its transition.
    clock->advance(1.0 / 60);
    view->simulator()->tick();
    EXPECT_EQ(view->lastScene()->name(), qs("Same"));
}

// The window is resized first, so that a zoom or size kept beyond the close would show at the next
// showing.
TEST_F(KesSimulatorPlayerTest, ClosingDropsTheEngineAndTheLastScene)
{
    show(tall());
    parts.window->liveResizeTo({207, 500});
    view->windowWillClose();
    EXPECT_EQ(view->simulator(), nullptr);
    EXPECT_EQ(view->lastScene(), nullptr);
    // The next showing sizes the window afresh.
    show(tall());
    EXPECT_EQ(parts.window->contentSize(), (cg::Size{395, 832}));
}

// ---- the recording's settings

TEST_F(KesSimulatorPlayerTest, TheSettingsSheetsControls)
{
    KesSimulatorRecordingSettingsPanel *panel = parts.settingsPanel;
    // Both mentions of the rate are replaced, not just the first.
    EXPECT_EQ(KesSimulatorView::framerateReplacedInText(qs("Sharp at 60 FPS, and 60 FPS again"), 30), qs("Sharp at 30 FPS, and 30 FPS again"));
    // Selecting by code is followed by an explicit update, after which both quality descriptions
    // name the new rate.
    KesSimulatorRecordingSettingsPanel::selectItemWithTag(panel->frameratePopUp, 30);
    view->updateFramerateInTextFields();
    EXPECT_TRUE(panel->defaultQualityLabel->text().contains(qs("30 FPS")));
    EXPECT_TRUE(panel->highQualityLabel->text().contains(qs("30 FPS")));
    EXPECT_FALSE(panel->highQualityLabel->text().contains(qs("60 FPS")));

    panel->lowQualityRadioButton->setChecked(true);
    EXPECT_EQ(panel->confirmationButton->text(), qs("Save"));
    // Low quality saves the captured film as it is, so the controls that shape a rendered movie
    // are disabled and the button says Save. The other qualities render, which brings the controls
    // back and turns the button to Export.
    for (QWidget *control : {static_cast<QWidget *>(panel->frameratePopUp), static_cast<QWidget *>(panel->formatPopUp),
                             static_cast<QWidget *>(panel->scalePopUp), static_cast<QWidget *>(panel->cursorPopUp),
                             static_cast<QWidget *>(panel->watermarkToggle), static_cast<QWidget *>(panel->watermarkTextField)})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    panel->defaultQualityRadioButton->setChecked(true);
    EXPECT_EQ(panel->confirmationButton->text(), qs("Export"));
    EXPECT_TRUE(panel->formatPopUp->isEnabled());
    panel->watermarkToggle->setChecked(true);
    EXPECT_TRUE(panel->watermarkTextField->isEnabled());
    panel->watermarkToggle->setChecked(false);
    // The text field follows the toggle, and the toggle is also stored in the preferences.
    EXPECT_FALSE(panel->watermarkTextField->isEnabled());
    EXPECT_FALSE(KesUserDefaults::exportsWatermark());
    panel->watermarkTextField->setText(qs("Ada"));
    // The text is set by code and the change is then reported by hand; the report is what stores
    // the author's name.
    view->controlTextDidChange();
    EXPECT_EQ(KesUserDefaults::watermarkAuthor(), qs("Ada"));
}

// Rendering needs the engine's samples. With an empty list the view chooses low quality itself and
// disables the two rendered ones, leaving the film that was captured.
TEST_F(KesSimulatorPlayerTest, WithoutSamplesOnlyTheFilmIsOffered)
{
    KesSimulatorRecordingSettingsPanel *panel = parts.settingsPanel;
    const QString film = QDir(folder.path()).filePath(qs("film.mp4"));
    // Creates an empty file, which is enough here, because the test asks whether it exists and not
    // what it holds.
    QFile(film).open(QIODevice::WriteOnly);
    view->presentRecordingExportOptions({}, QUrl::fromLocalFile(film));
    EXPECT_TRUE(panel->lowQualityRadioButton->isChecked());
    EXPECT_FALSE(panel->defaultQualityRadioButton->isEnabled());
    EXPECT_FALSE(panel->highQualityRadioButton->isEnabled());
    EXPECT_EQ(panel->confirmationButton->text(), qs("Save"));
    // Cancelled: the film is discarded.
    view->cancelRecordingSettings();
    EXPECT_FALSE(QFileInfo::exists(film));
}

// Goes through the three ways a save can end: written, refused and cancelled. The captured film
// goes after the first and the last but stays after a refusal.
TEST_F(KesSimulatorPlayerTest, SavingTheFilm)
{
    auto files = std::make_shared<KesTestFilePanel>();
    // The overrides are named objects that last to the end of the test; as temporaries they would
    // end at once and the calls below would miss the doubles.
    const KesInstalled<KesFilePanel>::Override panelOverride(files);
    auto alerts = std::make_shared<KesScriptedAlertPresenter>();
    const KesInstalled<KesAlertPresenter>::Override alertOverride(alerts);
    const QString film = QDir(folder.path()).filePath(qs("capture.mp4"));
    const auto makeFilm = [&] {
        QFile f(film);
        f.open(QIODevice::WriteOnly);
        f.write("film");
    };
    makeFilm();
    parts.settingsPanel->lowQualityRadioButton->setChecked(true);
    // The destination's old file is replaced, and the capture goes.
    const QString destination = QDir(folder.path()).filePath(qs("Movie.mp4"));
    {
        QFile old(destination);
        old.open(QIODevice::WriteOnly);
        old.write("old");
    }
    files->answerSaveWith(QUrl::fromLocalFile(destination));
    view->recordingSettingsDidEnd(1, {}, QUrl::fromLocalFile(film));
    QFile saved(destination);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("film"));
    EXPECT_FALSE(QFileInfo::exists(film));
    EXPECT_EQ(files->saveRequests().back().suggestedName, qs("Recording.mp4"));

    // A destination that cannot be written: an alert, and the capture stays
    // for another try.
    makeFilm();
    // On Linux no folder can be made under /proc by an ordinary write, so this path fails whatever
    // the user's rights are.
    files->answerSaveWith(QUrl::fromLocalFile(qs("/proc/no-such-folder/Movie.mp4")));
    view->recordingSettingsDidEnd(1, {}, QUrl::fromLocalFile(film));
    EXPECT_TRUE(QFileInfo::exists(film));
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts().front().messageText, qs("The recording could not be saved."));
    // A cancelled save panel discards it.
    files->answerSaveWith(std::nullopt);
    view->recordingSettingsDidEnd(1, {}, QUrl::fromLocalFile(film));
    EXPECT_FALSE(QFileInfo::exists(film));
}

// Keeps each notification as its title and text joined by a bar, so one comparison covers both,
// and shows nothing on the screen.
class FakeNotificationCenter final : public KesUserNotificationCenter {
public:
    std::vector<QString> shown;

protected:
    unsigned present(const KesUserNotification &n) override
    {
        shown.push_back(n.title + QLatin1Char('|') + n.informativeText);
        // The number returned is the count so far, so the first notification gets 1 and not 0.
        return unsigned(shown.size());
    }
    void withdraw(unsigned) override {}
};

// Renders two recorded samples into a movie with a test rasterizer and encoder, once with success
// and once with a writer error. Success must end in a notification, failure in an alert and no
// file.
TEST_F(KesSimulatorPlayerTest, RenderingTheSessionAgain)
{
    auto center = std::make_shared<FakeNotificationCenter>();
    const KesInstalled<KesUserNotificationCenter>::Override installedCenter(center);
    auto alerts = std::make_shared<KesScriptedAlertPresenter>();
    const KesInstalled<KesAlertPresenter>::Override alertOverride(alerts);
    const KesModelPtr model = tall();
    const KesVideoRendererSampleArray samples{
        std::make_shared<const KesVideoRendererSample>(0.0, qs("Phone"), 0.0, model, nullptr),
        std::make_shared<const KesVideoRendererSample>(0.1, qs("Phone"), 0.1, model, nullptr)};
    struct Case {
        const char *name;
        std::optional<KesError> failure;
    };
    for (const Case &c : {Case{"written", std::nullopt}, Case{"the writer failed", KesError{qs("KesMovieWriter"), 3, qs("The disk is full."), {}}}}) {
        SCOPED_TRACE(c.name);
        KesRecordingFrameRasterizer rasterizer;
        KesRecordingEncoder encoder;
        encoder.failWith = c.failure;
        // Starts at a value no frame count can have, so the later comparison also proves that the
        // preparer ran.
        std::int64_t blur = -1;
        // The preparer holds the rasterizer, the encoder and the count by reference. They live for
        // one round of the loop, and the round therefore waits for the export to end before it
        // leaves them.
        view->setRendererPreparer([&](KesVideoRenderer &renderer) {
            renderer.setRasterizerMaker(rasterizer.maker());
            renderer.setEncoderStarter(encoder.starter());
            blur = renderer.motionBlurFrames();
        });
        const QString destination = QDir(folder.path()).filePath(qs("Take.mp4"));
        view->startRenderingSamples(samples, 30, KesVideoEncoderFormat_MP4, true, 1, KesRecordingCursorType_None, std::nullopt,
                                    QUrl::fromLocalFile(destination));
        EXPECT_EQ(blur, 16);
        // The name is taken at once.
        EXPECT_TRUE(QFileInfo::exists(destination));
        QElapsedTimer wait;
        // Bounded for a loaded machine: it ends as soon as the export does.
        wait.start();
        // Either outcome ends the wait. Each round pumps the engine's run loop and Qt's events,
        // since completion may pass through either, and then sleeps briefly to give other threads
        // time.
        while (center->shown.empty() && alerts->shownAlerts().empty() && wait.elapsed() < 120000) {
            KesRunLoop::main().runUntilIdle();
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        if (!c.failure) {
            ASSERT_EQ(center->shown.size(), 1u);
            EXPECT_EQ(center->shown.front(), qs("Tirra Finished Video Export|Take.mp4"));
            QFile movie(destination);
            ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
            EXPECT_EQ(movie.readAll(), QByteArray("movie"));
            // Empties the list for the next case, whose wait would otherwise end at once on the
            // old notification.
            center->shown.clear();
        } else {
            // No announcement of a movie that is not there, and no empty file left.
            EXPECT_TRUE(center->shown.empty());
            ASSERT_EQ(alerts->shownAlerts().size(), 1u);
            EXPECT_EQ(alerts->shownAlerts().front().messageText, qs("The recording could not be exported."));
            EXPECT_FALSE(QFileInfo::exists(destination));
        }
    }
}

// A screen that films nothing, or refuses to be filmed.
class FakeCapture final : public KesScreenCapture {
public:
    explicit FakeCapture(bool refuses) : m_refuses(refuses) {}
    // Either fills in the refusal error and reports failure, or reports success without ever
    // calling the frame or error handler.
    bool start(const QRect &, bool, FrameHandler, ErrorHandler, KesError *error) override
    {
        if (m_refuses) return KesSetError(error, KesScreenCaptureErrorDomain, KesScreenCaptureError_Refused, qs("The screen cannot be recorded."));
        return true;
    }
    void stop() override {}

private:
    bool m_refuses;
};

// Counts the requests to open the system's settings instead of opening them.
class CountingPreferences final : public KesScreenRecordingPreferences {
public:
    int opened = 0;
    void openScreenRecordingSystemPreferences() override { ++opened; }
};

TEST_F(KesSimulatorPlayerTest, ARefusedRecordingAsksForThePermission)
{
    auto alerts = std::make_shared<KesScriptedAlertPresenter>();
    const KesInstalled<KesAlertPresenter>::Override alertOverride(alerts);
    // This local hides the fixture's member of the same name, which stays installed and is still
    // released in the teardown.
    auto preferences = std::make_shared<CountingPreferences>();
    const KesInstalled<KesScreenRecordingPreferences>::Override preferencesOverride(preferences);
    show(tall());
    parts.window->show();
    view->recorder()->setCaptureMaker([] { return std::make_unique<FakeCapture>(true); });
    // The answer is set before the recording starts, because the alert is raised and answered
    // within the toggle. The first button is the one that opens the preferences.
    alerts->answerWith({KesAlertFirstButtonReturn});
    view->toggleRecording();
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    const KesAlert &alert = alerts->shownAlerts().front();
    EXPECT_EQ(alert.messageText, qs("Screen Recording Not Allowed"));
    EXPECT_EQ(alert.informativeText, qs("To make Simulator recordings, Tirra requires permission to record screen of your Mac."));
    EXPECT_EQ(alert.buttons, (QStringList{qs("Allow in System Preferences…"), qs("Not Now")}));
    EXPECT_EQ(preferences->opened, 1);
    EXPECT_FALSE(view->recorder()->isRecording());
    // The button must fall back to its off state, as nothing is being recorded.
    EXPECT_EQ(parts.recordButton->state(), 0);
    // The prototype keeps running.
    EXPECT_TRUE(view->simulator()->isRunning());
}

// Starts a recording with a capture that accepts but delivers no frames, then takes the key status
// from the window. The recorder, the button and the engine must leave recording together, and the
// settings sheet follows.
TEST_F(KesSimulatorPlayerTest, LosingTheKeyFinishesTheRecordingAndBringsTheSheet)
{
    show(tall());
    parts.window->show();
    view->recorder()->setCaptureMaker([] { return std::make_unique<FakeCapture>(false); });
    view->toggleRecording();
    ASSERT_TRUE(view->recorder()->isRecording());
    EXPECT_EQ(parts.recordButton->state(), 1);
    EXPECT_TRUE(view->simulator()->isRecording());
    view->windowDidResignKey();
    QElapsedTimer wait;
    wait.start();
    // Stopping does not complete within the call, so the run loops are pumped for at most ten
    // seconds until the recorder reports the end.
    while (view->recorder()->isRecording() && wait.elapsed() < 10000) {
        KesRunLoop::main().runUntilIdle();
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_FALSE(view->recorder()->isRecording());
    EXPECT_EQ(parts.recordButton->state(), 0);
    EXPECT_FALSE(view->simulator()->isRecording());
    ASSERT_TRUE(KesSheet::isSheetOpen(*parts.settingsPanel));
    // The engine's samples came: the rendered qualities are offered.
    EXPECT_TRUE(parts.settingsPanel->defaultQualityRadioButton->isEnabled());
    view->cancelRecordingSettings();
    EXPECT_FALSE(KesSheet::isSheetOpen(*parts.settingsPanel));
}

// ---- the title bar's buttons and the window

TEST_F(KesSimulatorPlayerTest, TheRecordButtonsTime)
{
    KesSimulatorToolbarRecordButton *button = parts.recordButton;
    EXPECT_EQ(button->title(), qs("Record Video"));
    button->setState(1);
    EXPECT_TRUE(button->isTimerRunning());
    EXPECT_EQ(button->title(), qs("00:00"));
    for (const auto &[seconds, shown] : {std::pair{65, "01:05"}, std::pair{3725, "01:02:05"}}) {
        // Moving the start back replaces waiting: 65 seconds are 1 minute and 5 seconds, and 3725
        // are 3600 + 120 + 5, so the hours appear once there are any. The explicit update does the
        // timer's work.
        button->setStartDate(QDateTime::currentDateTimeUtc().addSecs(-seconds));
        button->updateRecordTime();
        EXPECT_EQ(button->title(), qs(shown));
    }
    button->setMouseOver(true);
    EXPECT_EQ(button->title(), qs("Stop"));
    button->setMouseOver(false);
    EXPECT_EQ(button->title(), qs("01:02:05"));
    button->setState(0);
    EXPECT_FALSE(button->isTimerRunning());
    EXPECT_EQ(button->title(), qs("Record Video"));
}

// The window floats above others while the application is active and drops to the normal level
// when it resigns or hides. The notifications are posted by hand, so no real activation is needed.
TEST_F(KesSimulatorPlayerTest, TheWindowsLevelFollowsTheApplication)
{
    KesSimulatorWindow *window = parts.window;
    EXPECT_EQ(window->level(), KesSimulatorWindow::floatingLevel);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    window->makeKeyAndOrderFront();
    KesNotificationCenter::defaultCenter().postNotificationName(NSApplicationWillResignActiveNotification, nullptr);
    EXPECT_EQ(window->level(), KesSimulatorWindow::normalLevel);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    KesNotificationCenter::defaultCenter().postNotificationName(NSApplicationWillBecomeActiveNotification, nullptr);
    EXPECT_EQ(window->level(), KesSimulatorWindow::floatingLevel);
    KesNotificationCenter::defaultCenter().postNotificationName(NSApplicationWillHideNotification, nullptr);
    EXPECT_EQ(window->level(), KesSimulatorWindow::normalLevel);
    window->closeAction();
    KesNotificationCenter::defaultCenter().postNotificationName(NSApplicationWillBecomeActiveNotification, nullptr);
    // After closing, an activation no longer raises the level.
    EXPECT_EQ(window->level(), KesSimulatorWindow::normalLevel);
    // The frame and the content differ by the title bar.
    const cg::Rect frame = window->frameRectForContentRect({0, 0, 100, 100});
    EXPECT_DOUBLE_EQ(frame.size.height, 100 + window->titleBarHeight());
    // The two conversions undo each other, with the title bar added to the height and taken off
    // again.
    EXPECT_EQ(window->contentRectForFrameRect(frame), (cg::Rect{0, 0, 100, 100}));
    EXPECT_FALSE(window->validateMenuItem(qs("performClose:")));
}

} // namespace
