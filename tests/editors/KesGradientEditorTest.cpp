// The gradient editor against a recording host, and its ramp and stop views:
// the stop views' size, oval and ranks; loading and its reports; the order
// of the two reports; deleting (never below two stops) by key, by menu and
// by a drag off the ramp with its fade, cursor and puff; moving past a
// neighbour and by the arrows; adding by double click and from the ramp
// menu where it opened; duplicating, reversing, the stop menu's location,
// the final report of a drag, the picked colour and the assertions.
#include "KesEditorsTestSupport.h"

#include "editors/KesGradientEditorController.h"
#include "editors/KesPoofWindow.h"
#include "editors/KesUniversalValueProviderEditor.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "editor/KesContext.h"
#include "model/KesModelSettings.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesViewAnimation.h"
#include "platform/ui/NSCursor+KestorAdditions.h"
#include "values/KesGradient.h"

#include "../controls/KesControlsEventScript.h"
#include "KesBeepCounter.h"
#include "KesTestMenuPresenter.h"
#include "KesTestSupport.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr std::uint64_t kesShiftKey = 0x20000, kesOptionKey = 0x80000, kesCommandKey = 0x100000;

// The editor's host, as the popover boxes and the universal editor are:
// every report in order, with the editor's tracking at the time.
struct KesRecordingGradientHost final : KesValueProviderEditorDelegate, KesGradientEditorDelegate {
    struct Event {
        char kind; // 's' a selected stop, 'g' a gradient
        std::size_t stop;
        KesGradientPtr gradient;
        bool tracking;
    };
    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override
    {
        events.push_back({'g', 0, std::dynamic_pointer_cast<const KesGradient>(provider), editor->isTracking()});
    }
    void didUpdateSelectedGradientStop(std::size_t index) override { events.push_back({'s', index, nullptr, false}); }
    std::string kinds() const
    {
        std::string text;
        for (const Event &event : events) text += event.kind;
        return text;
    }
    std::vector<KesGradientPtr> gradients() const
    {
        std::vector<KesGradientPtr> made;
        for (const Event &event : events)
            if (event.kind == 'g') made.push_back(event.gradient);
        return made;
    }
    std::vector<Event> events;
};

KesGradientPtr kesGradient(const std::vector<double> &locations)
{
    const KesColorPtr palette[] = {KesColor::red(), KesColor::green(), KesColor::blue(), KesColor::white(), KesColor::black()};
    KesColorArray colors;
    for (std::size_t i = 0; i < locations.size(); ++i) colors.push_back(palette[i % 5]->replacingAlpha(1 - 0.01 * double(i)));
    return KesGradient::gradientWithColors(colors, locations);
}

// Colours are compared by value, within the tolerance.
bool kesSameColour(const KesColorPtr &a, const KesColorPtr &b) { return a && b && a->isEqualForAnimationTo(b.get()); }

std::vector<double> kesLocations(const KesGradient &gradient)
{
    std::vector<double> locations;
    for (std::size_t i = 0; i < gradient.count(); ++i) locations.push_back(gradient.locationAtIndex(i));
    return locations;
}

class KesGradientEditorTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        editor = KesGradientEditorController::make();
        editor->setDelegate(host);
        window.resize(400, 500);
    }
    void TearDown() override
    {
        editor.reset();
        KesControlsEventTest::TearDown();
    }
    // Loads the gradient with the remembered stop and shows the editor.
    void load(const KesGradientPtr &gradient, std::uint64_t rememberedStop = 0)
    {
        const KesContextPtr context =
            KesContext::emptyContext()->replacingSettings(KesContext::emptyContext()->settings()->replacingSelectedGradientStop(rememberedStop));
        editor->setValueProvider(gradient, context);
        if (!window.isVisible()) {
            editor->view()->setParent(&window);
            window.show();
        }
    }
    KesGradientRampController &ramp() { return *editor->gradientRamp(); }
    KesGradientRampView &rampView() { return *ramp().view(); }
    cg::Point screen(cg::Point inRamp) { return rampView().convertPointToScreen(inRamp); }
    // A press in the ramp and its release, with the drags queued before it.
    void press(cg::Point point, long clicks = 1, std::optional<cg::Point> release = std::nullopt)
    {
        releaseAt(rampView(), release.value_or(point));
        KesPlatformEvent down = eventAt(KesPlatformEventType_LeftMouseDown, rampView(), point);
        down.clickCount = clicks;
        rampView().mouseDown(down);
    }
    void key(Qt::Key key, std::uint64_t flags = 0)
    {
        input->setModifierFlags(flags);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(ramp().selectedStop(), &press);
        input->setModifierFlags(0);
    }
    double selectedLocation() { return ramp().editedGradient()->locationAtIndex(ramp().selectedIndex()); }

    KesStandInLayouts layouts;
    QWidget window;
    std::shared_ptr<KesRecordingGradientHost> host = std::make_shared<KesRecordingGradientHost>();
    std::shared_ptr<KesGradientEditorController> editor;
};

} // namespace

