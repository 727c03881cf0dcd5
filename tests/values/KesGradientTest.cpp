/*
 * Exercises the gradient value: building it from colours and locations, sampling, editing,
 * interpolating, arithmetic, smoothing for the platform and the stored forms. The short helpers
 * build grey gradients whose red channel can be read back as one number. Two ideas run through the
 * tests: colours within a gradient are told apart by object identity, not by value, and locations
 * are compared with a small tolerance. Edits return a gradient and leave the source usable, so one
 * source can serve several checks in a row.
 */
#include "values/KesGradient.h"

#include "KesTestSupport.h"
#include "KesValuesTestSupport.h"
#include "platform/color/CGGradient.h"

namespace {
// Each call makes a distinct object, so a test that needs to find a colour again must keep the
// pointer.
KesColorPtr grey(double b) { return KesColor::colorWithRed(b, b, b, 1); }
// Passes the stops on in the order written, so sorting is left to the factory under test, and
// keeps the caller's colour pointers for identity checks.
KesGradientPtr g(std::initializer_list<std::pair<KesColorPtr, double>> stops)
{
    KesColorArray colors;
    std::vector<double> locations;
    for (const auto &s : stops) colors.push_back(s.first), locations.push_back(s.second);
    return KesGradient::gradientWithColors(colors, locations);
}
std::vector<double> locations(const KesGradientPtr &gradient) { return gradient->NSNumbers(); }
KesGradientPtr as(const KesValuePtr &v) { return KesAs<KesGradient>(v); }
} // namespace

TEST(KesGradient, ConstructionSortsStably)
{
    struct Case { std::size_t n; std::vector<double> expected; };
    // Default locations are evenly spaced, i / (n − 1), so five colours step by 0.25. One colour
    // sits at 0, where that formula would divide by zero.
    for (const Case &c : {Case{0, {}}, Case{1, {0}}, Case{2, {0, 1}}, Case{3, {0, 0.5, 1}}, Case{5, {0, 0.25, 0.5, 0.75, 1}}}) {
        std::vector<double> got;
        for (const auto &n : KesGradient::defaultLocationsForColorCount(c.n)) got.push_back(n->doubleValue());
        EXPECT_EQ(got, c.expected) << c.n;
    }
    const KesColorPtr A = grey(0.1), B = grey(0.2), C = grey(0.3), D = grey(0.4);
    // Each colour travels with its location: A, given first at 1, ends up last.
    const KesGradientPtr sorted = g({{A, 1}, {B, 0}, {C, 0.5}});
    EXPECT_EQ(sorted->colors(), (KesColorArray{B, C, A}));
    EXPECT_EQ(locations(sorted), (std::vector<double>{0, 0.5, 1}));
    const KesGradientPtr same = g({{A, 1}, {B, 0.5}, {C, 0.50001}, {D, 0}});
    EXPECT_EQ(same->colors(), (KesColorArray{D, B, C, A}));
    EXPECT_EQ(KesGradient::gradientWithColors({A, B, C})->count(), 3u);

    EXPECT_KES_ASSERTION(KesGradient::gradientWithColors({}), "At least one color.");
    EXPECT_KES_ASSERTION(KesGradient::gradientWithColors({A, B}, std::vector<double>{0}), "You passed inconsistent counts.");
    EXPECT_KES_ASSERTION(KesGradient::gradientWithColors({A, B}, std::vector<double>{0, NAN}), "KesIsReal(value)");
    // The check goes by identity despite its wording: the same A twice asserts, while two separate
    // greys of equal value pass below. Location number objects follow the same rule, so one shared
    // half for both stops asserts too.
    EXPECT_KES_ASSERTION(KesGradient::gradientWithColors({A, A}), "Array must NOT contain equal objects.");
    const KesNumberPtr half = KesNumber::numberWithValue(0.5);
    EXPECT_KES_ASSERTION(KesGradient::gradientWithColors({A, B}, KesNumberArray{half, half}), "Array must NOT contain the same object multiple times.");
    // Equal but distinct colour objects are allowed.
    EXPECT_EQ(KesGradient::gradientWithColors({grey(0.5), grey(0.5)})->count(), 2u);
}

