/*
 * Measures, describes and tests the visibility of a layer's text, where each method checks the
 * text pointer first, directly or through bounds(), so a layer without text has zero bounds, is
 * not visible and reads "Text: empty".
 */
#include "PDF/VVPDFTextLayer.h"

#include "PDF/Helpers/VVPDFFormatters.h"
#include "foundation/KesTransformHelpers.h"

cg::Rect VVPDFTextLayer::bounds() const
{
    return m_text ? m_text->boundingRect() : cg::Rect::zero();
}

cg::Rect VVPDFTextLayer::frame() const { return KesAffineTransformEnclosingRect(m_transform, bounds()); }

bool VVPDFTextLayer::detectVisiblity() const { return m_text && m_text->length() > 0 && baseVisibility(); }

QString VVPDFTextLayer::description() const
{
    if (!m_text) return QStringLiteral("Text: empty");
    return QStringLiteral("Text: ") + VVStringFromTransform(m_transform) + blendDescription() + opacityDescription()
           + shadowDescription() + QStringLiteral(", ") + VVQuotedString(m_text->string().left(100));
}
