// The composer's steps for a layer's own content: its fill and stroke
// outlines as render paths, the rectangles the paints cover, the image
// surfaces of emoji, and the GPU paints converted from the model's, each
// taken over from the last composition while it is still valid.
#include "Orvo/Surfaces/OrvoSurfaceComposer.h"

#include "Orvo/Paths/OrvoGlyphPaths.h"
#include "Orvo/Surfaces/KesEmojiImageData.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesTime.h"
#include "model/KesLayer.h"
#include "platform/core/KesAssert.h"
#include "styles/KesAttributeContainer.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesPaintFitMode.h"
#include "values/KesTextLayout.h"
#include "values/KesTextVisibleGlyphs.h"

namespace {

// Emoji bitmaps are placed as square images of this design size.
constexpr double kOrvoEmojiContentSize = 160;

// Gives an array of at most one path. A null outline, or one pathFromCGPath makes nothing of,
// yields an empty array rather than an array holding a null, so users of the surface's path lists
// need no test for one.
OrvoPathArray orvoComposerPathsOf(const cg::PathRef &outline, bool evenOdd)
{
    OrvoPathArray paths;
    if (OrvoPathPtr path = outline ? OrvoPath::pathFromCGPath(outline, evenOdd) : nullptr) paths.push_back(std::move(path));
    return paths;
}

// Empty outlines and outlines of move-tos only draw nothing.
cg::PathRef orvoComposerDrawnOutline(const cg::PathRef &outline)
{
    // Both cases come back as null, so getFillPaths tests a single pointer for the fill and the
    // stroke alike.
    return outline && !outline->isEmpty() && !KesCGPathHasOnlyMoveTos(outline) ? outline : nullptr;
}

// The model computes points in double while the GPU paints take floats, so precision is dropped
// here, after the points have been placed in the bounds.
OrvoFloat2 orvoComposerFloat2(KesPoint2D point) { return OrvoFloat2Make(float(point.x), float(point.y)); }

} // namespace

// The surface's ID extends the text surface's with a random part instead of a layer, so it can't
// be found again by layer. An emoji surface outlives a composition only when getFillPaths hands on
// the record's list.
OrvoSurfacePtr OrvoSurfaceComposer::emojiImageSubsurface(const KesTextEmojiInfo &emoji, const OrvoSurfaceIDPtr &textSurfaceID)
{
    // A square of the shorter side, centred in the glyph's rectangle.
    const cg::Rect fitted = KesPaintFitModeApply(KesPaintFitMode_AspectFit, cg::Size(kOrvoEmojiContentSize, kOrvoEmojiContentSize), emoji.rect());
    // An emoji without bitmap, or laid out in a rectangle of no area, gets no surface.
    const QByteArray data = KesEmojiImageDataForGlyph(emoji.glyph());
    if (!OrvoPaintCanShowData(data, fitted)) return nullptr;
    // The path and the image start at zero because the surface's transform carries the position. A
    // glyph rectangle at (10, 5) of 40 by 20 is fitted to (20, 5) of 20 by 20: this rect is then
    // (0, 0) of 20 by 20, moved by (20, 5).
    const cg::Rect rect(0, 0, fitted.size.width, fitted.size.height);
    return OrvoSurface::surfaceWithParts({
        .name = QStringLiteral("emoji"),
        .surfaceID = textSurfaceID->addingRandom(),
        .bounds = OrvoBoundsFromCGRect(fitted),
        .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), float(fitted.origin.x), float(fitted.origin.y), 0),
        .transformToSurfaceFromSubsurfaces = OrvoMatrixIdentity(),
        .opacity = 1,
        .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(rect)},
        .fill = OrvoPaint_Image::paintWithImageData(data, rect, true),
        .strokePaths = OrvoPathArray{},
        .shadowColor = OrvoFloat4Make(0, 0, 0, 0),
        .shouldAntialias = true,
        .canDrawFromCache = false,
    });
}

