// The scene walk and the 2D drawing of the vector renderer: layers whose
// transform to the page is flat, under that affine transform.
#include "export/CoreGraphics/KesSceneVectorRenderer.h"

#include "editor/KesContext.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesLinePath.h"
#include "foundation/KesTransformHelpers.h"
#include "geometry/KesGeometryResizable.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "Orvo/Device/KesVideoPlayer.h"
#include "platform/color/CGColorSpace.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/graphics/CGContext.h"
#include "platform/text/CTColorGlyph.h"
#include "platform/text/CTFontCatalog.h"
#include "platform/text/CTTextLayout.h"
#include "rendering/KesGradientDrawing.h"
#include "styles/KesAttributeContainer.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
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

#include <limits>

namespace {

// The layer's transform into the space of what it hangs from: a layer's
// content, or a scene for the root layer.
ca::Transform3D kesVectorTransformToParent(const KesLayer &layer, const KesSubgeometryTransformer &parent, const KesContext &context)
{
    // Between two layers the layer's own conversion is used. When the parent is not a layer, as
    // with the scene above a root layer, the geometry converts directly and must not be null.
    if (const auto *parentLayer = dynamic_cast<const KesLayer *>(&parent)) return layer.transformFromLayerToParent(*parentLayer, context);
    return layer.geometry()->transformFromLayerToParent(parent, context.layoutContext());
}

// Besides visibility this checks that the fill and its paint exist, so code guarded by it may
// dereference both. The stroke test below gives the same assurance.
bool kesVectorFillVisible(const KesLayer &layer) { return layer.fill() && layer.fill()->isVisible() && layer.fill()->paint(); }
bool kesVectorStrokeVisible(const KesLayer &layer) { return layer.stroke() && layer.stroke()->isVisible() && layer.stroke()->paint(); }

cg::Point kesVectorPoint(KesPoint2D p) { return cg::Point(p.x, p.y); }

// Draws a picture upright into r of a page whose y grows downwards.
void kesVectorDrawPictureFlipped(cg::Context &ctx, const cg::Rect &r, const cg::ImagePtr &image)
{
    // The three steps turn y into 2 * r.origin.y + r.size.height - y, which maps r onto itself
    // upside down. For a top of 10 and a height of 20 that is 40 - y, so 10 and 30 change places.
    // The transform is left changed, so the caller has to save and restore the state.
    ctx.translateCTM(0, r.origin.y + r.size.height);
    ctx.scaleCTM(1, -1);
    ctx.translateCTM(0, -r.origin.y);
    ctx.drawImage(r, image);
}

} // namespace

// The page starts at the frame's origin: a frame at (100, 50) is shifted by (-100, -50). The scene
// itself is entered in m_usedSymbols before drawing, so a symbol inside it that refers back to it
// gets the placeholder instead of endless recursion.
void KesSceneVectorRenderer::renderScene(const KesScene &scene, cg::Context &ctx, const KesContext &context)
{
    KesSceneVectorRenderer renderer;
    const cg::Rect frame = scene.frameInContext(context);
    renderer.m_usedSymbols.insert(&scene);
    if (!scene.rootLayer()) return;
    renderer.renderLayer(*scene.rootLayer(), true, scene, ca::Transform3D::makeTranslation(-frame.origin.x, -frame.origin.y, 0), 1.0, true, ctx,
                         context);
}

// The entry point for a layer at any depth. It combines the layer's transform with
// parentTransform, picks the flat or the perspective drawing, and both of those call back here for
// sublayers. ctx must be in the space that parentTransform leads to, as neither transform has been
// applied to it yet.
void KesSceneVectorRenderer::renderLayer(const KesLayer &layer, bool allowFill, const KesSubgeometryTransformer &parent,
                                         const ca::Transform3D &parentTransform, double parentOpacity, bool includingSublayers, cg::Context &ctx,
                                         const KesContext &context)
{
    if (!layer.isVisible()) return;
    const ca::Transform3D T = kesVectorTransformToParent(layer, parent, context).concatenating(parentTransform);
    cg::AffineTransform A;
    // A is filled in from T here and is passed on only when T is flat.
    const bool flat = KesCATransform3DGetAffineTransformIfFlat(T, &A);
    bool in2D = flat;
    // Text is real text only in a colour under a flat transform; otherwise its outlines.
    if (layer.kind() == KesLayerKind_Text)
        in2D = flat && layer.fill() && layer.fill()->paint() && layer.fill()->paint()->paintKind() == KesPaintKind_Color;
    if (in2D) render2DLayer(layer, allowFill, A, parentOpacity, true, true, includingSublayers, ctx, context);
    else render3DLayer(layer, allowFill, T, parentOpacity, includingSublayers, ctx, context);
}

