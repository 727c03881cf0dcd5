#include "PDF/VVPDFTextState.h"

#include <cmath>

cg::Size VVPDFTextState::baselineScale() const
{
    const cg::AffineTransform t = baselineTransform.value_or(cg::AffineTransform::identity());
    const double x = std::hypot(t.a, t.b);
    const double y = x == 0 ? 0.0 : t.determinant() / x;
    return cg::Size(x, y);
}

cg::Size VVPDFTextState::scale() const
{
    const double size = font ? font->size() : 0.0;
    const cg::Size s = baselineScale();
    return cg::Size(s.width * size, s.height * size);
}

VVPDFTextStatePtr VVPDFTextState::copy() const
{
    auto result = textState();
    result->renderingMode = renderingMode;
    result->unicodeMap = unicodeMap;
    result->font = font;
    result->baselineTransform = baselineTransform;
    result->headIndent = headIndent;
    result->characterSpacing = characterSpacing;
    result->wordSpacing = wordSpacing;
    result->horizontalScale = horizontalScale;
    result->leading = leading;
    result->nextLeading = nextLeading;
    result->rise = rise;
    return result;
}
