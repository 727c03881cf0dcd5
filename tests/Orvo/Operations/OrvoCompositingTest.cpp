/*
 * Runs the compositing operations on small GPU buffers and checks the pixels they leave against
 * pictures worked out on the CPU. A test fills buffers from pictures, narrows their used rects,
 * encodes the operation inside a pass and reads the target's texture back afterwards. The expected
 * picture comes from a per-pixel function over the same input pictures, built from a few
 * premultiplied colour helpers. Used rects matter as much as pixels here: they tell an operation
 * which part of a buffer counts as written, so they have to be set before the operation is
 * encoded. Some tests also check depths, dispatch counts or refused arguments.
 */
#include "Orvo/Operations/OrvoCompositing.h"

#include "../Pipelines/OrvoRendererTestSupport.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"
#include "platform/gpu/MTLDevice.h"

#include <functional>

using OrvoCompositingTest = OrvoRendererTest;

namespace {

// A premultiplied colour in floats, nominally 0 to 1. Intermediate results stay unrounded and
// unclamped until compositingPixel turns them back into bytes, so chained steps add no rounding to
// 8 bits in between.
struct CompositingColor {
    float r, g, b, a;
};

// Takes the bytes as they stand, without dividing by alpha: QImage returns the stored
// premultiplied value for the premultiplied format, so half blue (0, 0, 128, 128) becomes about
// (0, 0, 0.502, 0.502).
CompositingColor compositingColor(QRgb pixel) { return {qRed(pixel) / 255.0f, qGreen(pixel) / 255.0f, qBlue(pixel) / 255.0f, qAlpha(pixel) / 255.0f}; }

QRgb compositingPixel(CompositingColor c)
{
    // Clamps before scaling, so a sum slightly over 1 cannot spill past 255. Halves round away
    // from zero: 0.5 gives 127.5 and so 128.
    const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return qRgba(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

CompositingColor compositingScaled(CompositingColor c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }

// Premultiplied source-over.
CompositingColor compositingOver(CompositingColor source, CompositingColor destination)
{
    // The share of the destination that still shows. Half blue over opaque red leaves 127/255 of
    // the red, which gives (127, 0, 128, 255).
    const float k = 1 - source.a;
    return {source.r + destination.r * k, source.g + destination.g * k, source.b + destination.b * k, source.a + destination.a * k};
}

// Each pixel of the expected picture from the pixels of the inputs at the same place.
QImage compositingExpected(const std::vector<QImage> &inputs, const std::function<QRgb(int x, int y, const std::vector<QRgb> &)> &pixel)
{
    // The image starts uninitialised, which is fine only because the loops below write all of its
    // 64 by 64 pixels. The inputs must be at least that large.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // One slot per input, in the order of the inputs, reused from pixel to pixel. With no inputs
    // it is empty, and the function must then work from x and y alone.
    std::vector<QRgb> at(inputs.size());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            for (std::size_t i = 0; i < inputs.size(); ++i) at[i] = inputs[i].pixel(x, y);
            image.setPixel(x, y, pixel(x, y, at));
        }
    return image;
}

// Builds a surface with just what these operations are tested on: its opacity, which scales a mask
// blend, and its placement, whose z decides the depth test. The random ID keeps surfaces apart,
// and the path array is empty because the content comes from buffers.
OrvoSurfacePtr compositingSurface(float opacity, const OrvoMatrix &placement = OrvoMatrixIdentity())
{
    return OrvoSurface::surfaceWithParts({.surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                          .transformToParentSurfaceFromSurface = placement,
                                          .opacity = opacity,
                                          .fillPaths = OrvoPathArray{}});
}

// Premultiplied like the pictures they are drawn into, which is why the half-covered blue below
// carries 128 in blue as well as in alpha.
const QRgb kCompositingRed = qRgba(255, 0, 0, 255);
const QRgb kCompositingGreen = qRgba(0, 255, 0, 255);
const QRgb kCompositingBlue = qRgba(0, 0, 255, 255);
const QRgb kCompositingHalfBlue = qRgba(0, 0, 128, 128);

} // namespace

// Onto a target with nothing in it the source is copied over the clipped
// rect, transparent pixels included, whatever the target's texture held.
TEST_F(OrvoCompositingTest, BlendOntoAnEmptyTargetCopiesTheSource)
{
    // The texture is red all over while the used rect set next says that nothing is there.
    // Blending by mistake would let the red show through the source's transparent pixels.
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({{QRect(0, 0, 64, 64), kCompositingRed}}));
    target->setUsedRect(OrvoIntegralRectNull());
    const QImage sourcePicture = picture({{QRect(10, 10, 10, 10), kCompositingBlue}});
    const OrvoBuffer_ColorPtr source = colorBufferHolding(sourcePicture);
    // The rect is given by its edges, left, top, right and bottom, the last two exclusive. It
    // starts outside the target on purpose: clipped, it becomes (0, 0, 40, 30).
    pass([&](OrvoContext &context) { BLEND(target, source, OrvoIntegralRectMake(-5, -5, 40, 30), context); });
    EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), OrvoIntegralRectMake(0, 0, 40, 30)));
    const QImage expected = compositingExpected({sourcePicture}, [](int x, int y, const std::vector<QRgb> &at) {
        // Inside the clipped rect the source replaces the red even where it is transparent;
        // outside it the red must survive.
        return x < 40 && y < 30 ? at[0] : kCompositingRed;
    });
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected));
}

