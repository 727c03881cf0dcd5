/*
 * Checks how a text layer turns its properties into font, spacing, alignment and line breaking,
 * and how it then places and paints the text. The tests start from the same left-aligned, wrapped,
 * black text and change the properties they are about. Attributes and paints are read back
 * directly, while placement and colour are judged from rendered images, by the rows that hold ink
 * or by classifying pixels. Those checks mostly use ranges, because exact rows depend on the
 * font's glyphs.
 */
#include "rendering/KesTextCALayer.h"

#include "KesTestSupport.h"

#include "values/KesPaintFitMode.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

KesTextCALayerRef kesTextLayer(const QString &string, double w, double h)
{
    const KesTextCALayerRef text = KesTextCALayer::make();
    text->setShapeString(string);
    // If this font is not installed the system font takes its place, so checks on drawn text
    // should not depend on exact glyph shapes.
    text->setShapeFontName(QStringLiteral("Inter-Regular"));
    text->setShapeFontSize(20);
    text->setShapeWidth(w);
    text->setShapeHeight(h);
    text->setShapeHorizontalAlignmentMode(kCAAlignmentLeft);
    // Has no effect while wrapping is on; it counts once a test switches wrapping off.
    text->setShapeTruncationMode(kCATruncationEnd);
    text->setShapeIsWrapped(true);
    text->setShapeFillKind(1);
    text->setShapeFillColor(ca::ColorMakeSRGB(0, 0, 0));
    return text;
}

// The drawing as an image, y down from the layer's top as its backing store.
QImage kesDrawText(KesTextCALayer &text, int w, int h)
{
    auto context = cg::Context::createBitmap(w, h);
    context->translateCTM(0, h);
    context->scaleCTM(1, -1);
    text.drawInContext(*context);
    return context->createImage()->qImage();
}

// The rows that hold ink, top and bottom (−1 for an empty picture).
std::pair<int, int> kesInkRows(const QImage &image)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                // The top is stored once, at the first row with ink, while the bottom is
                // overwritten until the last one. Faint edge pixels count too, as any alpha above
                // 0 is ink.
                if (top < 0) top = y;
                bottom = y;
            }
    return {top, bottom};
}

} // namespace

TEST(KesTextCALayer, SpacingIsAFractionOfTheFontSizeAndLineSpacingAddsToOne)
{
    const KesTextCALayerRef text = kesTextLayer(QStringLiteral("Hello"), 100, 40);
    text->setShapeCharacterSpacing(0.1);
    // 0.1 of the font size of 20 gives 2 units between characters.
    EXPECT_NEAR(text->textAttributes().kern, 2, 1e-12);
    text->setShapeCharacterSpacing(0);
    EXPECT_EQ(text->textAttributes().kern, 0);
    const struct {
        double spacing, multiple;
    } cases[] = {{0, 1}, {0.5, 1.5}};
    for (const auto &c : cases) {
        text->setShapeLineSpacing(c.spacing);
        EXPECT_EQ(text->textAttributes().paragraph.lineHeightMultiple, c.multiple);
    }
    // A name no installed font has falls back to the system font of the size.
    text->setShapeFontName(QStringLiteral("No Such Font"));
    // Must stop the test on failure, because the next line dereferences the font.
    ASSERT_TRUE(text->textAttributes().font);
    EXPECT_EQ(text->textAttributes().font->size(), 20);
}

