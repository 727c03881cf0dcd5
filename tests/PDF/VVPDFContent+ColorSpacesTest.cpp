/*
 * Resolves the colour spaces named in a page's resources and checks what each one turns into. One
 * fixture writes a page with all the definitions, opens it and looks names up through a content
 * object. Spaces that cannot be honoured exactly fall back to a device or generic space, and
 * malformed ones give none. Richer spaces, such as indexed, separation and pattern, are checked
 * through their base space and the colours they produce.
 */
#include "PDF/Content/VVPDFContent.h"

#include "KesLogCapture.h"
#include "KesTestPDFWriter.h"
#include "PDF/VVPDFDocument.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

namespace {

// Entry i repeats the byte i once per component, so 256 entries of 3 give the 768 bytes 00 00 00,
// 01 01 01 and so on up to ff ff ff.
QByteArray rampTable(int entries, int components)
{
    QByteArray table;
    for (int i = 0; i < entries; ++i)
        for (int k = 0; k < components; ++k) table.append(char(i));
    return table;
}

// A content over one page whose resources name every colour space the suite resolves.
struct ColorSpaceFixture {
    VVPDFDocumentPtr document;
    VVPDFContentPtr content;

    ColorSpaceFixture()
    {
        KesTestPDFDocument pdf;
        // The trailing numbers are the object numbers that the references in the resources use, so
        // new streams have to go at the end. None of the profiles is readable, which forces the
        // fallback by component count or alternate space.
        pdf.objects.push_back(kesTestPDFStream("/N 3", "not a profile"));                     // 1
        pdf.objects.push_back(kesTestPDFStream("/N 4", "not a profile"));                     // 2
        pdf.objects.push_back(kesTestPDFStream("/N 2", "not a profile"));                     // 3
        pdf.objects.push_back(kesTestPDFStream("/N 3 /Alternate /DeviceGray", "not a profile")); // 4
        pdf.objects.push_back(kesTestPDFStream("", rampTable(256, 3)));                       // 5
        // An exponential function with exponent 1, a straight blend from white at tint 0 to red at
        // tint 1.
        const QByteArray tint = "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>";
        KesTestPDFPage page;
        page.resources = "<< /ColorSpace << "
                         "/CalRGB [/CalRGB << /WhitePoint [0.9 1 0.8] /Gamma [1.8 1.8 1.8] >>] "
                         "/CalGray [/CalGray << /WhitePoint [1 1 1] >>] /CalCMYK [/CalCMYK] /Lab [/Lab << /WhitePoint [1 1 1] >>] "
                         "/ICC3 [/ICCBased 1 0 R] /ICC4 [/ICCBased 2 0 R] /ICC2 [/ICCBased 3 0 R] /ICCAlt [/ICCBased 4 0 R] "
                         "/IndexedString [/Indexed /DeviceRGB 255 " + kesTestPDFHexString(rampTable(256, 3)) + "] "
                         "/IndexedStream [/Indexed /DeviceRGB 255 5 0 R] "
                         "/IndexedShort [/Indexed /DeviceRGB 255 <000102>] "
                         "/Spot [/Separation /Spot /DeviceRGB " + tint + "] "
                         "/IndexedSpot [/Indexed [/Separation /Spot /DeviceRGB " + tint + "] 1 <0010>] "
                         "/Unpaletted [/Separation /Spot /DeviceRGB << /FunctionType 4 /Domain [0 1] >>] "
                         "/N [/DeviceN [/A /B] /DeviceCMYK " + tint + "] "
                         "/PatternRGB [/Pattern /DeviceRGB] /PatternBare [/Pattern] /Unknown [/Fancy] "
                         ">> >>";
        pdf.pages.push_back(page);
        // In place before the document is opened. Tests that count or search log lines make their
        // own capture after the fixture, so lines from loading stay out of it.
        KesLogCapture quiet;
        document = VVPDFDocument::documentWithData(kesTestPDFWrite(pdf));
        content = VVPDFContent::contentWithPage(document->pages()[0]);
    }
};

// The tests compare pointers, which relies on each name giving one shared instance.
const cg::ColorSpace *named(cg::ColorSpaceName name) { return cg::ColorSpaceGetNamed(name); }

} // namespace