TEST_F(KesGradientEditorTest, StopViewsKeepTheirSizeTakeClicksInTheirOvalAndRankTheSelectedLast)
{
    load(kesGradient({0, 0.5, 1}), 2);
    // Made with any frame, a stop keeps its origin and takes 27 × 40.
    KesGradientStopView loose(cg::Rect(5, 6, 100, 3), &rampView());
    EXPECT_EQ(loose.frame(), cg::Rect(5, 6, 27, 40));

    const auto &stops = ramp().stops();
    ASSERT_EQ(stops.size(), 3u);
    struct Case {
        std::size_t index;
        double x, rank;
    };
    for (const Case &c : std::vector<Case>{{0, 15.5, 0}, {1, 98.5, 1}, {2, 181.5, 1002}}) {
        SCOPED_TRACE(c.index);
        EXPECT_DOUBLE_EQ(stops[c.index]->frame().midX(), c.x);
        EXPECT_DOUBLE_EQ(stops[c.index]->frame().minY(), -3);
        EXPECT_DOUBLE_EQ(stops[c.index]->frame().maxY(), 37);
        EXPECT_DOUBLE_EQ(stops[c.index]->comparingRank(), c.rank);
    }
    // The selected stop is stacked last, so it is drawn on top.
    QWidget *last = nullptr;
    for (QObject *child : rampView().children())
        if (auto *stop = dynamic_cast<KesGradientStopView *>(child); stop && stop != &loose) last = stop;
    EXPECT_EQ(last, stops[2].data());
    EXPECT_EQ(stops[2]->compare(*stops[0]), 1);

    // An unselected stop refuses the keyboard; the selected one takes it.
    EXPECT_FALSE(stops[0]->becomeFirstResponder());
    EXPECT_FALSE(stops[0]->hasFocus());
    EXPECT_TRUE(stops[2]->becomeFirstResponder());

    // A double click on the corner of the middle stop's frame misses the
    // stop and reaches the ramp behind it, which adds a stop there.
    const cg::Rect middle = stops[1]->frame();
    EXPECT_EQ(stops[1]->hitTest({middle.minX() + 0.5, 0.5}), nullptr);
    EXPECT_EQ(stops[1]->hitTest({middle.midX(), middle.midY()}), stops[1].data());
    host->events.clear();
    press({middle.minX() + 0.5, 0.5}, 2);
    EXPECT_EQ(ramp().editedGradient()->count(), 4u);
    EXPECT_NEAR(selectedLocation(), (middle.minX() + 0.5 - 16) / 166, 1e-12);
}

TEST_F(KesGradientEditorTest, LoadingReportsTheSelectedColourButNeverAnEdit)
{
    const KesGradientPtr gradient = kesGradient({0, 0.5, 1});
    load(gradient, 1);
    EXPECT_EQ(host->kinds(), "s");
    EXPECT_EQ(host->events[0].stop, 1u);
    EXPECT_TRUE(KesIsEqual(editor->lastEditedColor().get(), gradient->colors()[1].get()));
    EXPECT_TRUE(KesIsEqual(editor->colorPicker()->originalColor().get(), gradient->colors()[1].get()));

    // The same gradient object with the same selection: nothing at all.
    host->events.clear();
    load(gradient, 1);
    EXPECT_EQ(host->kinds(), "");

    // A remembered stop beyond the count selects the last stop.
    load(kesGradient({0, 1}), 7);
    EXPECT_EQ(ramp().selectedIndex(), 1u);
    EXPECT_EQ(host->kinds(), "s");
    EXPECT_EQ(editor->valueType(), KesTypeGradient);
    EXPECT_EQ(editor->firstResponderView(), nullptr);
}

