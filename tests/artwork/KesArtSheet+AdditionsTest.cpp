#include "artwork/KesArtSheet.h"

#include "KesArtImageShown.h"

#include "platform/core/KesAssert.h"
#include "platform/text/CTFont.h"
#include "platform/text/CTFontCatalog.h"

#include <functional>

using S = KesArtSheet;

TEST(KesArtSheetAdditions, EachFontIsMadeOnceInItsFaceAndSize)
{
    struct Row {
        const char *name;
        std::function<ct::FontRef()> font;
        const char *face;
        double size;
        bool italic;
    } rows[] = {
        {"inspectorFont", [] { return S::inspectorFont(); }, "Inter-SemiBold", 12, false},
        {"inspectorFontSmaller", [] { return S::inspectorFontSmaller(); }, "Inter-SemiBold", 11, false},
        {"inspectorLabelFont", [] { return S::inspectorLabelFont(); }, "Inter-Medium", 8, false},
        {"inspectorColorComponentsFont", [] { return S::inspectorColorComponentsFont(); }, "Inter-Medium", 10, false},
        {"inspectorSectionFont", [] { return S::inspectorSectionFont(); }, "Inter-SemiBold", 12, false},
        {"inspectorSectionFontItalic", [] { return S::inspectorSectionFontItalic(); }, "Inter-MediumItalic", 12, true},
    };
    for (const Row &row : rows) {
        const ct::FontRef first = row.font(), second = row.font();
        ASSERT_TRUE(first) << row.name;
        EXPECT_EQ(first.get(), second.get()) << row.name;
        EXPECT_EQ(first->postScriptName(), QString::fromLatin1(row.face)) << row.name;
        EXPECT_EQ(first->size(), row.size) << row.name;
        EXPECT_EQ(first->member().isItalic, row.italic) << row.name;
    }
    // The section font has a slot of its own, though face and size are the inspector font's.
    EXPECT_NE(S::inspectorSectionFont().get(), S::inspectorFont().get());
}

TEST(KesArtSheetAdditions, OutlineAttributesAndTheCentredStringRectangle)
{
    const KesArtTextAttributes header = S::attributesForOutlineHeader(), row = S::attributesForOutlineRow();
    ASSERT_TRUE(header.font && row.font);
    EXPECT_TRUE(header.font->member().isBold);
    EXPECT_EQ(header.font->size(), ct::SmallSystemFontSize());
    EXPECT_FALSE(row.font->member().isBold);
    EXPECT_EQ(row.font->size(), ct::LabelFontSize());
    for (const KesArtTextAttributes *a : {&header, &row}) {
        EXPECT_EQ(a->foregroundColor.get(), S::tL_Text().get());
        EXPECT_EQ(a->paragraphStyle.alignment, ct::TextAlignment::Left);
    }

    // The string's height for the box, centred vertically; no string has height 0.
    const cg::Rect box(10, 20, 100, 30);
    ct::AttributedString measured(QStringLiteral("Layer"), row.font);
    const double h = ct::AttributedStringBoundingSize(measured, 100, 30).height;
    ASSERT_GT(h, 8);
    kesExpectRect(S::rectForString(QStringLiteral("Layer"), row, box), 10, 20 + (30 - h) / 2, 100, h, "one line");
    kesExpectRect(S::rectForString(std::nullopt, row, box), 10, 35, 100, 0, "no string");
    // A string 14 high (the row's face at the size whose line is 14) lies at y 28.
    const double perPoint = ct::AttributedStringBoundingSize(ct::AttributedString(QStringLiteral("Layer"), row.font->copyWithSize(100)), 1000).height / 100;
    KesArtTextAttributes fourteen = row;
    fourteen.font = row.font->copyWithSize(14 / perPoint);
    kesExpectRect(S::rectForString(QStringLiteral("Layer"), fourteen, box), 10, 28, 100, 14, "a string 14 high", 1e-6);
    // Measured in the box's height: of three lines only those that fit count.
    const double two = 2 * h, three = ct::AttributedStringBoundingSize(ct::AttributedString(QStringLiteral("a\nb\nc"), row.font), 100).height;
    ASSERT_GT(three, 2.5 * h);
    kesExpectRect(S::rectForString(QStringLiteral("a\nb\nc"), row, cg::Rect(0, 0, 100, two + 1)), 0, 0.5, 100, two, "two of three lines", 0.01);
}

TEST(KesArtSheetAdditions, HookBackgrounds)
{
    EXPECT_EQ(S::selectedHookBackgroundColor()->rgba(), (cg::RGBA{0, 0, 0, 1}));
    EXPECT_EQ(S::unselectedHookBackgroundColor().get(), S::backgroundGradientTop().get());
}

