#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

#include <cmath>

using KIS = KesInspectorArtSheet;
using Kind = KesArtRecord::Kind;

TEST(KesInspectorArtSheetControls, CheckBoxRingAndMarks)
{
    const cg::RGBA accent = KIS::accentColor()->rgba();
    struct Case {
        bool onOff, mixed;
        std::size_t strokes;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 2}};
    for (const Case &c : cases) {
        const std::string name = std::to_string(c.onOff) + std::to_string(c.mixed);
        KesArtRecording r(30, 30);
        KIS::drawCheckbox(*r.context, c.onOff, c.mixed);
        ASSERT_EQ(r.of(Kind::Fill).size(), 1u) << name;
        kesExpectRect(r.of(Kind::Fill)[0].bounds, 9, 9, 12, 12, name);
        EXPECT_EQ(r.of(Kind::Stroke).size(), c.strokes) << name;
        // Only the band between radius 5 and 6 about (15, 15) is painted by the ring.
        kesExpectColor(r.at(20, 14), accent, name + " ring right", 0.06);
        kesExpectColor(r.at(9, 15), accent, name + " ring left", 0.06);
        EXPECT_NEAR(r.at(22, 15).a, 0, 0.01) << name;
        if (!c.onOff && !c.mixed) {
            for (int y = 12; y < 18; ++y)
                for (int x = 12; x < 18; ++x) EXPECT_NEAR(r.at(x, y).a, 0, 0.01) << name << " inside " << x << "," << y;
        } else {
            kesExpectColor(r.at(16, 14), cg::RGBA{0, 0, 0, 1}, name + " a black mark inside", 0.1);
        }
    }
    KesArtRecording both(30, 30);
    KIS::drawCheckbox(*both.context, true, true);
    EXPECT_NEAR(both.of(Kind::Stroke)[0].lineWidth, 1.7, 1e-12); // the check first, the dash over it
    EXPECT_NEAR(both.of(Kind::Stroke)[1].lineWidth, 2, 1e-12);
}

TEST(KesInspectorArtSheetControls, PopUpArrowsStretchWithTheFrame)
{
    struct Case {
        bool small;
        cg::Rect frame, bounds;
        double width;
    } cases[] = {
        {false, cg::Rect(0, 0, 12, 32), cg::Rect(2, 5, 8, 22), 2},   // (10, 11)–(6, 5)–(2, 11) and (10, 21)–(6, 27)–(2, 21)
        {true, cg::Rect(0, 0, 18, 32), cg::Rect(5, 7, 8, 16), 1},    // (13, 11)–(9, 7)–(5, 11) and (13, 19)–(9, 23)–(5, 19)
        {false, cg::Rect(10, 0, 24, 64), cg::Rect(14, 10, 16, 44), 2}, // twice the frame: twice the shape, the same line
    };
    for (const Case &c : cases) {
        KesArtRecording r(40, 70);
        if (c.small) KIS::drawPopupArrowSmall(*r.context, c.frame, true);
        else KIS::drawPopupArrow(*r.context, c.frame, false);
        ASSERT_EQ(r.records.size(), 1u);
        kesExpectRect(r.records[0].bounds, c.bounds.origin.x, c.bounds.origin.y, c.bounds.size.width, c.bounds.size.height, "arrows", 1e-3);
        EXPECT_EQ(r.records[0].lineWidth, c.width);
        EXPECT_EQ(r.records[0].color, (c.small ? KIS::accentColor() : KIS::sectionTextColor())->rgba());
    }
    // The apex of the lower chevron is its lowest point and the upper one's its highest: (6, 5) and (6, 27) are painted.
    KesArtRecording r(12, 32);
    KIS::drawPopupArrow(*r.context, cg::Rect(0, 0, 12, 32), false);
    EXPECT_GT(r.at(5, 5).a, 0.3);
    EXPECT_GT(r.at(5, 26).a, 0.3);
    EXPECT_NEAR(r.at(5, 16).a, 0, 0.01);
}