TEST(KesTextCALayer, WrappingIgnoresTheTruncationModeAndNamesMustBeKnown)
{
    const KesTextCALayerRef text = kesTextLayer(QStringLiteral("Hello"), 100, 40);
    // The helper asked for truncation at the end, yet wrapping takes precedence.
    EXPECT_EQ(text->textAttributes().paragraph.lineBreakMode, ct::LineBreakMode::WordWrapping);
    // The truncation names are only consulted without wrapping, so the table and the assertion
    // after it both need this.
    text->setShapeIsWrapped(false);
    const struct {
        QString name;
        ct::LineBreakMode mode;
    } cases[] = {{kCATruncationNone, ct::LineBreakMode::Clipping},
                 {kCATruncationStart, ct::LineBreakMode::TruncatingHead},
                 {kCATruncationEnd, ct::LineBreakMode::TruncatingTail},
                 {kCATruncationMiddle, ct::LineBreakMode::TruncatingMiddle}};
    for (const auto &c : cases) {
        text->setShapeTruncationMode(c.name);
        EXPECT_EQ(text->textAttributes().paragraph.lineBreakMode, c.mode) << c.name.toStdString();
    }
    text->setShapeTruncationMode(QString());
    EXPECT_KES_ASSERTION(text->lineBreakMode(), "shapeTruncationMode must be on of the Core Animation truncation mode constants");
    // An unknown alignment is reported as well, and the known name set afterwards works again at
    // once.
    text->setShapeHorizontalAlignmentMode(QStringLiteral("middle"));
    EXPECT_KES_ASSERTION(text->textAlignment(), "self.shapeHorizontalAlignment must be on of the Core Animation text alignment constants");
    text->setShapeHorizontalAlignmentMode(kCAAlignmentNatural);
    EXPECT_EQ(text->textAlignment(), ct::TextAlignment::Natural);
}

TEST(KesTextCALayer, TheCoefficientIsTheFractionOfTheFreeHeightAboveTheText)
{
    // The free height is 100 − 30 = 70, and the origin is (1 − coefficient) × 70 measured from the
    // bottom: 35 in the middle, 70 at the top and 0 at the bottom.
    EXPECT_EQ(KesTextCALayer::textFrameOriginY(0.5, 100, 30), 35);
    EXPECT_EQ(KesTextCALayer::textFrameOriginY(0, 100, 30), 70);
    EXPECT_EQ(KesTextCALayer::textFrameOriginY(1, 100, 30), 0);
    // Text taller than the layer gives a negative free height: 0.5 × (20 − 30) = −5, so it sticks
    // out equally above and below.
    EXPECT_EQ(KesTextCALayer::textFrameOriginY(0.5, 20, 30), -5);

    // Drawn: at the top, in the middle and at the bottom of a 100-unit layer.
    const KesTextCALayerRef text = kesTextLayer(QStringLiteral("Hg"), 100, 100);
    std::vector<std::pair<int, int>> rows;
    for (double coefficient : {0.0, 0.5, 1.0}) {
        text->setShapeVerticalAlignmentCoefficient(coefficient);
        rows.push_back(kesInkRows(kesDrawText(*text, 100, 100)));
    }
    // Rejects the −1 of an empty picture, which would pass the check for less than 10.
    EXPECT_GE(rows[0].first, 0);
    EXPECT_LT(rows[0].first, 10);
    EXPECT_GT(rows[2].second, 90);
    // The ink is not exactly centred within its line, since the letters do not fill the ascent and
    // descent evenly; hence the margin of 6 rows.
    const double middle = 0.5 * (rows[1].first + rows[1].second);
    EXPECT_NEAR(middle, 50, 6);
}

TEST(KesTextCALayer, PicturesOfTheFillAreMadeAtTheirScale)
{
    const KesTextCALayerRef text = kesTextLayer(QStringLiteral("Hello"), 50, 20);
    text->setContentsScale(2);
    auto red = cg::Context::createBitmap(2, 2);
    red->setRGBFillColor(1, 0, 0, 1);
    red->fillRect(cg::Rect(0, 0, 2, 2));
    text->setShapeFillKind(3);
    text->setShapeFillImage(red->createImage());
    text->setShapeFillImageMode(KesPaintFitMode_Stretch);
    const KesTextCALayer::TextPaint image = text->textPaint();
    ASSERT_TRUE(image.pattern);
    // A picture fill is made in pixels at the contents scale: 50 × 2 by 20 × 2.
    EXPECT_EQ(image.pattern->width(), 100u);
    EXPECT_EQ(image.pattern->height(), 40u);

    text->setShapeFillKind(2);
    text->setShapeFillGradientColors({ca::ColorMakeSRGB(1, 0, 0), ca::ColorMakeSRGB(0, 0, 1)});
    text->setShapeFillGradientLocations({0, 1});
    text->setShapeFillGradientEndPointX(1);
    const KesTextCALayer::TextPaint gradient = text->textPaint();
    ASSERT_TRUE(gradient.pattern);
    // The contents scale is still 2, but a gradient is made at one pixel per unit, so it keeps the
    // layer's 50 × 20.
    EXPECT_EQ(gradient.pattern->width(), 50u);
    EXPECT_EQ(gradient.pattern->height(), 20u);

    const KesPatternColor pattern = KesPatternColorWithCGImage(gradient.pattern);
    // The tile takes its size from the image, so one tile covers the whole layer and the gradient
    // does not repeat within it.
    EXPECT_EQ(pattern.tile, cg::Rect(0, 0, 50, 20));
}