// A target written in parts is clear between them: a source over a clear
// part is copied without a kernel, one meeting a written part is blended
// there. Past the parts it keeps, the target knows only its used rect.
TEST_F(OrvoCompositingTest, BlendOverTheClearPartsOfATargetCopiesAndBlendsWhereItMeetsWrittenOnes)
{
    const QRect left(0, 0, 16, 16), right(48, 0, 16, 16);
    std::vector<QRect> many{left};
    // Sixteen single pixels at x = 20, 22, up to 50 in row 40. With the left part that makes 17
    // separate fills, more than the target keeps track of. They lie well below the source's rows 0
    // to 15, so the only written part it meets is the left one.
    for (int i = 0; i < 16; ++i) many.push_back(QRect(20 + 2 * i, 40, 1, 1));
    struct Case {
        const char *name;
        std::vector<QRect> written; // opaque red, one fill each
        QRect source; // half blue
        bool blends;
    };
    // The written parts cover columns 0 to 15 and 48 to 63. A source over columns 20 to 43 touches
    // neither and may be copied; one over 8 to 27 meets the first part, and one over 40 to 55 the
    // last.
    const Case cases[] = {
        {"between the parts", {left, right}, QRect(20, 0, 24, 16), false},
        {"over the first part", {left, right}, QRect(8, 0, 20, 16), true},
        {"over the last part", {left, right}, QRect(40, 0, 16, 16), true},
        {"past the parts kept, over the first", many, QRect(8, 0, 20, 16), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        const QImage sourcePicture = picture({{c.source, kCompositingHalfBlue}});
        const OrvoBuffer_ColorPtr source = colorBufferHolding(sourcePicture);
        // QRect's right and bottom name the last pixel inside, while the integral rect wants the
        // edge after it, hence the + 1: columns 20 to 43 become the edges 20 and 44.
        const OrvoIntegralRect sourceRect = OrvoIntegralRectMake(c.source.left(), c.source.top(), c.source.right() + 1, c.source.bottom() + 1);
        source->setUsedRect(sourceRect);
        QImage targetPicture = picture({});
        // Paints the written parts on the CPU as the fills below do on the GPU, each round
        // starting from the picture the round before it left.
        for (const QRect &w : c.written) targetPicture = compositingExpected({targetPicture}, [&](int x, int y, const std::vector<QRgb> &at) {
            return w.contains(x, y) ? kCompositingRed : at[0];
        });
        // Declared outside the pass so that the count taken inside it can be checked once the pass
        // is over.
        mtl::CommandCounts blend;
        pass([&](OrvoContext &context) {
            for (const QRect &w : c.written)
                FILL_RECT(target, OrvoIntegralRectMake(w.left(), w.top(), w.right() + 1, w.bottom() + 1), OrvoFloat4Make(1, 0, 0, 1), context);
            // Work the fills left pending has to be out before the first count, or it would be
            // counted as the blend's. The flush after the blend brings the blend's own pending
            // work into the second count for the same reason.
            context.flushPendingWork();
            const mtl::CommandCounts before = mtl::commandCounts();
            BLEND(target, source, sourceRect, context);
            context.flushPendingWork();
            blend = mtl::commandCounts() - before;
        });
        // A copy needs no compute dispatch and a blend takes exactly one, so the count shows which
        // way was taken even where the pixels would be the same.
        EXPECT_EQ(blend.dispatches, c.blends ? 1u : 0u);
        const QImage expected = compositingExpected({targetPicture, sourcePicture}, [&](int x, int y, const std::vector<QRgb> &at) {
            if (!c.source.contains(x, y)) return at[0];
            // One formula serves both ways: over a clear pixel source-over gives the source
            // itself, which is what a copy leaves, and over red it gives (127, 0, 128, 255).
            return compositingPixel(compositingOver(compositingColor(at[1]), compositingColor(at[0])));
        });
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected, {.channelTolerance = 1}));
    }
}

