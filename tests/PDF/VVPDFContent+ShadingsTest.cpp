/*
 * Runs small page streams that paint with the `sh` operator and checks the layers the scan leaves
 * behind. A stream and a resource dictionary go through the fixture's scan, and the fill of the
 * resulting bezier layer is then compared with geometry worked out in page space. Shadings that
 * cannot become gradients are followed down the other path, where a plain fill or an issue
 * recorded on the page is expected. The second test looks at which shape receives the paint: the
 * layer of a rectangular clip itself, or a new rectangle when the clip is text.
 */
#include "PDF/Content/VVPDFContent.h"

#include "VVPDFLayerFixtures.h"
#include "VVPDFOperatorFixtures.h"
#include "platform/core/NSScalars.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// With /N 1 the blend between /C0 and /C1 is linear, red at 0 and blue at 1, which is why a
// converted paint describes itself as "red|blue".
const QByteArray shFunction = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

// The shading is always named Sh1, so the streams below have to paint it as `/Sh1 sh`.
QByteArray shResources(const QByteArray &shading) { return "<< /Shading << /Sh1 << " + shading + " >> >> >>"; }

// The fill of the one bezier layer the scan painted.
VVPDFBezierLayerPtr shPainted(const VVPDFScan &scan)
{
    // Null stands for none as well as for several, so the caller's null check also catches a
    // shading that was painted twice.
    const auto layers = vvLeavesOf<VVPDFBezierLayer>(scan.root());
    return layers.size() == 1 ? layers[0] : nullptr;
}

} // namespace

TEST(VVPDFContentShadingsTest, ShadingsBecomeGradientPaints)
{
    // Marks a case as axial, which has no radii. It has to be tested with isnan, since NaN
    // compares unequal even to itself.
    const double nan = std::nan("");
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray shading;
        bool gradient;
        // Points are expected in page space, after the `cm` in `before`: /Coords [0 0 10 5] under
        // a scale of 2 ends at (20, 10).
        cg::Point start, end;
        // Under the uneven scale (2, 8) a circle still gets one radius, scaled by 4, which is the
        // square root of 2 · 8: the radii 2 and 4 become 8 and 16.
        double startRadius, endRadius;
        bool startExtends, endExtends;
        // The whole 612 × 792 area unless something narrows it. A clip of 50 × 40 gives that
        // rectangle, and the /BBox [0 0 5 5] moved by (10, 20) gives (10, 20, 5, 5); a translation
        // applied twice would put it at (20, 40).
        cg::Rect frame;
    } cases[] = {
        {"axial under a scale of 2", "2 0 0 2 0 0 cm", "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 10 5] " + shFunction, true,
         {0, 0}, {20, 10}, nan, nan, false, false, cg::Rect(0, 0, 612, 792)},
        {"radial under (2, 8)", "2 0 0 8 0 0 cm", "/ShadingType 3 /ColorSpace /DeviceRGB /Coords [1 1 2 3 3 4] " + shFunction, true,
         {2, 8}, {6, 24}, 8, 16, false, false, cg::Rect(0, 0, 612, 792)},
        {"a box moved once by the translation", "1 0 0 1 10 20 cm",
         "/ShadingType 3 /ColorSpace /DeviceRGB /BBox [0 0 5 5] /Coords [0 0 0 0 0 5] " + shFunction, true, {10, 20}, {10, 20}, 0, 5,
         false, false, cg::Rect(10, 20, 5, 5)},
        {"extends at the start only", "", "/ShadingType 2 /ColorSpace /DeviceRGB /Extend [true false] /Coords [0 0 1 0] " + shFunction,
         true, {0, 0}, {1, 0}, nan, nan, true, false, cg::Rect(0, 0, 612, 792)},
        {"the frame of the clip in force", "0 0 50 40 re W n",
         "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] " + shFunction, true, {0, 0}, {1, 0}, nan, nan, false, false,
         cg::Rect(0, 0, 50, 40)},
        {"a function-based shading", "", "/ShadingType 1 /ColorSpace /DeviceRGB " + shFunction, false, {0, 0}, {0, 0}, nan, nan, false,
         false, cg::Rect(0, 0, 612, 792)},
        {"no function", "", "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0]", false, {0, 0}, {0, 0}, nan, nan, false, false,
         cg::Rect(0, 0, 612, 792)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VVPDFScan scan = vvScan(c.before + " /Sh1 sh", shResources(c.shading));
        ASSERT_NE(scan.content, nullptr);
        const VVPDFBezierLayerPtr layer = shPainted(scan);
        ASSERT_NE(layer, nullptr);
        const VVPDFPaintPtr &paint = layer->fill();
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->isGradient(), c.gradient);
        // Compared by address, so the paint must hold the shared named space and not an equal
        // copy. It holds for the fallback colour too, hence the place before the branch.
        EXPECT_EQ(paint->colorSpace().get(), cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceRGB));
        if (!c.gradient) {
            // The shading's area in its space's default colour, and the page says so.
            ASSERT_TRUE(paint->isSolidColor());
            EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0, 0, 0}));
            EXPECT_TRUE(vvHasIssue(scan.page.page, VVPDFIssueTypeLimitedSupport, QStringLiteral("Some Gradient Types on page 1 are not supported.")));
            continue;
        }
        // From here on the case is a real gradient; the fallback cases have left the loop.
        EXPECT_EQ(paint->description(), QStringLiteral("red|blue"));
        EXPECT_EQ(paint->gradientStart()->point(), c.start);
        EXPECT_EQ(paint->gradientEnd()->point(), c.end);
        if (std::isnan(c.startRadius)) {
            EXPECT_TRUE(paint->gradientStart()->isAxial());
            EXPECT_TRUE(paint->gradientEnd()->isAxial());
        } else {
            EXPECT_DOUBLE_EQ(paint->gradientStart()->radius(), c.startRadius);
            EXPECT_DOUBLE_EQ(paint->gradientEnd()->radius(), c.endRadius);
        }
        EXPECT_EQ(paint->gradientStart()->extends(), c.startExtends);
        EXPECT_EQ(paint->gradientEnd()->extends(), c.endExtends);
        EXPECT_EQ(paint->gradientFrame(), c.frame);
        // A shading that was converted in full must not leave a warning on the page.
        EXPECT_TRUE(scan.page.page->internalIssues().empty());
    }

    // A stream shading (types 4 to 7) is not read as a dictionary.
    const VVPDFScan stream = vvScan("/Sh1 sh", "<< /Shading << /Sh1 1 0 R >> >>",
                                    {kesTestPDFStream("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8", "xx")});
    // The shading is object 1, reached through a reference. The scan still has to finish and
    // report the type as a limitation.
    ASSERT_NE(stream.content, nullptr);
    EXPECT_TRUE(vvHasIssue(stream.page.page, VVPDFIssueTypeLimitedSupport, QStringLiteral("Some Gradient Types on page 1 are not supported.")));
}

