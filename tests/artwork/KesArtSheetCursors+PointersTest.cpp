/*
 * Checks cursors that depend on a phase, a colour or an angle, comparing recorded shapes and
 * shadows with worked values and then looking at rendered pixels. The arrow and touch spot take a
 * phase from 0 to 2, with the press at its fullest at 1; the turned cursors take an angle in
 * degrees. Each draw call has an image form beside it, which must agree with it in size and
 * orientation and return a new image on each call. Values that are not finite must fall back to
 * phase 0 or angle 0. Shapes are found by drawing order, so the indices depend on it.
 */
#include "artwork/KesArtSheetCursors.h"

#include "KesArtImageShown.h"

#include "artwork/KesArtSheetEditor.h"

#include <cmath>
#include <functional>

using C = KesArtSheetCursors;
using Kind = KesArtRecord::Kind;

TEST(KesArtSheetCursorsPointers, ArrowRingFollowsThePressedPhase)
{
    const KesArtColorPtr record = KesArtColor::colorWithRGBA(1, 0.439, 0.443, 1);
    // Up to phase 1 the ring fades in at its own size, with alpha = p. After that it grows and
    // fades out, with scale = 1 + 10 × (p − 1) and alpha = 2 − p; p = 1.25 gives 3.5 and 0.75.
    struct Row {
        double p, alpha, scale;
    } rows[] = {{0, 0, 1}, {0.5, 0.5, 1}, {1, 1, 1}, {1.25, 0.75, 3.5}, {1.5, 0.5, 6}, {2, 0, 11}};
    for (const Row &row : rows) {
        KesArtRecording r(50, 50);
        C::drawArrowCursor(*r.context, record, row.p);
        const KesArtRecord ring = r.of(Kind::Stroke)[0];
        EXPECT_NEAR(ring.alpha, row.alpha, 1e-12) << row.p;
        EXPECT_NEAR(ring.lineWidth, 2 / row.scale, 1e-12) << row.p;
        // The radius is 2 × scale about (24, 23); at scale 3.5 it is 7, which gives the square
        // (17, 16, 14, 14).
        kesExpectRect(ring.baseBounds, 24 - 2 * row.scale, 23 - 2 * row.scale, 4 * row.scale, 4 * row.scale, "ring", 1e-9);
        EXPECT_EQ(ring.color, record->rgba());
        // The white arrow casts the pointer shadow; the black one none.
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[0].shadowOffset, cg::Size(0, -1));
        EXPECT_EQ(fills[0].shadowBlur, 2);
        EXPECT_FALSE(fills[1].shadowed);
    }
    // The frame form scales the shadow by the smaller factor.
    KesArtRecording big(100, 100);
    C::drawArrowCursor(*big.context, cg::Rect(0, 0, 100, 150), 2, record, 1);
    // The design is 50 × 50, so this frame scales by 2 across and 3 upwards. The factor 2 applies:
    // blur 2 becomes 4 and the offset −1 becomes −2.
    EXPECT_EQ(big.of(Kind::Fill)[0].shadowBlur, 4);
    EXPECT_EQ(big.of(Kind::Fill)[0].shadowOffset, cg::Size(0, -2));
    // A phase that is no number draws as phase 0.
    KesArtRecording nan(50, 50);
    C::drawArrowCursor(*nan.context, record, std::nan(""));
    EXPECT_EQ(nan.of(Kind::Stroke)[0].alpha, 0);
    EXPECT_EQ(nan.of(Kind::Stroke)[0].lineWidth, 2);

    // The image is flipped: as shown, the tip is near the top, the arrow pointing up and to the left.
    const KesArtImagePtr image = C::imageOfArrowCursor(record, 1);
    EXPECT_TRUE(image->isFlipped());
    EXPECT_EQ(image->size(), cg::Size(50, 50));
    const auto shown = kesShownImage(image);
    // Rows 20 and 29 mirror each other in an image 50 high (49 − 20 = 29). Black in one and empty
    // in the other therefore shows that the flip took effect; without it the two would change
    // places.
    kesExpectColor(shown->at(27, 20), cg::RGBA{0, 0, 0, 1}, "black arrow");
    EXPECT_LT(shown->at(27, 29).a, 0.05);
}