// Source-over inside the rect only; the opacity shortcuts match the kernel:
// within 1e-6 of 0 nothing changes, within 1e-6 of 1 it is the plain blend.
TEST_F(OrvoCompositingTest, BlendWithOpacityScalesTheSourceAndTakesItsShortcuts)
{
    // Target and source overlap in columns 16 to 31. That leaves target alone to the left, source
    // over a clear target in columns 32 to 47, and nothing beyond, so a single picture covers all
    // four combinations.
    const QImage targetPicture = picture({{QRect(0, 0, 32, 64), kCompositingGreen}});
    const QImage sourcePicture = picture({{QRect(16, 0, 32, 64), kCompositingHalfBlue}});
    const OrvoIntegralRect rect = OrvoIntegralRectMake(0, 0, 64, 32);
    struct Case {
        const char *name;
        std::optional<float> opacity; // none: BLEND
        float applied; // the opacity the result shows; 0 leaves the target
    };
    const Case cases[] = {
        {"blend", std::nullopt, 1},
        {"opacity 0.5", 0.5f, 0.5f},
        {"opacity 0.0000005", 0.0000005f, 0},
        {"opacity 0.9999995", 0.9999995f, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(targetPicture);
        const OrvoBuffer_ColorPtr source = colorBufferHolding(sourcePicture);
        source->setUsedRect(OrvoIntegralRectMake(16, 0, 48, 64));
        pass([&](OrvoContext &context) {
            if (c.opacity)
                BLEND_WITH_OPACITY(target, source, *c.opacity, rect, context);
            else
                BLEND(target, source, rect, context);
        });
        const QImage expected = compositingExpected({targetPicture, sourcePicture}, [&](int, int y, const std::vector<QRgb> &at) {
            if (y >= 32 || c.applied == 0) return at[0];
            // At opacity 0.5 the half blue shrinks to (0, 0, 64, 64); over the green it gives (0,
            // 191, 64, 255), and beside the green it stays (0, 0, 64, 64).
            return compositingPixel(compositingOver(compositingScaled(compositingColor(at[1]), c.applied), compositingColor(at[0])));
        });
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected, {.channelTolerance = 1}));
    }
}