TEST(VVPDFContentShadingsTest, AShadingFillsTheClipInForce)
{
    const QByteArray resources = shResources("/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] " + shFunction);
    // A rectangular clip: its own layer is the painted shape.
    const VVPDFScan clipped = vvScan("q 10 10 50 50 re W n /Sh1 sh Q", resources);
    ASSERT_NE(clipped.content, nullptr);
    // The clip set between `q` and `Q` opens a group of its own, the first child of the root.
    const auto group = std::dynamic_pointer_cast<VVPDFGroupLayer>(clipped.root()->sublayers()->at(0));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->sublayers()->size(), 1u);
    // The same object serves as clip and as child, so no second rectangle is laid over the clip.
    EXPECT_EQ(group->sublayers()->at(0), group->clip());
    const auto shape = std::dynamic_pointer_cast<VVPDFBezierLayer>(group->clip());
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->fill()->isGradient());

    // A text clip: a rectangle of the gradient's frame inside the clipped group.
    const VVPDFTestPage page = vvTestPage("", resources);
    ASSERT_NE(page.page, nullptr);
    // No stream is run here: the clip is set by hand and the operator is then pushed with its
    // operand, the name without its slash.
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(page.page);
    const VVPDFTextLayerPtr text = kesPDFTextLayer(QStringLiteral("Clip"));
    content->beginGroupWithClip(text);
    content->pushOperands({ns::String::string(QStringLiteral("Sh1"))}, QStringLiteral("sh"));
    // Collecting bezier leaves keeps the clip's text layer out of the count.
    const auto painted = vvLeavesOf<VVPDFBezierLayer>(content->rootGroupLayer());
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_TRUE(painted[0]->fill()->isGradient());
    EXPECT_EQ(painted[0]->path()->bounds(), painted[0]->fill()->gradientFrame());
    // Painting must leave the clipped group open on top, with its clip unchanged.
    EXPECT_EQ(content->topGroupLayer()->clip(), text);
}
