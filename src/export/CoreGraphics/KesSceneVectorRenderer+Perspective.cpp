// The perspective drawing of the vector renderer: a layer whose transform to
// the page is not flat keeps the page's transform and maps its geometry
// itself. Paths are flattened and mapped point by point (colour fills stay
// vectors); gradients and images are warped pictures; text is filled glyph
// outlines with emoji from their bitmaps; the outer shadow is rendered
// offscreen and warped under the layer.
#include "export/CoreGraphics/KesSceneVectorRenderer.h"

#include "editor/KesContext.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesGeometry2D.h"
#include "geometry/KesGeometryResizable.h"
#include "model/KesLayer.h"
#include "Orvo/Surfaces/KesEmojiImageData.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "rendering/KesGradientDrawing.h"
#include "styles/KesAttributeContainer.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesPaintFitMode.h"
#include "values/KesShadow.h"
#include "values/KesTextLayout.h"

#include <QtGui/QImage>

#include <cmath>

namespace {

// The picture upside down: its rows are laid out on a page whose y grows downwards.
KesPlacedImage kesPerspectiveFlipped(const cg::ImagePtr &image, const cg::Rect &extent)
{
    // Qt's mirrored returns a new picture with the rows reversed, so the pixels of the shared
    // source image stay as they are.
    return KesPlacedImage{std::make_shared<cg::Image>(image->qImage().mirrored(false, true), image->colorSpace()), extent};
}

} // namespace