TEST(KesGradient, Sampling)
{
    const KesColorPtr black = grey(0), white = grey(1);
    const KesGradientPtr bw = g({{black, 0.2}, {white, 0.6}});
    struct Case { double x; double expected; };
    // Between stops the mix follows a smoothstep, 3t² − 2t³, not a straight line. At 0.3, t = (0.3
    // − 0.2) / 0.4 = 0.25, giving 0.1875 − 0.03125 = 0.15625. Outside the stops the nearest end
    // colour holds.
    const Case cases[] = {
        {-1, 0}, {0.2, 0}, {0.3, 0.15625}, {0.4, 0.5}, {0.5, 0.84375}, {0.6, 1}, {2, 1}, {0.19995, 0},
    };
    for (const Case &c : cases) EXPECT_NEAR(bw->interpolatedColorAtLocation(c.x)->rgb().red, c.expected, 1e-12) << c.x;
    EXPECT_NE(bw->interpolatedColorAtLocation(0)->self().get(), black.get()); // a duplicate, not the stop's colour
    EXPECT_EQ(bw->indexBeforeLocation(0.1), KesGradient::NotFound);
    // 0.19995 is short of the first stop by 0.00005, which the tolerance treats as being on it;
    // 0.1 is truly before it and finds nothing.
    EXPECT_EQ(bw->indexBeforeLocation(0.19995), 0u);
    EXPECT_EQ(bw->indexBeforeLocation(5), 1u);
    EXPECT_EQ(bw->indexesOfLocation(0.60005), (std::vector<std::size_t>{1}));
    EXPECT_EQ(bw->indexOfColor(white.get()), 1u);
    // An equal grey that is another object is not found.
    EXPECT_EQ(bw->indexOfColor(grey(1).get()), KesGradient::NotFound);
    // The stops begin at 0.2 and finish at 0.6, so neither end of the range carries a colour.
    EXPECT_FALSE(bw->isColorAtStart());
    EXPECT_FALSE(bw->isColorAtEnd());
    // The alpha mixes too.
    const KesGradientPtr fade = g({{KesColor::red(), 0}, {KesColor::red()->replacingAlpha(0), 1}});
    EXPECT_NEAR(fade->interpolatedColorAtLocation(0.5)->alpha(), 0.5, 1e-12);
}

TEST(KesGradient, Edits)
{
    const KesColorPtr A = grey(0.1), B = grey(0.2), C = grey(0.3);
    const KesGradientPtr abc = g({{A, 0}, {B, 0.5}, {C, 1}});
    std::size_t final = 99;
    // Moving onto an occupied location keeps the side the stop came from: A coming up from 0 lands
    // before B, and C coming down from 1 lands after it. The order is therefore unchanged, and the
    // out index reports where the stop ended up.
    const KesGradientPtr up = abc->movingColorAtIndex(0, 0.5, &final);
    EXPECT_EQ(up->colors(), (KesColorArray{A, B, C}));
    EXPECT_EQ(final, 0u);
    const KesGradientPtr down = abc->movingColorAtIndex(2, 0.5, &final);
    EXPECT_EQ(down->colors(), (KesColorArray{A, B, C}));
    EXPECT_EQ(final, 2u);
    // A move to the stop's own location returns the same gradient and does not write the out
    // index, hence the marker 99. A caller must give the index a value beforehand.
    final = 99;
    EXPECT_EQ(abc->movingColorAtIndex(1, 0.5, &final).get(), abc.get());
    EXPECT_EQ(final, 99u);
    // A passes B at 0.5 but not C at 1, so it ends at index 1.
    const KesGradientPtr past = abc->movingColorAtIndex(0, 0.8, &final);
    EXPECT_EQ(past->colors(), (KesColorArray{B, A, C}));
    EXPECT_EQ(final, 1u);

    const KesGradientPtr added = abc->addingLocation(0.5);
    EXPECT_EQ(added->count(), 4u);
    EXPECT_EQ(added->colors()[1].get(), B.get()); // the existing stop first
    // The new stop takes the colour sampled at 0.5, which there equals B's 0.2, so adding a
    // location does not change the look at that point.
    EXPECT_NEAR(added->colors()[2]->rgb().red, 0.2, 1e-12);
    const KesColorPtr D = grey(0.9);
    const KesGradientPtr withD = abc->addingColor(D, 0.5);
    EXPECT_EQ(withD->colors(), (KesColorArray{A, B, D, C}));
    EXPECT_KES_ASSERTION(abc->addingColor(A, 0.3), "indexOfColor");

    // Each location t becomes 1 − t and the order is turned round to stay ascending: 0.25 becomes
    // 0.75 and 0 becomes 1.
    const KesGradientPtr reversed = g({{A, 0}, {B, 0.25}})->reversing();
    EXPECT_EQ(reversed->colors(), (KesColorArray{B, A}));
    EXPECT_EQ(locations(reversed), (std::vector<double>{0.75, 1}));
    EXPECT_EQ(abc->removingColorAtIndex(1)->colors(), (KesColorArray{A, C}));
    EXPECT_KES_ASSERTION(g({{A, 0}})->removingColorAtIndex(0), "At least one color.");
    EXPECT_EQ(abc->replacingColorAtIndex(1, D)->colors(), (KesColorArray{A, D, C}));
    // A is already the stop at index 0, so putting it at index 1 would break the rule that a
    // colour object occurs once.
    EXPECT_KES_ASSERTION(abc->replacingColorAtIndex(1, A), "Inserting one color with multiple times");
}