TEST_F(KesGradientEditorTest, AnEditReportsTheSelectedStopFirstThenTheGradient)
{
    load(kesGradient({0, 0.5, 1}), 1);
    host->events.clear();
    key(Qt::Key_Right);
    // The edit, then the colour of the stop now selected.
    ASSERT_EQ(host->kinds(), "sgs");
    EXPECT_EQ(host->events[0].stop, 1u);
    EXPECT_NEAR(host->events[1].gradient->locationAtIndex(1), 0.51, 1e-12);
    EXPECT_FALSE(host->events[1].tracking);
}

TEST_F(KesGradientEditorTest, TwoStopsAreNeverDeleted)
{
    const KesGradientPtr gradient = kesGradient({0, 1});
    load(gradient);
    host->events.clear();
    KesBeepCounter beeps;
    key(Qt::Key_Delete);
    key(Qt::Key_Backspace);
    ramp().deleteSelectedStop();
    EXPECT_EQ(beeps.beeps, 3);
    EXPECT_EQ(ramp().editedGradient(), gradient);
    EXPECT_EQ(host->kinds(), "");

    // Dragged far above the ramp, the stop follows the pointer's x, clamped to the ends.
    KesDraggingSession session(&rampView(), ramp().selectedStop()->frame(), {13, 20}, ramp());
    struct Case {
        double x, location;
    };
    for (const Case &c : std::vector<Case>{{99, 0.5}, {-300, 0}, {600, 1}, {57.5, 0.25}}) {
        SCOPED_TRACE(c.x);
        ramp().draggingSessionMovedToPoint(session, screen({c.x, 400}));
        EXPECT_DOUBLE_EQ(selectedLocation(), c.location);
        EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(ramp().selectedStop()), 1);
        EXPECT_FALSE(session.isShowingImage());
    }
    ramp().draggingSessionEndedAtPoint(session, screen({57.5, 400}), KesDragOperationNone);
    EXPECT_EQ(ramp().editedGradient()->count(), 2u);
    EXPECT_EQ(KesPoofWindow::current(), nullptr);
}

TEST_F(KesGradientEditorTest, AStopDraggedOffTheRampFadesAndIsDeletedWithAPuff)
{
    load(kesGradient({0, 0.5, 1}), 1);
    KesGradientStopView *middle = ramp().selectedStop();
    KesDraggingSession session(&rampView(), middle->frame(), {13, 20}, ramp());

    // Above the top edge: half alpha, the disappearing-item cursor, the stop's picture under the pointer.
    ramp().draggingSessionMovedToPoint(session, screen({99, 41}));
    EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(middle), 0.5);
    ASSERT_TRUE(ramp().dragCursor());
    EXPECT_TRUE(ramp().dragCursor()->isEqual(KesCursorAdditions::disappearingItemCursor().get()));
    EXPECT_TRUE(session.isShowingImage());
    EXPECT_EQ(session.itemImage().size() / session.itemImage().devicePixelRatio(), QSize(27, 40));
    EXPECT_DOUBLE_EQ(selectedLocation(), 0.5);

    // Back inside: full alpha, the arrow, and the stop follows again.
    ramp().draggingSessionMovedToPoint(session, screen({140.5, 20}));
    EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(middle), 1);
    EXPECT_TRUE(ramp().dragCursor()->isEqual(KesCursor::arrowCursor().get()));
    EXPECT_FALSE(session.isShowingImage());
    EXPECT_DOUBLE_EQ(selectedLocation(), 0.75);
    ramp().draggingSessionEndedAtPoint(session, screen({140.5, 20}), KesDragOperationNone);
    EXPECT_EQ(ramp().editedGradient()->count(), 3u);
    EXPECT_EQ(ramp().dragCursor(), nullptr);

    // The whole drag from a press on the middle stop: released above, it is
    // deleted, the stop that took its index is selected and the puff plays.
    load(kesGradient({0, 0.5, 1}), 1);
    host->events.clear();
    dragTo(rampView(), {99, 30});
    dragTo(rampView(), {99, 80});
    press({99, 17}, 1, cg::Point(99, 80));
    const KesGradientPtr after = ramp().editedGradient();
    ASSERT_EQ(after->count(), 2u);
    EXPECT_EQ(kesLocations(*after), (std::vector<double>{0, 1}));
    EXPECT_EQ(ramp().selectedIndex(), 1u);
    EXPECT_FALSE(ramp().isTracking());
    EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(ramp().selectedStop()), 1);
    ASSERT_FALSE(host->gradients().empty());
    EXPECT_EQ(host->gradients().back(), after);
    for (const auto &event : host->events) {
        if (event.gradient == after) {
            EXPECT_FALSE(event.tracking);
        }
    }
    KesPoofWindow *poof = KesPoofWindow::current();
    ASSERT_NE(poof, nullptr);
    EXPECT_TRUE(poof->isVisible());
    EXPECT_DOUBLE_EQ(poof->phase(), 0);
    // It plays on the clock and closes itself after 0.25 s.
    clock->advance(0.125);
    EXPECT_DOUBLE_EQ(poof->phase(), 0.5);
    clock->advance(0.2);
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(KesPoofWindow::current(), nullptr);
}

