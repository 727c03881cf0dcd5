/*
 * Checks how PDF functions become gradient stops. Exponential and stitching functions are built as
 * dictionaries in memory, while sampled ones are written into a small document and read back as
 * streams. The first tests cover validation and whole gradients. The later ones call the separate
 * steps for sampled data: choosing the window, reading samples, rounding colours, finding breaks
 * in the slope and merging the breaks of several components. Instance methods run on one shared
 * content object that has no page.
 */
#include "PDF/Content/VVPDFContent.h"

#include "KesLogCapture.h"
#include "KesTestPDFWriter.h"
#include "PDF/Bridge/VVPDFBridge.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/core/NSScalars.h"
#include "platform/pdf/CGPDFDocument.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

cg::ColorSpaceRef gray() { return cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceGray); }
cg::ColorSpaceRef rgb() { return cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceRGB); }

// Whole values are stored as integers and the rest as doubles, so {0, 0.3, 1} gives an integer, a
// double and an integer. A test that needs a whole number stored as a double has to build it
// itself with ns::num(1.0).
ns::ArrayPtr numbers(std::initializer_list<double> values)
{
    ns::Array::Storage storage;
    for (double v : values) storage.push_back(v == std::floor(v) ? KesObjectPtr(ns::num(int(v))) : KesObjectPtr(ns::num(v)));
    return ns::Array::arrayWithObjects(std::move(storage));
}

ns::DictionaryPtr dictionary(std::initializer_list<std::pair<const char *, KesObjectPtr>> entries)
{
    auto result = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : entries) result->setObject(value, ns::str(key));
    return result;
}

// With N = 1 the function is the straight line from C0 at input 0 to C1 at input 1. The two lists
// are not compared here, so a test can pass ends of different sizes to see them refused.
ns::DictionaryPtr linear(std::initializer_list<double> c0, std::initializer_list<double> c1)
{
    return dictionary({{"FunctionType", ns::num(2)}, {"Domain", numbers({0, 1})}, {"C0", numbers(c0)}, {"C1", numbers(c1)}, {"N", ns::num(1)}});
}

// Sampled functions as the reader hands them over: streams of a document the suite keeps.
class SampledFunctions {
public:
    // Adds a one-input function of the samples (bytes as stored) and answers its index.
    std::size_t add(const QByteArray &entries, const QByteArray &data)
    {
        // The entries follow the fixed type and domain, so callers give only size, bits and
        // whatever else the case needs. The returned index is the position in the object list and
        // is what stream() expects.
        m_pdf.objects.push_back(kesTestPDFStream("/FunctionType 0 /Domain [0 1] " + entries, data));
        return m_pdf.objects.size() - 1;
    }
    // The first call writes the document and later calls reuse it. Every add() has to come before
    // that first call: an object added later gets an index that the written array does not
    // contain.
    VVPDFStreamPtr stream(std::size_t index)
    {
        if (!m_document) {
            QByteArray list;
            // Object numbers start at 1, so index 0 is listed as "1 0 R". The array keeps the
            // order of the additions, which lets the same index find the stream again.
            for (std::size_t i = 0; i < m_pdf.objects.size(); ++i) list += QByteArray::number(qulonglong(i + 1)) + " 0 R ";
            KesTestPDFPage page;
            page.entries = "/F [" + list + "]";
            m_pdf.pages.push_back(page);
            m_document = cg::PDFDocument::createWithData(kesTestPDFWrite(m_pdf));
            // The streams are reached through the page's own F entry, so they pass through the
            // same bridge as other page data.
            m_functions = kes_cast<ns::Array>(VVPDFBridgeDictionary(m_document->page(1)->dictionary)->objectForKey(QStringLiteral("F")));
        }
        return kes_cast<VVPDFStream>(m_functions->objectAtIndex(index));
    }

private:
    KesTestPDFDocument m_pdf;
    // Null until the first stream() call, which uses this to tell whether the document has been
    // written.
    cg::PDFDocumentRef m_document;
    ns::ArrayPtr m_functions;
};

// Each value is stored as one byte, so it should lie between 0 and 255; the cast keeps only the
// low eight bits of anything larger.
QByteArray bytesOf(const std::vector<int> &values)
{
    QByteArray data;
    for (int v : values) data.append(char(v));
    return data;
}

// Made on first use and then shared by the tests. The const reference limits them to const
// methods, so one test does not set up state for the next.
const VVPDFContent &content()
{
    static const VVPDFContentPtr shared = std::make_shared<VVPDFContent>(nullptr, nullptr);
    return *shared;
}

} // namespace