TEST(KesGradient, InterpolationAcrossStopCounts)
{
    const KesGradientPtr two = g({{grey(0), 0}, {grey(1), 1}});
    const KesGradientPtr three = g({{grey(1), 0}, {grey(0), 0.5}, {grey(1), 1}});
    const KesGradientPtr inner = g({{grey(0), 0.2}, {grey(1), 0.5}, {grey(0), 0.8}});
    struct Case { KesGradientPtr a, b; double phase; std::vector<double> locations; std::vector<double> reds; };
    // Both sides are first extended to the union of their locations, with added stops sampled by
    // smoothstep, and then mixed linearly by phase. For two and three at phase 0.5, the middle is
    // (0.5 + 0) / 2 = 0.25. For two and inner at phase 0, the stop at 0.2 is 3 × 0.04 − 2 × 0.008
    // = 0.104.
    const Case cases[] = {
        {two, three, 0, {0, 0.5, 1}, {0, 0.5, 1}},           // phase 0: the first, extended by the missing location
        {two, three, 0.5, {0, 0.5, 1}, {0.5, 0.25, 1}},
        {two, three, 1, {0, 0.5, 1}, {1, 0, 1}},
        {two, inner, 0, {0, 0.2, 0.5, 0.8, 1}, {0, 0.104, 0.5, 0.896, 1}},
        {three, two, 0.5, {0, 0.5, 1}, {0.5, 0.25, 1}},
        {two, two, 0.25, {0, 1}, {0, 1}},
    };
    for (const Case &c : cases) {
        const KesGradientPtr r = as(c.a->interpolateToValue(c.b, c.phase));
        // The count must hold before the loop, which indexes the expected lists by the result's
        // stops.
        ASSERT_EQ(r->count(), c.locations.size()) << c.phase;
        for (std::size_t i = 0; i < r->count(); ++i) {
            EXPECT_NEAR(r->locationAtIndex(i), c.locations[i], 1e-12) << c.phase << " stop " << i;
            EXPECT_NEAR(r->colors()[i]->rgb().red, c.reds[i], 1e-12) << c.phase << " stop " << i;
        }
    }
    EXPECT_EQ(as(two->interpolateToValue(inner, 0.7))->count(), 5u);
    // Locations that lie within the tolerance of each other from both sides still pair up.
    const KesGradientPtr close1 = g({{grey(0), 0}, {grey(1), 0.00008}});
    const KesGradientPtr close2 = g({{grey(0), 0.00004}});
    const KesGradientPtr paired = as(close1->interpolateToValue(close2, 0.5));
    // The single stop at 0.00004 is equally near to both stops of the other gradient, so only a
    // lower bound on the count is asked for.
    EXPECT_GE(paired->count(), 2u);
}