// Has three outcomes: content handed on from the record, glyph paths and emoji surfaces for text,
// or fill and stroke outlines for other layers. surfaceForLayer must call it before the two paint
// methods, as they place their paints in the fillBounds and strokeBounds found here.
OrvoSurfaceComposer::LayerContent OrvoSurfaceComposer::getFillPaths(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID,
                                                                    const OrvoSurfaceComposerLayerInfo *info, const KesSceneRenderContext &context)
{
    KES_ASSERT(surfaceID->endsWithLayer(layer), "[surfaceID endsWithLayer: layer]");
    LayerContent content;
    // Unchanged paths keep their objects, so their flattened triangles stay cached.
    if (!didLayerChangeVisually(layer, info, context) || (info && info->pathID() && !didLayerChangeGlyphs(layer, info, context))) {
        // There are two ways in: the visual ID is unchanged, or it changed but the path ID and the
        // visibility of fill and stroke did not. In the second case the paths and rectangles are
        // kept while fillPaintForLayer and strokePaintForLayer convert the paints anew.
        if (info) {
            content.fillPaths = info->surface()->fillPaths();
            content.strokePaths = info->surface()->strokePaths().value_or(OrvoPathArray{});
            content.fillBounds = info->fillBounds();
            content.strokeBounds = info->strokeBounds();
            // These are the same surface objects, so dropRecordsOfChildrenNotKept finds them at
            // their old places and leaves them alone.
            content.imageSubsurfaces = info->imageSubsurfaces();
        } else {
            content.fillBounds = content.strokeBounds = cg::Rect::zero();
        }
        return content;
    }

    // A layer may have no geometry: it then gets zero bounds, no outline and the nonzero winding
    // rule.
    const KesGeometry *geometry = layer.geometry().get();
    const cg::Rect contentBounds = geometry ? geometry->contentBoundsInContext(context.layoutContext()) : cg::Rect::zero();
    const bool evenOdd = geometry && geometry->windingRule() == KesWindingRule_EvenOdd;

    // Text returns from this branch with strokePaths empty, and its fillPaths hold a path per
    // drawn glyph instead of one outline. strokePaintForLayer still converts a visible stroke's
    // paint for it.
    if (layer.kind() == KesLayerKind_Text) {
        std::vector<KesTextEmojiInfoPtr> emoji;
        // The surface clips its text to the content bounds: only the lines
        // meeting them are drawn, each glyph's outline shared by its placements.
        if (layer.text())
            KesTextEnumerateVisibleGlyphs(layer.text()->layoutFieldsInContext(context.evaluationContext()), contentBounds, contentBounds,
                                          [&](const ct::Font &font, ct::Glyph glyph, cg::Point origin) {
                                              // A glyph for which placedGlyph returns null is
                                              // skipped, so the paths can be fewer than the glyphs
                                              // enumerated.
                                              if (OrvoPathPtr path = OrvoGlyphPaths::placedGlyph(font, glyph, origin)) content.fillPaths.push_back(std::move(path));
                                          }, &emoji);
        // Within this loop info is the emoji and hides the parameter of the same name, the layer's
        // record.
        for (const KesTextEmojiInfoPtr &info : emoji)
            if (OrvoSurfacePtr surface = emojiImageSubsurface(*info, surfaceID)) content.imageSubsurfaces.push_back(std::move(surface));
        content.fillBounds = content.strokeBounds = contentBounds;
        return content;
    }

    // The unfiltered outline is kept beside fillOutline because the rectangles below are computed
    // from it, while the paths are made from the filtered one.
    const cg::PathRef outline = geometry ? geometry->boundsPathInContext(context.layoutContext()) : nullptr;
    const cg::PathRef fillOutline = orvoComposerDrawnOutline(outline);
    const KesStroke *stroke = layer.stroke().get();
    const KesStrokePlacement placement = layer.effectiveStrokePlacement();
    cg::PathRef strokeOutline;
    // The stroke is built from the fill's outline, so a layer whose outline draws nothing has no
    // stroke path either. The result is filtered again, as stroking can itself give an outline
    // that draws nothing.
    if (stroke && stroke->isVisible() && fillOutline)
        strokeOutline = orvoComposerDrawnOutline(
            stroke->strokePathFromPath(fillOutline, stroke->widthInContext(context.evaluationContext()), placement, stroke->pattern(), context.evaluationContext()));
    // The winding rule travels with the path. Two nested circles drawn in the same direction make
    // a ring under even-odd but a full disc under nonzero.
    content.fillPaths = orvoComposerPathsOf(fillOutline, evenOdd);
    // The stroke is an area to be filled, and takes the nonzero rule whatever the layer's own is:
    // under even-odd, places where it overlaps itself twice would become holes.
    content.strokePaths = orvoComposerPathsOf(strokeOutline, false);
    // The paints' rectangles come from the layer even when its outline draws nothing.
    content.fillBounds = layer.rectOfFillForLayerBounds(contentBounds, KesCGPathGetPathBoundingBox(outline), context);
    // The placement must be the one the stroke path was made with, or the paint's rectangle would
    // not match the stroke. strokeOutline is null here when no stroke is drawn.
    content.strokeBounds =
        layer.rectOfStrokeForLayerBounds(contentBounds, outline, KesCGPathGetPathBoundingBox(strokeOutline), placement, context);
    return content;
}