TEST(VVPDFContentFunctionsTest, validationRefusesWithItsMessages)
{
    // Works on a copy, because the same base dictionary serves several cases. The entry is added,
    // or replaces the one the base already has.
    const auto withEntry = [](ns::DictionaryPtr base, const char *key, KesObjectPtr value) {
        auto copy = base->mutableCopy();
        copy->setObject(value, ns::str(key));
        return ns::DictionaryPtr(copy);
    };
    const ns::DictionaryPtr line = linear({0}, {1});
    // Validation looks only at entries, so a plain dictionary can stand for the stream. With Size
    // 4 the identity Encode is [0 3], from the first sample index to the last; that is why [0 3]
    // passes and [0 2] is refused.
    const ns::DictionaryPtr sampled =
        dictionary({{"FunctionType", ns::num(0)}, {"Domain", numbers({0, 1})}, {"Size", numbers({4})}, {"BitsPerSample", ns::num(8)}});
    // There is one part and so no bounds. The identity Encode is then [0 1], and the reversed [1
    // 0] is refused.
    const ns::DictionaryPtr stitched = dictionary(
        {{"FunctionType", ns::num(3)}, {"Domain", numbers({0, 1})}, {"Functions", ns::Array::arrayWithObjects({line})}, {"Bounds", numbers({})}});
    struct Case {
        const char *name;
        ns::DictionaryPtr function;
        bool valid;
        const char *message; // nullptr: nothing logged
    } cases[] = {
        {"order 2", withEntry(line, "N", ns::num(2)), false,
         "PDF Import Error: Gradient function of Type 2 (Exponential) must be of order 1 (linear), this has order 2"},
        {"order 1.0", withEntry(line, "N", ns::num(1.0)), true, nullptr},
        {"order 1.5", withEntry(line, "N", ns::num(1.5)), true, nullptr},
        {"type 4", withEntry(line, "FunctionType", ns::num(4)), false, "PDF Import Error: Gradient function of Type 4 is not supported."},
        {"domain 0 2", withEntry(sampled, "Domain", numbers({0, 2})), false,
         "PDF Import Error: Gradient function must have one input in range [0 1], this has [0 2]"},
        {"domain 0.0 1.0", withEntry(sampled, "Domain", ns::Array::arrayWithObjects({ns::num(0.0), ns::num(1.0)})), true, nullptr},
        {"identity encode", withEntry(sampled, "Encode", numbers({0, 3})), true, nullptr},
        {"sampled encode", withEntry(sampled, "Encode", numbers({0, 2})), false,
         "PDF Import Error: Gradient function must NOT have a non-identity Encode attribute, this has [0 2]"},
        {"stitched encode", withEntry(stitched, "Encode", numbers({1, 0})), false,
         "PDF Import Error: Gradient function must NOT have a non-identity Encode attribute, this has [1 0]"},
        {"decode", withEntry(sampled, "Decode", numbers({1, 0})), false,
         "PDF Import Error: Gradient function must NOT have a non-identity Decode attribute, this has [1 0]"},
        {"linear decode is not looked at", withEntry(line, "Decode", numbers({1, 0})), true, nullptr},
    };
    for (const Case &c : cases) {
        // A fresh capture for each case keeps the line count below free of messages from earlier
        // cases.
        KesLogCapture log;
        EXPECT_EQ(content().isFunctionValidForGradient(c.function, 1), c.valid) << c.name;
        if (c.message) {
            ASSERT_EQ(log.lines.size(), 1) << c.name;
            EXPECT_EQ(log.lines[0], QString::fromUtf8(c.message)) << c.name;
        } else {
            EXPECT_TRUE(log.lines.isEmpty()) << c.name;
        }
    }
    KesLogCapture log;
    // Each of the three functions is valid alone and their number fits RGB, yet the array form is
    // refused as a whole.
    EXPECT_FALSE(content().gradientFromFunction(ns::Array::arrayWithObjects({line, line, line}), rgb()));
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("PDF Import Error: Per-component functions for gradients are not supported.")});
    // A null function must be refused without a crash. This comes after the log comparison, so
    // whatever it logs is not checked.
    EXPECT_FALSE(content().isFunctionValidForGradient(nullptr, 1));
}