TEST(KesInspectorArtSheetControls, CrossSymbolKnobAndChevron)
{
    // The pressed cross is 0.9 of its size about the centre of frames 20 and 60 wide.
    for (double w : {20.0, 60.0})
        for (bool pressed : {false, true}) {
            KesArtRecording r(80, 80);
            KIS::drawCrossSymbol(*r.context, cg::Rect(10, 10, w, 30), false, pressed, 0);
            const double half = 6 * (pressed ? 0.9 : 1), cx = 10 + w / 2, cy = 25;
            const auto fills = r.of(Kind::Fill);
            ASSERT_EQ(fills.size(), 1u);
            kesExpectRect(fills[0].baseBounds, cx - half, cy - half, 2 * half, 2 * half, "disc " + std::to_string(w), 1e-9);
            EXPECT_EQ(fills[0].color, KIS::p_two()->rgba());
            EXPECT_NEAR(r.of(Kind::Stroke)[0].baseBounds.size.width, 8 * (pressed ? 0.9 : 1), 1e-9);
        }
    // Angle 45 turns the plus diagonal: its arm lies on the diagonal, the axis shows the disc.
    KesArtRecording plus(40, 40), cross(40, 40);
    KIS::drawCrossSymbol(*plus.context, cg::Rect(0, 0, 40, 40), true, false, 0);
    KIS::drawCrossSymbol(*cross.context, cg::Rect(0, 0, 40, 40), true, false, 45);
    const cg::RGBA accent = KIS::accentColor()->rgba();
    kesExpectColor(plus.at(23, 19), cg::RGBA{0, 0, 0, 1}, "plus arm", 0.05);
    kesExpectColor(plus.at(21, 21), accent, "plus: the disc on the diagonal", 0.05);
    kesExpectColor(cross.at(23, 19), accent, "cross: the disc on the axis", 0.05);
    kesExpectColor(cross.at(21, 21), cg::RGBA{0, 0, 0, 1}, "cross arm", 0.05);

    // The knob: an accent oval; the highlight multiplies a light grey under its own shadow.
    KesArtRecording knob(30, 30), pressed(30, 30);
    KIS::drawSliderKnob(*knob.context, cg::Rect(0, 0, 20, 20), false);
    KIS::drawSliderKnob(*pressed.context, cg::Rect(0, 0, 20, 20), true);
    ASSERT_EQ(knob.records.size(), 1u);
    kesExpectRect(knob.records[0].bounds, 1, 1, 18, 18, "knob");
    const auto grey = pressed.of(Kind::Fill).back();
    kesExpectRect(grey.bounds, 2, 2, 16, 16, "highlight");
    EXPECT_TRUE(grey.shadowed);
    EXPECT_EQ(grey.layerDepth, 2);
    EXPECT_EQ(pressed.of(Kind::BeginLayer)[0].blendMode, cg::BlendMode::Multiply);
    EXPECT_NEAR(pressed.of(Kind::BeginLayer)[1].alpha, 0.5, 1e-12);
    EXPECT_LT(pressed.at(10, 10).r, knob.at(10, 10).r - 0.1); // only darkens
    EXPECT_NEAR(pressed.at(10, 10).a, 1, 0.01);

    // The chevron scales with its frame; its colour follows the pointer.
    KesArtRecording chevron(40, 40);
    KIS::drawExpansion(*chevron.context, cg::Rect(0, 0, 40, 40), KesArtSheetResizingBehaviorStretch, true);
    ASSERT_EQ(chevron.records.size(), 1u);
    kesExpectRect(chevron.records[0].baseBounds, 16, 12, 10, 20, "chevron", 1e-9);
    EXPECT_EQ(chevron.records[0].color, KIS::accentColor()->rgba());
}

