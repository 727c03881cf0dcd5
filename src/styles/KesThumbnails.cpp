// The layer browser's thumbnails of paints, fills, strokes and the text
// symbol: the fields evaluated in the context and drawn by
// values/KesThumbnailDrawing.h, each paint kind drawing itself. Video paints
// draw nothing and never ask for a halo (the base's answers).

#include "styles/KesFill.h"
#include "styles/KesPaint.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"

#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesStrokeGeometry.h"
#include "values/KesThumbnailDrawing.h"

namespace {

// Evaluates the two coordinates separately, so one may be animated while the other is fixed.
KesRelativePoint relative(const KesValueProviderPtr &x, const KesValueProviderPtr &y, const KesEvaluationContext *context)
{
    return KesRelativePointMake(KesPaintGradient::evaluate(x, context), KesPaintGradient::evaluate(y, context));
}

} // namespace

void KesPaint::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    (void)path;
    (void)graphicContext;
    (void)context;
}

bool KesPaint::needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const
{
    (void)context;
    return false;
}

void KesPaintColor::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    // When no colour comes out of the evaluation, nothing is drawn.
    if (const KesColorPtr value = kes_styles::valueOf<KesColor>(color(), context)) KesThumbnailDrawColor(graphicContext, path, value->CGColor());
}

bool KesPaintColor::needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const
{
    const KesColorPtr value = kes_styles::valueOf<KesColor>(color(), context);
    // A missing colour answers false, in step with the drawing above, which then leaves the
    // thumbnail blank.
    return value && value->needsMoreContrastWhenDrawInThumbnail();
}

void KesPaintGradient::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    // The shared half of gradient drawing: the gradient is evaluated and checked here, then the
    // subclass hook adds its own geometry. The hooks take a reference and so need no null test.
    if (const KesGradientPtr value = kes_styles::valueOf<KesGradient>(gradient(), context)) drawThumbnailOfGradient(*value, path, graphicContext, context);
}

bool KesPaintGradient::needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const
{
    const KesGradientPtr value = kes_styles::valueOf<KesGradient>(gradient(), context);
    // Judged from the gradient value alone; the points and the radius play no part.
    return value && KesThumbnailGradientNeedsMoreContrast(*value);
}

void KesPaintGradientAxial::drawThumbnailOfGradient(const KesGradient &gradient, const cg::Path &path, cg::Context &graphicContext,
                                                    const KesEvaluationContext *context) const
{
    // The order matters: the start point comes before the end point, and swapping them would
    // reverse the gradient.
    KesThumbnailDrawAxialGradient(graphicContext, path, gradient, relative(startPointX(), startPointY(), context), relative(endPointX(), endPointY(), context));
}

void KesPaintGradientRadial::drawThumbnailOfGradient(const KesGradient &gradient, const cg::Path &path, cg::Context &graphicContext,
                                                     const KesEvaluationContext *context) const
{
    // The radius is a single number, so it goes through evaluate() directly instead of being
    // paired by relative().
    KesThumbnailDrawRadialGradient(graphicContext, path, gradient, relative(centerPointX(), centerPointY(), context), evaluate(radius(), context));
}

void KesPaintGradientAngular::drawThumbnailOfGradient(const KesGradient &gradient, const cg::Path &path, cg::Context &graphicContext,
                                                      const KesEvaluationContext *context) const
{
    KesThumbnailDrawAngularGradient(graphicContext, path, gradient, relative(centerPointX(), centerPointY(), context));
}

void KesPaintImage::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    const KesImagePtr value = kes_styles::valueOf<KesImage>(image(), context);
    // Both tests must come before front() below, which needs a non-null image with at least one
    // resource.
    if (!value || value->resources().empty()) return;
    // The first resource stands for the whole image, even when there are several.
    KesThumbnailDrawImage(graphicContext, path, value->resources().front()->CGImage(), mode());
}

void KesFill::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    // A fill must have a paint: it is dereferenced here and below without a test.
    m_parts.paint->drawThumbnailWithPath(path, graphicContext, context);
}

bool KesFill::needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const
{
    return m_parts.paint->needsMoreContrastWhenDrawInThumbnailInContext(context);
}

void KesStroke::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    // The stroke is first turned into an outline, which is then filled like any other path, so
    // every paint kind works for strokes without code of its own. The placement is fixed at centre
    // for thumbnails. The path is copied because the helper takes a shared pointer while the
    // caller gives only a reference.
    const cg::PathRef outline = strokePathFromPath(std::make_shared<const cg::Path>(path), 1, KesStrokePlacement_Center, nullptr, context);
    // No outline means there is nothing to fill, so the thumbnail gets no stroke.
    if (outline) paint()->drawThumbnailWithPath(*outline, graphicContext, context);
}

bool KesStroke::needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const
{
    // The answer depends on the paint alone, not on the stroke's geometry.
    return paint()->needsMoreContrastWhenDrawInThumbnailInContext(context);
}

void KesText::drawThumbnailWithSize(cg::Size size, const KesPaint *fillPaint, bool needsContrastStroke, cg::Context &graphicContext,
                                    const KesEvaluationContext *context) const
{
    (void)size;
    // The drawing helper supplies the symbol's path and calls back to have it filled. The lambda
    // captures by reference, so it must not be kept beyond this call.
    KesTextThumbnailDraw(graphicContext, needsContrastStroke, [&](const cg::Path &symbol) {
        // Without a fill paint the symbol's interior is left unpainted; the contrast stroke is
        // decided separately by the flag passed above.
        if (fillPaint) fillPaint->drawThumbnailWithPath(symbol, graphicContext, context);
    });
}