TEST(KesGradient, Arithmetic)
{
    const KesGradientPtr a = g({{grey(0.2), 0}, {grey(0.4), 1}});
    const KesGradientPtr b = g({{grey(0.1), 0}, {grey(0.1), 0.5}});
    // Stops pair by index, not by location, and the locations take part in the arithmetic: 1 + 0.5
    // = 1.5, with red 0.4 + 0.1 = 0.5. Results may therefore leave the range 0 to 1.
    const KesGradientPtr sum = as(a->add(b));
    EXPECT_EQ(locations(sum), (std::vector<double>{0, 1.5}));
    EXPECT_NEAR(sum->colors()[1]->rgb().red, 0.5, 1e-12);
    const KesGradientPtr diff = as(a->subtract(b));
    EXPECT_EQ(locations(diff), (std::vector<double>{0, 0.5}));
    const KesGradientPtr doubled = as(a->multiplyByConstant(2));
    EXPECT_EQ(locations(doubled), (std::vector<double>{0, 2}));
    EXPECT_NEAR(doubled->colors()[1]->rgb().red, 0.8, 1e-12);
    const KesGradientPtr negated = as(a->multiplyByConstant(-1));
    EXPECT_EQ(locations(negated), (std::vector<double>{-1, 0})); // re-sorted
    const KesGradientPtr zero = KesGradient::zero();
    // Zero times a gradient gives back the zero object itself.
    EXPECT_EQ(zero->multiply(g({{grey(1), 0.3}})).get(), zero.get());
    EXPECT_KES_ASSERTION(a->add(KesColor::red()), "[other isKindOfClass: [KesGradient class]]");
    EXPECT_KES_ASSERTION(a->applyingArithmeticWithGradient(*g({{grey(1), 0}}), {}), "Must have equal count.");
}

TEST(KesGradient, SmoothedStops)
{
    KesColorArray colors;
    std::vector<double> at;
    g({{grey(0), 0}, {grey(1), 1}})->getSmoothGradientColors(&colors, &at);
    // One span gives its two ends and 19 samples between them, 0.05 apart; index 5 is thus
    // location 0.25.
    ASSERT_EQ(at.size(), 21u);
    for (std::size_t i = 0; i <= 20; ++i) EXPECT_NEAR(at[i], i * 0.05, 1e-12);
    EXPECT_NEAR(colors[5]->rgb().red, KesSmoothStep(0, 1, 0.25), 1e-12);
    const KesGradientPtr three = g({{grey(0), 0}, {grey(1), 0.5}, {grey(0), 1}});
    three->getSmoothGradientColors(&colors, &at);
    // The vectors are refilled, not appended to: 41 entries, not 21 + 41. The middle stop is
    // shared by both spans, appears once at index 20 and is the original colour object.
    EXPECT_EQ(at.size(), 3u + 19u * 2u);
    EXPECT_EQ(colors[20].get(), three->colors()[1].get());
    // A single stop has no span to sample and comes out as it is.
    g({{grey(0.5), 0.3}})->getSmoothGradientColors(&colors, &at);
    EXPECT_EQ(at, std::vector<double>{0.3});
    const cg::Gradient platform = three->CGGradient();
    EXPECT_EQ(platform.numberOfColorStops(), 41u);
    EXPECT_EQ(platform.space, KesColor::CGColorSpace());
    EXPECT_EQ(three->unsmoothCGGradient().numberOfColorStops(), 3u);
    // The way back starts from the unsmoothed form, as the smoothed one has 41 stops and could not
    // equal a gradient of three.
    const KesGradientPtr fromPlatform = KesGradient::gradientFromNSGradient(three->unsmoothCGGradient());
    EXPECT_TRUE(fromPlatform->isEqualForAnimationTo(three.get()));
}

