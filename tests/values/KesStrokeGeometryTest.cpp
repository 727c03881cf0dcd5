#include "values/KesStrokeGeometry.h"

#include "KesLogCapture.h"

#include "platform/graphics/CGContext.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace {

cg::PathRef line100()
{
    cg::MutablePath p;
    p.moveTo(cg::Point(0, 0));
    p.lineTo(cg::Point(100, 0));
    return p.copy();
}

// Which of the sample points along the line the outline covers.
std::vector<bool> coverage(const cg::PathRef &outline)
{
    std::vector<bool> covered;
    for (double x = 2.5; x < 100; x += 5) covered.push_back(outline->containsPoint(cg::Point(x, 0)));
    return covered;
}

} // namespace

TEST(KesStrokeGeometry, PartialPatternDashes)
{
    const cg::PathRef l = line100();
    struct Case {
        double start, end, dash, gap, phase;
    } cases[] = {
        {0, 1, 100, 100, 0},
        {0.25, 0.75, 50, 100, -25},
        {0.8, 0.2, 100, 60, -80},
        {0.5, 0.5, 0, 100, -50},
    };
    for (const Case &k : cases) {
        const KesStrokeDash d = KesStrokePatternPartialDash(k.start, k.end, *l);
        EXPECT_NEAR(d.dash, k.dash, 1e-9);
        EXPECT_NEAR(d.gap, k.gap, 1e-9);
        EXPECT_NEAR(d.phase, k.phase, 1e-9);
    }
    // What shows: 25…75 for the middle stretch; 0…20 and 80…100 when it wraps.
    auto outline = [&](double s, double e) {
        return KesStrokeOutlinePath(l, 2, KesStrokePlacement_Center, KesStrokeJoin_Miter, KesStrokeCap_Butt, 10,
                                    KesStrokePatternPartialDash(s, e, *l));
    };
    const std::vector<bool> middle = coverage(outline(0.25, 0.75)), wrapped = coverage(outline(0.8, 0.2));
    for (std::size_t i = 0; i < middle.size(); ++i) {
        const double x = 2.5 + 5 * double(i);
        EXPECT_EQ(middle[i], x > 25 && x < 75) << x;
        EXPECT_EQ(wrapped[i], x < 20 || x > 80) << x;
    }
    // The default partial pattern shows the first 85 %.
    const std::vector<bool> first = coverage(outline(0, 0.85));
    EXPECT_TRUE(first[16]);  // 82.5
    EXPECT_FALSE(first[17]); // 87.5
}

TEST(KesStrokeGeometry, DegenerateDashesNeitherHangNorDivide)
{
    // A zero-length path: the partial dash is all zeros and draws nothing.
    cg::MutablePath dot;
    dot.moveTo(cg::Point(5, 5));
    dot.lineTo(cg::Point(5, 5));
    const KesStrokeDash zero = KesStrokePatternPartialDash(0, 0.85, *dot.copy());
    EXPECT_EQ(zero.dash, 0);
    EXPECT_EQ(zero.gap, 0);
    EXPECT_TRUE(KesStrokePatternDashedPath(*dot.copy(), zero)->isEmpty());
    // Negative lengths clamp to 0: a dash with a negative gap is solid.
    const cg::PathRef solid = KesStrokePatternDashedPath(*line100(), KesStrokeDash{10, -10, 0});
    EXPECT_NEAR(cg::PathLengthOfLongestSubpath(*solid), 100, 1e-9);
    EXPECT_TRUE(KesStrokePatternDashedPath(*line100(), KesStrokeDash{-3, -4, 2})->isEmpty());
}

TEST(KesStrokeGeometry, OutlinesAndContextSettings)
{
    const cg::PathRef l = line100();
    // Off-centre placements build the outline twice as wide.
    const cg::PathRef inside = KesStrokeOutlinePath(l, 4, KesStrokePlacement_Inside, KesStrokeJoin_Miter, KesStrokeCap_Butt, 10, std::nullopt);
    const cg::PathRef centre = KesStrokeOutlinePath(l, 4, KesStrokePlacement_Center, KesStrokeJoin_Miter, KesStrokeCap_Butt, 10, std::nullopt);
    EXPECT_NEAR(inside->pathBoundingBox().size.height, 8, 1e-6);
    EXPECT_NEAR(centre->pathBoundingBox().size.height, 4, 1e-6);
    EXPECT_EQ(KesStrokeOutlinePath(nullptr, 4, 0, 0, 0, 10, std::nullopt), nullptr);

    auto context = cg::Context::createBitmap(10, 10);
    context->setLineDash(1, {2, 3});
    KesStrokeApplySettings(*context, 3, KesStrokePlacement_Outside, KesStrokeJoin_Bevel, KesStrokeCap_Round, 4, std::nullopt);
    EXPECT_EQ(context->lineWidth(), 6);
    EXPECT_EQ(context->lineJoin(), cg::LineJoin::Bevel);
    EXPECT_EQ(context->lineCap(), cg::LineCap::Round);
    EXPECT_EQ(context->miterLimit(), 4);
    EXPECT_EQ(context->lineDashLengths(), (std::vector<double>{2, 3})); // a solid stroke leaves the dash
    KesStrokeApplySettings(*context, 3, KesStrokePlacement_Center, KesStrokeJoin_Miter, KesStrokeCap_Butt, 4, KesStrokeDash{10, 5, 1});
    EXPECT_EQ(context->lineWidth(), 3);
    EXPECT_EQ(context->lineDashLengths(), (std::vector<double>{10, 5}));
    EXPECT_EQ(context->lineDashPhase(), 1);
}

TEST(KesStrokeGeometry, NamesAndOutOfRangeValues)
{
    EXPECT_EQ(KesStrokeDescriptionOfPlacement(1), QStringLiteral("Inside"));
    EXPECT_EQ(KesStrokeDescriptionOfJoin(2), QStringLiteral("Bevel"));
    EXPECT_EQ(KesStrokeDescriptionOfCap(2), QStringLiteral("Square"));
    EXPECT_EQ(KesStrokeDescriptionOfPlacement(3), QStringLiteral("<placement?>"));
    EXPECT_EQ(KesStrokeDescriptionOfJoin(-1), QStringLiteral("<join?>"));
    EXPECT_EQ(KesStrokeDescriptionOfCap(9), QStringLiteral("<cap?>"));
    const KesLogCapture capture;
    EXPECT_EQ(CGLineCapFromKesStrokeCap(7), cg::LineCap::Butt);
    EXPECT_EQ(CGLineJoinFromKesStrokeJoin(-2), cg::LineJoin::Miter);
    EXPECT_EQ(KesStrokePlacementFromStoredValue(5), KesStrokePlacement_Inside);
    EXPECT_EQ(KesStrokeJoinFromStoredValue(1), KesStrokeJoin_Round);
    // Drawing with damaged values goes on.
    EXPECT_FALSE(KesStrokeOutlinePath(line100(), 2, KesStrokePlacement_Center, 9, 9, 10, std::nullopt)->isEmpty());
    ASSERT_GE(capture.lines.size(), 3);
    EXPECT_TRUE(capture.lines[0].contains(QStringLiteral("cap: Unexpected enum KesStrokeCap value of 7.")));
    EXPECT_TRUE(capture.lines[1].contains(QStringLiteral("join: Unexpected enum KesStrokeJoin value of -2.")));
    EXPECT_EQ(CGLineCapFromKesStrokeCap(2), cg::LineCap::Square);
}