// Returns the mask to clip with, or null for no masking. With two or more masks, or a single one
// with a visible stroke, a message is logged and the layer is drawn unmasked.
KesLayerWithInfoPtr KesSceneVectorRenderer::simpleMask(const KesLayerWithInfoArray &masks, const KesContext &context) const
{
    if (masks.empty()) return nullptr;
    if (masks.size() == 1 && canLayerBeUsedForSimpleClipMasking(*masks.front()->layer, context)) return masks.front();
    KesLog("Support for masking in PDF export is not perfect. Only a single sublayer can be used as a mask, and only its fill can be used, and the "
           "fill must not contain any transparency.");
    return nullptr;
}

// A leads from the layer to the space ctx is in. It is concatenated only around the layer's own
// drawing and its symbol, while masks, clips and sublayers work outside it with transforms that
// already include A. The perspective shadow calls this with renderShadow and renderOpacity off to
// get just the shapes.
void KesSceneVectorRenderer::render2DLayer(const KesLayer &layer, bool allowFill, const cg::AffineTransform &A, double parentOpacity,
                                           bool renderShadow, bool renderOpacity, bool includingSublayers, cg::Context &ctx,
                                           const KesContext &context)
{
    if (!layer.isVisible()) return;
    const KesEvaluationContext *evaluation = &context;
    KesShadowPtr shadow;
    if (layer.outerShadow() && layer.outerShadow()->isVisible()) shadow = kes_styles::valueOf<KesShadow>(layer.outerShadow()->shadow(), evaluation);
    const cg::PathRef boundsPath = layer.boundsPathInContext(static_cast<const KesLayerEvaluationContext &>(context), 1.0);
    const bool fillVisible = kesVectorFillVisible(layer), strokeVisible = kesVectorStrokeVisible(layer);
    const cg::PathRef strokePath = strokeVisible ? layer.stroke()->strokePathFromPath(boundsPath, evaluation) : nullptr;
    const double opacity = kes_styles::numberOf(layer.opacity(), evaluation, 1);

    // With renderOpacity off E is 1, so no transparency layer is opened for this layer.
    const double E = renderOpacity ? opacity * parentOpacity : 1;
    const bool isGroup = layer.kind() == KesLayerKind_Group;
    const double childOpacity = (isGroup ? opacity : 1) * parentOpacity;
    const ca::Transform3D A3 = ca::Transform3D::makeAffineTransform(A);
    const KesLayerWithInfoArray masks = depthOrderedVisibleTransitiveSublayers(layer, true, A3, childOpacity, context);
    const bool ownLayer = 1 > E && !isGroup;
    // When more than one thing may be drawn, a transparency layer collects them and casts a single
    // shadow. Otherwise the fill and the stroke would each cast one, and the stroke's would fall
    // on the fill.
    const bool shadowGrouping = !layer.sublayers().empty() || (fillVisible && strokeVisible) || layer.kind() == KesLayerKind_Symbol;
    const KesLayerWithInfoPtr mask = simpleMask(masks, context);

    ctx.saveGState(); // a
    if (ownLayer) {
        ctx.setAlpha(E);
        ctx.beginTransparencyLayer();
    }
    bool shadowLayer = false;
    if (renderShadow && shadow && shadow->color()) {
        // The shadow is set before A is concatenated, so blur and offset are mapped by hand. The
        // radius becomes the distance between the mapped origin and a mapped point one radius
        // along x. At a scale of 2, a radius of 5 gives a blur of 20, and an offset of (3, 4)
        // becomes (6, -8).
        const KesPoint3D o = KesPoint3DApplyTransform(KesPoint3D{0, 0, 0}, A3);
        const KesPoint3D r = KesPoint3DApplyTransform(KesPoint3D{shadow->blurRadius(), 0, 0}, A3);
        const KesVector3D v = KesVector3DApplyTransform(KesVector3D{shadow->offset().x, shadow->offset().y, 0}, A3);
        ctx.setShadow(cg::Size(v.x, -v.y), 2 * KesPoint3DDistanceXY(o, r), shadow->color()->CGColor());
        if (shadowGrouping) {
            ctx.beginTransparencyLayer();
            shadowLayer = true;
        }
    }
    // The mask is clipped before A is concatenated, because its transform already leads out of
    // this layer. The clip lasts until the sublayers are done.
    if (mask) {
        ctx.saveGState(); // b
        maskLayer(*mask->layer, mask->transformToRootParent, ctx, context);
    }

    ctx.saveGState(); // c
    ctx.concatCTM(A);
    // Text layers skip this, since their fill paint colours the glyphs in render2DText.
    if (fillVisible && layer.kind() != KesLayerKind_Text && allowFill && boundsPath) render2DPath(boundsPath, *layer.fill()->paint(), ctx, context);
    if (strokeVisible && boundsPath) {
        const KesStroke &stroke = *layer.stroke();
        const KesStrokePlacement placement = layer.effectiveStrokePlacement();
        // The placement's clip ends with the stroke, so that it does not cut the text drawn after it.
        ctx.saveGState();
        if (placement != KesStrokePlacement_Center) {
            ctx.beginPath();
            ctx.addPath(*boundsPath);
            if (placement == KesStrokePlacement_Outside) {
                // The rectangle is one unit larger on each side than the stroke's outline, so it
                // cuts nothing off the stroke. Under the even-odd rule the layer's interior is
                // then enclosed twice and drops out.
                ctx.addRect(KesCGPathGetPathBoundingBox(strokePath).insetBy(-1, -1));
                ctx.clip(cg::FillRule::EvenOdd);
            } else {
                ctx.clip(layer.geometry()->windingRule() == 1 ? cg::FillRule::EvenOdd : cg::FillRule::Winding);
            }
        }
        // A colour is stroked along the layer's outline with the stroke's own settings and stays a
        // real stroke. Other paints need an area to fill, so they fill the stroke's outline
        // through render2DPath.
        if (stroke.paint()->paintKind() == KesPaintKind_Color) {
            ctx.beginPath();
            ctx.addPath(*boundsPath);
            stroke.applyStrokeSettingWithPath(*boundsPath, ctx, evaluation);
            const auto *colorPaint = dynamic_cast<const KesPaintColor *>(stroke.paint().get());
            if (const auto color = colorPaint ? kes_styles::valueOf<KesColor>(colorPaint->color(), evaluation) : nullptr) ctx.setStrokeColor(color->CGColor());
            ctx.strokePath();
        } else if (strokePath) {
            render2DPath(strokePath, *stroke.paint(), ctx, context);
        }
        ctx.restoreGState();
    }
    if (layer.text()) {
        KES_ASSERT(dynamic_cast<const KesGeometryResizable *>(layer.geometry().get()), "[layer.geometry isKindOfClass: KesGeometryResizable.class]");
        // The paint may be null when the layer has no fill. The clip and the flipped axis set by
        // render2DText last until state c is restored just below.
        render2DText(*layer.text(), layer.fill() ? layer.fill()->paint().get() : nullptr, *layer.geometry(), layer, ctx, context);
    }
    ctx.restoreGState(); // c

    // The clip follows the layer's own fill, stroke and text, so it holds only for symbol contents
    // and sublayers.
    const bool clipping = layer.isClipping() && boundsPath;
    if (clipping) {
        ctx.saveGState(); // d
        ctx.beginPath();
        // State c has been restored and ctx no longer includes A, so the outline has to be
        // transformed here.
        ctx.addPath(*boundsPath->copyByTransforming(A));
        ctx.clip();
    }
    if (layer.kind() == KesLayerKind_Symbol) {
        // The symbol is drawn with A in ctx, so its contents start from an untransformed space and
        // the placeholder needs no transform of its own.
        ctx.saveGState();
        ctx.concatCTM(A);
        renderSymbol(layer, ca::Transform3D(), nullptr, parentOpacity, ctx, context);
        ctx.restoreGState();
    }
    if (includingSublayers) {
        // The transform handed down already contains A, which is why this runs outside the
        // concatenated state; otherwise A would apply twice. A group is drawn without its
        // sublayers, which relies on the list holding them as well.
        for (const KesLayerWithInfoPtr &record : depthOrderedVisibleTransitiveSublayers(layer, false, A3, childOpacity, context))
            renderLayer(*record->layer, true, *record->parent, record->parentTransform, record->parentOpacity,
                        record->layer->kind() != KesLayerKind_Group, ctx, context);
    }
    // The states are popped latest first, so only the number of restores has to match the saves.
    // The shadow's layer was opened inside the opacity layer and is therefore closed before it.
    if (mask) ctx.restoreGState(); // b
    if (clipping) ctx.restoreGState(); // d
    if (shadowLayer) ctx.endTransparencyLayer();
    if (ownLayer) ctx.endTransparencyLayer();
    ctx.restoreGState(); // a
}

