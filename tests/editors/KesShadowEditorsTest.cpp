// The shadow circle control, the spreader and the shadow editor: what a
// press hits, drags with and without Option (also switched during the
// drag), the clamps, the ring's lower bound, the arrow keys and their beeps,
// the cursor over the ring, the spreader's reports from the last shadow set,
// the editor's reports of plain shadows, and the show-time assertions.
#include "editors/KesImageEditorController.h"
#include "editors/KesShadowCircleControl.h"
#include "editors/KesShadowEditorController.h"
#include "editors/KesShadowSpreaderController.h"
#include "editors/core/KesShadowCircleGeometry.h"

#include "controls/text/KesAttributeTextField.h"
#include "editor/KesContext.h"

#include "../controls/KesControlsEventScript.h"
#include "KesBeepCounter.h"
#include "KesEditorsTestSupport.h"
#include "KesTestSupport.h"

#include <QtGui/QShowEvent>
#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kesOption = KesPlatformModifierFlag_Option;

// Records the circle and the tracking flag at each action.
class KesCircleTarget final : public KesActionTarget {
public:
    explicit KesCircleTarget(KesShadowCircleControl *control) : m_control(control) {}
    // Reads the control inside the action call, so each report holds the circle and the tracking
    // flag as they stood at that moment. Reading them after the drag would give only the final
    // state.
    void performAction(const QString &, KesPlatformControl *) override { reports.push_back({m_control->circle(), m_control->isTracking()}); }
    struct Report {
        KesCircle2D circle;
        bool tracking;
    };
    std::vector<Report> reports;

private:
    // Not owned: the control is a child of the fixture's window, which deletes it.
    KesShadowCircleControl *m_control;
};

// Keeps the reported providers in the order they arrive, so a test can address each edit by its
// index.
struct KesShadowRecorder final : KesValueProviderEditorDelegate, KesShadowSpreaderControllerDelegate {
    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override
    {
        reports.push_back(provider);
        tracking.push_back(editor->isTracking());
    }
    void shadowSpreaderControllerDidUpdateShadow(KesShadowSpreaderController &, const KesShadowPtr &shadow) override { reports.push_back(shadow); }
    std::vector<KesValueProviderPtr> reports;
    std::vector<bool> tracking;
};

// Puts a 200 by 200 circle control at the window's origin. Offset zero lies at (100, 100) and one
// unit of offset is 5 points. Offset y grows downward while view points grow upward, so offset (2,
// 3) puts the knob at (100 + 10, 100 - 15) = (110, 85).
class KesShadowEditorsTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        window.resize(300, 300);
        control = new KesShadowCircleControl(&window);
        control->setGeometry(0, 0, 200, 200);
        control->setAction(QStringLiteral("circleDidChange:"));
        circleTarget = std::make_shared<KesCircleTarget>(control);
        control->setTarget(circleTarget);
        window.show();
    }
    // A point of the grid in the control's (y-up) view points.
    static cg::Point grid(double x, double y) { return cg::Point(x, y); }
    // Plays a whole drag. The moves and the release are scripted first and the press is delivered
    // last, because mouseDown takes the events that follow it from the script. Pressed first, it
    // would find none of them. The list of moves must not be empty, since the release repeats the
    // point and flags of its last entry.
    void drag(cg::Point from, std::vector<std::pair<cg::Point, std::uint64_t>> moves, std::uint64_t pressFlags = 0)
    {
        for (const auto &[point, flags] : moves) script(eventAt(KesPlatformEventType_LeftMouseDragged, *control, point, flags));
        const auto &lastMove = moves.back();
        script(eventAt(KesPlatformEventType_LeftMouseUp, *control, lastMove.first, lastMove.second));
        control->mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, *control, from, pressFlags));
    }
    QWidget window;
    KesShadowCircleControl *control = nullptr;
    std::shared_ptr<KesCircleTarget> circleTarget;
};

} // namespace