TEST(KesArtSheetCursorsPointers, TouchSpotPhases)
{
    // The values run evenly to phase 1 and back again, so 1.5 repeats 0.5. With t as the distance
    // from the nearer end, blur = 4 − 2t, fill = 0.8 + 0.16t, scale = 1 − 0.2t and dy = −3 + 2.5t.
    struct Row {
        double p, blur, fill, scale, dy;
    } rows[] = {{0, 4, 0.8, 1, -3}, {0.5, 3, 0.88, 0.9, -1.75}, {1, 2, 0.96, 0.8, -0.5}, {1.5, 3, 0.88, 0.9, -1.75}, {2, 4, 0.8, 1, -3}};
    for (const Row &row : rows) {
        KesArtRecording r(50, 50);
        C::drawTouchCursor(*r.context, row.p);
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_NEAR(fills[0].shadowBlur, row.blur, 1e-12) << row.p;
        EXPECT_NEAR(fills[0].shadowOffset.height, row.dy, 1e-12) << row.p;
        const auto gradients = r.of(Kind::Gradient);
        ASSERT_EQ(gradients.size(), 2u);
        // The spot shrinks about its centre (25, 24), so the pointed-at place does not move. At
        // phase 1 the radius is 20 × 0.8 = 16 and the rim is (9, 8, 32, 32).
        kesExpectRect(gradients[0].baseBounds, 25 - 20 * row.scale, 24 - 20 * row.scale, 40 * row.scale, 40 * row.scale, "rim", 1e-9);
        EXPECT_EQ(gradients[0].angle, -90);
        EXPECT_NEAR(gradients[1].alpha, row.fill, 1e-12) << row.p;
    }
    // The shrinking factor is 1 − 0.8 as doubles give it.
    KesArtRecording half(50, 50);
    C::drawTouchCursor(*half.context, 0.5);
    EXPECT_DOUBLE_EQ(half.of(Kind::Gradient)[0].baseBounds.size.width, 40 * (1 - (1 - 0.8) * 0.5));

    const KesArtImagePtr rest = C::imageOfTouchCursor(0), after = C::imageOfTouchCursor(2);
    EXPECT_TRUE(rest->isFlipped());
    EXPECT_EQ(rest->size(), cg::Size(50, 50));
    // The end of the release must look exactly like rest, or the cursor would jump when the phase
    // returns from 2 to 0.
    EXPECT_TRUE(kesSamePixels(*kesShownImage(rest), *kesShownImage(after)));
    // The halo is outside the spot only: its centre shows the face, not the shadow.
    const auto shown = kesShownImage(rest);
    EXPECT_GT(shown->at(25, 25).r, 0.6);
}

TEST(KesArtSheetCursorsPointers, LockedArrowAndArrowResize)
{
    const KesArtColorPtr &amber = KesArtSheetEditor::subselectionColor();
    KesArtRecording r(28, 28);
    C::drawArrowCursorLocked(*r.context, amber);
    const auto fills = r.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 4u);
    // The first two fills are the arrow's, so the padlock starts at index 2. Its halo reaches one
    // point past the body at the left, right and bottom, and further at the top to go round the
    // shackle.
    kesExpectRect(fills[2].bounds, 14, 5, 11, 15, "padlock halo");
    EXPECT_TRUE(fills[2].shadowed);
    kesExpectRect(fills[3].bounds, 15, 6, 9, 7, "body");
    EXPECT_EQ(fills[3].color, amber->rgba());
    const auto strokes = r.of(Kind::Stroke);
    ASSERT_EQ(strokes.size(), 1u);
    // The shackle's path starts at y 11.5, below the body's top at 6 + 7 = 13, so the two parts
    // overlap and leave no gap.
    kesExpectRect(strokes[0].bounds, 16.5, 11.5, 6, 7, "shackle");
    // Inside the halo's shackle the hole shows through.
    EXPECT_LT(r.at(19, 15).a, 0.3);
    const KesArtImagePtr image = C::imageOfArrowCursorLocked(amber);
    EXPECT_FALSE(image->isFlipped());
    EXPECT_EQ(image->size(), cg::Size(28, 28));
    // Every image form makes a new image, also for equal arguments.
    EXPECT_NE(image.get(), C::imageOfArrowCursorLocked(amber).get());
    // Both temporary images live until the whole comparison is done, so the second cannot be given
    // the first one's address and unequal pointers do prove two objects.
    EXPECT_NE(C::imageOfArrowCursor(amber, 1).get(), C::imageOfArrowCursor(amber, 1).get());
    EXPECT_NE(C::imageOfTouchCursor(1).get(), C::imageOfTouchCursor(1).get());

    KesArtRecording resize(28, 28);
    C::drawArrowResizeCursor(*resize.context);
    const auto marks = resize.of(Kind::Fill);
    ASSERT_EQ(marks.size(), 4u);
    kesExpectRect(marks[2].bounds, 15.5, 3, 10, 15, "white double arrow");
    // White and black share the centre (20.5, 10.5), which leaves a white margin of 2.5 at the
    // sides and 2 at the ends.
    kesExpectRect(marks[3].bounds, 18, 5, 5, 11, "black double arrow");
}