// afterContentMode is applied after the scene has been fitted into the layer: nothing for the flat
// drawing, whose ctx already has the layer's transform, and the full transform in perspective.
// placeholderTransform does the same for the placeholder and is null in the flat case.
void KesSceneVectorRenderer::renderSymbol(const KesLayer &layer, const ca::Transform3D &afterContentMode, const ca::Transform3D *placeholderTransform,
                                          double parentOpacity, cg::Context &ctx, const KesContext &context)
{
    const cg::Rect bounds = layer.contentBoundsInContext(context, 1.0);
    KesScenePtr scene;
    KesContextPtr symbolContext;
    // The lookup receives the size of the layer's content along with the layer, and also yields
    // the context in which the symbol's scene is drawn.
    context.getSymbolScene(&scene, &symbolContext, layer, KesSize2D{bounds.size.width, bounds.size.height});
    // A symbol whose scene cannot be found, like one already being drawn, shows the placeholder.
    if (!scene || !symbolContext || !scene->rootLayer() || m_usedSymbols.count(scene.get())) {
        drawInvalidSymbol(layer, placeholderTransform, ctx, context);
        return;
    }
    // The scene is marked only while it is being drawn. Two symbols side by side can therefore
    // show the same scene, while one nested in itself cannot. The erase below has to run on every
    // path after this insert.
    m_usedSymbols.insert(scene.get());
    const cg::AffineTransform t = affineTransformForContentModeOfSymbol(layer, *scene, context);
    // allowFill is false, so the fill of the scene's root layer is not painted behind the symbol;
    // its sublayers are drawn with their fills.
    renderLayer(*scene->rootLayer(), false, layer, ca::Transform3D::makeAffineTransform(t).concatenating(afterContentMode), parentOpacity, true, ctx,
                *symbolContext);
    m_usedSymbols.erase(scene.get());
}