TEST(KesInspectorArtSheetControls, RotationIconHeadsAndLetters)
{
    struct Case {
        char axis;
        double angle;
        cg::Rect head; // the head triangle's box in design coordinates
    } cases[] = {
        {'z', 0, cg::Rect(9, 14, 4, 5)},              // at (9.5, 16.5), tip to the right at x 13
        {'z', 90, cg::Rect(13, 7, 5, 4)},             // at (15.5, 10.5), tip down at y 7
        {'x', 0, cg::Rect(11.33, 6.7, 4.34, 3.75)},   // at (13.5, 10.5), tip down at y 6.7
    };
    for (const Case &c : cases) {
        const std::string name = std::string(1, c.axis) + " " + std::to_string(c.angle);
        KesArtRecording r(30, 30);
        if (c.axis == 'z') KIS::drawTransformIconZ(*r.context, false, c.angle);
        else KIS::drawTransformIconX(*r.context, true, c.angle);
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 1u) << name;
        kesExpectRect(fills[0].baseBounds, c.head.origin.x, c.head.origin.y, c.head.size.width, c.head.size.height, name, 1e-6);
        const auto texts = r.of(Kind::Text);
        ASSERT_EQ(texts.size(), 1u) << name;
        EXPECT_NEAR(texts[0].alpha, 0.8, 1e-12) << name;
        EXPECT_EQ(texts[0].text->string(), QString(QChar(c.axis).toUpper()));
        EXPECT_EQ(texts[0].text->runs()[0].color, (c.axis == 'z' ? KIS::p_two() : KIS::accentColor())->rgba());
        for (const KesArtRecord &s : r.of(Kind::Stroke)) EXPECT_NEAR(s.alpha, 1, 1e-12) << name;
    }

    // Z: the arc leaves a 71° gap that holds the head, whatever the angle. Drawn ten times larger to probe it.
    for (double a : {0.0, 90.0, 200.0}) {
        KesArtRecording r(230, 200);
        KIS::drawTransformIconZ(*r.context, cg::Rect(0, 0, 230, 200), KesArtSheetResizingBehaviorAspectFit, false, a);
        const auto onCircle = [&](double degrees) {
            const double t = degrees * M_PI / 180;
            return r.at(int(std::floor(95 + 60 * std::cos(t))), int(std::floor(105 + 60 * std::sin(t)))).a;
        };
        const double head = 90 - a; // the head's place on the circle, degrees counter-clockwise from +x
        // The gap runs from head − 67° to head + 4° (the arc's end); the head points into it, clockwise.
        EXPECT_NEAR(onCircle(head - 50), 0, 0.01) << a;
        EXPECT_NEAR(onCircle(head - 60), 0, 0.01) << a;
        EXPECT_GT(onCircle(head + 10), 0.8) << a;
        EXPECT_GT(onCircle(head - 76), 0.8) << a;
        EXPECT_GT(onCircle(head + 180), 0.8) << a;
    }

    // X: the orbit lies over the near axis segment and under the far one.
    KesArtRecording x(230, 200);
    KIS::drawTransformIconX(*x.context, cg::Rect(0, 0, 230, 200), KesArtSheetResizingBehaviorAspectFit, false, 0);
    const cg::RGBA colour = KIS::p_two()->rgba();
    kesExpectColor(x.at(135, 104), colour, "far segment over the orbit at (13.5, 10.5)", 0.05);
    kesExpectColor(x.at(44, 104), colour, "near segment", 0.05);
    kesExpectColor(x.at(44, 95 + 20), cg::RGBA{0, 0, 0, 1}, "the near segment's black edge", 0.05);
}

TEST(KesInspectorArtSheetControls, TextAlignmentGlyphs)
{
    using Draw = void (*)(KesArtContext &);
    struct Case {
        const char *name;
        Draw draw;
        cg::Rect lines;
        int triangles;
    } cases[] = {
        {"left", &KIS::drawTextAlignLeft, cg::Rect(4, 5.5, 12, 8), 0},
        {"center", &KIS::drawTextAlignCenter, cg::Rect(4, 5.5, 12, 8), 0},
        {"right", &KIS::drawTextAlignRight, cg::Rect(4, 5.5, 12, 8), 0},
        {"top", &KIS::drawTextAlignTop, cg::Rect(5, 4, 11, 9.5), 1},
        {"middle", &KIS::drawTextAlignMiddle, cg::Rect(5, 3, 11, 13), 1},
        {"bottom", &KIS::drawTextAlignBottom, cg::Rect(5, 5.5, 11, 9.5), 1},
    };
    for (const Case &c : cases) {
        KesArtRecording r(20, 20);
        c.draw(*r.context);
        const auto strokes = r.of(Kind::Stroke);
        ASSERT_EQ(strokes.size(), 1u) << c.name;
        kesExpectRect(strokes[0].bounds, c.lines.origin.x, c.lines.origin.y, c.lines.size.width, c.lines.size.height, c.name);
        EXPECT_EQ(strokes[0].color, KIS::primaryColor()->rgba());
        EXPECT_EQ(int(r.of(Kind::Fill).size()), c.triangles) << c.name;
    }
    // Short lines: left from 4 to 13, center 7 to 13, right 7 to 16 (probed on y 11.5).
    KesArtRecording left(20, 20), right(20, 20);
    KIS::drawTextAlignLeft(*left.context);
    KIS::drawTextAlignRight(*right.context);
    EXPECT_GT(left.at(4, 11).a, 0.9);
    EXPECT_NEAR(left.at(14, 11).a, 0, 0.01);
    EXPECT_NEAR(right.at(5, 11).a, 0, 0.01);
    EXPECT_GT(right.at(15, 11).a, 0.9);
    // The images are made once and not flipped: the top glyph's line lies near the top edge.
    EXPECT_EQ(KIS::imageOfTextAlignTop().get(), KIS::imageOfTextAlignTop().get());
    const cg::ImagePtr top = KIS::imageOfTextAlignTop()->bitmapForScale(1);
    ASSERT_TRUE(top);
    EXPECT_GT(qAlpha(top->qImage().pixel(12, 6)), 200); // row 6 from the top is y 13.5
}
