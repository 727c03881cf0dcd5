/*
 * Scans streams of state operators and checks what they leave in the graphics state, in the layer
 * tree and in the paints. Line settings and colours are read from the state as it stands when the
 * stream ends. Clips show up as groups that gather the layers painted after them until the state
 * is restored. Pattern colours have their cell scanned into layers of its own, which the paint
 * then holds.
 */
#include "PDF/Operators/VVPDFOperator.h"

#include "KesLogCapture.h"
#include "VVPDFOperatorFixtures.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"

#include <gtest/gtest.h>

namespace {

// P1 to P3 refer to objects 1 to 3, so they depend on the order of the list returned by
// soPatternObjects. CS1 is a pattern space with an RGB base, which the uncoloured pattern needs
// for its three numbers.
const char *soKPatternResources = "<< /ColorSpace << /CS0 /DeviceCMYK /CS1 [/Pattern /DeviceRGB] >>"
                                " /Pattern << /P1 1 0 R /P2 2 0 R /P3 3 0 R >> >>";

std::vector<QByteArray> soPatternObjects()
{
    // In order: a coloured tiling cell with its own red, an uncoloured cell that takes its colour
    // from outside, and a shading pattern.
    return {
        kesTestPDFStream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 8 8] /XStep 10 /YStep 12 /Resources << >>",
                         "1 0 0 rg 0 0 4 4 re f"),
        kesTestPDFStream("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 /Resources << >>", "0 0 4 4 re f"),
        "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /N 1 /C0 [1 0 0] /C1 [0 0 1] >> >> >>",
    };
}

} // namespace

TEST(VVPDFStateOperatorsTest, StateOperatorsSetTheirFields)
{
    struct Case {
        const char *name;
        QByteArray stream;
        // Operands are cut to whole numbers, so 1.7 gives 1, and a value outside 0 to 2 falls back
        // to 0. Cap and join are handled apart: 2 J 3 j keeps the cap at 2 and resets only the
        // join.
        std::uint64_t cap, join;
        // With nothing set these are 1, 10 and 0. A w without its operand does not keep the 1 but
        // sets the width to 0.
        double width, miter, flatness;
        // A d whose first operand is no array clears an earlier dash instead of leaving it in
        // place.
        std::vector<double> dash;
        double phase;
        // Null means that the log is not checked for this case, not that it must be empty.
        const char *logged;
    } cases[] = {
        {"defaults", "", 0, 0, 1, 10, 0, {}, 0, nullptr},
        {"J 1.7 truncates", "1.7 J 2 j 3 w 4 M 5 i", 1, 2, 3, 4, 5, {}, 0, nullptr},
        {"J -1 is out of range", "-1 J", 0, 0, 1, 10, 0, {}, 0, "Line cap -1 is not 0, 1 or 2; 0 is used."},
        {"J 5 is out of range", "5 J", 0, 0, 1, 10, 0, {}, 0, "Line cap 5 is not 0, 1 or 2; 0 is used."},
        {"j 3 is out of range", "2 J 3 j", 2, 0, 1, 10, 0, {}, 0, "Line join 3 is not 0, 1 or 2; 0 is used."},
        {"dash", "[3 1] 2 d", 0, 0, 1, 10, 0, {3, 1}, 2, nullptr},
        {"no dash array", "[3 1] 2 d /x 0 d", 0, 0, 1, 10, 0, {}, 0, nullptr},
        {"ri changes nothing", "/Perceptual ri", 0, 0, 1, 10, 0, {}, 0, nullptr},
        {"a missing width reads 0", "w", 0, 0, 0, 10, 0, {}, 0, nullptr},
        {"external state", "/GS1 gs", 1, 1, 7, 3, 0, {2, 4}, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesLogCapture log;
        const VVPDFScan scan = vvScan(c.stream, "<< /ExtGState << /GS1 << /LW 7 /LC 1 /LJ 1 /ML 3 /D [[2 4] 1] >> >> >>");
        ASSERT_NE(scan.content, nullptr);
        // A reference into the scanned content, valid only while scan is alive.
        const VVPDFGraphicsState &state = *scan.content->graphicsState();
        EXPECT_EQ(state.lineCap(), c.cap);
        EXPECT_EQ(state.lineJoin(), c.join);
        EXPECT_EQ(state.lineWidth(), c.width);
        EXPECT_EQ(state.miterLimit(), c.miter);
        EXPECT_EQ(state.flatness(), c.flatness);
        EXPECT_EQ(state.dashPattern(), c.dash);
        EXPECT_EQ(state.dashPhase(), c.phase);
        if (c.logged) EXPECT_TRUE(log.contains(c.logged)) << log.text().toStdString();
    }

    // The later matrix applies to points first: (0, 0) goes to (20, 0).
    const VVPDFScan moved = vvScan("2 0 0 2 0 0 cm 1 0 0 1 10 0 cm 0 0 1 1 re f");
    ASSERT_NE(moved.content, nullptr);
    const auto layers = vvLeavesOf<VVPDFBezierLayer>(moved.root());
    ASSERT_EQ(layers.size(), 1u);
    // The far corner (1, 1) moves to (11, 1) and then doubles to (22, 2), which makes the square 2
    // by 2 at (20, 0).
    EXPECT_EQ(layers[0]->path()->bounds(), cg::Rect(20, 0, 2, 2));
}

TEST(VVPDFStateOperatorsTest, AClipMakesAGroupUntilTheRestore)
{
    // W marks the path as a clip and n ends it without painting. The first clip lies between q and
    // Q, so the restore ends it; the second has no restore and lasts to the end of the stream.
    const VVPDFScan scan = vvScan("q 0 0 50 50 re W n 0 0 10 10 re f Q 20 20 5 5 re W* n 20 20 5 5 re f");
    ASSERT_NE(scan.content, nullptr);
    const VVPDFGroupLayerPtr &root = scan.root();
    // Two groups side by side: had the restore not returned to the root, the second would be
    // nested in the first.
    ASSERT_EQ(root->sublayers()->size(), 2u);
    const auto clipped = std::dynamic_pointer_cast<VVPDFGroupLayer>(root->sublayers()->at(0));
    // The cast gives null for a layer of any other type, so this has to stop the test before the
    // group is used.
    ASSERT_NE(clipped, nullptr);
    ASSERT_NE(clipped->clip(), nullptr);
    EXPECT_EQ(clipped->clip()->bounds(), cg::Rect(0, 0, 50, 50));
    ASSERT_EQ(clipped->sublayers()->size(), 1u);
    EXPECT_EQ(clipped->sublayers()->at(0)->bounds(), cg::Rect(0, 0, 10, 10));
    // After the restore: a second clip group, even-odd, and no layer for the clip itself.
    const auto second = std::dynamic_pointer_cast<VVPDFGroupLayer>(root->sublayers()->at(1));
    ASSERT_NE(second, nullptr);
    const auto clip = std::dynamic_pointer_cast<VVPDFBezierLayer>(second->clip());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path()->windingRule(), ns::WindingRule::EvenOdd);
    EXPECT_EQ(clip->path()->lineWidth(), 0);
    // The leaves are the two painted rectangles. A clip hangs on its group as the clip and is not
    // counted among them.
    EXPECT_EQ(vvLeaves(root).size(), 2u);
}