TEST(KesTextCALayer, AHiddenFillDrawsNothingAndAColourFillDrawsTheText)
{
    const KesTextCALayerRef text = kesTextLayer(QStringLiteral("Hello"), 100, 40);
    const QImage drawn = kesDrawText(*text, 100, 40);
    // Proves that this text leaves ink with a colour fill; otherwise the empty results below could
    // have another cause.
    EXPECT_GE(kesInkRows(drawn).first, 0);
    // The picture is kept for viewing only. The result of saving is ignored, so a failed write
    // does not fail the test.
    drawn.save(QDir::temp().filePath(QStringLiteral("KesTextCALayerTest-hello.png")));
    for (long kind : {0L, 4L}) {
        text->setShapeFillKind(kind);
        EXPECT_EQ(kesInkRows(kesDrawText(*text, 100, 40)).first, -1) << kind;
    }
}

TEST(KesTextCALayer, EmojiAreDrawnInTheirOwnColoursOnTheLine)
{
    // The emoji lies beyond 16 bits and takes two code units in a QString, so the string has
    // length 3 for two visible characters.
    const KesTextCALayerRef text = kesTextLayer(QStringLiteral("H\U0001F600"), 100, 40);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The bitmap has 100 × scale by 40 × scale pixels, while the flip below stays in units of
        // 40: the context applies the scale itself.
        auto context = cg::Context::createBitmap(int(100 * scale), int(40 * scale), scale);
        context->translateCTM(0, 40);
        context->scaleCTM(1, -1);
        text->drawInContext(*context);
        const QImage drawn = context->createImage()->qImage();
        drawn.save(QDir::temp().filePath(QStringLiteral("KesTextCALayerTest-emoji-%1x.png").arg(scale)));
        // The letter keeps the black fill; the emoji beside it shows strong colours.
        int coloured = 0, colouredTop = drawn.height(), colouredBottom = -1, letterTop = drawn.height(), letterBottom = -1, letterRight = -1;
        // The tops start at the image height and the bottoms at −1, so the first matching pixel
        // replaces both.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = QColor::fromRgba(drawn.pixel(x, y));
                // Skips soft edges, whose blended colours could be counted on the wrong side.
                if (c.alpha() < 200) continue;
                // Bright, strong colours are taken as emoji and nearly black pixels as letter;
                // those in between count for neither.
                if (c.hsvSaturation() > 150 && c.value() > 150) {
                    ++coloured;
                    colouredTop = std::min(colouredTop, y);
                    colouredBottom = std::max(colouredBottom, y);
                } else if (c.value() < 40) {
                    // Only the first 16 units are searched for the letter, so dark details of the
                    // emoji farther right cannot stretch its range.
                    if (x < 16 * scale) letterRight = std::max(letterRight, x), letterTop = std::min(letterTop, y), letterBottom = std::max(letterBottom, y);
                }
            }
        // The number of pixels grows with the square of the scale: more than 100 are needed at 1
        // and more than 400 at 2.
        EXPECT_GT(coloured, 100 * scale * scale);
        // Without a letter its top and bottom keep their starting values and the comparison below
        // means nothing, so the test stops here.
        ASSERT_GE(letterRight, 0);
        // On the letter's line: the emoji's middle lies within the letter's height.
        const double middle = 0.5 * (colouredTop + colouredBottom);
        EXPECT_GT(middle, letterTop);
        // Allows 2 units below the letter's last row, in pixels of the current scale.
        EXPECT_LT(middle, letterBottom + 2 * scale);
    }
}