// A surface's content goes over the target over its own used rect; with the
// flag only where the target has coverage, and through the mask when given.
TEST_F(OrvoCompositingTest, BlendContentKeepsTheContentWhereTargetAndMaskCover)
{
    // Three different right edges tell the cases apart. The blue ends up in columns 16 to 47
    // plain, 16 to 39 through the mask, and 16 to 31 when held inside the target, with or without
    // the mask.
    const QImage targetPicture = picture({{QRect(0, 0, 32, 64), kCompositingRed}});
    const QImage contentPicture = picture({{QRect(16, 16, 32, 32), kCompositingBlue}});
    const QImage maskPicture = picture({{QRect(16, 16, 24, 32), qRgba(255, 255, 255, 255)}});
    struct Case {
        const char *name;
        bool withMask, maskByTarget;
    };
    for (const Case &c : {Case{"content", false, false}, Case{"content inside the target", false, true}, Case{"through the mask", true, false},
                          Case{"through the mask, inside the target", true, true}}) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(targetPicture);
        const OrvoBuffer_ColorPtr content = colorBufferHolding(contentPicture);
        content->setUsedRect(OrvoIntegralRectMake(16, 16, 48, 48));
        const OrvoBuffer_ColorPtr mask = colorBufferHolding(maskPicture);
        mask->setUsedRect(OrvoIntegralRectMake(16, 16, 40, 48));
        pass([&](OrvoContext &context) {
            if (c.withMask)
                BLEND_CONTENT_WITH_MASK(target, content, mask, c.maskByTarget, context);
            else
                BLEND_CONTENT(target, content, c.maskByTarget, context);
        });
        const QImage expected = compositingExpected({targetPicture, contentPicture, maskPicture}, [&](int, int, const std::vector<QRgb> &at) {
            CompositingColor content = compositingColor(at[1]);
            if (c.withMask) content = compositingScaled(content, qAlpha(at[2]) / 255.0f);
            // The coverage is that of the target before the blend, as at[0] comes from the
            // untouched picture. Mask and target coverage multiply when both apply.
            if (c.maskByTarget) content = compositingScaled(content, qAlpha(at[0]) / 255.0f);
            return compositingPixel(compositingOver(content, compositingColor(at[0])));
        });
        // No tolerance is needed: the coverages are all 0 or 255, so nothing is rounded.
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected));
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), target->totalRect()));
    }
}

// The shadow colour (straight alpha, premultiplied on the way) goes behind
// the target's pixels with the mask's coverage, over the mask's used rect.
TEST_F(OrvoCompositingTest, BlendMaskWithColorPutsTheColourBehind)
{
    const QImage targetPicture = picture({{QRect(20, 20, 20, 20), kCompositingRed}, {QRect(44, 20, 4, 4), kCompositingHalfBlue}});
    const QImage maskPicture = picture({{QRect(10, 10, 40, 40), qRgba(255, 255, 255, 255)}, {QRect(10, 10, 40, 2), qRgba(128, 128, 128, 128)}});
    const OrvoBuffer_ColorPtr target = colorBufferHolding(targetPicture);
    const OrvoBuffer_ColorPtr mask = colorBufferHolding(maskPicture);
    mask->setUsedRect(OrvoIntegralRectMake(10, 10, 50, 50));
    pass([&](OrvoContext &context) { BLEND_MASK_WITH_COLOR(target, mask, OrvoFloat4Make(0, 1, 0, 0.5f), context); });
    const QImage expected = compositingExpected({targetPicture, maskPicture}, [](int, int, const std::vector<QRgb> &at) {
        // The colour passed in is straight (0, 1, 0, 0.5); multiplied by its alpha it is (0, 0.5,
        // 0, 0.5), and the mask's coverage then scales all four channels.
        const CompositingColor shadow = compositingScaled(CompositingColor{0, 0.5f, 0, 0.5f}, qAlpha(at[1]) / 255.0f);
        // The order of the arguments puts the shadow behind: the target is the source of the
        // source-over. Opaque red therefore hides it completely, and half blue lets 127/255 of it
        // through.
        return compositingPixel(compositingOver(compositingColor(at[0]), shadow));
    });
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected, {.channelTolerance = 1}));
}

