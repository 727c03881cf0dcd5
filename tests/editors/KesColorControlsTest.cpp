// The colour square and the hue and alpha sliders: the square's values
// from clicks (corners, outside, Shift), arrow keys with their steps and
// clamps, the extra report of a drag that ends elsewhere, and the sliders'
// geometry and redrawing.
#include "editors/KesBrightnessSaturationRampControl.h"
#include "editors/KesPickerOvalButton.h"
#include "editors/KesSliderAlpha.h"
#include "editors/KesSliderHue.h"

#include "values/KesColor.h"

#include "../controls/KesControlsEventScript.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace {

constexpr std::uint64_t kesShift = 0x20000;

// Records the square's values and tracking at each action.
class KesSquareTarget final : public KesActionTarget {
public:
    explicit KesSquareTarget(KesBrightnessSaturationRampControl *square) : m_square(square) {}
    void performAction(const QString &, KesPlatformControl *) override
    {
        // The values are read from the square during the action. Tracking is over once mouseDown
        // returns, so a later look could not tell a report made during the drag from the one after
        // it.
        reports.push_back({m_square->saturation(), m_square->brightness(), m_square->isTracking()});
    }
    struct Report {
        double saturation, brightness;
        bool tracking;
    };
    std::vector<Report> reports;

private:
    KesBrightnessSaturationRampControl *m_square;
};

class KesColorControlsTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        window.resize(400, 400);
        square = new KesBrightnessSaturationRampControl(&window);
        square->setGeometry(0, 0, 280, 280); // inner bounds (12, 12, 256, 256)
        square->setAction(QStringLiteral("colorRampDidChange:"));
        squareTarget = std::make_shared<KesSquareTarget>(square);
        square->setTarget(squareTarget);
        window.show();
    }
    // Plays a whole click at a point in the square's coordinates, with y growing upwards. The
    // release is queued before the press because mouseDown tracks until it receives one. The flags
    // go into both the input and the event, and the input is cleared afterwards so that the next
    // click starts with no keys held.
    void clickAt(cg::Point point, std::uint64_t flags = 0)
    {
        input->setModifierFlags(flags);
        releaseAt(*square, point);
        square->mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, *square, point, flags));
        input->setModifierFlags(0);
    }
    // Owns the square and the other controls created as its children, which is why the tests hold
    // plain pointers and delete nothing.
    QWidget window;
    KesBrightnessSaturationRampControl *square = nullptr;
    std::shared_ptr<KesSquareTarget> squareTarget;
};

} // namespace

TEST_F(KesColorControlsTest, ClicksSetSaturationAcrossAndBrightnessUp)
{
    struct Case {
        const char *name;
        cg::Point point;
        std::uint64_t flags;
        double saturation, brightness;
    };
    // A value is the distance from the inner edge over 256, held between 0 and 1: x = 268 gives
    // (268 − 12) / 256 = 1, x = 140 gives 0.5, and x = 4 would be negative and becomes 0. With
    // Shift, 0.3 is moved to 0.25 on both axes.
    const std::vector<Case> cases = {
        {"the top-right corner of the inner bounds", {268, 268}, 0, 1, 1},
        {"left of the inner bounds", {4, 140}, 0, 0, 0.5},
        {"below the inner bounds", {140, 2}, 0, 0.5, 0},
        {"with Shift at 0.3 of the width", {12 + 0.3 * 256, 12 + 0.3 * 256}, kesShift, 0.25, 0.25},
        {"the bottom-left corner", {12, 12}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clickAt(c.point, c.flags);
        EXPECT_DOUBLE_EQ(square->saturation(), c.saturation);
        EXPECT_DOUBLE_EQ(square->brightness(), c.brightness);
        EXPECT_FALSE(square->isTracking());
        EXPECT_FALSE(square->selected());
        EXPECT_EQ(window.focusWidget(), square);
    }
}

TEST_F(KesColorControlsTest, ADragReportsOnceMoreAfterTrackingOnlyWhenItEndsElsewhere)
{
    // Pressed and released where the values already are: the press and the release only.
    square->setSaturation(0.5);
    square->setBrightness(0.5);
    // (140 − 12) / 256 = 0.5 on both axes, so this click changes nothing. Exactly two reports also
    // shows that the setters above send no action of their own.
    clickAt({140, 140});
    ASSERT_EQ(squareTarget->reports.size(), 2u);
    EXPECT_TRUE(squareTarget->reports.back().tracking);

    // Dragged elsewhere: every event while tracking, then one report outside it.
    squareTarget->reports.clear();
    // The drag and the release are queued first and mouseDown then consumes them. Press, drag and
    // release give three reports while tracking, and the fourth follows because the saturation
    // ended at (268 − 12) / 256 = 1 and not at the 0.5 it began with.
    dragTo(*square, {200, 140});
    releaseAt(*square, {268, 140});
    square->mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, *square, {140, 140}));
    ASSERT_EQ(squareTarget->reports.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(squareTarget->reports[i].tracking) << i;
    EXPECT_FALSE(squareTarget->reports[3].tracking);
    EXPECT_DOUBLE_EQ(squareTarget->reports[3].saturation, 1);
}

