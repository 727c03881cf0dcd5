// Colours and gradients: their records and the model's colours and paints.

#include "sketch/SketchColor.h"
#include "sketch/SketchError.h"
#include "sketch/SketchGradient.h"
#include "sketch/SketchImporter.h"

#include "styles/KesPaintGradient.h"

#include "KesLogCapture.h"
#include "KesTestSketchFixtures.h"
#include "KesTestSupport.h"

#include <cmath>
#include <functional>

namespace {

// The same sRGB components and alpha, within the common tolerance.
testing::AssertionResult sameColor(const KesColorPtr &actual, const KesColorPtr &expected)
{
    // Both pointers are dereferenced without a test, so callers must make sure that the colours
    // exist. Comparing components instead of objects lets two separately made colours count as
    // equal.
    const WDMRGB a = actual->rgb(), e = expected->rgb();
    const double x[] = {a.red, a.green, a.blue, actual->alpha()}, y[] = {e.red, e.green, e.blue, expected->alpha()};
    // The first component that differs by more than 1e-4 ends the comparison, but the message
    // prints all four of both colours. A difference such as 0.50005 against 0.5 still passes.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(x[i] - y[i]) > 1e-4)
            return testing::AssertionFailure() << "(" << x[0] << ", " << x[1] << ", " << x[2] << ", " << x[3] << ") is not (" << y[0] << ", " << y[1]
                                               << ", " << y[2] << ", " << y[3] << ")";
    return testing::AssertionSuccess();
}

// Two casts are needed: from the paint to a gradient paint, then from its general gradient value
// to the concrete KesGradient. Null comes back if either does not fit, a null paint included.
// Callers that use the result at once have checked the paint beforehand.
KesGradientPtr gradientOf(const KesPaintPtr &paint)
{
    const auto gradient = std::dynamic_pointer_cast<const KesPaintGradient>(paint);
    return gradient ? std::dynamic_pointer_cast<const KesGradient>(gradient->gradient()) : nullptr;
}

SketchJSON stop(double position, SketchJSON color) { return {{"_class", "gradientStop"}, {"color", std::move(color)}, {"position", position}}; }

// Takes any JSON value as stops, which lets a case pass the number 1 where an array belongs. By
// default the line runs from (0.5, 0) to (0.5, 1), the vertical through the middle.
SketchJSON gradientWithStopsValue(int type, SketchJSON stops, const char *from = "{0.5, 0}", const char *to = "{0.5, 1}", double elipseLength = 0)
{
    return {{"_class", "gradient"}, {"elipseLength", elipseLength}, {"from", from}, {"gradientType", type}, {"stops", std::move(stops)}, {"to", to}};
}

// The stops are a vector: a braced list of one JSON value would be that value
// itself, not an array of it, with some compilers.
SketchJSON gradient(int type, const std::vector<SketchJSON> &stops, const char *from = "{0.5, 0}", const char *to = "{0.5, 1}", double elipseLength = 0)
{
    return gradientWithStopsValue(type, SketchJSON(stops), from, to, elipseLength);
}

// Opaque red and opaque blue differ in two components, so swapped stops or a wrong blend show up
// in the colour comparisons.
const SketchJSON A = sketchColor(1, 0, 0, 1);
const SketchJSON B = sketchColor(0, 0, 1, 1);

// The record is taken by value and the edited copy returned, so the shared constants A and B stay
// whole when a case removes a key from them.
SketchJSON without(SketchJSON json, const char *key)
{
    json.erase(key);
    return json;
}
SketchJSON with(SketchJSON json, const char *key, SketchJSON value)
{
    json[key] = std::move(value);
    return json;
}

// What one read leaves behind. The runner fills either the colour or the gradient, and the other
// stays null; after a failed read both are null and the error is set.
struct Result {
    SketchColorPtr color;
    SketchGradientPtr gradient;
    SketchErrorPtr error;
    // Not owned: it points to the importer on the running test's stack and is valid while the
    // check runs. Conversions need it, and they may add warnings to it after the read.
    SketchImporter *importer;
};

// One row: isGradient selects the reader, and check decides what counts as success. The runner
// itself asserts nothing, so a row that expects a failure must say so in its check.
struct ColorCase {
    const char *name;
    bool isGradient;
    SketchJSON json;
    std::function<void(const Result &)> check;
};

// Compares the complete list at the moment of the call. Warnings from a conversion are included
// only if the conversion came first.
void expectWarnings(const Result &r, const QStringList &warnings) { EXPECT_EQ(r.importer->warnings(), warnings); }
void expectFailure(const Result &r, const char *info)
{
    // A failed ASSERT leaves this helper alone and not its caller, which does no harm as long as
    // the helper is the last step of a check.
    ASSERT_NE(r.error, nullptr);
    EXPECT_EQ(r.error->kind(), SketchErrorKind_Format);
    EXPECT_EQ(r.error->info(), QString::fromUtf8(info));
}

class ColorsAndGradients : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorsAndGradients, ReadAndConvert)
{
    const ColorCase &c = GetParam();
    KesLogCapture quiet;
    SketchImporter importer;
    // The pointers start as null and the importer is lent to the result, so the check sees the
    // same importer that did the reading.
    Result r{nullptr, nullptr, nullptr, &importer};
    if (c.isGradient) r.gradient = SketchGradient::newWithJSON(sketchTree(c.json), importer, &r.error);
    else r.color = SketchColor::newWithJSON(sketchTree(c.json), importer, &r.error);
    c.check(r);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ColorsAndGradients,
    testing::Values(
        ColorCase{"ColorComponents", false, sketchColor(0.5, 0.25, 1, 0.75),
                  [](const Result &r) {
                      ASSERT_NE(r.color, nullptr);
                      EXPECT_TRUE(sameColor(r.color->KesColor(), KesColor::colorWithRed(0.5, 0.25, 1, 0.75)));
                      // The prefix given to the conversion must arrive unchanged on the paint, so
                      // the same colour record can serve a fill or a stroke.
                      const auto paint = r.color->KesPaintColorWithAttributePrefix("stroke_");
                      EXPECT_EQ(paint->attributePrefix(), "stroke_");
                      expectWarnings(r, {});
                  }},
        ColorCase{"ColorWithAnExtraKey", false, with(sketchColor(), "extra", 1),
                  [](const Result &r) {
                      ASSERT_NE(r.color, nullptr);
                      expectWarnings(r, {"PARSE ERROR: Unprocessed keys in dictionary: (\n    extra\n) in: SketchColor"});
                  }},
        ColorCase{"ColorWithoutAlpha", false, without(sketchColor(), "alpha"),
                  [](const Result &r) { expectFailure(r, "Expecting number for key: alpha, got: (null) in: SketchColor"); }},
        ColorCase{"ColorWithAnObjectID", false, with(sketchColor(), "do_objectID", "C1"),
                  [](const Result &r) {
                      ASSERT_NE(r.color, nullptr);
                      // The identifier is kept on the record and counts as read, unlike the key
                      // extra, which gives the warning about unprocessed keys.
                      EXPECT_EQ(r.color->do_objectID, "C1");
                      expectWarnings(r, {});
                  }},
        ColorCase{"ColorOfAnotherClass", false, with(sketchColor(), "_class", "gradient"),
                  [](const Result &r) { expectFailure(r, "Expecting dictionary class color, got: gradient in: SketchColor"); }},
        ColorCase{"Linear", true, gradient(0, {stop(0, A), stop(1, B)}),
                  [](const Result &r) {
                      // Type 0 must give an axial paint. The cast yields null for another paint
                      // class, so the assertion after it tests the choice of class as well as
                      // success.
                      const auto paint = std::dynamic_pointer_cast<const KesPaintGradientAxial>(r.gradient->KesPaintWithAttributePrefix("fill_", *r.importer));
                      ASSERT_NE(paint, nullptr);
                      // The points pass through unchanged: the text {0.5, 0} becomes the start and
                      // {0.5, 1} the end, in the gradient's own unit coordinates and not scaled to
                      // a layer.
                      EXPECT_EQ(sketchValue(paint->startPointX()), 0.5);
                      EXPECT_EQ(sketchValue(paint->startPointY()), 0);
                      EXPECT_EQ(sketchValue(paint->endPointX()), 0.5);
                      EXPECT_EQ(sketchValue(paint->endPointY()), 1);
                      EXPECT_EQ(paint->attributePrefix(), "fill_");
                      ASSERT_EQ(gradientOf(paint)->count(), 2u);
                      EXPECT_TRUE(sameColor(gradientOf(paint)->colors()[1], KesColor::colorWithRed(0, 0, 1, 1)));
                  }},
        ColorCase{"Radial", true, gradient(1, {stop(0, A), stop(1, B)}, "{0.5, 0.5}", "{0.5, 1}"),
                  [](const Result &r) {
                      const auto paint = std::dynamic_pointer_cast<const KesPaintGradientRadial>(r.gradient->KesPaintWithAttributePrefix("fill_", *r.importer));
                      ASSERT_NE(paint, nullptr);
                      EXPECT_EQ(sketchValue(paint->centerPointX()), 0.5);
                      EXPECT_EQ(sketchValue(paint->centerPointY()), 0.5);
                      // The centre is the from point, and the radius is the distance from there to
                      // the to point: from (0.5, 0.5) to (0.5, 1) is 0.5.
                      EXPECT_EQ(sketchValue(paint->radius()), 0.5);
                      expectWarnings(r, {});
                  }},
        ColorCase{"RadialElliptic", true, gradient(1, {stop(0, A), stop(1, B)}, "{0.5, 0.5}", "{0.5, 1}", 0.3),
                  [](const Result &r) {
                      const auto paint = std::dynamic_pointer_cast<const KesPaintGradientRadial>(r.gradient->KesPaintWithAttributePrefix("fill_", *r.importer));
                      ASSERT_NE(paint, nullptr);
                      // The elliptic length of 0.3 does not alter the radius. The gradient still
                      // converts as a circle, and the warning tells that the shape was lost.
                      EXPECT_EQ(sketchValue(paint->radius()), 0.5);
                      expectWarnings(r, {"Elliptic gradients are not supported"});
                  }},
        ColorCase{"AngularTwoStops", true, gradient(2, {stop(0, A), stop(1, B)}),
                  [](const Result &r) {
                      KesColorArray colors;
                      KesNumberArray locations;
                      // Rotation adds a quarter turn to each location: 0 becomes 0.25, and 1
                      // becomes 1.25, which wraps to 0.25. Colours are added at 0 and 1 to close
                      // the circle.
                      r.gradient->getRotatedColors(&colors, &locations);
                      const auto a = KesColor::colorWithRed(1, 0, 0, 1), b = KesColor::colorWithRed(0, 0, 1, 1);
                      // The seam, at 0 and 1 after the turn, was at 0.75 before it. Between red at
                      // 0 and blue at 1 that is a quarter of the way back from blue to red, hence
                      // the interpolation from b to a by 0.25.
                      const auto w = std::static_pointer_cast<const KesColor>(b->interpolateToValue(a, 0.25));
                      ASSERT_EQ(colors.size(), 4u);
                      // Blue stands before red although both sit at 0.25. The sweep from 0 runs up
                      // to the last stop, and the sweep on to 1 starts from the first stop;
                      // swapping them would blend towards the wrong colours on both sides of the
                      // jump.
                      for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(sameColor(colors[i], (KesColorArray{w, b, a, w}[i]))) << i;
                      std::vector<double> at;
                      for (const auto &l : locations) at.push_back(l->doubleValue());
                      EXPECT_EQ(at, (std::vector<double>{0, 0.25, 0.25, 1}));
                      EXPECT_NE(colors.front(), colors.back()); // distinct colour objects
                      const auto paint = std::dynamic_pointer_cast<const KesPaintGradientAngular>(r.gradient->KesPaintWithAttributePrefix("fill_", *r.importer));
                      ASSERT_NE(paint, nullptr);
                      // The centre is (0.5, 0.5) although from is (0.5, 0), so an angular gradient
                      // does not take its centre from that point as a radial one does.
                      EXPECT_EQ(sketchValue(paint->centerPointX()), 0.5);
                      EXPECT_EQ(sketchValue(paint->centerPointY()), 0.5);
                      // The two stops plus the two seam colours: the paint holds the rotated
                      // gradient and not the stops as read.
                      EXPECT_EQ(gradientOf(paint)->count(), 4u);
                  }},
        ColorCase{"AngularThreeStops", true, gradient(2, {stop(0, A), stop(0.3, sketchColor(0, 1, 0, 1)), stop(1, B)}),
                  [](const Result &r) {
                      KesColorArray colors;
                      KesNumberArray locations;
                      r.gradient->getRotatedColors(&colors, &locations);
                      std::vector<double> at;
                      for (const auto &l : locations) at.push_back(l->doubleValue());
                      ASSERT_EQ(at.size(), 5u);
                      // The middle stop moves from 0.3 to 0.55, while both outer stops land on
                      // 0.25. The list is handed over unsorted, with 0.55 ahead of the second
                      // 0.25.
                      const std::vector<double> handed = {0, 0.25, 0.55, 0.25, 1};
                      // A tolerance is needed here because 0.3 has no exact binary form, whereas
                      // the locations of the two-stop case can be compared exactly.
                      for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(at[i], handed[i], 1e-6) << i;
                      // The model orders them, equal locations keeping their order.
                      const KesGradientPtr model = r.gradient->KesGradientRotatedBy90Degrees();
                      const std::vector<double> ordered = {0, 0.25, 0.25, 0.55, 1};
                      for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(model->locationAtIndex(i), ordered[i], 1e-6) << i;
                      // Sorting moves green from index 2 to index 3, behind both stops at 0.25.
                      // Checking the colour there shows that colours travel with their locations.
                      EXPECT_TRUE(sameColor(model->colors()[3], KesColor::colorWithRed(0, 1, 0, 1)));
                  }},
        ColorCase{"UnknownType", true, gradient(3, {stop(0, A), stop(1, B)}),
                  [](const Result &r) { EXPECT_EQ(r.gradient->KesPaintWithAttributePrefix("fill_", *r.importer), nullptr); }},
        ColorCase{"NoStops", true, gradient(0, {}),
                  [](const Result &r) {
                      // An empty list of stops is a valid record. It is the conversion that gives
                      // nothing, for the plain paint and the rotated gradient alike, so callers
                      // must be ready for null.
                      ASSERT_NE(r.gradient, nullptr);
                      EXPECT_EQ(r.gradient->KesPaintWithAttributePrefix("fill_", *r.importer), nullptr);
                      EXPECT_EQ(r.gradient->KesGradientRotatedBy90Degrees(), nullptr);
                  }},
        ColorCase{"PointsWithoutNumbers", true, gradient(0, {stop(0, A)}, "{x, y}", "nothing"),
                  [](const Result &r) {
                      // Text without readable numbers does not fail the record; both points fall
                      // back to the origin, whether the text has braces or not.
                      ASSERT_NE(r.gradient, nullptr);
                      EXPECT_EQ(r.gradient->from, cg::Point(0, 0));
                      EXPECT_EQ(r.gradient->to, cg::Point(0, 0));
                  }},
        ColorCase{"StopWithoutColor", true, gradient(0, {without(stop(0, A), "color")}),
                  [](const Result &r) { expectFailure(r, "Expecting key color in: SketchGradientStop"); }},
        ColorCase{"StopWithABadColor", true, gradient(0, {stop(0, A), stop(1, without(B, "blue"))}),
                  [](const Result &r) { expectFailure(r, "Expecting number for key: blue, got: (null) in: SketchColor"); }},
        ColorCase{"StopsNotAnArray", true, gradientWithStopsValue(0, 1), [](const Result &r) { expectFailure(r, "Expecting array for key: stops, got: 1 in: SketchGradient"); }}),
    [](const auto &info) { return std::string(info.param.name); });