// A background-blur subsurface: the backdrop kept where the rendering
// covers, the rendering over it, scaled by the opacity; without overlap
// between backdrop and rendering nothing is encoded at all.
TEST_F(OrvoCompositingTest, MaskBlendCompositesTheBackdropThroughTheRendering)
{
    const QImage targetPicture = picture({{QRect(0, 0, 64, 64), kCompositingRed}});
    const QImage backdropPicture = picture({{QRect(0, 0, 64, 64), kCompositingGreen}});
    const QImage renderingPicture = picture({{QRect(8, 8, 24, 48), qRgba(128, 128, 128, 128)}, {QRect(32, 8, 8, 48), kCompositingBlue}});
    const OrvoBuffer_ColorPtr target = colorBufferHolding(targetPicture);
    const OrvoBuffer_ColorPtr backdrop = colorBufferHolding(backdropPicture);
    backdrop->setUsedRect(OrvoIntegralRectMake(0, 0, 48, 64));
    const OrvoBuffer_ColorPtr rendering = colorBufferHolding(renderingPicture);
    rendering->setUsedRect(OrvoIntegralRectMake(8, 8, 40, 56));
    pass([&](OrvoContext &context) { MASK_BLEND(target, backdrop, rendering, compositingSurface(0.5f), context); });
    const QImage expected = compositingExpected({targetPicture, backdropPicture, renderingPicture}, [](int x, int, const std::vector<QRgb> &at) {
        // The backdrop's used rect ends at column 48, so nothing is composited from there on.
        // Further left, a transparent rendering pixel gives an empty layer and leaves the red as
        // it was.
        if (x >= 48) return at[0];
        const CompositingColor rendering = compositingColor(at[2]);
        // For the half-covered grey the backdrop is cut to (0, 128, 0, 128), and the grey over it
        // gives about (128, 192, 128, 192). Halved by the opacity and put over red, that ends as
        // (223, 96, 64, 255).
        const CompositingColor layer = compositingOver(rendering, compositingScaled(compositingColor(at[1]), rendering.a));
        return compositingPixel(compositingOver(compositingScaled(layer, 0.5f), compositingColor(at[0])));
    });
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected, {.channelTolerance = 1}));

    // The rendering now begins exactly where the backdrop ends, at column 48. The edges are
    // exclusive, so the two rects touch without sharing a pixel.
    rendering->setUsedRect(OrvoIntegralRectMake(48, 0, 64, 64));
    pass([&](OrvoContext &context) {
        // An unlikely used rect put on the scratch buffer as a tell-tale: if the operation
        // prepared its layer there, the rect would no longer be the same. The opacity is 1 here,
        // so the missing overlap is the only reason to do nothing.
        const OrvoIntegralRect marker = OrvoIntegralRectMake(1, 2, 3, 4);
        context.colorScratchBuffer()->setUsedRect(marker);
        MASK_BLEND(target, backdrop, rendering, compositingSurface(1), context);
        EXPECT_EQ(context.currentCommandEncoder(), nullptr);
        EXPECT_TRUE(OrvoIntegralRectEqual(context.colorScratchBuffer()->usedRect(), marker));
    });
}

// Inside and outside strokes: the fill shape is the target itself, read as
// mask from the scratch copy; onto an empty target the masked source is copied.
TEST_F(OrvoCompositingTest, BlendAndMaskAndUnmaskUseTheFillAsMask)
{
    const QImage fillPicture = picture({{QRect(16, 16, 32, 32), kCompositingRed}});
    const QImage strokePicture = picture({{QRect(8, 28, 48, 8), kCompositingBlue}});
    // The stroke runs through columns 8 to 55 and the fill through 16 to 47, so it sticks out by 8
    // pixels on either side. Inside keeps the middle, outside keeps the two ends.
    const OrvoIntegralRect strokeUsed = OrvoIntegralRectMake(8, 28, 56, 36);
    const QRect fill(16, 16, 32, 32);
    struct Case {
        const char *name;
        bool unmask;
        bool emptyTarget;
    };
    for (const Case &c : {Case{"inside", false, false}, Case{"outside", true, false}, Case{"inside, onto an empty target", false, true}}) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(c.emptyTarget ? picture({}) : fillPicture);
        // Normally the same buffer is passed as target and mask, so the operation reads the
        // coverage of what it is about to overwrite. An empty target has no fill to offer, so the
        // fill then comes from a buffer of its own.
        const OrvoBuffer_ColorPtr mask = c.emptyTarget ? colorBufferHolding(fillPicture) : target;
        if (c.emptyTarget) target->setUsedRect(OrvoIntegralRectNull());
        const OrvoBuffer_ColorPtr stroke = colorBufferHolding(strokePicture);
        stroke->setUsedRect(strokeUsed);
        pass([&](OrvoContext &context) {
            if (c.unmask)
                BLEND_AND_UNMASK(target, mask, stroke, context);
            else
                BLEND_AND_MASK(target, mask, stroke, context);
        });
        const QImage expected = compositingExpected({strokePicture}, [&](int x, int y, const std::vector<QRgb> &at) {
            const bool inFill = fill.contains(x, y);
            const QRgb old = c.emptyTarget || !inFill ? qRgba(0, 0, 0, 0) : kCompositingRed;
            // Comparing inFill with unmask turns the test round for the outside stroke. Pixels the
            // stroke does not reach, or that are masked away, keep the old colour.
            return inFill != c.unmask && at[0] != 0 ? at[0] : old;
        });
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected));
        // Onto an empty target the used rect becomes the stroke's whole rect, including the ends
        // that the mask cleared.
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), c.emptyTarget ? strokeUsed : target->totalRect()));
    }
}