// Reuse depends on the visual ID alone and ignores the bounds passed in. getFillPaths makes the
// same test and then returns the recorded rectangle, so a reused paint is not paired with newly
// computed bounds.
OrvoPaintPtr OrvoSurfaceComposer::fillPaintForLayer(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const OrvoSurfaceComposerLayerInfo *info,
                                                    const cg::Rect &bounds, const KesSceneRenderContext &context)
{
    // Unchanged visually means there is a record.
    if (!didLayerChangeVisually(layer, info, context)) return info->surface()->fill();
    const KesFill *fill = layer.fill().get();
    // A null paint stands for no fill, whether the layer has none or hides it.
    if (!fill || !fill->isVisible()) return nullptr;
    return orvoPaintForKesPaint(fill->paint().get(), bounds, true, surfaceID, context);
}

// Works as fillPaintForLayer does, but surfaceForLayer calls it even when allowsFill is false, so
// leaving out a scene's background does not leave out its root's stroke.
OrvoPaintPtr OrvoSurfaceComposer::strokePaintForLayer(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID,
                                                      const OrvoSurfaceComposerLayerInfo *info, const cg::Rect &bounds,
                                                      const KesSceneRenderContext &context)
{
    if (!didLayerChangeVisually(layer, info, context)) return info->surface()->stroke();
    const KesStroke *stroke = layer.stroke().get();
    if (!stroke || !stroke->isVisible()) return nullptr;
    return orvoPaintForKesPaint(stroke->paint().get(), bounds, false, surfaceID, context);
}