TEST(VVPDFStateOperatorsTest, ColourOperatorsSetSpacesAndColours)
{
    const auto gray = cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceGray);
    const auto rgb = cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceRGB);
    const auto cmyk = cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceCMYK);
    struct Case {
        const char *name;
        QByteArray stream;
        bool stroke;
        // Compared by address with the space the paint holds, which works because named spaces are
        // shared instances.
        const cg::ColorSpace *space;
        // After a change of space these are the new space's default, so red followed by /CS0 cs
        // expects CMYK black, 0 0 0 1.
        std::vector<double> components;
        // The colour operators carry no alpha, so this is the paint's opacity: 0.5 once GS1 has
        // set ca, otherwise 1.
        double alpha;
    } cases[] = {
        {"g 0.5", "0.5 g", false, gray, {0.5}, 1},
        {"g at the paint's opacity", "/GS1 gs 0.5 g", false, gray, {0.5}, 0.5},
        {"G", "0.25 G", true, gray, {0.25}, 1},
        {"rg", "1 0 0 rg", false, rgb, {1, 0, 0}, 1},
        {"RG", "0 1 0 RG", true, rgb, {0, 1, 0}, 1},
        {"k", "0 1 1 0 k", false, cmyk, {0, 1, 1, 0}, 1},
        {"K", "0 0 0 1 K", true, cmyk, {0, 0, 0, 1}, 1},
        {"cs of another space resets the colour", "1 0 0 rg /CS0 cs", false, cmyk, {0, 0, 0, 1}, 1},
        {"CS and SC", "/DeviceRGB CS 0 0 1 SC", true, rgb, {0, 0, 1}, 1},
        {"scn outside a pattern space is sc", "/DeviceRGB cs 0 0 1 scn", false, rgb, {0, 0, 1}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VVPDFScan scan = vvScan(c.stream, "<< /ColorSpace << /CS0 /DeviceCMYK >> /ExtGState << /GS1 << /ca 0.5 >> >> >>");
        ASSERT_NE(scan.content, nullptr);
        // Lower-case operators act on the fill and upper-case ones on the stroke, and each case
        // looks only at the paint it names.
        const VVPDFPaintPtr &paint = c.stroke ? scan.content->graphicsState()->stroke() : scan.content->graphicsState()->fill();
        EXPECT_EQ(paint->colorSpace().get(), c.space);
        ASSERT_TRUE(paint->solidColor());
        EXPECT_EQ(paint->solidColor()->components, c.components);
        EXPECT_EQ(paint->solidColor()->alpha, c.alpha);
    }
    const VVPDFScan unknown = vvScan("/Nothing cs");
    ASSERT_NE(unknown.content, nullptr);
    // A name found nowhere leaves the paint with a null space rather than the previous one, so
    // readers of the space must expect null.
    EXPECT_EQ(unknown.content->graphicsState()->fill()->colorSpace(), nullptr);

    EXPECT_EQ(VVPDFOperator::descriptionOfColor(cg::ColorSpaceColorWithComponents(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceRGB), {1, 0, 0})),
              QStringLiteral("1, 0, 0 (red)"));
    EXPECT_EQ(VVPDFOperator::descriptionOfColor(std::nullopt), QStringLiteral("none"));
}