// Gives the transform from the symbol's scene into the symbol layer. Resize needs none. The other
// modes place the scene with one scale for both axes, taken from the widths: a scene 100 wide in a
// rectangle 150 wide is scaled by 1.5. A scene of zero width keeps a scale of 1, which avoids the
// division.
cg::AffineTransform KesSceneVectorRenderer::affineTransformForContentModeOfSymbol(const KesLayer &symbolLayer, const KesScene &symbolScene,
                                                                                const KesContext &context)
{
    const cg::Rect B = symbolLayer.contentBoundsInContext(context, 1.0);
    const cg::Size Z = symbolScene.frameWithoutContext().size;
    const std::int64_t mode = symbolLayer.symbol() ? symbolLayer.symbol()->contentMode() : KesSymbolContentMode_Center;
    if (mode == KesSymbolContentMode_Resize) return cg::AffineTransform();
    const cg::Rect R = KesSymbolContentModeGetRenderingRect(mode, Z, B);
    const double s = Z.width > 0 ? R.size.width / Z.width : 1;
    // The position is measured from the corner of the layer's content box, so a rectangle starting
    // at that corner gives no shift.
    return cg::AffineTransform(s, 0, 0, s, R.origin.x - B.origin.x, R.origin.y - B.origin.y);
}

// Draws a filled box with both diagonals. When a transform is given the paths are mapped first and
// stroked afterwards, so the lines keep their width and do not narrow with the perspective.
void KesSceneVectorRenderer::drawInvalidSymbol(const KesLayer &symbolLayer, const ca::Transform3D *transform, cg::Context &ctx,
                                               const KesContext &context)
{
    const cg::Rect b = symbolLayer.contentBoundsInContext(context, 1.0);
    cg::MutablePath rect;
    rect.addRect(b);
    cg::MutablePath diagonals;
    diagonals.moveTo(cg::Point(b.minX(), b.minY()));
    diagonals.lineTo(cg::Point(b.maxX(), b.maxY()));
    diagonals.moveTo(cg::Point(b.minX(), b.maxY()));
    diagonals.lineTo(cg::Point(b.maxX(), b.minY()));
    cg::PathRef box = rect.copy(), lines = diagonals.copy();
    if (transform) {
        box = pathByApplyingTransform(*transform, box);
        lines = pathByApplyingTransform(*transform, lines);
    }
    ctx.saveGState();
    ctx.setRGBFillColor(1.0, 0.9, 0.93, 1);
    ctx.setRGBStrokeColor(0.93, 0.05, 0.31, 1);
    ctx.setLineWidth(4);
    ctx.beginPath();
    if (box) ctx.addPath(*box);
    ctx.drawPath(cg::PathDrawingMode::FillStroke);
    ctx.setLineWidth(2);
    ctx.beginPath();
    if (lines) ctx.addPath(*lines);
    ctx.strokePath();
    ctx.restoreGState();
}