// The subsurface goes where it lies nearer than the stored depth (a
// surface moved to z 5 against stored depths 3 and 7, and no depth below row
// 56), and writes its depth there; the depth target's used rect follows the
// colour target's.
TEST_F(OrvoCompositingTest, SurfaceBlendTestsDepthPerPixel)
{
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "through a mask" : "plain");
        const OrvoBuffer_ColorPtr targetColor = colorBufferHolding(picture({{QRect(0, 0, 64, 64), kCompositingRed}}));
        const OrvoBuffer_DepthPtr targetDepth = depthBuffer();
        const OrvoBuffer_ColorPtr source = colorBufferHolding(picture({{QRect(0, 16, 64, 44), kCompositingBlue}}));
        source->setUsedRect(OrvoIntegralRectMake(0, 16, 64, 60));
        // The mask is a background-blur subsurface's own rendering: its
        // colours show over the source it keeps.
        const QRgb rendering = qRgba(128, 128, 128, 128);
        const OrvoBuffer_ColorPtr mask = colorBufferHolding(picture({{QRect(0, 0, 64, 40), rendering}}));
        pass([&](OrvoContext &context) {
            FILL_DEPTH_RECT(targetDepth, OrvoIntegralRectMake(0, 0, 32, 64), 3, context);
            FILL_DEPTH_RECT(targetDepth, OrvoIntegralRectMake(32, 0, 64, 64), 7, context);
            // Cut back only after the fills. The texture still holds 3 and 7 below row 56, but
            // those rows now count as having no depth, so the source must win there whatever is
            // stored. The colour target gets the same rect because the masked blend insists that
            // the two agree.
            targetDepth->setUsedRect(OrvoIntegralRectMake(0, 0, 64, 56));
            targetColor->setUsedRect(targetDepth->usedRect());
            // Larger z is nearer: at 5 the surface passes against the stored 3 on the left and
            // fails against the 7 on the right.
            const OrvoSurfacePtr surface = compositingSurface(1, OrvoMatrixTranslate(OrvoMatrixIdentity(), 0, 0, 5));
            if (masked)
                SURFACE_MASK_BLEND(targetColor, targetDepth, source, mask, surface, OrvoMatrixIdentity(), context);
            else
                SURFACE_BLEND(targetColor, targetDepth, source, surface, OrvoMatrixIdentity(), context);
        });
        // Drawn: where the source (through the mask) covers and lies nearer.
        const auto drawn = [&](int x, int y) { return y >= 16 && y < (masked ? 40 : 60) && (x < 32 || y >= 56); };
        const CompositingColor m = compositingColor(rendering);
        // The grey over the blue it keeps gives about (128, 128, 192, 192), and that over red ends
        // as (191, 128, 192, 255).
        const QRgb throughMask = compositingPixel(compositingOver(compositingOver(m, compositingScaled(compositingColor(kCompositingBlue), m.a)),
                                                              compositingColor(kCompositingRed)));
        const QRgb drawnColor = masked ? throughMask : kCompositingBlue;
        // Passes no input pictures, so the function decides from the position alone.
        const QImage expected = compositingExpected({}, [&](int x, int y, const std::vector<QRgb> &) { return drawn(x, y) ? drawnColor : kCompositingRed; });
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(targetColor->texture()), expected, {.channelTolerance = 1}));
        const std::vector<float> depths = readDepths(targetDepth);
        for (int y = 0; y < 64; y += 2)
            for (int x = 0; x < 64; x += 2) {
                // A drawn pixel takes the surface's depth, even where the mask covers it only by
                // half; the others keep what the fills stored, also in the rows outside the used
                // rect. The three values are exact in floats, so they are compared without
                // tolerance.
                const float expectedDepth = drawn(x, y) ? 5.0f : x < 32 ? 3.0f : 7.0f;
                ASSERT_EQ(depths[std::size_t(y * 64 + x)], expectedDepth) << x << ", " << y;
            }
        // The union of the old rows 0 to 55 and the source's 16 to 59. It is the same for the
        // masked run, although that one draws nothing below row 39.
        EXPECT_TRUE(OrvoIntegralRectEqual(targetColor->usedRect(), OrvoIntegralRectMake(0, 0, 64, 60)));
        EXPECT_TRUE(OrvoIntegralRectEqual(targetDepth->usedRect(), targetColor->usedRect()));
    }
}