TEST(KesArtSheetAdditions, ResizeCursorsTurnOppositeWaysOnScreen)
{
    struct Row {
        const char *name;
        KesArtCursorPtr (*make)(double);
        bool flipped;
        cg::RGBA fill;
    } rows[] = {
        {"black", &S::cursorResizeWithAngle, false, {0, 0, 0, 1}},
        {"white", &S::cursorWhiteResizeWithAngle, true, {1, 1, 1, 1}},
    };
    for (const Row &row : rows) {
        const KesArtCursorPtr a = row.make(45), b = row.make(45);
        ASSERT_TRUE(a && b) << row.name;
        EXPECT_NE(a.get(), b.get()) << row.name;
        EXPECT_NE(a->image().get(), b->image().get()) << row.name;
        EXPECT_EQ(a->hotSpot(), cg::Point(7, 7)) << row.name;
        EXPECT_EQ(a->image()->size(), cg::Size(16, 16)) << row.name;
        EXPECT_EQ(a->image()->isFlipped(), row.flipped) << row.name;

        // At 0° the arrow stands upright: a head near the top and one near the bottom of the screen.
        const auto upright = kesShownImage(row.make(0)->image());
        for (int y : {2, 12}) kesExpectColor(upright->at(7, y), row.fill, std::string(row.name) + " upright head", 0.3);
        EXPECT_LT(upright->at(1, 7).a, 0.05) << row.name;
        // At 90° it lies across.
        const auto across = kesShownImage(row.make(90)->image());
        EXPECT_GT(across->at(2, 7).a, 0.5) << row.name;
        EXPECT_LT(across->at(7, 2).a, 0.05) << row.name;

        // At 45° the unflipped arrow turns counter-clockwise (heads at the upper
        // left and lower right), the flipped one clockwise.
        const auto turned = kesShownImage(a->image());
        const bool ccw = !row.flipped;
        for (auto [x, y, painted] : {std::tuple{3, 10, ccw}, std::tuple{10, 4, ccw}, std::tuple{3, 4, !ccw}, std::tuple{10, 10, !ccw}}) {
            if (painted) kesExpectColor(turned->at(x, y), row.fill, std::string(row.name) + " head", 0.35);
            else EXPECT_LT(turned->at(x, y).a, 0.1) << row.name << " at " << x << "," << y;
        }
    }
    // An angle that is no number draws as 0 (no undefined turn reaches the painter).
    for (double bad : {std::nan(""), double(INFINITY)})
        EXPECT_TRUE(kesSamePixels(*kesShownImage(S::cursorResizeWithAngle(bad)->image()), *kesShownImage(S::cursorResizeWithAngle(0)->image())));
}

TEST(KesArtSheetAdditions, HueWheelRunsClockwiseFromRedAtTheTop)
{
    const KesArtImagePtr wheel = S::angularHueGradientImageWithDiameter(40, cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB));
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(wheel->isFlipped());
    EXPECT_EQ(wheel->size(), cg::Size(40, 40));
    EXPECT_NE(wheel.get(), S::angularHueGradientImageWithDiameter(40, cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB)).get());
    const auto shown = kesShownImage(wheel);
    const auto hueAt = [&](int x, int y) {
        const cg::RGBA c = shown->at(x, y);
        return KesArtColor::colorWithRGBA(c.r, c.g, c.b, 1)->hue();
    };
    // As shown (y from the bottom): the upper-right corner 0.125, right 0.25, bottom 0.5, lower left 0.625, left 0.75.
    struct Probe {
        int x, y;
        double hue;
    } probes[] = {{37, 37, 0.125}, {39, 20, 0.25}, {20, 0, 0.5}, {2, 2, 0.625}, {0, 19, 0.75}, {21, 39, 0.0}};
    for (const Probe &p : probes) {
        const double h = hueAt(p.x, p.y), d = std::fabs(h - p.hue);
        EXPECT_LT(std::min(d, 1 - d), 0.03) << p.x << "," << p.y << " hue " << h;
    }
    // Nothing is cut to a circle: the corners are painted.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{39, 0}, std::pair{0, 39}, std::pair{39, 39}}) EXPECT_GT(shown->at(x, y).a, 0.99);

    // A missing colour space is a programming error.
    try {
        S::angularHueGradientImageWithDiameter(40, nullptr);
        FAIL() << "no assertion";
    } catch (const KesAssertionError &e) {
        EXPECT_EQ(e.failure.condition, QStringLiteral("colorSpace != nil"));
    }
}