// Draws in a fixed order: shadow, mask clip, fill, stroke, text, the clip for the contents,
// sublayers, and last the contents of a symbol. ctx must carry the page's transform on entry and
// is never given T. Each step receives T instead, because the affine transform of a context cannot
// express perspective.
void KesSceneVectorRenderer::render3DLayer(const KesLayer &layer, bool allowFill, const ca::Transform3D &T, double parentOpacity,
                                           bool includingSublayers, cg::Context &ctx, const KesContext &context)
{
    if (!layer.isVisible()) return;
    const KesEvaluationContext *evaluation = &context;
    const cg::Rect B = layer.contentBoundsInContext(context, 1.0);
    KesShadowPtr shadow;
    if (layer.outerShadow() && layer.outerShadow()->isVisible()) shadow = kes_styles::valueOf<KesShadow>(layer.outerShadow()->shadow(), evaluation);
    const cg::PathRef boundsPath = layer.boundsPathInContext(static_cast<const KesLayerEvaluationContext &>(context), 1.0);
    const bool fillVisible = layer.fill() && layer.fill()->isVisible() && layer.fill()->paint();
    const bool strokeVisible = layer.stroke() && layer.stroke()->isVisible() && layer.stroke()->paint();
    const cg::PathRef strokePath = strokeVisible ? layer.stroke()->strokePathFromPath(boundsPath, evaluation) : nullptr;
    const double opacity = kes_styles::numberOf(layer.opacity(), evaluation, 1);
    // E is the alpha for the layer as a whole. With an opacity of 0.5 under a parent opacity of
    // 0.8, an ordinary layer is composited at 0.4, while a group opens no transparency layer and
    // hands the 0.4 down through childOpacity.
    const double E = opacity * parentOpacity;
    const bool isGroup = layer.kind() == KesLayerKind_Group;
    const double childOpacity = (isGroup ? opacity : 1) * parentOpacity;
    const KesLayerWithInfoArray masks = depthOrderedVisibleTransitiveSublayers(layer, true, T, childOpacity, context);
    const KesLayerWithInfoPtr mask = simpleMask(masks, context);
    const long windingRule = layer.geometry() ? long(layer.geometry()->windingRule()) : 0;

    ctx.saveGState(); // a
    const bool ownLayer = 1 > E && !isGroup;
    if (ownLayer) {
        ctx.setAlpha(E);
        ctx.beginTransparencyLayer();
    }
    if (shadow && shadow->color() && boundsPath) {
        const cg::Rect bb = KesCGPathGetPathBoundingBox(boundsPath);
        const cg::Rect r = strokePath ? KesCGPathGetPathBoundingBox(strokePath) : bb;
        // The box grows by twice the blur radius on each side to hold the soft edge: 100 by 50
        // with a radius of 5 gives k = 10 and a bitmap of 120 by 70. Rounding S up keeps it equal
        // to the whole pixels of the bitmap.
        const double k = 2 * shadow->blurRadius();
        cg::Rect S = r.insetBy(-k, -k);
        S.size = cg::Size(std::ceil(S.size.width), std::ceil(S.size.height));
        const cg::Rect D(S.origin.x + shadow->offset().x, S.origin.y + shadow->offset().y, S.size.width, S.size.height);
        // The shapes fall right of the bitmap; only their shadow, moved back, lands in it.
        if (const auto bitmap = cg::Context::createBitmap(int(S.size.width), int(S.size.height))) {
            // With a width of 120, a shape drawn at x = 130 casts its shadow at x = 10.
            bitmap->setShadow(cg::Size(-S.size.width, 0), k, shadow->color()->CGColor());
            // The layer's own shadow is switched off here, as it would replace the one just set on
            // the bitmap. Sublayers are included, so they add to the shadow's shape.
            render2DLayer(layer, true, cg::AffineTransform::makeTranslation(bb.origin.x - S.origin.x + S.size.width, bb.origin.y - S.origin.y), 1.0,
                          false, false, true, *bitmap, context);
            // D is S moved by the shadow's offset in the layer's space, so the offset goes through
            // T along with the picture. The mask's clip is set later and does not cut the shadow.
            KesContextDrawImageWithPerspective(ctx, KesPlacedImage{bitmap->createImage(), D}, D, T);
        }
    }
    if (mask) {
        ctx.saveGState(); // b
        maskLayer(*mask->layer, mask->transformToRootParent, ctx, context);
    }
    // A text layer is left out because its fill paints the glyphs further down; filling boundsPath
    // would paint the box behind them.
    if (fillVisible && allowFill && !layer.text() && boundsPath)
        render3DPath(boundsPath, nullptr, true, B, windingRule, *layer.fill()->paint(), T, ctx, context);
    if (strokeVisible && strokePath) {
        const KesStrokePlacement placement = layer.effectiveStrokePlacement();
        // Inside and outside strokes are the stroke's outline cut by the layer's outline. The flag
        // picks which side stays, and a centred stroke passes no clip path.
        render3DPath(strokePath, placement != KesStrokePlacement_Center ? boundsPath : nullptr, placement == KesStrokePlacement_Outside, B, windingRule,
                     *layer.stroke()->paint(), T, ctx, context);
    }
    if (layer.text()) {
        KES_ASSERT(dynamic_cast<const KesGeometryResizable *>(layer.geometry().get()), "[layer.geometry isKindOfClass: KesGeometryResizable.class]");
        if (layer.fill() && layer.fill()->paint()) render3DText(*layer.text(), *layer.fill()->paint(), *layer.geometry(), T, ctx, context);
    }
    // This clip comes after the layer's own fill, stroke and text, so it cuts only the sublayers
    // and the contents of a symbol.
    const bool clipping = layer.isClipping() && boundsPath;
    if (clipping) {
        ctx.saveGState(); // c
        ctx.beginPath();
        if (const cg::PathRef mapped = pathByApplyingTransform(T, boundsPath)) ctx.addPath(*mapped);
        ctx.clip();
    }
    if (includingSublayers) {
        // A group in the list is drawn without its sublayers, which relies on the list already
        // holding them; drawing them here too would paint them twice.
        for (const KesLayerWithInfoPtr &record : depthOrderedVisibleTransitiveSublayers(layer, false, T, childOpacity, context))
            renderLayer(*record->layer, true, *record->parent, record->parentTransform, record->parentOpacity,
                        record->layer->kind() != KesLayerKind_Group, ctx, context);
    }
    // In perspective the symbol's contents come over its sublayers.
    if (layer.kind() == KesLayerKind_Symbol) renderSymbol(layer, T, &T, parentOpacity, ctx, context);
    // Each restore pops the latest saved state, whichever condition guards it, so what matters is
    // that the conditions here equal those of the saves. Both must be undone before the
    // transparency layer ends.
    if (mask) ctx.restoreGState(); // b
    if (clipping) ctx.restoreGState(); // c
    if (ownLayer) ctx.endTransparencyLayer();
    ctx.restoreGState(); // a
}

