#include "KesTestSupport.h"

#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintImage.h"
#include "styles/KesStroke.h"
#include "styles/KesSymbolBadgeDrawer.h"
#include "styles/KesText.h"
#include "styles/KesThumbnailLayer.h"

#include "platform/graphics/CGContext.h"
#include "values/KesColor.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A layer as the thumbnail reads it: an ordinary layer answers `bounds`, the root its geometry's `geometryBounds`.
struct Layer : KesThumbnailLayer {
    KesLayerKind layerKind = KesLayerKind_Rectangle;
    KesFillPtr layerFill;
    KesStrokePtr layerStroke;
    KesTextPtr layerText;
    KesValueProviderPtr layerOpacity = KesNumber::numberWithValue(1);
    cg::PathRef bounds = cg::Path::makeRect(cg::Rect(0, 0, 100, 50));
    cg::PathRef geometryBounds;
    mutable double flatnessAsked = 0;

    KesLayerKind kind() const override { return layerKind; }
    const KesFillPtr &fill() const override { return layerFill; }
    const KesStrokePtr &stroke() const override { return layerStroke; }
    const KesTextPtr &text() const override { return layerText; }
    const KesValueProviderPtr &opacity() const override { return layerOpacity; }
    cg::PathRef geometryBoundsPathInContext(const KesThumbnailContext &) const override { return geometryBounds; }
    cg::PathRef boundsPathInContext(const KesThumbnailContext &, double flatnessScale) const override
    {
        flatnessAsked = flatnessScale;
        return bounds;
    }
};

struct Context : KesThumbnailContext {
    const KesThumbnailLayer *model = nullptr; // the one layer valid here
    bool isValidForLayer(const KesThumbnailLayer &layer) const override { return &layer == model; }
    const KesEvaluationContext *evaluationContext() const override { return nullptr; }
};

// Records its calls and marks the frame's bottom-left pixel.
struct Badge : KesSymbolBadgeDrawer {
    mutable std::vector<std::pair<cg::Rect, long>> calls;
    void drawSymbolThumbnailWithFrame(cg::Context &context, const cg::Rect &frame, long resizing) const override
    {
        calls.emplace_back(frame, resizing);
        context.setRGBFillColor(0, 1, 0, 1);
        context.fillRect(cg::Rect(frame.minX(), frame.minY(), 1, 1));
    }
};

KesFillPtr fillOf(const KesPaintPtr &paint, bool visible = true) { return KesFill::fillWithPaint(paint, visible, QStringLiteral("fill_")); }
KesFillPtr fillOf(const KesColorPtr &color, bool visible = true)
{
    return fillOf(KesPaintColor::paintColorWithColor(color, QStringLiteral("fill_")), visible);
}
KesStrokePtr strokeOf(const KesColorPtr &color, double width)
{
    return KesStroke::strokeWithPaint({.paint = KesPaintColor::paintColorWithColor(color, QStringLiteral("stroke_")),
                                       .width = KesNumber::numberWithValue(width),
                                       .miterLimit = KesNumber::numberWithValue(10),
                                       .isVisible = true});
}

std::unique_ptr<cg::Context> draw(const Layer &layer, double dimension = 16)
{
    Context context;
    context.model = &layer;
    auto bitmap = cg::Context::createBitmap(16, 16);
    layer.drawThumbnailWithDimension(dimension, *bitmap, &context);
    return bitmap;
}

double coverage(const cg::Context &bitmap)
{
    double sum = 0;
    for (int x = 0; x < bitmap.width(); ++x)
        for (int y = 0; y < bitmap.height(); ++y) sum += bitmap.pixelAt(x, y).a;
    return sum;
}

// The layer's outline, 100 × 50 in layer space, sits at rows 4 to 11 from the bottom when nothing is inset.
constexpr int kLeft = 0, kInside = 8, kAbove = 13;

} // namespace

TEST(KesLayerThumbnail, LightFillFillsTheFittedOutline)
{
    Layer layer;
    layer.layerFill = fillOf(KesColor::red());
    const auto bitmap = draw(layer);
    EXPECT_EQ(layer.flatnessAsked, 1.0);
    for (int x : {0, 8, 15})
        for (int y : {4, 8, 11}) EXPECT_NEAR(bitmap->pixelAt(x, y).a, 1, 0.01) << x << "," << y;
    EXPECT_NEAR(bitmap->pixelAt(8, 3).a, 0, 0.01);
    EXPECT_NEAR(bitmap->pixelAt(8, 12).a, 0, 0.01);
    EXPECT_NEAR(coverage(*bitmap), 16 * 8, 0.5); // no halo: the red paint is light

    // A visible stroke of width 0 is not drawn and insets nothing.
    layer.layerStroke = strokeOf(KesColor::blue(), 0);
    const auto zero = draw(layer);
    EXPECT_NEAR(coverage(*zero), 16 * 8, 0.5);
    EXPECT_NEAR(zero->pixelAt(0, 8).b, 0, 0.01);
}

