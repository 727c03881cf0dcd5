// The layout of a text style: its fields evaluated in the context and handed
// to values/KesTextLayout.h; the fill colour comes from the paint.

#include "styles/KesText.h"

#include "styles/KesPaint.h"

namespace {

// Both attribute methods end here, so Core Text and AppKit follow one rule for when a fill colour
// is present.
KesText::StringAttributes withPaint(KesTextAttributes attributes, const KesPaint *paint, const cg::Rect &bounds, const KesEvaluationContext *context)
{
    // The colour starts out absent and stays so for a null paint or one of kind None. Callers must
    // test the optional before reading it.
    KesText::StringAttributes result{std::move(attributes), std::nullopt};
    // A paint of kind 0 shows nothing: the renderer paints the outlines itself.
    if (paint && paint->paintKind() != KesPaintKind_None) result.color = paint->colorForFillingTextWithBounds(bounds, context);
    return result;
}

} // namespace

KesText::StringAttributes KesText::attributesForCoreTextWithPaint(const KesPaint *paint, const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    // The fields and the paint are evaluated in the same context, so animated text and its fill
    // agree. The bounds go to the paint alone and do not affect the attributes.
    return withPaint(KesTextLayout::attributesForCoreText(layoutFieldsInContext(context)), paint, bounds, context);
}

KesText::StringAttributes KesText::attributesForAppKitWithPaint(const KesPaint *paint, const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    return withPaint(KesTextLayout::attributesForAppKit(layoutFieldsInContext(context)), paint, bounds, context);
}

QString KesText::stringForCoreTextInContext(const KesEvaluationContext *context) const
{
    // Evaluates every field, not just the string, so the assertion in stringInContext() applies
    // here and in the methods below.
    return KesTextLayout::stringForCoreText(layoutFieldsInContext(context));
}

cg::Size KesText::fittingSizeForSize(cg::Size constraints, const KesEvaluationContext *context) const
{
    return KesTextLayout::fittingSizeForSize(layoutFieldsInContext(context), constraints);
}

std::vector<cg::PathRef> KesText::glyphPathsInRect(const cg::Rect &rect, const KesEvaluationContext *context,
                                                   std::vector<KesTextEmojiInfoPtr> *emoji) const
{
    // The emoji list may be null and is passed on unchanged.
    return KesTextLayout::glyphPathsInRect(layoutFieldsInContext(context), rect, emoji);
}

cg::PathRef KesText::textPathInRect(const cg::Rect &rect, const KesEvaluationContext *context, std::vector<KesTextEmojiInfoPtr> *emoji) const
{
    return KesTextLayout::textPathInRect(layoutFieldsInContext(context), rect, emoji);
}