TEST(KesGradient, EqualityAndStoredForms)
{
    const KesGradientPtr a = g({{KesColor::red(), 0}, {KesColor::blue(), 1}});
    // Locations 0.00005 apart count as equal, but a differing number of stops does not.
    EXPECT_TRUE(a->isEqualForAnimationTo(g({{KesColor::red(), 0.00005}, {KesColor::blue(), 1}}).get()));
    EXPECT_FALSE(a->isEqualForAnimationTo(g({{KesColor::red(), 0}}).get()));
    EXPECT_EQ(a->hashForAnimation(), g({{KesColor::red(), 0}, {KesColor::blue(), 1}})->hashForAnimation());
    const auto d = as(std::static_pointer_cast<const KesValue>(a->duplicate()));
    // The copy is deep: its colours are new objects, so identity lookups with the original's
    // colours do not carry over to it.
    EXPECT_NE(d->colors()[0].get(), a->colors()[0].get());
    EXPECT_TRUE(d->isEqualForAnimationTo(a.get()));
    EXPECT_TRUE(a->description().contains("@100%"));

    const KesJSONRoundTrip r = KesRoundTripJSON(g({{KesColor::red(), 0}, {KesColor::blue()->replacingAlpha(0.5), 0.75}}));
    // The text is compared byte for byte, so key order and number formatting are part of the
    // stored form. Blue's hue of 2/3 appears with single precision.
    EXPECT_EQ(r.first, QByteArray("{\"#c\":\"KesGradient\",\"colors\":[{\"#c\":\"KesColor\",\"colorSpace\":\"sRGB\",\"hue\":0.0,\"saturation\":1.0,"
                                  "\"brightness\":1.0,\"alpha\":1.0},{\"#c\":\"KesColor\",\"colorSpace\":\"sRGB\",\"hue\":0.6666666865348816,"
                                  "\"saturation\":1.0,\"brightness\":1.0,\"alpha\":0.5}],\"locations\":[0.0,0.75]}"));
    EXPECT_EQ(r.second, r.first);
    const auto back = as(std::dynamic_pointer_cast<const KesValue>(r.object));
    ASSERT_TRUE(back);
    EXPECT_EQ(locations(back), (std::vector<double>{0, 0.75}));

    // Stored stops are kept in stored order, even descending.
    KesError error;
    // Colour keys such as the hue may be absent and the gradient still decodes. The factory would
    // have sorted these locations; decoding does not.
    const char *descending = "{\"#c\":\"KesGradient\",\"colors\":[{\"#c\":\"KesColor\",\"alpha\":1},{\"#c\":\"KesColor\",\"brightness\":1,\"alpha\":1}],"
                             "\"locations\":[0.9,0.1]}";
    const auto stored = KesAs<KesGradient>(KesDecodeJSON(descending, &error));
    ASSERT_TRUE(stored) << error.message.toStdString();
    EXPECT_EQ(locations(stored), (std::vector<double>{0.9, 0.1}));
    const auto keyed = KesAs<KesGradient>(KesTestKeyedDecoder::unarchiveObject(KesTestKeyedCoder::archiveObject(a)));
    ASSERT_TRUE(keyed);
    EXPECT_TRUE(keyed->isEqualForAnimationTo(a.get()));

    // Damaged gradients are refused, not kept to crash later.
    for (const char *bad : {"{\"#c\":\"KesGradient\",\"colors\":[],\"locations\":[]}",
                            "{\"#c\":\"KesGradient\",\"colors\":[{\"#c\":\"KesColor\",\"alpha\":1}],\"locations\":[0,1]}",
                            "{\"#c\":\"KesGradient\",\"colors\":[{\"#c\":\"KesColor\",\"alpha\":1}]}",
                            "{\"#c\":\"KesGradient\",\"colors\":[3],\"locations\":[0]}",
                            "{\"#c\":\"KesGradient\",\"colors\":{\"#c\":\"KesColor\"},\"locations\":[0]}"}) {
        // In turn: no stops, one colour with two locations, no locations at all, a number where a
        // colour belongs, and a single colour where the list belongs. Each must yield no object
        // and an error in the coding domain.
        EXPECT_FALSE(KesDecodeJSON(bad, &error)) << bad;
        EXPECT_EQ(error.domain, KesCodingErrorDomain) << bad;
    }
}