// The default comes from a static function without any record or importer, so the checks cover its
// geometry, stops and prefix in full.
TEST(SketchGradient, TheDefaultPaintRunsFromWhiteAtTheTopToBlackAtTheBottom)
{
    const auto paint = std::dynamic_pointer_cast<const KesPaintGradientAxial>(SketchGradient::defaultKesPaintWithAttributePrefix("stroke_"));
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->attributePrefix(), "stroke_");
    // Start and end are compared as one list in the order start x, start y, end x, end y. A
    // vertical line at x 0.5 from y 0 to y 1 is what makes white the top.
    EXPECT_EQ((std::vector<double>{sketchValue(paint->startPointX()), sketchValue(paint->startPointY()), sketchValue(paint->endPointX()), sketchValue(paint->endPointY())}),
              (std::vector<double>{0.5, 0, 0.5, 1}));
    const KesGradientPtr gradient = gradientOf(paint);
    ASSERT_EQ(gradient->count(), 2u);
    EXPECT_TRUE(gradient->colors()[0]->isWhite());
    EXPECT_TRUE(gradient->colors()[1]->isBlack());
    // The alpha is checked apart from the colour, since a transparent black would spoil the
    // default without changing its components.
    EXPECT_EQ(gradient->colors()[1]->alpha(), 1);
    EXPECT_EQ(gradient->locationAtIndex(1), 1);
}

} // namespace