// Resolves the model paint's values in the evaluation context and places them in bounds. A value
// that can't be resolved gives null, the same as having no paint. isFill and surfaceID are used by
// video paints alone.
OrvoPaintPtr OrvoSurfaceComposer::orvoPaintForKesPaint(const KesPaint *paint, const cg::Rect &bounds, bool isFill, const OrvoSurfaceIDPtr &surfaceID,
                                                       const KesSceneRenderContext &context)
{
    if (!paint) return nullptr;
    const KesEvaluationContext *evaluation = context.evaluationContext();
    switch (paint->paintKind()) {
    case KesPaintKind_Color: {
        const auto color = kes_styles::valueOf<KesColor>(static_cast<const KesPaintColor *>(paint)->color(), evaluation);
        return color ? OrvoPaint_Color::paintWithKesColor(*color) : nullptr;
    }
    case KesPaintKind_Gradient: {
        const auto *gradientPaint = static_cast<const KesPaintGradient *>(paint);
        const auto gradient = kes_styles::valueOf<KesGradient>(gradientPaint->gradient(), evaluation);
        if (!gradient) return nullptr;
        // The gradient kind decides which subclass the paint is cast to, so each case must match
        // the class that reports that kind.
        switch (gradientPaint->gradientKind()) {
        case KesGradientKind_Axial: {
            const auto *axial = static_cast<const KesPaintGradientAxial *>(paint);
            return OrvoPaint_GradientLinear::paintWithKesGradient(gradient, orvoComposerFloat2(axial->startPointInBounds(bounds, evaluation)),
                                                                  orvoComposerFloat2(axial->endPointInBounds(bounds, evaluation)));
        }
        case KesGradientKind_Radial: {
            const KesCircle2D circle = static_cast<const KesPaintGradientRadial *>(paint)->circleInBounds(bounds, evaluation);
            return OrvoPaint_GradientRadial::paintWithKesGradient(gradient, orvoComposerFloat2(circle.center), float(circle.radius));
        }
        case KesGradientKind_Angular:
            // The model's angular gradient has a centre and no start angle.
            return OrvoPaint_GradientAngular::paintWithKesGradient(
                gradient, orvoComposerFloat2(static_cast<const KesPaintGradientAngular *>(paint)->centerPointInBounds(bounds, evaluation)), 0);
        }
        // Reached by a gradient kind without a case above, which draws nothing.
        return nullptr;
    }
    case KesPaintKind_Image: {
        const auto *imagePaint = static_cast<const KesPaintImage *>(paint);
        const auto image = kes_styles::valueOf<KesImage>(imagePaint->image(), evaluation);
        if (!image || image->resources().empty()) return nullptr;
        // Only the first resource is drawn, and its size in points, not pixels, goes into the
        // fitting.
        const KesImageResourcePtr &resource = image->resources().front();
        const KesSize2D size = resource->pointSize();
        // The mode places the picture relative to bounds. With aspect fit, a picture of 200 by 100
        // in bounds of 100 by 100 at the origin gets 100 by 50, starting at y = 25.
        const cg::Rect rect = KesPaintFitModeApply(imagePaint->mode(), cg::Size(size.width, size.height), bounds);
        // A layer narrowed to a line, or a picture of no size, shows nothing rather than failing.
        if (!OrvoPaintCanShowData(resource->data(), rect)) return nullptr;
        return OrvoPaint_Image::paintWithImageData(resource->data(), rect, true);
    }
    case KesPaintKind_Video: {
        const auto *videoPaint = static_cast<const KesPaintVideo *>(paint);
        // A movie is held in the same value type as a picture, so it is resolved, checked and
        // fitted in the same way.
        const auto video = kes_styles::valueOf<KesImage>(videoPaint->video(), evaluation);
        if (!video || video->resources().empty()) return nullptr;
        const KesImageResourcePtr &resource = video->resources().front();
        const KesSize2D size = resource->pointSize();
        const cg::Rect rect = KesPaintFitModeApply(videoPaint->mode(), cg::Size(size.width, size.height), bounds);
        if (!OrvoPaintCanShowData(resource->data(), rect)) return nullptr;
        // These parts are common to both video kinds. A manual video sets only the time besides,
        // leaving isAutomatic, speed and volume as Parts initialises them.
        OrvoPaint_Video::Parts parts{.isTransparent = false,
                                     .isFill = isFill,
                                     .data = resource->data(),
                                     .UTI = resource->UTI(),
                                     .surfaceID = surfaceID,
                                     .rect = rect};
        // For a manual time of 0.25 and a movie of 8 seconds, parts.time becomes 2.
        if (videoPaint->videoKind() == KesVideoKind_Manual) {
            // The manual time is a fraction of the movie.
            parts.time = resource->duration() * kes_styles::numberOf(static_cast<const KesPaintVideoManual *>(paint)->time(), evaluation);
            return OrvoPaint_Video::paintWithVideoData(std::move(parts));
        }
        // Every kind other than manual is cast to automatic, so a further video kind would need
        // its own branch before this line.
        const auto *automatic = static_cast<const KesPaintVideoAutomatic *>(paint);
        const double sceneTime = kes_styles::numberOf(automatic->time(), evaluation);
        // This time is clamped to the movie, and comparing it with the unclamped one tells whether
        // the movie still runs: 3 against 3 sets isAutomatic, 5 against 7 does not.
        parts.time = automatic->effectiveVideoTimeForTime(sceneTime);
        // Past its end the movie no longer plays but shows its clamped frame.
        parts.isAutomatic = KesTimeEqual(parts.time, automatic->unclampedEffectiveVideoTimeForTime(sceneTime));
        parts.speed = automatic->speed();
        parts.volume = kes_styles::numberOf(automatic->volume(), evaluation);
        return OrvoPaint_Video::paintWithVideoData(std::move(parts));
    }
    // A paint kind without a case above draws nothing and raises no error, so a new kind stays
    // invisible until it is added here.
    default:
        return nullptr;
    }
}