TEST(KesLayerThumbnail, DarkOrMissingPaintsDrawTheHalo)
{
    // A black fill: inset 2, the outline at columns 1 to 14 over a white half-alpha halo of width 2.
    Layer dark;
    dark.layerFill = fillOf(KesColor::black());
    const auto haloed = draw(dark);
    const cg::RGBA rim = haloed->pixelAt(kLeft, 7), inside = haloed->pixelAt(kInside, 7);
    EXPECT_NEAR(rim.a, 0.5, 0.05);
    EXPECT_NEAR(rim.r, 1, 0.05);
    EXPECT_NEAR(inside.a, 1, 0.01);
    EXPECT_NEAR(inside.r, 0, 0.01);
    EXPECT_NEAR(haloed->pixelAt(1, 7).r, 0, 0.01); // the fill lies over the halo
    EXPECT_NEAR(haloed->pixelAt(kInside, kAbove).a, 0, 0.01);

    // Neither fill nor stroke: the halo alone.
    Layer bare;
    const auto outline = draw(bare);
    EXPECT_NEAR(outline->pixelAt(kLeft, 7).a, 0.5, 0.05);
    EXPECT_NEAR(outline->pixelAt(kInside, 7).a, 0, 0.01);

    // A hidden dark fill still asks for the halo, but is not drawn.
    Layer hidden;
    hidden.layerFill = fillOf(KesColor::black(), false);
    const auto hiddenBitmap = draw(hidden);
    EXPECT_NEAR(hiddenBitmap->pixelAt(kLeft, 7).a, 0.5, 0.05);
    EXPECT_NEAR(hiddenBitmap->pixelAt(kInside, 7).a, 0, 0.01);
}

TEST(KesLayerThumbnail, StrokeIsDrawnUnderTheFillAndInsetsByOne)
{
    Layer stroked;
    stroked.layerStroke = strokeOf(KesColor::blue(), 4);
    // No fill and a light stroke: no halo, the outline inset by 1 and stroked at width 1.
    const auto lone = draw(stroked);
    // The outline's left edge lies at x = 0.5, so the line of width 1 covers column 0.
    EXPECT_GT(lone->pixelAt(0, 8).b, 0.9);
    EXPECT_NEAR(lone->pixelAt(0, 8).a, 1, 0.05);
    EXPECT_NEAR(lone->pixelAt(1, 8).a, 0, 0.05);
    EXPECT_NEAR(lone->pixelAt(kInside, 8).a, 0, 0.01);

    stroked.layerFill = fillOf(KesColor::red());
    const auto both = draw(stroked);
    EXPECT_NEAR(both->pixelAt(kInside, 8).r, 1, 0.01);
    EXPECT_NEAR(both->pixelAt(kInside, 8).b, 0, 0.01);
    EXPECT_GT(both->pixelAt(0, 8).b, 0.2); // the stroke's outer half stays visible beside the fill
}

TEST(KesLayerThumbnail, OutlineIsFlippedUnlessAnImageFillsIt)
{
    // A triangle in the layer's top-left corner (y down) shows in the picture's top-left corner (y up).
    cg::MutablePath triangle;
    triangle.addLines({cg::Point(0, 0), cg::Point(10, 0), cg::Point(0, 10)});
    triangle.closeSubpath();
    Layer layer;
    layer.bounds = triangle.copy();
    layer.layerFill = fillOf(KesColor::red());
    const auto flipped = draw(layer);
    EXPECT_NEAR(flipped->pixelAt(2, 14).a, 1, 0.01);
    EXPECT_NEAR(flipped->pixelAt(2, 1).a, 0, 0.01);

    auto red = cg::Context::createBitmap(2, 2);
    red->setRGBFillColor(1, 0, 0, 1);
    red->fillRect(cg::Rect(0, 0, 2, 2));
    const auto resource = KesImageResource::imageResourceFromCGImage(red->createImage(), 1);
    ASSERT_TRUE(resource);
    layer.layerFill =
        fillOf(KesPaintImage::paintImageWithImage(KesImage::imageWithResource(resource), KesPaintFitMode_AspectFill, QStringLiteral("fill_")));
    const auto upright = draw(layer);
    EXPECT_NEAR(upright->pixelAt(2, 14).a, 0, 0.01);
    EXPECT_NEAR(upright->pixelAt(2, 1).a, 1, 0.01);
    EXPECT_NEAR(upright->pixelAt(2, 1).r, 1, 0.01);
}

