// The layer browser's thumbnail of a layer: its outline fitted into the
// square and painted by the layer's own stroke and fill, the text symbol of a
// text layer, or the artwork's badge of a symbol instance. The fitting and
// the halo are values/KesThumbnailDrawing.h.

#include "styles/KesThumbnailLayer.h"

#include "styles/KesFill.h"
#include "styles/KesStroke.h"
#include "styles/KesSymbolBadgeDrawer.h"
#include "styles/KesText.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "values/KesNumber.h"
#include "values/KesStrokeGeometry.h"
#include "values/KesThumbnailDrawing.h"

namespace {

// A layer without an opacity provider, or one that yields no number, is drawn opaque.
double opacityInContext(const KesValueProviderPtr &provider, const KesEvaluationContext *context)
{
    return kes_styles::numberOf(provider, context, 1);
}

} // namespace

void KesThumbnailLayer::drawThumbnailWithDimension(double dimension, cg::Context &graphicContext, const KesThumbnailContext *context) const
{
    KES_ASSERT(context && context->isValidForLayer(*this), "Sending wrong context to this layer.");
    const double d = dimension;

    if (kind() == KesLayerKind_Symbol) {
        const std::shared_ptr<const KesSymbolBadgeDrawer> badge = KesInstalled<KesSymbolBadgeDrawer>::current();
        KES_ASSERT(badge != nullptr, "No symbol badge artwork is installed.");
        // The badge keeps its design size whatever the dimension.
        badge->drawSymbolThumbnailWithFrame(graphicContext, cg::Rect(0, 0, 16, 16), KesSymbolBadgeResizingCenter);
        return;
    }

    const cg::PathRef outline = kind() == KesLayerKind_Root ? geometryBoundsPathInContext(*context) : boundsPathInContext(*context, 1.0);
    if (!outline) return;

    const KesEvaluationContext *evaluation = context->evaluationContext();
    const std::shared_ptr<const KesFill> fill = this->fill();
    const std::shared_ptr<const KesStroke> stroke = this->stroke();
    const std::shared_ptr<const KesText> text = this->text();

    const bool strokeDrawn = stroke && stroke->isVisible() && KesMore(stroke->widthInContext(evaluation), 0);
    const bool fillVisible = fill && fill->isVisible();
    // Visibility plays no part: a hidden dark paint still asks for the halo.
    const bool contrast = (!stroke || stroke->needsMoreContrastWhenDrawInThumbnailInContext(evaluation)) &&
                          (!fill || fill->needsMoreContrastWhenDrawInThumbnailInContext(evaluation));

    const double inset = KesThumbnailInset(contrast, strokeDrawn);
    const cg::PathRef fitted = KesThumbnailFittedOutline(*outline, d, inset);
    if (!fitted) return;

    graphicContext.saveGState();
    // Layer outlines are y down; the picture of an image fill is drawn upright as it is.
    if (!(fillVisible && fill->paint()->paintKind() == KesPaintKind_Image)) {
        graphicContext.scaleCTM(1, -1);
        graphicContext.translateCTM(0, -d);
    }
    graphicContext.setAlpha(opacityInContext(opacity(), evaluation));
    graphicContext.beginTransparencyLayer();

    if (contrast && !text) {
        const cg::LineCap cap = stroke ? CGLineCapFromKesStrokeCap(stroke->cap()) : cg::LineCap::Butt;
        const cg::LineJoin join = stroke ? CGLineJoinFromKesStrokeJoin(stroke->join()) : cg::LineJoin::Miter;
        KesThumbnailDrawContrastHalo(graphicContext, *fitted, cap, join);
    }
    if (strokeDrawn) stroke->drawThumbnailWithPath(*fitted, graphicContext, evaluation);
    if (fillVisible && !text) fill->drawThumbnailWithPath(*fitted, graphicContext, evaluation);
    if (text) text->drawThumbnailWithSize(cg::Size(d, d), fill ? fill->paint().get() : nullptr, contrast, graphicContext, evaluation);

    graphicContext.endTransparencyLayer();
    graphicContext.restoreGState();
}