// Device names and their Default forms resolve without being listed in the resources. Calibrated
// RGB and gray become the generic spaces, whatever white point they state.
TEST(VVPDFContentColorSpacesTest, resolvesNamesAndFamilies)
{
    ColorSpaceFixture fixture;
    KesLogCapture log;
    struct Case {
        const char *name;
        const cg::ColorSpace *space; // nullptr: none
    } cases[] = {
        {"DefaultRGB", named(cg::ColorSpaceName::DeviceRGB)},
        {"DeviceGray", named(cg::ColorSpaceName::DeviceGray)},
        {"DefaultCMYK", named(cg::ColorSpaceName::DeviceCMYK)},
        {"Pattern", named(cg::ColorSpaceName::Pattern)},
        {"CalRGB", named(cg::ColorSpaceName::GenericRGB)},
        {"CalGray", named(cg::ColorSpaceName::GenericGray)},
        {"CalCMYK", named(cg::ColorSpaceName::DeviceCMYK)},
        {"Lab", named(cg::ColorSpaceName::Lab)},
        {"ICC3", named(cg::ColorSpaceName::DeviceRGB)},
        {"ICC4", named(cg::ColorSpaceName::DeviceCMYK)},
        {"ICC2", nullptr},
        {"ICCAlt", named(cg::ColorSpaceName::DeviceGray)},
        {"IndexedShort", nullptr},
        {"Unknown", nullptr},
        {"Missing", nullptr},
    };
    for (const Case &c : cases) EXPECT_EQ(fixture.content->colorSpaceForName(QString::fromLatin1(c.name)).get(), c.space) << c.name;
    // The definition may also be passed as an object: a string is looked up as a name, while a
    // number cannot describe a space.
    EXPECT_EQ(fixture.content->colorSpaceFromObject(ns::str("DeviceRGB")).get(), named(cg::ColorSpaceName::DeviceRGB));
    EXPECT_EQ(fixture.content->colorSpaceFromObject(ns::num(3)), nullptr);
}

TEST(VVPDFContentColorSpacesTest, indexedSpacesReadTheirTableFromAStringOrAStream)
{
    ColorSpaceFixture fixture;
    for (const char *name : {"IndexedString", "IndexedStream"}) {
        const cg::ColorSpaceRef space = fixture.content->colorSpaceForName(QString::fromLatin1(name));
        ASSERT_NE(space, nullptr) << name;
        EXPECT_EQ(space->model(), cg::ColorSpaceModel::Indexed) << name;
        // The highest index is 255, one less than the number of entries.
        EXPECT_EQ(space->highestIndex() + 1, 256u) << name;
        EXPECT_EQ(cg::ColorSpaceBaseColorSpace(space).get(), named(cg::ColorSpaceName::DeviceRGB)) << name;
        double rgba[4];
        // Index 255 picks the last entry, ff ff ff, so red must be exactly 1. A table read with
        // the wrong offset or stride would miss it.
        ASSERT_TRUE(cg::ColorGetSRGBComponents(*cg::ColorSpaceColorWithComponents(space, {255}), rgba)) << name;
        EXPECT_DOUBLE_EQ(rgba[0], 1.0) << name;
    }
    KesLogCapture log;
    // An indexed space needs a base whose colours can be read straight from the table; a
    // separation is refused with a logged reason.
    EXPECT_EQ(fixture.content->colorSpaceForName(QStringLiteral("IndexedSpot")), nullptr);
    EXPECT_TRUE(log.contains("PDF Import Error: Cannot create Indexed Color Space from Separation Color Space."));
}