// Where nothing passes the depth test the used rects still agree; colour
// and depth of different sizes, and for the masked blend different used
// rects, are refused.
TEST_F(OrvoCompositingTest, SurfaceBlendsCheckTheirTargets)
{
    const OrvoBuffer_ColorPtr targetColor = colorBufferHolding(picture({}));
    targetColor->setUsedRect(OrvoIntegralRectMake(0, 0, 8, 8));
    const OrvoBuffer_DepthPtr targetDepth = depthBuffer();
    const OrvoBuffer_ColorPtr source = colorBufferHolding(picture({{QRect(16, 16, 16, 16), kCompositingBlue}}));
    source->setUsedRect(OrvoIntegralRectMake(16, 16, 32, 32));
    // At z -5 the surface lies behind the depth 0 filled in below, so no pixel of it can pass.
    const OrvoSurfacePtr behind = compositingSurface(1, OrvoMatrixTranslate(OrvoMatrixIdentity(), 0, 0, -5));
    OrvoBuffer_DepthPtr small = renderer->bufferLender()->borrowDepthBufferWithSize(OrvoSizeMake(32, 32), false, renderer);
    // Keeps a reference to the borrowed buffer beyond this scope.
    held.push_back(small);
    pass([&](OrvoContext &context) {
        FILL_DEPTH_RECT(targetDepth, targetDepth->totalRect(), 0, context);
        SURFACE_BLEND(targetColor, targetDepth, source, behind, OrvoMatrixIdentity(), context);
        // The union of the colour target's (0, 0, 8, 8) and the source's (16, 16, 32, 32), taken
        // although no pixel was drawn. The depth target follows it even though the fill had
        // covered all of it.
        EXPECT_TRUE(OrvoIntegralRectEqual(targetDepth->usedRect(), OrvoIntegralRectMake(0, 0, 32, 32)));
        EXPECT_TRUE(OrvoIntegralRectEqual(targetColor->usedRect(), targetDepth->usedRect()));
        EXPECT_KES_ASSERTION(SURFACE_BLEND(targetColor, small, source, behind, OrvoMatrixIdentity(), context),
                             "OrvoIntegralRectEqual(targetColor.totalRect, targetDepth.totalRect)");
        // Makes the used rects differ, 4 against the colour target's 32, while the total sizes
        // still agree, so that the masked blend is refused for the used rects and not for the
        // sizes.
        targetDepth->setUsedRect(OrvoIntegralRectMake(0, 0, 4, 4));
        EXPECT_KES_ASSERTION(SURFACE_MASK_BLEND(targetColor, targetDepth, source, source, behind, OrvoMatrixIdentity(), context),
                             "OrvoIntegralRectEqual(targetColor.usedRect, targetDepth.usedRect)");
    });
    // Neither the blend that failed the depth test nor the refused ones may have left a pixel in
    // the colour target.
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(targetColor->texture()), picture({})));
}