TEST(VVPDFStateOperatorsTest, PatternColoursScanTheirCells)
{
    // A coloured pattern pops only its name (the 0.5 before it stays unread).
    const VVPDFScan colored = vvScan("/Pattern cs 0.5 /P1 scn 0 0 100 100 re f", soKPatternResources, soPatternObjects());
    ASSERT_NE(colored.content, nullptr);
    const auto layers = vvLeavesOf<VVPDFBezierLayer>(colored.root());
    ASSERT_EQ(layers.size(), 1u);
    const VVPDFPaintPtr &paint = layers[0]->fill();
    ASSERT_TRUE(paint->isPattern());
    // A coloured cell brings its own colours, so the paint keeps none for it.
    EXPECT_FALSE(paint->patternColor().has_value());
    // The step comes from XStep and YStep and the frame from BBox. Here 10 by 12 is larger than
    // the 8 by 8 cell, so the two cannot be mistaken for each other.
    EXPECT_EQ(paint->patternStep(), cg::Point(10, 12));
    EXPECT_EQ(paint->patternFrame(), cg::Rect(0, 0, 8, 8));
    // The cell's stream was scanned into layers of its own, separate from those of the page.
    const auto cell = vvLeavesOf<VVPDFBezierLayer>(paint->patternLayer());
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(cell[0]->fill()->description(), QStringLiteral("red"));
    EXPECT_EQ(cell[0]->path()->bounds(), cg::Rect(0, 0, 4, 4));

    // An uncoloured one over an RGB base pops the name and three numbers.
    const VVPDFScan uncolored = vvScan("/CS1 cs 0 0 1 /P2 scn 0 0 100 100 re f", soKPatternResources, soPatternObjects());
    ASSERT_NE(uncolored.content, nullptr);
    const VVPDFPaintPtr &tinted = uncolored.content->graphicsState()->fill();
    ASSERT_TRUE(tinted->isPattern());
    // The paint reports the base of the pattern space, which is also the space of the three
    // numbers.
    EXPECT_EQ(tinted->colorSpace().get(), cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceRGB));
    ASSERT_TRUE(tinted->patternColor().has_value());
    EXPECT_EQ(tinted->patternColor()->components, (std::vector<double>{0, 0, 1}));

    // A shading pattern is not loaded: the paint keeps its empty cell.
    const VVPDFScan shading = vvScan("/Pattern cs /P3 scn 0 0 100 100 re f", soKPatternResources, soPatternObjects());
    ASSERT_NE(shading.content, nullptr);
    EXPECT_TRUE(vvHasIssue(shading.page.page, VVPDFIssueTypeLimitedSupport, QStringLiteral("Some Tiling Patterns on page 1 are not supported.")));
    // The layer is present but has no sublayers, so a pattern paint can have an empty cell.
    EXPECT_TRUE(shading.content->graphicsState()->fill()->patternLayer()->sublayers()->empty());
}