TEST_F(KesGradientEditorTest, SidewaysNothingIsDeletedUntilAQuarterOfTheWidthBeyondTheEdge)
{
    load(kesGradient({0, 0.5, 1}), 1);
    const double width = rampView().bounds().width(), quarter = width / 4;
    KesDraggingSession session(&rampView(), ramp().selectedStop()->frame(), {13, 20}, ramp());
    struct Case {
        const char *name;
        double x;
        bool fades;
        double location;
    };
    const std::vector<Case> cases = {
        {"right, just within", width + quarter - 1, false, 1},
        {"right, beyond", width + quarter + 1, true, 1},
        {"left, just within", -quarter + 1, false, 0},
        {"left, beyond", -quarter - 1, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ramp().draggingSessionMovedToPoint(session, screen({c.x, 20}));
        EXPECT_EQ(KesViewAnimator::alphaValue(ramp().selectedStop()) == 0.5, c.fades);
        EXPECT_DOUBLE_EQ(selectedLocation(), c.location);
    }
    ramp().draggingSessionEndedAtPoint(session, screen({-quarter - 1, 20}), KesDragOperationNone);
    EXPECT_EQ(ramp().editedGradient()->count(), 2u);
}

TEST_F(KesGradientEditorTest, MovingOntoANeighbourStaysOnItsSideAndFurtherPassesIt)
{
    load(kesGradient({0, 0.5, 1}), 0);
    KesGradientStopView *moving = ramp().selectedStop();
    ramp().moveSelectedStopTo(0.5);
    EXPECT_EQ(ramp().selectedIndex(), 0u);
    EXPECT_EQ(kesLocations(*ramp().editedGradient()), (std::vector<double>{0.5, 0.5, 1}));
    ramp().moveSelectedStopTo(0.6);
    EXPECT_EQ(ramp().selectedIndex(), 1u);
    EXPECT_EQ(kesLocations(*ramp().editedGradient()), (std::vector<double>{0.5, 0.6, 1}));
    // The moved view stays the selected one.
    EXPECT_EQ(ramp().selectedStop(), moving);
    EXPECT_TRUE(kesSameColour(ramp().selectedColor(), KesColor::red()));
}

TEST_F(KesGradientEditorTest, ArrowsStepByTheirModifiersAndCommandWrapsTheSelection)
{
    struct Case {
        const char *name;
        Qt::Key key;
        std::uint64_t flags;
        double location;
    };
    const std::vector<Case> cases = {
        {"Right", Qt::Key_Right, 0, 0.51},
        {"Option-Right", Qt::Key_Right, kesOptionKey, 0.501},
        {"Shift-Right", Qt::Key_Right, kesShiftKey, 0.6},
        {"Left", Qt::Key_Left, 0, 0.49},
        {"Shift-Left", Qt::Key_Left, kesShiftKey, 0.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(kesGradient({0, 0.5, 1}), 1);
        key(c.key, c.flags);
        EXPECT_NEAR(selectedLocation(), c.location, 1e-12);
        EXPECT_EQ(ramp().selectedIndex(), 1u);
    }
    load(kesGradient({0, 0.5, 1}), 2);
    host->events.clear();
    key(Qt::Key_Right, kesCommandKey);
    EXPECT_EQ(ramp().selectedIndex(), 0u);
    key(Qt::Key_Left, kesCommandKey);
    EXPECT_EQ(ramp().selectedIndex(), 2u);
    // Selecting reports the stop, never an edit.
    EXPECT_EQ(host->kinds(), "ss");
}

TEST_F(KesGradientEditorTest, DuplicateReverseAndTheStopMenusLocation)
{
    load(kesGradient({0, 0.25, 0.75, 1}), 1);
    EXPECT_EQ(ramp().stopLocationMenuItem()->text(), QStringLiteral("25%"));
    const KesColorPtr colour = ramp().selectedColor();
    ramp().duplicate();
    EXPECT_EQ(kesLocations(*ramp().editedGradient()), (std::vector<double>{0, 0.25, 0.25, 0.75, 1}));
    EXPECT_EQ(ramp().selectedIndex(), 2u);
    EXPECT_TRUE(kesSameColour(ramp().selectedColor(), colour));

    load(kesGradient({0, 0.25, 0.75, 1}), 0);
    const KesColorPtr first = ramp().selectedColor();
    ramp().reverse();
    EXPECT_EQ(ramp().selectedIndex(), 3u);
    EXPECT_TRUE(kesSameColour(ramp().selectedColor(), first));
    EXPECT_EQ(kesLocations(*ramp().editedGradient()), (std::vector<double>{0, 0.25, 0.75, 1}));
    EXPECT_EQ(ramp().stopLocationMenuItem()->text(), QStringLiteral("100%"));
}

TEST_F(KesGradientEditorTest, ADoubleClickAndTheRampMenuAddWhereThePointerWas)
{
    const KesGradientPtr gradient = kesGradient({0, 1});
    load(gradient);
    // A single click in the strip adds nothing; a double click adds the gradient's colour there.
    press({57.5, 5});
    EXPECT_EQ(ramp().editedGradient()->count(), 2u);
    press({57.5, 5}, 2);
    ASSERT_EQ(ramp().editedGradient()->count(), 3u);
    EXPECT_EQ(ramp().selectedIndex(), 1u);
    EXPECT_DOUBLE_EQ(selectedLocation(), 0.25);
    EXPECT_TRUE(kesSameColour(ramp().selectedColor(), gradient->interpolatedColorAtLocation(0.25)));
    // Below the strip, a double click adds nothing.
    press({140.5, 20}, 2);
    EXPECT_EQ(ramp().editedGradient()->count(), 3u);

    // The ramp menu's Add adds where the menu opened, whatever the pointer does.
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    bool openWhileShown = false;
    presenter->choose = [&](QMenu &menu) -> QAction * {
        openWhileShown = ramp().isRampMenuOpen();
        for (QAction *item : menu.actions())
            if (item->text() == QStringLiteral("Add Stop")) return item;
        return nullptr;
    };
    ramp().rampRightMouseDown(eventAt(KesPlatformEventType_RightMouseDown, rampView(), {140.5, 5}));
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0].menu, ramp().rampMenu());
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(ramp().isRampMenuOpen());
    ASSERT_EQ(ramp().editedGradient()->count(), 4u);
    EXPECT_DOUBLE_EQ(selectedLocation(), 0.75);

    // On a stop, the stop menu, with the stop selected; outside the strip, nothing.
    presenter->choose = nullptr;
    ramp().rampRightMouseDown(eventAt(KesPlatformEventType_RightMouseDown, rampView(), {15.5, 20}));
    ASSERT_EQ(presenter->shown.size(), 2u);
    EXPECT_EQ(presenter->shown[1].menu, ramp().stopMenu());
    EXPECT_EQ(ramp().selectedIndex(), 0u);
    ramp().rampRightMouseDown(eventAt(KesPlatformEventType_RightMouseDown, rampView(), {120, 30}));
    EXPECT_EQ(presenter->shown.size(), 2u);
}

