// How a text layer draws its string: the fill becomes one paint (a colour,
// or a picture of the gradient or image tiled at its pixel size), the text
// layout lays the string out with the layer's font, spacing, alignment,
// wrapping and truncation, and the block is placed by the vertical
// coefficient in the layer's rectangle; colour glyphs (emoji) are drawn as
// pictures in their own colours. Nothing is cached between draws.
#include "rendering/KesTextCALayer.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/imageio/CGImage.h"
#include "platform/text/CTColorGlyph.h"
#include "platform/text/CTFont.h"
#include "platform/text/CTTextFrameLines.h"

#include <cmath>
#include <limits>
#include <vector>

KesTextCALayerRef KesTextCALayer::make()
{
    auto layer = std::make_shared<KesTextCALayer>();
    layer->setNeedsDisplayOnBoundsChange(true);
    return layer;
}

bool KesTextCALayer::needsDisplayForKey(const QString &key) const
{
    return key.startsWith(QLatin1String("shape")) || key == QLatin1String("bounds");
}

ct::TextAlignment KesTextCALayer::textAlignment() const
{
    const QString &mode = shapeHorizontalAlignmentMode();
    if (mode == kCAAlignmentLeft) return ct::TextAlignment::Left;
    if (mode == kCAAlignmentRight) return ct::TextAlignment::Right;
    if (mode == kCAAlignmentCenter) return ct::TextAlignment::Center;
    if (mode == kCAAlignmentJustified) return ct::TextAlignment::Justified;
    if (mode == kCAAlignmentNatural) return ct::TextAlignment::Natural;
    KES_FAIL("self.shapeHorizontalAlignment must be on of the Core Animation text alignment constants, but it is %@", mode);
    return ct::TextAlignment::Natural;
}

ct::LineBreakMode KesTextCALayer::lineBreakMode() const
{
    const QString &mode = shapeTruncationMode();
    if (mode == kCATruncationNone) return ct::LineBreakMode::Clipping;
    if (mode == kCATruncationStart) return ct::LineBreakMode::TruncatingHead;
    if (mode == kCATruncationEnd) return ct::LineBreakMode::TruncatingTail;
    if (mode == kCATruncationMiddle) return ct::LineBreakMode::TruncatingMiddle;
    KES_FAIL("shapeTruncationMode must be on of the Core Animation truncation mode constants, but it is %@", mode);
    return ct::LineBreakMode::Clipping;
}

KesPatternColor KesPatternColorWithCGImage(const cg::ImagePtr &image)
{
    if (!image) return {};
    return KesPatternColor{image, cg::Rect(0, 0, double(image->width()), double(image->height()))};
}

KesTextCALayer::TextPaint KesTextCALayer::textPaint() const
{
    switch (shapeFillKind()) {
    case 1:
        return TextPaint{shapeFillColor(), nullptr};
    case 3: {
        const double s = contentsScale();
        const auto bitmap = cg::Context::createBitmap(int(KesCeil(shapeWidth() * s)), int(KesCeil(shapeHeight() * s)));
        if (!bitmap) return {};
        KesShapeCALayer::drawImage(shapeFillImage(), shapeFillImageScale(), shapeFillImageMode(), 0,
                                   cg::Rect(0, 0, bitmap->width(), bitmap->height()), *bitmap);
        return TextPaint{std::nullopt, bitmap->createImage()};
    }
    case 2: {
        const cg::Gradient gradient = KesCGGradientCreateWithColorsAndLocations(shapeFillGradientColors(), shapeFillGradientLocations());
        // One pixel per unit: the contents scale is not applied to gradients.
        const auto bitmap = cg::Context::createBitmap(int(KesCeil(shapeWidth())), int(KesCeil(shapeHeight())));
        if (!bitmap) return {};
        const cg::Point center(shapeFillGradientCenterPointX(), shapeFillGradientCenterPointY());
        switch (shapeFillGradientKind()) {
        case 0:
            KesShapeCALayer::drawAxialGradient(gradient, cg::Point(shapeFillGradientStartPointX(), shapeFillGradientStartPointY()),
                                               cg::Point(shapeFillGradientEndPointX(), shapeFillGradientEndPointY()), shapeBounds(), *bitmap);
            break;
        case 1:
            KesShapeCALayer::drawRadialGradient(gradient, center, 0, center, shapeFillGradientRadius(), shapeBounds(), *bitmap);
            break;
        case 2:
            KesShapeCALayer::drawAngularGradient(gradient, center, shapeBounds(), *bitmap);
            break;
        default:
            break;
        }
        return TextPaint{std::nullopt, bitmap->createImage()};
    }
    default:
        return {};
    }
}