TEST(KesArtSheetCursorsPointers, TurnedCursors)
{
    struct Row {
        const char *name;
        // The lambdas bring the four cursors to one signature and fix the value-change cursor's
        // extra flag at true, so the loop below can treat them alike.
        std::function<void(KesArtContext &, double)> draw;
        std::function<KesArtImagePtr(double)> image;
        cg::Size size;
    } rows[] = {
        {"resize", [](KesArtContext &c, double a) { C::drawCursorResizeAngled(c, a); }, [](double a) { return C::imageOfCursorResizeAngled(a); },
         {24, 24}},
        {"rotate", [](KesArtContext &c, double a) { C::drawCursorRotate(c, a); }, [](double a) { return C::imageOfCursorRotate(a); }, {24, 24}},
        {"value change", [](KesArtContext &c, double a) { C::drawCursorValueChangeAngled(c, a, true); },
         [](double a) { return C::imageOfCursorValueChangeAngled(a, true); }, {17, 25}},
        {"value drag", [](KesArtContext &c, double a) { C::drawCursorValueChangeDrag(c, a); },
         [](double a) { return C::imageOfCursorValueChangeDrag(a); }, {25, 25}},
    };
    for (const Row &row : rows) {
        // Both images are held in variables while their addresses are compared.
        const KesArtImagePtr a = row.image(30), b = row.image(30);
        EXPECT_NE(a.get(), b.get()) << row.name;
        EXPECT_EQ(a->size(), row.size) << row.name;
        EXPECT_FALSE(a->isFlipped()) << row.name;
        const int w = int(row.size.width), h = int(row.size.height);
        const auto drawn = [&](double angle) {
            auto r = std::make_unique<KesArtRecording>(w, h);
            row.draw(*r->context, angle);
            return r;
        };
        const auto upright = drawn(0), turned = drawn(90);
        EXPECT_FALSE(upright->isBlank()) << row.name;
        // A quarter turn is used because a shape that looks the same after a half turn would pass
        // for one that ignores its angle.
        EXPECT_FALSE(kesSamePixels(*upright, *turned)) << row.name;
        // An angle that is no number draws the cursor at angle 0, with nothing undefined in what it paints.
        for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
            const auto r = drawn(bad);
            EXPECT_TRUE(kesSamePixels(*r, *upright)) << row.name << " " << bad;
            for (const KesArtRecord &record : r->records)
                if (!record.baseBounds.isNull()) {
                    // Equal pixels are not enough: a shape with undefined coordinates may simply
                    // leave no mark. The recorded bounds must be finite too, leaving aside records
                    // whose rectangle is null.
                    EXPECT_TRUE(KesArtIsFinite(record.baseBounds)) << row.name;
                }
        }
    }
    // The resize arrow stands upright at 0 and lies across at 90 (counter-clockwise).
    KesArtRecording up(24, 24), across(24, 24);
    C::drawCursorResizeAngled(*up.context, 0);
    C::drawCursorResizeAngled(*across.context, 90);
    kesExpectColor(up.at(12, 16), cg::RGBA{0, 0, 0, 1}, "upright");
    // The image's centre is (12, 12). A counter-clockwise quarter turn takes the arm above the
    // centre to its left, so ink is expected at x 6 and is gone from the column above the centre.
    kesExpectColor(across.at(6, 12), cg::RGBA{0, 0, 0, 1}, "across");
    EXPECT_LT(across.at(12, 18).a, 0.05);

    // Without snap the value-change cursor draws neither the crossbar nor its line.
    for (bool snap : {false, true}) {
        KesArtRecording r(17, 25);
        C::drawCursorValueChangeAngled(*r.context, 0, snap);
        const auto fills = r.of(Kind::Fill), strokes = r.of(Kind::Stroke);
        // Snap adds one fill and one stroke. The crossbar comes second among the fills and moves
        // the later ones along, which is why the lower head is read with back() and not by a fixed
        // index.
        ASSERT_EQ(fills.size(), snap ? 4u : 3u);
        ASSERT_EQ(strokes.size(), snap ? 2u : 1u);
        if (snap) {
            // These bounds are in the cursor's own coordinates, with the origin at its middle. The
            // lower head's baseBounds are in the image's, where the middle is 17 / 2 = 8.5 and the
            // head spans 5.5 to 11.5.
            kesExpectRect(fills[1].bounds, -3.5, -1.5, 7, 3, "crossbar");
            EXPECT_TRUE(fills[1].shadowed);
            kesExpectRect(strokes[1].bounds, -2, 0, 4, 0, "crossbar line");
        }
        kesExpectRect(fills.back().baseBounds, 5.5, 4, 6, 3, "lower head");
        EXPECT_EQ(strokes[0].color, (cg::RGBA{0.817, 0.817, 0.817, 1}));
        EXPECT_EQ(fills[0].color, (cg::RGBA{0, 0, 0, 0.709}));
    }
    KesArtRecording drag(25, 25);
    C::drawCursorValueChangeDrag(*drag.context, 0);
    // The drag form has no snap flag; it draws as many fills and strokes as the value-change
    // cursor does with snap.
    EXPECT_EQ(drag.of(Kind::Fill).size(), 4u);
    EXPECT_EQ(drag.of(Kind::Stroke).size(), 2u);
}