// The two presses are 2 points apart, on either side of the limit between ring and middle. The
// same drag of 10 points is worth 2 units in both cases: on the ring the blur goes from 4 to 6, in
// the middle the x offset goes from 2 to 4.
TEST_F(KesShadowEditorsTest, APressOnTheRingResizesAndOneInTheMiddleMoves)
{
    // Offset (2, 3), blur 4: the knob's centre at (110, 85), the ring's radius 31.
    const struct {
        const char *name;
        double right;
        double dragBy;
        KesCircle2D expected;
    } cases[] = {
        {"29 right: on the ring, resizes", 29, 10, {{2, 3}, 6}},
        {"27 right: in the middle, moves the centre", 27, 10, {{4, 3}, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control->setCircle({{2, 3}, 4});
        // Emptied after setCircle, so the list holds only what the drag itself reports.
        circleTarget->reports.clear();
        const cg::Point press = grid(110 + c.right, 85);
        drag(press, {{grid(press.x + c.dragBy, press.y), 0}});
        // Calling front() or back() on an empty vector is undefined, so the test stops here if
        // nothing was reported.
        ASSERT_FALSE(circleTarget->reports.empty());
        EXPECT_DOUBLE_EQ(control->circle().center.x, c.expected.center.x);
        EXPECT_DOUBLE_EQ(control->circle().center.y, c.expected.center.y);
        EXPECT_DOUBLE_EQ(control->circle().radius, c.expected.radius);
        // The last report comes with tracking off, the others with it on.
        EXPECT_FALSE(circleTarget->reports.back().tracking);
        EXPECT_TRUE(circleTarget->reports.front().tracking);
        EXPECT_FALSE(control->isOutlineSelected());
    }
}

// With the press on the knob's centre, a point p asks for the offset ((p.x - 100) / 5, (100 - p.y)
// / 5). So (400, -300) asks for (60, 80) and is held to (17, 17), while (101.5, 98) with Option
// gives (0.3, 0.4) unrounded. The last case pulls the ring 28 points inward, from 131 to 103, and
// the blur stops at 0 instead of going negative.
TEST_F(KesShadowEditorsTest, DragsClampRoundAndFollowOption)
{
    const struct {
        const char *name;
        KesCircle2D start;
        cg::Point press;
        std::vector<std::pair<cg::Point, std::uint64_t>> moves;
        KesCircle2D expected;
    } cases[] = {
        {"the knob to the bottom right corner", {{0, 0}, 0}, grid(100, 100), {{grid(400, -300), 0}}, {{17, 17}, 0}},
        {"the knob to the top left corner", {{0, 0}, 0}, grid(100, 100), {{grid(-300, 400), 0}}, {{-17, -17}, 0}},
        {"with Option: fractions", {{0, 0}, 2}, grid(100, 100), {{grid(101.5, 98), kesOption}}, {{0.3, 0.4}, 2}},
        {"Option released during the drag: whole units at once", {{0, 0}, 2}, grid(100, 100),
         {{grid(107.5, 98), kesOption}, {grid(107.5, 98), 0}}, {{2, 0}, 2}},
        {"the ring dragged inside the knob: blur 0", {{0, 0}, 4}, grid(131, 100), {{grid(103, 100), 0}}, {{0, 0}, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control->setCircle(c.start);
        circleTarget->reports.clear();
        auto moves = c.moves;
        // An Option release arrives as a modifier change.
        if (moves.size() == 2) {
            script(eventAt(KesPlatformEventType_LeftMouseDragged, *control, moves[0].first, moves[0].second));
            // The point is the same as in the drag before it, so the change comes from the
            // modifier alone: (107.5 - 100) / 5 = 1.5 becomes 2, and (100 - 98) / 5 = 0.4 becomes
            // 0.
            script(eventAt(KesPlatformEventType_FlagsChanged, *control, moves[1].first, moves[1].second));
            // Scripting alone reports nothing; the events take effect once mouseDown runs below.
            ASSERT_FALSE(circleTarget->reports.size());
            script(eventAt(KesPlatformEventType_LeftMouseUp, *control, moves[1].first, 0));
            control->mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, *control, c.press, kesOption));
            // At least one report for the position with Option held and one after its release. The
            // next check reads the first of them.
            ASSERT_GE(circleTarget->reports.size(), 2u);
            EXPECT_NEAR(circleTarget->reports[0].circle.center.x, 1.5, 1e-9) << "fractional while Option is held";
        } else {
            // The press carries the flags of the first move, so in the Option case the key is
            // already down when the drag begins.
            drag(c.press, moves, moves.front().second);
        }
        // Compared with a tolerance, because tenths such as 0.3 have no exact binary form.
        EXPECT_NEAR(control->circle().center.x, c.expected.center.x, 1e-9);
        EXPECT_NEAR(control->circle().center.y, c.expected.center.y, 1e-9);
        EXPECT_NEAR(control->circle().radius, c.expected.radius, 1e-9);
    }
}

// Qt::ControlModifier is the Command key here. An arrow moves the centre by 1, with Shift by 10
// and with Option by 0.1. Command turns Up and Down into blur steps: Command-Shift-Up asks for 2 -
// 10 = -8 and ends at 0.
TEST_F(KesShadowEditorsTest, ArrowKeysMoveAndResizeAndCommandSidewaysOnlyBeeps)
{
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        KesCircle2D expected;
        int beeps;
    } cases[] = {
        {"Shift-Right: 10", Qt::Key_Right, Qt::ShiftModifier, {{10, 0}, 2}, 0},
        {"Option-Left: 0.1", Qt::Key_Left, Qt::AltModifier, {{-0.1, 0}, 2}, 0},
        {"Down: 1 down", Qt::Key_Down, Qt::NoModifier, {{0, 1}, 2}, 0},
        {"Up: 1 up", Qt::Key_Up, Qt::NoModifier, {{0, -1}, 2}, 0},
        {"Command-Left: a beep", Qt::Key_Left, Qt::ControlModifier, {{0, 0}, 2}, 1},
        {"Command-Right: a beep", Qt::Key_Right, Qt::ControlModifier, {{0, 0}, 2}, 1},
        {"Command-Down: blur + 1", Qt::Key_Down, Qt::ControlModifier, {{0, 0}, 3}, 0},
        {"Command-Shift-Up: blur stops at 0", Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, {{0, 0}, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control->setCircle({{0, 0}, 2});
        circleTarget->reports.clear();
        KesBeepCounter beeps;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(control, &press);
        EXPECT_EQ(beeps.beeps, c.beeps);
        // A beep and a report exclude each other: a refused key sends no action and leaves the
        // circle alone, an accepted one sends exactly one action.
        EXPECT_EQ(circleTarget->reports.size(), c.beeps ? 0u : 1u);
        EXPECT_NEAR(control->circle().center.x, c.expected.center.x, 1e-9);
        EXPECT_NEAR(control->circle().center.y, c.expected.center.y, 1e-9);
        EXPECT_NEAR(control->circle().radius, c.expected.radius, 1e-9);
    }
    releaseHeldModifiers();
}

// The knob's centre is at (110, 85) and the ring's radius is 31, so (141, 85) lies exactly on the
// ring. (112, 85) is 2 points from the centre, and (10, 190) is about 145 points away from it.
TEST_F(KesShadowEditorsTest, TheCursorOverTheRingTurnsTowardTheCentre)
{
    control->setCircle({{2, 3}, 4});
    const struct {
        const char *name;
        cg::Point at;
        QString cursor;
        double angle;
    } cases[] = {
        {"31 right, on the ring", grid(141, 85), QStringLiteral("kestorCursorResizeWithAngle"), -90},
        {"over the knob", grid(112, 85), QStringLiteral("openHandCursor"), 0},
        {"far outside", grid(10, 190), QStringLiteral("arrowCursor"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer must be in place before updateTrackingAreas, since the cursor is chosen for
        // where it is; no mouse event is sent.
        input->setPointerLocation(control->convertPointToScreen(c.at));
        control->updateTrackingAreas();
        ASSERT_TRUE(control->currentCursor());
        EXPECT_EQ(control->currentCursor()->name(), c.cursor);
        EXPECT_NEAR(control->currentCursor()->angle(), c.angle, 1e-9);
    }
}

// Four edits are made in a row and no result is handed back to the editor. Each report therefore
// joins the edited part with the untouched parts of the first shadow: offset (2, 3), blur 4, red.
TEST_F(KesShadowEditorsTest, TheSpreaderAndTheEditorReportFromTheLastShadowSet)
{
    // Declared before the editor, so the layouts exist when it is made and are destroyed after it.
    KesStandInLayouts layouts;
    const auto recorder = std::make_shared<KesShadowRecorder>();
    const KesShadowPtr shadow = KesShadow::shadowWithColor(KesColor::red(), KesVector2D{2, 3}, 4);

    const auto editor = KesShadowEditorController::make();
    editor->setDelegate(recorder);
    editor->setValueProvider(shadow, KesContext::emptyContext());
    const auto &spreader = editor->shadowSpreader();
    EXPECT_DOUBLE_EQ(spreader->offsetYField()->doubleValue(), 3);
    EXPECT_DOUBLE_EQ(spreader->circleControl()->circle().radius, 4);

    // A new X offset: y from the Y field, blur and colour from the shadow set.
    spreader->offsetXField()->setDoubleValue(7);
    // Writing a value into a field reports nothing by itself; this call plays the part of the
    // field's action. The count of exactly four reports below depends on that.
    spreader->offsetFieldDidUpdate();
    // A new blur, then the circle, then a colour.
    spreader->blurField()->setDoubleValue(9);
    spreader->blurFieldDidUpdate();
    spreader->circleControl()->setCircle({{-5, 6}, 1});
    spreader->circleDidChange();
    editor->colorPickerControllerDidPickColor(*editor->colorPicker(), KesColor::blue());
    ASSERT_EQ(recorder->reports.size(), 4u);
    const auto at = [&](std::size_t i) { return std::dynamic_pointer_cast<const KesShadow>(recorder->reports[i]); };
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(at(i)) << "a plain shadow, never an adjusted provider";
    EXPECT_EQ(at(0)->offset().x, 7);
    EXPECT_EQ(at(0)->offset().y, 3);
    EXPECT_EQ(at(0)->blurRadius(), 4);
    EXPECT_TRUE(at(0)->color()->isEqualForAnimationTo(KesColor::red().get()));
    EXPECT_EQ(at(1)->offset().x, 2) << "each edit starts from the shadow set";
    EXPECT_EQ(at(1)->blurRadius(), 9);
    // The circle holds offset and blur together, so this single report changes both.
    EXPECT_EQ(at(2)->offset().x, -5);
    EXPECT_EQ(at(2)->blurRadius(), 1);
    EXPECT_EQ(at(3)->offset().x, 2);
    EXPECT_TRUE(at(3)->color()->isEqualForAnimationTo(KesColor::blue().get()));

    // A colour is a value provider too, so the call compiles; the type is refused when it runs.
    EXPECT_KES_ASSERTION(editor->setValueProvider(KesColor::red(), KesContext::emptyContext()), "valueProvider.type == KesTypeShadow");
}

TEST_F(KesShadowEditorsTest, ShowingWithoutAShadowFails)
{
    KesStandInLayouts layouts;
    const auto spreader = KesShadowSpreaderController::make();
    QShowEvent show;
    // The event is sent straight to the view instead of calling QWidget::show, so the assertion
    // does not unwind through Qt's own show code.
    EXPECT_KES_ASSERTION(QApplication::sendEvent(spreader->view(), &show), "Set before displaying.");
    const auto editor = KesShadowEditorController::make();
    EXPECT_KES_ASSERTION(QApplication::sendEvent(editor->view(), &show), "self.valueProvider != nil");
}

// The universal editor's rows 5 and 6 are the shadow and image editors of this library.
TEST(KesShadowEditorsLayoutsTest, TheLayoutsMakeTheShadowAndImageEditors)
{
    // A plain TEST has no fixture to prepare the application, and Qt needs one before the first
    // widget is constructed.
    KesTestWidgetApplication();
    installKesEditorLayouts();
    const KesValueProviderEditorPtr shadow =
        KesEditorLayouts::makeEditor(QStringLiteral("KesShadowEditorController"), QStringLiteral("KesShadowEditorController"));
    const KesValueProviderEditorPtr image = KesEditorLayouts::makeEditor(QStringLiteral("KesImageEditorController"), QStringLiteral("KesImageEditorController"));
    // The pointer's static type is only the general editor, so the cast checks that the name led
    // to the shadow editor class.
    EXPECT_TRUE(std::dynamic_pointer_cast<KesShadowEditorController>(shadow));
    EXPECT_EQ(shadow->valueType(), KesTypeShadow);
    EXPECT_EQ(image->valueType(), KesTypeImage);
    EXPECT_EQ(image->firstResponderView(), nullptr);
}
