/*
 * Checks what a Bézier layer reports about itself: its extent, whether it can be seen, and its
 * one-line description. The bounds come from the path alone, while the frame also takes in what
 * the stroke and shadow paint outside it. A stroke counts when both a paint and a line width are
 * present, and the frame and visibility cases test the two separately.
 */
#include "PDF/VVPDFBezierLayer.h"

#include "KesTestNear.h"
#include "VVPDFLayerFixtures.h"

#include <gtest/gtest.h>

TEST(VVPDFBezierLayerTest, boundsAndFrames)
{
    auto shadowed = kesPDFRectangleLayer(cg::Rect(0, 0, 10, 20));
    ns::Shadow shadow;
    shadow.shadowOffset = cg::Size(5, -5);
    // The rectangle moved by (5, -5) and grown by the blur radius of 2 spans 3 to 17 across and -7
    // to 17 up. Joined with the rectangle itself this gives the frame (0, -7, 17, 27).
    shadow.shadowBlurRadius = 2;
    shadowed->setShadow(shadow);
    auto stroked = kesPDFRectangleLayer(cg::Rect(0, 0, 10, 20), false);
    stroked->setStroke(VVPDFPaint::paint());
    // Half of the stroke falls outside the path, so a width of 4 adds 2 on each side.
    stroked->path()->setLineWidth(4);
    auto unstroked = kesPDFRectangleLayer(cg::Rect(0, 0, 10, 20), false);
    unstroked->path()->setLineWidth(4); // a width without a stroke paint adds nothing
    auto empty = VVPDFBezierLayer::layer();
    empty->setPath(ns::BezierPath::bezierPath());
    struct Case {
        const char *name;
        VVPDFBezierLayerPtr layer;
        cg::Rect bounds, frame;
    } cases[] = {
        {"filled with a shadow", shadowed, cg::Rect(0, 0, 10, 20), cg::Rect(0, -7, 17, 27)},
        {"stroked 4 wide", stroked, cg::Rect(0, 0, 10, 20), cg::Rect(-2, -2, 14, 24)},
        {"width without stroke", unstroked, cg::Rect(0, 0, 10, 20), cg::Rect(0, 0, 10, 20)},
        {"empty path", empty, cg::Rect::zero(), cg::Rect::zero()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.layer->bounds(), c.bounds) << c.name;
        const cg::Rect frame = c.layer->frame();
        EXPECT_NEAR(frame.origin.x, c.frame.origin.x, 1e-6) << c.name;
        EXPECT_NEAR(frame.origin.y, c.frame.origin.y, 1e-6) << c.name;
        EXPECT_NEAR(frame.size.width, c.frame.size.width, 1e-6) << c.name;
        EXPECT_NEAR(frame.size.height, c.frame.size.height, 1e-6) << c.name;
    }
}

TEST(VVPDFBezierLayerTest, visibility)
{
    // Builds a filled rectangle and varies one property at a time; the fill stays in place even
    // when its opacity is 0.
    const auto make = [](double fillOpacity, double lineWidth, bool stroke, cg::Rect rect = cg::Rect(0, 0, 10, 10)) {
        auto layer = kesPDFRectangleLayer(rect);
        layer->fill()->setOpacity(fillOpacity);
        layer->path()->setLineWidth(lineWidth);
        if (stroke) layer->setStroke(VVPDFPaint::paint());
        return layer;
    };
    auto noPaints = kesPDFRectangleLayer(cg::Rect(0, 0, 10, 10), false);
    struct Case {
        const char *name;
        VVPDFBezierLayerPtr layer;
        bool visible;
    } cases[] = {
        {"clear fill, no width, a stroke", make(0, 0, true), false},
        {"clear fill, a width and a stroke", make(0, 2, true), true},
        {"clear fill, a width, no stroke", make(0, 2, false), false},
        {"opaque fill", make(1, 0, false), true},
        {"no paints", noPaints, false},
        {"flat frame", make(1, 0, false, cg::Rect(0, 0, 0, 10)), false},
    };
    for (const Case &c : cases) EXPECT_EQ(c.layer->detectVisiblity(), c.visible) << c.name;
}

TEST(VVPDFBezierLayerTest, describesItself)
{
    auto layer = kesPDFRectangleLayer(cg::Rect(0, 0, 10, 20), false);
    // Set to non-default values so that both appear in the text. Once they are reset to 0 and 1
    // below, the description leaves them out and lists the paints instead.
    layer->setBlendMode(1);
    layer->setOpacity(0.5);
    EXPECT_EQ(layer->description(), QStringLiteral("Bézier: 5 elements, {{0, 0}, {10, 20}}, Multiply blend, 50% opacity"));
    layer->setBlendMode(0);
    layer->setOpacity(1);
    layer->setFill(VVPDFPaint::paint());
    layer->setStroke(VVPDFPaint::paint());
    EXPECT_EQ(layer->description(), QStringLiteral("Bézier: 5 elements, {{0, 0}, {10, 20}}, black fill, black stroke"));
}