TEST_F(KesColorControlsTest, ArrowKeysStepAndClampWithOneActionEach)
{
    struct Step {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double saturation, brightness;
    };
    square->setSaturation(0.5);
    square->setBrightness(0.5);
    // The rows build on each other, so their order matters. A plain press moves by 0.01, Option by
    // 0.001 and Shift by 0.1: 0.49 + 0.001 = 0.491, then 0.491 − 0.1 = 0.391. With both keys held
    // the small step is used, 0.5 to 0.501.
    const std::vector<Step> steps = {
        {"down lowers both", Qt::Key_Down, Qt::NoModifier, 0.49, 0.49},
        {"up raises brightness only", Qt::Key_Up, Qt::NoModifier, 0.49, 0.5},
        {"right with Option", Qt::Key_Right, Qt::AltModifier, 0.491, 0.5},
        {"left with Shift", Qt::Key_Left, Qt::ShiftModifier, 0.391, 0.5},
        {"Option wins over Shift", Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier, 0.391, 0.501},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        const std::size_t before = squareTarget->reports.size();
        QTest::keyClick(square, s.key, s.modifiers);
        // Compared with a tolerance, since decimal steps added one after another pick up rounding
        // errors.
        EXPECT_NEAR(square->saturation(), s.saturation, 1e-9);
        EXPECT_NEAR(square->brightness(), s.brightness, 1e-9);
        EXPECT_EQ(squareTarget->reports.size(), before + 1);
    }
    // Clamped at the ends, still one action a press.
    square->setSaturation(1);
    square->setBrightness(0);
    const std::size_t before = squareTarget->reports.size();
    // Saturation is already 1, so this press changes nothing yet still sends its action. The Down
    // press after it lowers saturation to 0.99 while brightness stays at 0.
    QTest::keyClick(square, Qt::Key_Right);
    QTest::keyClick(square, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(square->saturation(), 0.99);
    EXPECT_DOUBLE_EQ(square->brightness(), 0);
    // 0.99 + 0.1 would be 1.09 and is held at 1.
    QTest::keyClick(square, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(square->saturation(), 1);
    EXPECT_EQ(squareTarget->reports.size(), before + 3);
    releaseHeldModifiers();
}

TEST_F(KesColorControlsTest, TheSlidersShareTheColourGeometryAndTheHueRedrawsOnlyOnAChange)
{
    // Counts real paints by overriding the drawing method, and still draws through the base class.
    struct CountingHue final : KesSliderHue {
        using KesSliderHue::KesSliderHue;
        int draws = 0;
        void drawRect(cg::Context &context, const cg::Rect &dirty) override
        {
            ++draws;
            KesSliderHue::drawRect(context, dirty);
        }
    };
    auto *hue = new CountingHue(&window);
    auto *alpha = new KesSliderAlpha(&window);
    for (KesSlider *slider : std::initializer_list<KesSlider *>{hue, alpha}) {
        // The bar is inset by 12 on each side, 126 − 24 = 102, and the track by one more, leaving
        // 100. Vertically the track lies at (30 − 10) / 2 = 10 and the knob at (30 − 24) / 2 = 3.
        slider->setGeometry(0, 300, 126, 30);
        slider->show();
        slider->setDoubleValue(0.5);
        EXPECT_EQ(slider->trackHeight(), 10);
        EXPECT_EQ(slider->knobSize(), 24);
        EXPECT_EQ(slider->barRect(), cg::Rect(12, 10, 102, 10));
        EXPECT_EQ(slider->trackRect(), cg::Rect(13, 10, 100, 10));
        EXPECT_EQ(slider->knobRect(), cg::Rect(50.5, 3, 24, 24));
    }
    // Lets the paints caused by showing and setting up the sliders happen before the counter is
    // reset; otherwise they would be counted below.
    QCoreApplication::processEvents();
    hue->draws = 0;
    hue->setHue(0.3);
    // Events are processed between the two equal settings because Qt merges pending updates.
    // Without this, one paint would be counted even if the second setting had asked for another.
    QCoreApplication::processEvents();
    hue->setHue(0.3);
    QCoreApplication::processEvents();
    EXPECT_EQ(hue->draws, 1);
    EXPECT_DOUBLE_EQ(hue->doubleValue(), 0.3);
    // A pointer change sets the hue before the slider reports it.
    hue->propagateValue(0.75);
    EXPECT_DOUBLE_EQ(hue->hue(), 0.75);

    const KesColorPtr orange = KesColor::colorWithRed(1, 0.5, 0, 1);
    alpha->setColor(orange->CGColor());
    EXPECT_TRUE(KesColor::colorWithNSColor(alpha->color())->isEqualForAnimationTo(orange.get()));
}

TEST_F(KesColorControlsTest, TheOvalButtonDrawsSelectedWhileHoveredAndWhileOn)
{
    auto *oval = new KesPickerOvalButton(&window);
    oval->setGeometry(300, 10, 24, 24);
    oval->show();
    // Puts the pointer at a point given in the button's coordinates and refreshes the tracking
    // areas, from which the button learns whether it is hovered. No enter or exit event is sent,
    // so moving the pointer alone would not be enough.
    const auto pointerAt = [&](QPoint local) {
        const QPoint global = oval->mapToGlobal(local);
        input->setPointerLocation({double(global.x()), double(global.y())});
        oval->updateTrackingAreas();
    };
    struct Step {
        const char *name;
        QPoint pointer;
        int state;
        bool selected;
    };
    // The button draws selected when it is hovered or its state is 1. The fifth row separates the
    // two, being on with the pointer outside, and the last shows that switching off ends it.
    const std::vector<Step> steps = {
        {"outside, off", {-20, -20}, 0, false},
        {"hovered, off", {12, 12}, 0, true},
        {"left again, off", {-20, -20}, 0, false},
        {"hovered, turned on", {12, 12}, 1, true},
        {"left while on", {-20, -20}, 1, true},
        {"turned off", {-20, -20}, 0, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        oval->setState(s.state);
        pointerAt(s.pointer);
        EXPECT_EQ(oval->drawsSelected(), s.selected);
        // The highlight follows the pointer alone: x = 12 is inside and x = -20 outside, whatever
        // the state is.
        EXPECT_EQ(oval->isHighlighted(), s.pointer.x() > 0);
    }
    // The areas were refreshed in each of the six rows, so a single area shows that a refresh
    // replaces the old one and does not add to it.
    ASSERT_EQ(oval->trackingAreas().size(), 1u);
    EXPECT_EQ(oval->trackingAreas()[0].options, unsigned(KesTrackingMouseEnteredAndExited | KesTrackingActiveAlways));
    EXPECT_EQ(oval->focusPolicy(), Qt::NoFocus);

    // The two drawings differ.
    oval->setState(0);
    // The pointer stays outside for both pictures, so the state is what makes them differ.
    pointerAt({-20, -20});
    const QImage plain = oval->grab().toImage();
    oval->setState(1);
    oval->update();
    const QImage selected = oval->grab().toImage();
    EXPECT_NE(plain, selected);
    // Two 24-point pictures with margins of 2 and a gap of 4 need 2 + 24 + 4 + 24 + 2 = 56 across
    // and 28 down; the second starts at 2 + 24 + 4 = 30.
    QImage both(QSize(56, 28), QImage::Format_ARGB32);
    both.fill(QColor(38, 38, 40));
    QPainter painter(&both);
    painter.drawImage(2, 2, plain);
    painter.drawImage(30, 2, selected);
    // Painting must end before the image is scaled and saved, as the painter is still active on it
    // until then.
    painter.end();
    // Enlarged four times for viewing. Saving does not create folders, so the check fails if the
    // pictures folder does not exist.
    EXPECT_TRUE(both.scaled(224, 112).save(QStringLiteral(KES_EDITORS_PICTURES "/editors-picker-oval-button.png")));
}