ct::TextAttributes KesTextCALayer::textAttributes() const
{
    ct::TextAttributes attributes;
    attributes.paragraph.alignment = textAlignment();
    attributes.paragraph.lineHeightMultiple = shapeLineSpacing() + 1;
    attributes.paragraph.lineBreakMode = shapeIsWrapped() ? ct::LineBreakMode::WordWrapping : lineBreakMode();
    attributes.font = ct::Font::create(shapeFontName(), shapeFontSize());
    if (!attributes.font) attributes.font = ct::Font::createSystemFont(shapeFontSize());
    // Character spacing is a fraction of the font size.
    const double kern = shapeCharacterSpacing() * shapeFontSize();
    if (!KesEqual(kern, 0)) attributes.kern = kern;
    return attributes;
}

cg::Rect KesTextCALayer::textFrameRect() const
{
    const double height =
        ct::TextSuggestFrameSize(shapeString(), textAttributes(), cg::Size(shapeWidth(), std::numeric_limits<double>::max())).height;
    return cg::Rect(0, textFrameOriginY(shapeVerticalAlignmentCoefficient(), shapeHeight(), height), shapeWidth(), height);
}

double KesTextCALayer::textFrameOriginY(double coefficient, double layerHeight, double textHeight)
{
    // The coefficient is the fraction of the free height above the text; in
    // the flipped space of the layout what is left lies below the frame.
    return (1 - coefficient) * (layerHeight - textHeight);
}

void KesTextCALayer::drawInContext(cg::Context &context)
{
    const TextPaint paint = textPaint();
    if (!paint.color && !paint.pattern) return;
    const ct::TextAttributes attributes = textAttributes();
    const cg::Rect frameRect = textFrameRect();
    context.saveGState();
    // The layout's space is y up from the layer's bottom edge.
    context.translateCTM(0, shapeHeight());
    context.scaleCTM(1, -1);
    // Only the lines meeting the clip (the backing store's rectangle at
    // least) are drawn: a long text costs what it shows.
    const cg::Rect clip = context.clipBoundingBox();
    const double deviceScale = std::sqrt(std::fabs(context.getCTM().a * context.getCTM().d - context.getCTM().b * context.getCTM().c));
    // Colour glyphs (emoji) have no outline: they are pictures in their own
    // colours, drawn after the outlines took the paint.
    struct PlacedColorGlyph {
        cg::Rect rect;
        cg::ImagePtr picture;
    };
    std::vector<PlacedColorGlyph> colorGlyphs;
    context.beginPath();
    ct::TextFrameEnumerateLinesInBand(shapeString(), attributes, frameRect, clip.minY() - frameRect.origin.y, clip.maxY() - frameRect.origin.y,
                                      [&](const ct::TextLine &line, cg::Point origin) {
        const double x = frameRect.origin.x + origin.x, y = frameRect.origin.y + origin.y;
        for (const ct::GlyphRun &run : line.runs) {
            if (!run.font) continue;
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                const double gx = x + run.positions[i].x, gy = y + run.positions[i].y;
                if (run.font->isColor()) {
                    const ct::ColorGlyphPicture glyph = ct::CreateColorGlyphPicture(*run.font, run.glyphs[i], deviceScale > 0 ? deviceScale : 1);
                    if (!glyph.picture.isNull())
                        colorGlyphs.push_back({cg::Rect(gx + glyph.rect.origin.x, gy + glyph.rect.origin.y, glyph.rect.size.width, glyph.rect.size.height),
                                               std::make_shared<cg::Image>(glyph.picture)});
                    continue;
                }
                const cg::AffineTransform place = cg::AffineTransform::makeTranslation(gx, gy);
                if (const cg::PathRef glyph = run.font->createPathForGlyph(run.glyphs[i], &place)) context.addPath(*glyph);
            }
        }
    });
    if (paint.color) {
        context.setFillColor(*paint.color);
    } else {
        const KesPatternColor pattern = KesPatternColorWithCGImage(paint.pattern);
        // The picture repeats at its pixel size from the origin of the layer's backing store.
        const double scale = std::sqrt(std::fabs(context.getCTM().a * context.getCTM().d - context.getCTM().b * context.getCTM().c));
        const double unit = scale > 0 ? 1 / scale : 1;
        context.setFillPattern(pattern.image, cg::Rect(0, 0, pattern.tile.size.width * unit, pattern.tile.size.height * unit));
    }
    if (!context.isPathEmpty()) context.fillPath();
    for (const PlacedColorGlyph &glyph : colorGlyphs) context.drawImage(glyph.rect, glyph.picture);
    context.restoreGState();
}
