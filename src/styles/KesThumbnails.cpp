// The layer browser's thumbnails of paints, fills, strokes and the text
// symbol: the fields evaluated in the context and drawn by
// values/KesThumbnailDrawing.h. Video paints draw nothing and never ask for a halo.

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

KesRelativePoint relative(const KesValueProviderPtr &x, const KesValueProviderPtr &y, const KesEvaluationContext *context)
{
    return KesRelativePointMake(KesPaintGradient::evaluate(x, context), KesPaintGradient::evaluate(y, context));
}

} // namespace

void KesPaint::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    if (const auto *paint = dynamic_cast<const KesPaintColor *>(this)) {
        if (const KesColorPtr color = kes_styles::valueOf<KesColor>(paint->color(), context)) KesThumbnailDrawColor(graphicContext, path, color->CGColor());
        return;
    }
    if (const auto *paint = dynamic_cast<const KesPaintGradient *>(this)) {
        const KesGradientPtr gradient = kes_styles::valueOf<KesGradient>(paint->gradient(), context);
        if (!gradient) return;
        if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(paint))
            KesThumbnailDrawAxialGradient(graphicContext, path, *gradient, relative(axial->startPointX(), axial->startPointY(), context),
                                          relative(axial->endPointX(), axial->endPointY(), context));
        else if (const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(paint))
            KesThumbnailDrawRadialGradient(graphicContext, path, *gradient, relative(radial->centerPointX(), radial->centerPointY(), context),
                                           KesPaintGradient::evaluate(radial->radius(), context));
        else if (const auto *angular = dynamic_cast<const KesPaintGradientAngular *>(paint))
            KesThumbnailDrawAngularGradient(graphicContext, path, *gradient, relative(angular->centerPointX(), angular->centerPointY(), context));
        return;
    }
    if (const auto *paint = dynamic_cast<const KesPaintImage *>(this)) {
        const KesImagePtr image = kes_styles::valueOf<KesImage>(paint->image(), context);
        if (!image || image->resources().empty()) return;
        KesThumbnailDrawImage(graphicContext, path, image->resources().front()->CGImage(), paint->mode());
    }
}

bool KesPaint::needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const
{
    if (const auto *paint = dynamic_cast<const KesPaintColor *>(this)) {
        const KesColorPtr color = kes_styles::valueOf<KesColor>(paint->color(), context);
        return color && color->needsMoreContrastWhenDrawInThumbnail();
    }
    if (const auto *paint = dynamic_cast<const KesPaintGradient *>(this)) {
        const KesGradientPtr gradient = kes_styles::valueOf<KesGradient>(paint->gradient(), context);
        return gradient && KesThumbnailGradientNeedsMoreContrast(*gradient);
    }
    return false;
}

void KesFill::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    m_paint->drawThumbnailWithPath(path, graphicContext, context);
}

bool KesFill::needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const
{
    return m_paint->needsMoreContrastWhenDrawInThumbnailInContext(context);
}

void KesStroke::drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const
{
    const cg::PathRef outline = strokePathFromPath(std::make_shared<const cg::Path>(path), 1, KesStrokePlacement_Center, nullptr, context);
    if (outline) paint()->drawThumbnailWithPath(*outline, graphicContext, context);
}

bool KesStroke::needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const
{
    return paint()->needsMoreContrastWhenDrawInThumbnailInContext(context);
}

void KesText::drawThumbnailWithSize(cg::Size size, const KesPaint *fillPaint, bool needsContrastStroke, cg::Context &graphicContext,
                                    const KesEvaluationContext *context) const
{
    (void)size;
    KesTextThumbnailDraw(graphicContext, needsContrastStroke, [&](const cg::Path &symbol) {
        if (fillPaint) fillPaint->drawThumbnailWithPath(symbol, graphicContext, context);
    });
}