// Masks by the outline alone; the mask's paint and opacity are not consulted. The clip stays in
// ctx after the return, so the caller must save the state before and restore it later.
void KesSceneVectorRenderer::maskLayer(const KesLayer &mask, const ca::Transform3D &toRootParent, cg::Context &ctx, const KesContext &context)
{
    const cg::PathRef bounds = mask.boundsPathInContext(static_cast<const KesLayerEvaluationContext &>(context), 1.0);
    if (!bounds) return;
    cg::AffineTransform flat;
    // A flat transform keeps the curves of the outline. Only a perspective one goes through
    // flattening.
    const cg::PathRef mapped =
        KesCATransform3DGetAffineTransformIfFlat(toRootParent, &flat) ? bounds->copyByTransforming(flat) : pathByApplyingTransform(toRootParent, bounds);
    ctx.beginPath();
    if (mapped) ctx.addPath(*mapped);
    ctx.clip();
}

// A stroke would reach beyond the outline that maskLayer clips to, so a mask with a visible one is
// refused.
bool KesSceneVectorRenderer::canLayerBeUsedForSimpleClipMasking(const KesLayer &mask, const KesContext &)
{
    return !kesVectorStrokeVisible(mask);
}

// A curve under perspective is not the curve through its mapped control points, so the path is
// first cut into straight pieces, whose ends can be mapped exactly. The transform is also given to
// the flattening step. Null comes back for a null path or when a step gives no result, so callers
// test it.
cg::PathRef KesSceneVectorRenderer::pathByApplyingTransform(const ca::Transform3D &transform, const cg::PathRef &path)
{
    if (!path) return nullptr;
    const KesLinePathPtr flattened = KesLinePath::linePathByFlatteningPath(path, transform, 1.0);
    if (!flattened) return nullptr;
    const KesLinePathPtr mapped = flattened->transformedBy(transform);
    return mapped ? mapped->path() : nullptr;
}