TEST_F(KesGradientEditorTest, ADragReportsWhileTrackingAndEndsWithOneReportOutsideIt)
{
    load(kesGradient({0, 0.5, 1}), 1);
    host->events.clear();
    // Pressed at x 99 (location 0.5 exactly) and dragged nowhere: one final report only.
    dragTo(rampView(), {99, 17});
    press({99, 17});
    ASSERT_EQ(host->kinds(), "sg");
    EXPECT_FALSE(host->events[1].tracking);
    EXPECT_FALSE(ramp().isTracking());

    // Dragged: every step while tracking, then the same gradient once more, not tracking.
    host->events.clear();
    dragTo(rampView(), {140.5, 17});
    dragTo(rampView(), {57.5, 17});
    press({99, 17});
    const std::vector<KesGradientPtr> gradients = host->gradients();
    ASSERT_EQ(gradients.size(), 3u);
    std::vector<bool> tracking;
    for (const auto &event : host->events)
        if (event.kind == 'g') tracking.push_back(event.tracking);
    EXPECT_EQ(tracking, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(gradients[2], gradients[1]);
    EXPECT_DOUBLE_EQ(gradients[2]->locationAtIndex(1), 0.25);

    // With Shift the stop snaps to the ticks.
    input->setModifierFlags(kesShiftKey);
    dragTo(rampView(), {52, 17});
    press({99, 17});
    input->setModifierFlags(0);
    EXPECT_NEAR(selectedLocation(), 0.2, 1e-12);
}

TEST_F(KesGradientEditorTest, APickedColourReplacesTheSelectedStopsAndIsKept)
{
    load(kesGradient({0, 0.5, 1}), 2);
    host->events.clear();
    const KesColorPtr picked = KesColor::colorWithHue(0.3, 0.4, 0.5, 0.6);
    editor->colorPickerControllerDidPickColor(*editor->colorPicker(), picked);
    EXPECT_EQ(editor->lastEditedColor(), picked);
    EXPECT_EQ(ramp().editedGradient()->colors()[2], picked);
    EXPECT_EQ(ramp().selectedIndex(), 2u);
    ASSERT_EQ(host->kinds(), "sgs");
    EXPECT_EQ(host->events[0].stop, 2u);
}

TEST_F(KesGradientEditorTest, ProgrammingErrorsAreAsserted)
{
    EXPECT_KES_ASSERTION(editor->setValueProvider(KesColor::red(), KesContext::emptyContext()), "valueProvider.type == KesTypeGradient");
    load(kesGradient({0, 0.5, 1}));
    EXPECT_KES_ASSERTION(ramp().setEditedGradient(ramp().editedGradient(), 3), "Selection 3 out of range 0..2");
    EXPECT_KES_ASSERTION(ramp().setOriginalGradient(nullptr, 0), "originalGradient != nil");

    const auto unset = KesGradientRampController::make();
    QShowEvent shown;
    EXPECT_KES_ASSERTION(QCoreApplication::sendEvent(unset->view(), &shown), "self.originalGradient != nil");
    EXPECT_KES_ASSERTION(QCoreApplication::sendEvent(unset->view(), &shown), "Set before displaying.");
}

TEST_F(KesGradientEditorTest, TheUniversalEditorsGradientRowIsThisEditorAndPassesTheStopOn)
{
    // The library's own layouts, not the stand-ins: the gradient row makes this editor.
    installKesEditorLayouts();
    const auto universal = KesUniversalValueProviderEditor::make();
    universal->setDelegate(host);
    universal->setValueProvider(kesGradient({0, 0.5, 1}), KesContext::emptyContext());
    const auto gradientEditor = std::dynamic_pointer_cast<KesGradientEditorController>(universal->editor());
    ASSERT_TRUE(gradientEditor);
    EXPECT_EQ(host->kinds(), "s");
    gradientEditor->gradientRamp()->reverse();
    EXPECT_EQ(host->kinds(), "ssgs");
    EXPECT_EQ(host->events[1].stop, 2u);
}