TEST(VVPDFContentFunctionsTest, linearFunctionsGiveTwoStops)
{
    // C0 becomes the stop at 0 and C1 the stop at 1, with one number for each component of the
    // colour space.
    const auto gradient = content().gradientFromFunction(linear({1, 0, 0}, {0, 0, 1}), rgb());
    ASSERT_TRUE(gradient);
    ASSERT_EQ(gradient->colors.size(), 2u);
    EXPECT_EQ(gradient->colors[0].components, (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(gradient->colors[1].components, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(gradient->locations, (std::vector<double>{0, 1}));
    // Missing ends take the standard's defaults; ends of another size are refused.
    auto bare = dictionary({{"FunctionType", ns::num(2)}, {"Domain", numbers({0, 1})}, {"N", ns::num(1)}});
    // The defaults are [0] and [1], one number each, which fits gray: black to white.
    const auto defaults = content().gradientFromFunction(bare, gray());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->colors[0].components, (std::vector<double>{0}));
    EXPECT_EQ(defaults->colors[1].components, (std::vector<double>{1}));
    KesLogCapture log;
    // The same one-number defaults cannot fill three RGB components, so the gradient is refused
    // and not padded.
    EXPECT_FALSE(content().gradientFromFunction(bare, rgb()));
    EXPECT_FALSE(content().gradientFromFunction(linear({1, 0}, {0, 0, 1}), rgb()));
}

TEST(VVPDFContentFunctionsTest, stitchingPlacesEachPartBetweenItsBounds)
{
    // Two parts need one bound between them. The first part covers 0 to 0.3 and the second 0.3 to
    // 1.
    const auto stitched = dictionary({{"FunctionType", ns::num(3)},
                                      {"Domain", numbers({0, 1})},
                                      {"Functions", ns::Array::arrayWithObjects({linear({0}, {0.5}), linear({0.8}, {1})})},
                                      {"Bounds", numbers({0.3})},
                                      {"Encode", numbers({0, 1, 0, 1})}});
    const auto gradient = content().gradientFromFunction(stitched, gray());
    ASSERT_TRUE(gradient);
    ASSERT_EQ(gradient->colors.size(), 3u);
    EXPECT_EQ(gradient->colors[0].components, (std::vector<double>{0}));
    // Two parts have four ends but give three stops. At the shared bound the start of the later
    // part, 0.8, is kept and the first part's end, 0.5, does not appear.
    EXPECT_EQ(gradient->colors[1].components, (std::vector<double>{0.8}));
    EXPECT_EQ(gradient->colors[2].components, (std::vector<double>{1}));
    EXPECT_EQ(gradient->locations, (std::vector<double>{0, 0.3, 1}));
    KesLogCapture log;
    // The second part has the unsupported type 4. The gradient is still made, and its last stop is
    // black although the first part is white throughout.
    const auto refusedPart = dictionary({{"FunctionType", ns::num(3)},
                                         {"Domain", numbers({0, 1})},
                                         {"Functions", ns::Array::arrayWithObjects({linear({1}, {1}), dictionary({{"FunctionType", ns::num(4)}})})},
                                         {"Bounds", numbers({0.5})}});
    const auto black = content().gradientFromFunction(refusedPart, gray());
    ASSERT_TRUE(black);
    EXPECT_EQ(black->colors.back().components, (std::vector<double>{0}));
    // One part takes no bounds, so a single bound does not match the number of functions and the
    // whole gradient is refused.
    const auto mismatched = dictionary({{"FunctionType", ns::num(3)},
                                        {"Domain", numbers({0, 1})},
                                        {"Functions", ns::Array::arrayWithObjects({linear({0}, {1})})},
                                        {"Bounds", numbers({0.5})}});
    EXPECT_FALSE(content().gradientFromFunction(mismatched, gray()));
}

TEST(VVPDFContentFunctionsTest, windowOfASampledFunction)
{
    // The values fit one step for every 64 samples: 256 / 64 = 4 and 128 / 64 = 2. For 63 the
    // whole-number division would give 0, but the window is never expected below 1.
    EXPECT_EQ(VVPDFContent::gradientWindowForSize(256), 4u);
    EXPECT_EQ(VVPDFContent::gradientWindowForSize(64), 1u);
    EXPECT_EQ(VVPDFContent::gradientWindowForSize(63), 1u);
    EXPECT_EQ(VVPDFContent::gradientWindowForSize(128), 2u);
}

TEST(VVPDFContentFunctionsTest, sampledFunctionsKeepTheStopsWhereTheSlopeChanges)
{
    SampledFunctions functions;
    std::vector<int> ramp, corner;
    for (int i = 0; i < 256; ++i) {
        ramp.push_back(i);
        // Climbs by 2 up to 254 at index 127, then stays at 255. The slope therefore changes near
        // 127 / 255, about 0.5.
        corner.push_back(std::min(2 * i, 255));
    }
    const std::size_t linearRamp = functions.add("/Size [256] /BitsPerSample 8", bytesOf(ramp));
    const std::size_t rising = functions.add("/Size [256] /BitsPerSample 8", bytesOf(corner));
    const std::size_t single = functions.add("/Size [1] /BitsPerSample 8", bytesOf({7}));
    // Four bytes are stored where 256 samples of 8 bits need 256 bytes.
    const std::size_t short_ = functions.add("/Size [256] /BitsPerSample 8", bytesOf({1, 2, 3, 4}));
    const std::size_t dictionaryOnly = functions.add("/Size [256] /BitsPerSample 12", bytesOf(ramp));

    const auto straight = content().gradientFromFunction(functions.stream(linearRamp), gray());
    ASSERT_TRUE(straight);
    // An even ramp has the same slope everywhere, so all its inner samples are dropped and two
    // stops are left.
    EXPECT_EQ(straight->locations, (std::vector<double>{0, 1}));
    EXPECT_EQ(straight->colors[0].components, (std::vector<double>{0}));
    EXPECT_EQ(straight->colors[1].components, (std::vector<double>{1}));

    const auto bent = content().gradientFromFunction(functions.stream(rising), gray());
    ASSERT_TRUE(bent);
    ASSERT_EQ(bent->locations.size(), 3u);
    EXPECT_EQ(bent->locations.front(), 0);
    // The bend is found through differences over a window of 4 samples and its place is then
    // rounded, so it is only expected close to 0.5.
    EXPECT_NEAR(bent->locations[1], 0.5, 0.03);
    EXPECT_EQ(bent->locations.back(), 1);
    // Colours are rounded too: 254 / 255 is about 0.996 and becomes exactly 1.
    EXPECT_EQ(bent->colors[1].components, (std::vector<double>{1}));
    // Locations are whole hundredths, so a hundred times each must be an integer up to
    // floating-point error.
    for (double location : bent->locations) EXPECT_NEAR(location * 100, std::round(location * 100), 1e-9);

    KesLogCapture log;
    // One sample cannot supply both a start and an end, so no gradient comes back.
    EXPECT_FALSE(content().gradientFromFunction(functions.stream(single), gray()));
    EXPECT_FALSE(content().gradientFromFunction(functions.stream(short_), gray()));
    EXPECT_TRUE(log.contains("too few samples"));
    EXPECT_FALSE(content().gradientFromFunction(functions.stream(dictionaryOnly), gray()));
}

TEST(VVPDFContentFunctionsTest, samplesAreNormalisedClampedAndRounded)
{
    SampledFunctions functions;
    // The high byte comes first, so the two bytes read as 0x1234 = 4660, and 4660 / 65535 is about
    // 0.071.
    const std::size_t sixteen = functions.add("/Size [1] /BitsPerSample 16", QByteArray("\x12\x34", 2));
    // The largest 32-bit sample has to come out as exactly 1, so the divisor must be the largest
    // value and the arithmetic must not overflow.
    const std::size_t thirtyTwo = functions.add("/Size [1] /BitsPerSample 32", QByteArray("\xFF\xFF\xFF\xFF", 4));
    // The stored 255 comes out at the upper end of Range, 0.5, and the stored 0 at the lower end.
    const std::size_t ranged = functions.add("/Size [2] /BitsPerSample 8 /Range [0 0.5]", bytesOf({255, 0}));
    const auto samples16 = VVPDFContent::samplesFromFunction(functions.stream(sixteen), 1);
    ASSERT_TRUE(samples16);
    // The expected value is divided in double and then narrowed to float, which makes an exact
    // comparison possible.
    EXPECT_EQ((*samples16)[0], float(double(0x1234) / 65535.0));
    EXPECT_EQ((*VVPDFContent::samplesFromFunction(functions.stream(thirtyTwo), 1))[0], 1.0f);
    EXPECT_EQ(*VVPDFContent::samplesFromFunction(functions.stream(ranged), 1), (std::vector<float>{0.5f, 0.0f}));
    // The expected colours are multiples of 0.04. 0.50196 / 0.04 is about 12.5 and goes up to 13,
    // giving 0.52; 0.1 goes to 3 steps, 0.12; and 0.97 is 24.25 steps, which gives 24 and so 0.96.
    const std::vector<float> samples = {0.50196f, 0.1f, 0.97f};
    // The index counts colours, not single samples: colour 0 takes samples 0 to 2, and colour 1
    // would start at sample 3.
    const auto color = VVPDFContent::colorAtIndex(0, rgb(), samples);
    ASSERT_TRUE(color);
    ASSERT_EQ(color->components.size(), 3u);
    EXPECT_NEAR(color->components[0], 0.52, 1e-12);
    EXPECT_NEAR(color->components[1], 0.12, 1e-12);
    EXPECT_NEAR(color->components[2], 0.96, 1e-12);
    EXPECT_FALSE(VVPDFContent::colorAtIndex(1, rgb(), samples)); // past the samples
    // Two components give two pairs of 0 and 1, so four numbers.
    EXPECT_EQ(VVPDFContent::arrayOfZeroToOneRanges(2)->count(), 4u);
}

TEST(VVPDFContentFunctionsTest, breakThresholdsJustInsideAndJustOutside)
{
    // Differences whose angles atan2(1, d) (window 1) come out at the angles
    // asked for, checked in the single precision the search uses.
    const auto deltaFor = [](double angle) { return float(1.0 / std::tan(angle)); };
    const auto angleOf = [](float delta) { return double(std::atan2(1.0f, delta)); };
    const double base = 1.0;
    const double t1 = VVPDFContent::kGradientAngleTolerance;
    const double t2 = VVPDFContent::kGradientSecondAngleTolerance;
    // In radians. It has to exceed the rounding error of a float near 1, about 1e-7, and stay far
    // below both tolerances; otherwise a case could land on the wrong side of its threshold.
    const double margin = 2e-6;
    // The second reference: a turn within 5 degrees becomes it, a larger one breaks at once.
    for (const auto &[offset, expectBreak] : {std::pair{t2 - margin, false}, std::pair{t2 + margin, true}}) {
        // The third difference repeats the second, so the only turn in the data is the one at
        // index 1.
        const std::vector<float> deltas = {deltaFor(base), deltaFor(base + offset), deltaFor(base + offset)};
        // Makes sure that the turn is still on the intended side of the tolerance after rounding
        // to float. Without this, a failure below could come from the input and not from the
        // search.
        ASSERT_EQ(std::fabs(angleOf(deltas[1]) - angleOf(deltas[0])) < t2, !expectBreak);
        const VVPDFContent::BreakSet breaks = VVPDFContent::findGradientBreaksInDeltas(deltas, 1);
        EXPECT_EQ(breaks.count(1) == 1, expectBreak) << offset;
    }
    // The first reference: a turn below 0.025 degree is no turn; past it, the
    // angle becomes the second reference and a further turn of 1.5 × the
    // tolerance breaks from it.
    for (const auto &[offset, expectBreak] : {std::pair{t1 - margin, false}, std::pair{t1 + margin, true}}) {
        // Just inside, the second difference is no turn. The third then lies about 2.5 × t1 from
        // the base, well under 5 degrees, so it becomes the second reference and the fourth
        // repeats it: no break at 2. Just outside, the second difference is already that
        // reference, and the third breaks from it.
        const std::vector<float> deltas = {deltaFor(base), deltaFor(base + offset), deltaFor(base + offset + 1.5 * t1),
                                           deltaFor(base + offset + 1.5 * t1)};
        ASSERT_EQ(std::fabs(angleOf(deltas[1]) - angleOf(deltas[0])) < t1, !expectBreak);
        const VVPDFContent::BreakSet breaks = VVPDFContent::findGradientBreaksInDeltas(deltas, 1);
        EXPECT_EQ(breaks.count(2) == 1, expectBreak) << offset;
        EXPECT_EQ(*breaks.begin(), 0u);
        // Four differences with a window of 1 span five samples, 0 to 4. Both ends are in the set
        // whether or not a break lies between them.
        EXPECT_EQ(*breaks.rbegin(), 4u);
    }
}

TEST(VVPDFContentFunctionsTest, mergingKeepsTheEndsAndAveragesWithinAWindow)
{
    // With a window of 4, the neighbours 100 and 102 are close enough to be averaged: 101 takes
    // the place of 102, while 100 stays. 200 has no near neighbour and is kept as it is, and the
    // shared ends 0 and 255 appear once each.
    const VVPDFContent::BreakSet merged =
        VVPDFContent::gradientBreaksFromComponentBreaks({{0, 100, 255}, {0, 102, 255}, {0, 200, 255}}, 4);
    EXPECT_EQ(merged, (VVPDFContent::BreakSet{0, 100, 101, 200, 255}));
    // Without components there are no ends to keep, so the result is empty and not a set holding
    // 0.
    EXPECT_TRUE(VVPDFContent::gradientBreaksFromComponentBreaks({}, 4).empty());
}