// Fills a path given in the current space of ctx. It serves both the layer's fill and the outline
// of a stroke whose paint is not a colour. A paint whose value cannot be resolved draws nothing.
void KesSceneVectorRenderer::render2DPath(const cg::PathRef &path, const KesPaint &paint, cg::Context &ctx, const KesContext &context)
{
    const KesEvaluationContext *evaluation = &context;
    if (!path || paint.paintKind() == KesPaintKind_None) return;
    ctx.beginPath();
    ctx.addPath(*path);
    switch (paint.paintKind()) {
    case KesPaintKind_Color: {
        const auto *colorPaint = dynamic_cast<const KesPaintColor *>(&paint);
        const auto color = colorPaint ? kes_styles::valueOf<KesColor>(colorPaint->color(), evaluation) : nullptr;
        if (!color) return;
        ctx.setFillColor(color->CGColor());
        ctx.fillPath(cg::FillRule::Winding);
        return;
    }
    case KesPaintKind_Gradient: {
        const auto *gradientPaint = dynamic_cast<const KesPaintGradient *>(&paint);
        const auto gradient = gradientPaint ? kes_styles::valueOf<KesGradient>(gradientPaint->gradient(), evaluation) : nullptr;
        if (!gradient) return;
        // Gradient points are resolved in the box of the path being filled, so for a stroke they
        // span the stroke's outline.
        const cg::Rect b = KesCGPathGetPathBoundingBox(path);
        const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient->CGGradient());
        // The end colours continue past both ends of the gradient, so no part of the path stays
        // unpainted when the points lie inside it.
        const unsigned extend = cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation;
        ctx.saveGState();
        ctx.clip();
        if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(&paint)) {
            if (ramp) ctx.drawLinearGradient(*ramp, kesVectorPoint(axial->startPointInBounds(b, evaluation)), kesVectorPoint(axial->endPointInBounds(b, evaluation)), extend);
        } else if (const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(&paint)) {
            const KesCircle2D c = radial->circleInBounds(b, evaluation);
            // Both circles share one centre and the first has radius 0, so the colours run from
            // the centre outwards.
            if (ramp) ctx.drawRadialGradient(*ramp, kesVectorPoint(c.center), 0, kesVectorPoint(c.center), c.radius, extend);
        } else if (const auto *angular = dynamic_cast<const KesPaintGradientAngular *>(&paint)) {
            KesContextDrawAngularGradientCPU(ctx, gradient->CGGradient(), angular->centerPointInBounds(b, evaluation));
        } else {
            KES_FAIL("Gradient Kind not handled: %@", paint.description());
        }
        ctx.restoreGState();
        return;
    }
    case KesPaintKind_Image:
    case KesPaintKind_Video: {
        cg::ImagePtr image;
        long mode = 0;
        if (const auto *imagePaint = dynamic_cast<const KesPaintImage *>(&paint)) {
            const auto value = kes_styles::valueOf<KesImage>(imagePaint->image(), evaluation);
            if (!value || value->resources().empty()) return;
            image = value->resources().front()->CGImage();
            mode = imagePaint->mode();
        } else if (const auto *videoPaint = dynamic_cast<const KesPaintVideo *>(&paint)) {
            const auto value = kes_styles::valueOf<KesImage>(videoPaint->video(), evaluation);
            if (!value || value->resources().empty()) return;
            const KesImageResourcePtr &resource = value->resources().front();
            // A video is represented by its frame at time 0. Without a player the image stays null
            // and nothing is drawn.
            if (const auto player = KesVideoPlayer::videoPlayerWithData(resource->data(), resource->UTI())) image = player->copyCGImageAtTime(0.0);
            mode = videoPaint->mode();
        }
        if (!image) return;
        const cg::Rect b = KesCGPathGetPathBoundingBox(path);
        ctx.saveGState();
        ctx.clip();
        // The fit mode may give a rectangle larger than the path's box; the clip set above cuts
        // off what lies outside the path.
        const cg::Rect r = KesCGRectRound(KesPaintFitModeApply(mode, cg::Size(image->width(), image->height()), b));
        kesVectorDrawPictureFlipped(ctx, r, image);
        ctx.restoreGState();
        return;
    }
    default: return;
    }
}