TEST(VVPDFContentColorSpacesTest, separationSpacesLookTheirTintsUpInThePalette)
{
    ColorSpaceFixture fixture;
    const cg::ColorSpaceRef spot = fixture.content->colorSpaceForName(QStringLiteral("Spot"));
    ASSERT_NE(spot, nullptr);
    EXPECT_TRUE(cg::ColorSpaceIsSeparation(spot.get()));
    EXPECT_EQ(cg::ColorSpaceSeparationName(spot.get()), QStringLiteral("Spot"));
    EXPECT_EQ(cg::ColorSpaceBaseColorSpace(spot).get(), named(cg::ColorSpaceName::DeviceRGB));
    EXPECT_EQ(spot->numberOfComponents(), 1u);
    const std::optional<cg::Color> middle = cg::ColorSpaceColorWithComponents(spot, {0.5});
    ASSERT_TRUE(middle);
    // At tint 0.5 the blend from (1, 1, 1) to (1, 0, 0) is halfway, (1, 0.5, 0.5), expressed in
    // the base space and not as a tint.
    EXPECT_EQ(middle->components, (std::vector<double>{1, 0.5, 0.5}));
    EXPECT_EQ(middle->alpha, 1);
    // The space has one component, so a second value is taken as alpha; without it alpha is 1.
    EXPECT_EQ(cg::ColorSpaceColorWithComponents(spot, {0.5, 0.25})->alpha, 0.25);
    // The default colour equals the one at tint 0, which is white for this ramp.
    EXPECT_EQ(cg::ColorSpaceDefaultColor(spot)->components, (std::vector<double>{1, 1, 1}));
    EXPECT_FALSE(cg::ColorSpaceIsSeparation(named(cg::ColorSpaceName::DeviceGray)));
    KesLogCapture log;
    const cg::ColorSpaceRef unpaletted = fixture.content->colorSpaceForName(QStringLiteral("Unpaletted"));
    // Without a usable tint function there is no palette, but a space still comes back: gray,
    // which also has one component, so colour operands keep their count.
    ASSERT_NE(unpaletted, nullptr);
    EXPECT_FALSE(cg::ColorSpaceIsSeparation(unpaletted.get()));
    EXPECT_EQ(unpaletted->model(), cg::ColorSpaceModel::Gray);
    EXPECT_TRUE(log.contains("Gradient function of Type 4 is not supported."));
}

TEST(VVPDFContentColorSpacesTest, deviceNIsReportedOncePerPageAndGivesItsAlternate)
{
    ColorSpaceFixture fixture;
    KesLogCapture log;
    EXPECT_EQ(fixture.content->colorSpaceForName(QStringLiteral("N")).get(), named(cg::ColorSpaceName::DeviceCMYK));
    // The repeated lookup has to return the same alternate without reporting again; the issue
    // count and the single log line below confirm it.
    EXPECT_EQ(fixture.content->colorSpaceForName(QStringLiteral("N")).get(), named(cg::ColorSpaceName::DeviceCMYK));
    const VVPDFPagePtr page = fixture.document->pages()[0];
    ASSERT_EQ(page->internalIssues().size(), 1u);
    EXPECT_EQ(page->internalIssues()[0]->message(), QStringLiteral("DeviceN Color Space on page 1 is not supported."));
    EXPECT_EQ(log.lines.size(), 1);
}

TEST(VVPDFContentColorSpacesTest, patternSpacesCarryTheirBase)
{
    ColorSpaceFixture fixture;
    const cg::ColorSpaceRef rgb = fixture.content->colorSpaceForName(QStringLiteral("PatternRGB"));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->model(), cg::ColorSpaceModel::Pattern);
    EXPECT_EQ(cg::ColorSpaceBaseColorSpace(rgb).get(), named(cg::ColorSpaceName::DeviceRGB));
    const cg::ColorSpaceRef bare = fixture.content->colorSpaceForName(QStringLiteral("PatternBare"));
    // Without a base the array form gives the same shared space as the plain name, and asking it
    // for a base gives none.
    EXPECT_EQ(bare.get(), named(cg::ColorSpaceName::Pattern));
    EXPECT_EQ(cg::ColorSpaceBaseColorSpace(bare), nullptr);
    // A pattern space has no colour of its own until a pattern is chosen, so its default is fully
    // transparent.
    EXPECT_EQ(cg::ColorSpaceDefaultColor(rgb)->alpha, 0);
}