TEST(KesLayerThumbnail, OpacityAppliesToTheWholePicture)
{
    Layer layer;
    layer.layerFill = fillOf(KesColor::black());
    layer.layerOpacity = KesNumber::numberWithValue(0.5);
    const auto bitmap = draw(layer);
    EXPECT_NEAR(bitmap->pixelAt(kInside, 7).a, 0.5, 0.02);
    // The fill covers the halo inside the group, so the halo does not show through it.
    EXPECT_NEAR(bitmap->pixelAt(1, 7).a, 0.5, 0.02);
    EXPECT_NEAR(bitmap->pixelAt(1, 7).r, 0, 0.02);
}

TEST(KesLayerThumbnail, RootLayerUsesItsGeometryBounds)
{
    Layer root;
    root.layerKind = KesLayerKind_Root;
    root.layerFill = fillOf(KesColor::red());
    root.bounds = cg::Path::makeRect(cg::Rect(0, 0, 10, 10));
    root.geometryBounds = cg::Path::makeRect(cg::Rect(0, 0, 100, 50));
    const auto bitmap = draw(root);
    EXPECT_NEAR(bitmap->pixelAt(kInside, 8).a, 1, 0.01);
    EXPECT_NEAR(bitmap->pixelAt(kInside, kAbove).a, 0, 0.01);
    EXPECT_EQ(root.flatnessAsked, 0); // the layer's own bounds were not asked
}

TEST(KesLayerThumbnail, TextLayersDrawTheirSymbol)
{
    Layer text;
    text.layerText = KesText::defaultText();
    text.layerFill = fillOf(KesColor::red());
    const auto bitmap = draw(text);
    // The upright letter: its left leg near the bottom, its apex near the top, nothing at the outline's corners.
    EXPECT_GT(bitmap->pixelAt(5, 4).a, 0.3);
    EXPECT_GT(bitmap->pixelAt(8, 12).a, 0.3);
    EXPECT_NEAR(bitmap->pixelAt(kLeft, 4).a, 0, 0.01);
    EXPECT_NEAR(bitmap->pixelAt(15, 11).a, 0, 0.01);

    // Without a fill: only the letter's halo, none along the outline.
    text.layerFill = nullptr;
    const auto bare = draw(text);
    EXPECT_GT(coverage(*bare), 5);
    EXPECT_NEAR(bare->pixelAt(kLeft, 7).a, 0, 0.01);
    EXPECT_NEAR(bare->pixelAt(5, 4).r, 1, 0.05);
}

TEST(KesLayerThumbnail, SymbolsDrawOnlyTheBadge)
{
    const auto badge = std::make_shared<Badge>();
    std::optional<KesInstalled<KesSymbolBadgeDrawer>::Override> installed(std::in_place, badge);
    Layer symbol;
    symbol.layerKind = KesLayerKind_Symbol;
    symbol.layerFill = fillOf(KesColor::red());
    const auto bitmap = draw(symbol, 40);
    ASSERT_EQ(badge->calls.size(), 1u);
    EXPECT_EQ(badge->calls[0].first, cg::Rect(0, 0, 16, 16));
    EXPECT_EQ(badge->calls[0].second, 3);
    EXPECT_NEAR(coverage(*bitmap), 1, 0.01); // the badge's mark and nothing of the fill
    EXPECT_EQ(symbol.flatnessAsked, 0);

    installed.reset();
    Context context;
    context.model = &symbol;
    auto other = cg::Context::createBitmap(16, 16);
    EXPECT_KES_ASSERTION(symbol.drawThumbnailWithDimension(16, *other, &context), "No symbol badge artwork is installed.");
}

TEST(KesLayerThumbnail, RefusesAContextOfAnotherModelAndDrawsNothingForEmptyOutlines)
{
    Layer layer;
    layer.layerFill = fillOf(KesColor::red());
    Context elsewhere;
    auto bitmap = cg::Context::createBitmap(16, 16);
    EXPECT_KES_ASSERTION(layer.drawThumbnailWithDimension(16, *bitmap, &elsewhere), "Sending wrong context to this layer.");
    EXPECT_KES_ASSERTION(layer.drawThumbnailWithDimension(16, *bitmap, nullptr), "Sending wrong context to this layer.");

    for (const cg::PathRef &empty : {cg::PathRef(), cg::Path::makeRect(cg::Rect(5, 5, 0, 0)), cg::MutablePath().copy()}) {
        layer.bounds = empty;
        EXPECT_NEAR(coverage(*draw(layer)), 0, 0.01);
    }
}