// Lays the text out in the layer's size and draws it run by run, colour glyphs as pictures and the
// others as glyph runs. It changes the clip, transform and fill of ctx without restoring them.
void KesSceneVectorRenderer::render2DText(const KesText &text, const KesPaint *paint, const KesGeometry &geometry, const KesLayer &layer,
                                          cg::Context &ctx, const KesContext &context)
{
    const KesEvaluationContext *evaluation = &context;
    const KesSize2D size = layer.sizeInContext(context);
    const double w = size.width, h = size.height;
    (void)geometry;
    const KesText::StringAttributes attributes = text.attributesForAppKitWithPaint(paint, cg::Rect(0, 0, w, h), evaluation);
    const KesTextFramesetter setter = KesTextLayout::framesetter(text.layoutFieldsInContext(evaluation));
    // The height is measured at the layer's width with no limit on height, so th may be larger
    // than h.
    const double th = ct::TextSuggestFrameSize(setter.string, setter.attributes, cg::Size(w, std::numeric_limits<double>::max())).height;
    const double u = text.verticalAlignmentCoefficient();
    // Text is clipped only when it is too tall. The clip is set before the axis is turned, though
    // the box is the same either way.
    if (h < th) ctx.clipToRect(cg::Rect(0, 0, w, h));
    ctx.translateCTM(0, h);
    ctx.scaleCTM(1, -1);
    // After the turn y grows upwards, hence 1 - u. With h = 100 and th = 40, a coefficient of 0
    // puts the frame at y = 60, the top of the layer, and 1 puts it at y = 0, the bottom.
    const cg::Rect frameRect(0, (1 - u) * (h - th), w, th);
    if (attributes.color) {
        if (attributes.color->isPattern()) ctx.setFillPattern(attributes.color->pattern, attributes.color->tile);
        else ctx.setFillColor(attributes.color->color);
    }
    // The square root of the determinant gives the overall scale; the turned axis makes the
    // determinant negative, hence the absolute value. At a scale of 3 it is -9 and the result is
    // 3.
    const double ctmScale = std::sqrt(std::fabs(ctx.getCTM().a * ctx.getCTM().d - ctx.getCTM().b * ctx.getCTM().c));
    const ct::TextFrame frame = ct::TextFrame::create(setter.string, setter.attributes, frameRect);
    for (const ct::TextLine &line : frame.lines()) {
        const double x = frameRect.origin.x + line.origin.x, y = frameRect.origin.y + line.origin.y;
        for (const ct::GlyphRun &run : line.runs) {
            if (!run.font) continue;
            if (run.font->isColor()) {
                // Colour glyphs (emoji) are pictures in their own colours.
                for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                    // The picture is made at the scale of the page so that it suits its size
                    // there. It needs no extra flip, since the axis has already been turned.
                    const ct::ColorGlyphPicture glyph = ct::CreateColorGlyphPicture(*run.font, run.glyphs[i], ctmScale > 0 ? ctmScale : 2);
                    if (glyph.picture.isNull()) continue;
                    const cg::Rect r(x + run.positions[i].x + glyph.rect.origin.x, y + run.positions[i].y + glyph.rect.origin.y, glyph.rect.size.width,
                                     glyph.rect.size.height);
                    ctx.drawImage(r, std::make_shared<cg::Image>(glyph.picture));
                }
                continue;
            }
            cg::Context::GlyphRun glyphs;
            glyphs.fontFile = run.font->member().file;
            glyphs.faceIndex = run.font->member().faceIndex;
            glyphs.fontSize = run.font->size();
            // The run carries its part of the string along with the glyph numbers, positions and
            // outlines.
            glyphs.text = setter.string.mid(run.stringLocation, run.stringLength);
            cg::MutablePath outlines;
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                const cg::Point p(x + run.positions[i].x, y + run.positions[i].y);
                glyphs.glyphs.push_back(run.glyphs[i]);
                glyphs.positions.push_back(p);
                // The outline is moved to the same point that is stored as the glyph's position,
                // so both describe the same place. A glyph without an outline still keeps its
                // entry, and the two lists stay equally long.
                const cg::AffineTransform place = cg::AffineTransform::makeTranslation(p.x, p.y);
                if (const cg::PathRef glyph = run.font->createPathForGlyph(run.glyphs[i], &place)) outlines.addPath(*glyph);
            }
            glyphs.outlines = outlines.copy();
            ctx.fillGlyphs(glyphs);
        }
    }
}
