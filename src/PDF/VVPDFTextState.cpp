/*
 * Creates and copies text states and derives their scales from the baseline transform and font.
 * Without a transform the identity applies, and without a font scale() is zero in both directions.
 */
#include "PDF/VVPDFTextState.h"

#include "PDF/VVPDFUnicodeMap.h"

#include <QtCore/QStringList>
#include <cmath>

VVPDFTextStatePtr VVPDFTextState::textState()
{
    auto state = std::make_shared<VVPDFTextState>();
    state->unicodeMap = VVPDFUnicodeMap::unicodeMap();
    return state;
}

QString VVPDFTextState::descriptionForRenderingMode(int mode)
{
    QStringList parts;
    if (isRenderingModeFilled(mode)) parts << QStringLiteral("fill");
    if (isRenderingModeStroked(mode)) parts << QStringLiteral("stroke");
    if (isRenderingModeClipped(mode)) parts << QStringLiteral("clip");
    return parts.join(QStringLiteral(", "));
}

// The height keeps the determinant's sign: a = 2, d = 3 gives (2, 6 / 2 = 3), a mirrored d = -1
// with a = 1 gives -1. A zero first row gives 0 instead of dividing by zero.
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

// Fields are copied one by one, so a field missing here would fall back to its default.
VVPDFTextStatePtr VVPDFTextState::copy() const
{
    auto result = std::make_shared<VVPDFTextState>();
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