// Both paths come in the layer's own space and are mapped here. bounds is the unmapped box that
// gradients and images are laid out in, and windingRule is read only when clipping to the interior
// of clipPath.
void KesSceneVectorRenderer::render3DPath(const cg::PathRef &path, const cg::PathRef &clipPath, bool clipInside, const cg::Rect &bounds,
                                          long windingRule, const KesPaint &paint, const ca::Transform3D &T, cg::Context &ctx,
                                          const KesContext &context)
{
    if (!path || paint.paintKind() == KesPaintKind_None) return;
    const KesEvaluationContext *evaluation = &context;
    ctx.saveGState(); // a
    if (clipPath) {
        ctx.beginPath();
        if (const cg::PathRef mapped = pathByApplyingTransform(T, clipPath)) ctx.addPath(*mapped);
        if (clipInside) {
            // Everything outside the clip path.
            ctx.addRect(ctx.clipBoundingBox());
            // Under the even-odd rule a point inside the mapped path is also inside the rectangle,
            // is counted twice and drops out, while a point outside it is counted once and stays.
            ctx.clip(cg::FillRule::EvenOdd);
        } else {
            ctx.clip(windingRule == 1 ? cg::FillRule::EvenOdd : cg::FillRule::Winding);
        }
    }
    const cg::PathRef mapped = pathByApplyingTransform(T, path);
    ctx.beginPath();
    if (mapped) ctx.addPath(*mapped);
    switch (paint.paintKind()) {
    case KesPaintKind_Color: {
        const auto *colorPaint = dynamic_cast<const KesPaintColor *>(&paint);
        if (const auto color = colorPaint ? kes_styles::valueOf<KesColor>(colorPaint->color(), evaluation) : nullptr) {
            ctx.setFillColor(color->CGColor());
            ctx.fillPath(cg::FillRule::Winding);
        }
        break;
    }
    case KesPaintKind_Gradient: {
        const auto *gradientPaint = dynamic_cast<const KesPaintGradient *>(&paint);
        const auto gradient = gradientPaint ? kes_styles::valueOf<KesGradient>(gradientPaint->gradient(), evaluation) : nullptr;
        if (!gradient) break;
        const cg::Gradient cgGradient = gradient->CGGradient();
        const cg::ColorSpace *space = KesColor::CGColorSpace();
        // The gradient is first made as a flat picture covering bounds, with its points resolved
        // in the layer's space. The warp by T then bends the colours the same way as the path,
        // which serves as the clip.
        std::optional<KesPlacedImage> image;
        if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(&paint)) {
            const KesPoint2D s = axial->startPointInBounds(bounds, evaluation), e = axial->endPointInBounds(bounds, evaluation);
            image = KesCIImageOfLinearGradient(cgGradient, space, s.x, s.y, e.x, e.y, bounds);
        } else if (const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(&paint)) {
            const KesCircle2D c = radial->circleInBounds(bounds, evaluation);
            image = KesCIImageOfRadialGradient(cgGradient, space, KesCircle2D{c.center, 0}, c, bounds);
        } else if (const auto *angular = dynamic_cast<const KesPaintGradientAngular *>(&paint)) {
            const KesPoint2D c = angular->centerPointInBounds(bounds, evaluation);
            image = KesCIImageOfAngularGradient(cgGradient, space, c.x, c.y, bounds);
        } else {
            KES_FAIL("Gradient Kind not handled: %@", paint.description());
        }
        ctx.saveGState();
        ctx.clip();
        if (image) KesContextDrawImageWithPerspective(ctx, *image, bounds, T);
        ctx.restoreGState();
        break;
    }
    case KesPaintKind_Image: {
        const auto *imagePaint = dynamic_cast<const KesPaintImage *>(&paint);
        const auto value = imagePaint ? kes_styles::valueOf<KesImage>(imagePaint->image(), evaluation) : nullptr;
        // An image paint without a value, a resource or a decoded picture draws nothing; the break
        // still reaches the restore of the outer state.
        if (!value || value->resources().empty() || !value->resources().front()->CGImage()) break;
        const cg::ImagePtr picture = value->resources().front()->CGImage();
        const cg::Rect r = KesCGRectRound(KesPaintFitModeApply(imagePaint->mode(), cg::Size(picture->width(), picture->height()), bounds));
        ctx.saveGState();
        ctx.clip();
        KesContextDrawImageWithPerspective(ctx, kesPerspectiveFlipped(picture, r), r, T);
        ctx.restoreGState();
        break;
    }
    default: break; // video: nothing under perspective
    }
    ctx.restoreGState(); // a
}

// The glyph outlines go through render3DPath like a shape, with the text's box R as the area for
// gradients and images. Emoji come back in the separate list and are drawn over the glyphs in
// their own colours, whatever the paint is.
void KesSceneVectorRenderer::render3DText(const KesText &text, const KesPaint &paint, const KesGeometry &geometry, const ca::Transform3D &T,
                                          cg::Context &ctx, const KesContext &context)
{
    const cg::Rect R = geometry.contentBoundsInContext(context.layoutContext());
    std::vector<KesTextEmojiInfoPtr> emoji;
    const cg::PathRef glyphs = text.textPathInRect(R, &context, &emoji);
    render3DPath(glyphs, nullptr, true, R, 1, paint, T, ctx, context);
    for (const KesTextEmojiInfoPtr &record : emoji) {
        // A square is fitted into the emoji's box so that the picture is not stretched: a box of
        // 20 by 24 gives 20 by 20.
        const cg::Rect r = KesPaintFitModeApply(KesPaintFitMode_AspectFit, cg::Size(160, 160), record->rect());
        const QByteArray bytes = KesEmojiImageDataForGlyph(record->glyph());
        // An emoji with no picture data, or with data that cannot be decoded, is skipped and the
        // rest are still drawn.
        if (bytes.isEmpty()) continue;
        const cg::ImagePtr picture = KesImageResource::CGImageFromData(bytes);
        if (!picture) continue;
        KesContextDrawImageWithPerspective(ctx, kesPerspectiveFlipped(picture, r), r, T);
    }
}
