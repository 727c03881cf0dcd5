// Shadings and tiling patterns into paints: axial and radial shadings become
// gradients with their ends and frame in layer space; a tiling pattern's
// cell is scanned by a child content after the operator that asked for it
// and becomes the paint's pattern layer.

#include "PDF/Content/VVPDFContent.h"

#include "PDF/VVPDFBezierLayer.h"
#include "foundation/KesTransformHelpers.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/core/NSScalars.h"

namespace {

// Fills paints from the shadings and tiling patterns a content stream names in its resources.
// loadShading works at once on the paint it is given: colour space and background, then the frame,
// then the two ends, and the gradient last, so a shading it cannot convert sets no gradient.
// loadTilingPattern only queues an operation, and the shared paint gets its frame, step and layer
// when that operation runs. The small readers at the top turn loosely typed dictionary entries
// into numbers and flags with fixed fallbacks.
ns::NumberPtr shadingNumberForKey(const ns::DictionaryPtr &dictionary, const QString &key)
{
    return dictionary ? kes_cast<ns::Number>(dictionary->objectForKey(key)) : nullptr;
}

std::vector<double> shadingNumbers(const KesObjectPtr &object)
{
    std::vector<double> numbers;
    if (const auto array = kes_cast<ns::Array>(object))
        for (const KesObjectPtr &element : *array) {
            const auto number = kes_cast<ns::Number>(element);
            // An element that is not a number becomes 0 instead of being dropped, because
            // coordinates and colour components are told apart by position.
            numbers.push_back(number ? number->doubleValue() : 0);
        }
    return numbers;
}

bool shadingFlagAt(const KesObjectPtr &object, std::size_t index)
{
    const auto array = kes_cast<ns::Array>(object);
    // A missing or short array reads as false, so a shading without Extend stops at both ends.
    if (!array || index >= array->count()) return false;
    const auto number = kes_cast<ns::Number>(array->objectAtIndex(index));
    return number && number->boolValue();
}

} // namespace

ns::DictionaryPtr VVPDFContent::shadingForName(const QString &name) const
{
    const auto shadings = m_resources ? kes_cast<ns::Dictionary>(m_resources->objectForKey(QStringLiteral("Shading"))) : nullptr;
    return shadings ? kes_cast<ns::Dictionary>(shadings->objectForKey(name)) : nullptr;
}

void VVPDFContent::loadShading(const ns::DictionaryPtr &shading, VVPDFPaint &paint)
{
    const ns::DictionaryPtr dictionary = shading ? shading : ns::Dictionary::dictionary();
    paint.setColorSpace(colorSpaceFromObject(dictionary->objectForKey(QStringLiteral("ColorSpace"))));
    const cg::ColorSpaceRef space = paint.colorSpace();
    if (const auto background = kes_cast<ns::Array>(dictionary->objectForKey(QStringLiteral("Background"))))
        paint.setGradientBackground(space ? cg::ColorSpaceColorWithComponents(space, shadingNumbers(background)) : std::nullopt);

    const cg::AffineTransform &transform = m_graphicsState->transform();
    if (const auto box = kes_cast<ns::Array>(dictionary->objectForKey(QStringLiteral("BBox")))) {
        // BBox is given in the shading's own space, so it goes through the current transform to
        // land in layer space like the ends below.
        paint.setGradientFrame(KesAffineTransformRect(transform, rectFromArray(box)));
    } else {
        const VVPDFLayerPtr clip = m_graphicsState->finalizeClip();
        // Without a BBox the gradient covers the current clip; with no clip either, the frame is
        // the zero rectangle.
        paint.setGradientFrame(clip ? clip->bounds() : cg::Rect::zero());
    }
    const KesObjectPtr extend = dictionary->objectForKey(QStringLiteral("Extend"));
    paint.gradientStart()->setExtends(shadingFlagAt(extend, 0));
    paint.gradientEnd()->setExtends(shadingFlagAt(extend, 1));

    const ns::NumberPtr type = shadingNumberForKey(dictionary, QStringLiteral("ShadingType"));
    std::vector<double> coords = shadingNumbers(dictionary->objectForKey(QStringLiteral("Coords")));
    switch (type ? type->integerValue() : 0) {
    case 2:
        // Pads a short array with zeros and cuts a long one, so the indexing below stays in range:
        // [10 20] becomes 10, 20, 0, 0.
        coords.resize(4, 0);
        paint.gradientStart()->setPoint({coords[0], coords[1]});
        paint.gradientEnd()->setPoint({coords[2], coords[3]});
        break;
    case 3:
        // Radial coordinates come as x, y and radius of the start circle, then the same for the
        // end circle.
        coords.resize(6, 0);
        paint.gradientStart()->setPoint({coords[0], coords[1]});
        paint.gradientStart()->setRadius(coords[2]);
        paint.gradientEnd()->setPoint({coords[3], coords[4]});
        paint.gradientEnd()->setRadius(coords[5]);
        break;
    default:
        if (m_page) m_page->reportLimitedSupport(QStringLiteral("Gradient Types"));
        return;
    }
    // Must follow the switch: the ends are set there in shading space and are moved to layer space
    // only here, once for both types.
    paint.gradientStart()->transform(transform);
    paint.gradientEnd()->transform(transform);
    std::optional<cg::Gradient> gradient = space ? gradientFromFunction(dictionary->objectForKey(QStringLiteral("Function")), space) : std::nullopt;
    if (!gradient) {
        if (m_page) m_page->reportLimitedSupport(QStringLiteral("Gradient Types"));
        return;
    }
    paint.setGradient(gradient);
}

VVPDFStreamPtr VVPDFContent::tilingPatternForName(const QString &name, bool *colored) const
{
    const auto patterns = m_resources ? kes_cast<ns::Dictionary>(m_resources->objectForKey(QStringLiteral("Pattern"))) : nullptr;
    const auto pattern = patterns ? kes_cast<VVPDFStream>(patterns->objectForKey(name)) : nullptr;
    const ns::NumberPtr type = pattern ? shadingNumberForKey(pattern->dictionary(), QStringLiteral("PatternType")) : nullptr;
    if (type && type->integerValue() == 1) {
        const ns::NumberPtr paintType = shadingNumberForKey(pattern->dictionary(), QStringLiteral("PaintType"));
        // Written only for a tiling pattern, so on a null result the caller's variable keeps the
        // value it had.
        if (colored) *colored = paintType && paintType->integerValue() == 1;
        return pattern;
    }
    if (m_page) m_page->reportLimitedSupport(QStringLiteral("Tiling Patterns"));
    return nullptr;
}

void VVPDFContent::loadTilingPattern(const VVPDFStreamPtr &pattern, const std::optional<cg::Color> &color, const VVPDFPaintPtr &paint)
{
    if (!pattern || !paint) return;
    // The captures share ownership of the pattern and the paint, which keeps both alive until the
    // operation runs.
    addOperation([pattern, color, paint](VVPDFContent &content) {
        // At the nesting limit the paint is left as it was, with no new frame, step or layer.
        if (!content.enterNestedScan()) return;
        const auto parent = std::static_pointer_cast<VVPDFContent>(content.shared_from_this());
        const VVPDFContentPtr child = contentWithPage(content.page(), pattern, parent, true);
        paint->setPatternFrame(child->rect());
        paint->setPatternColor(color);
        const ns::NumberPtr x = shadingNumberForKey(pattern->dictionary(), QStringLiteral("XStep"));
        const ns::NumberPtr y = shadingNumberForKey(pattern->dictionary(), QStringLiteral("YStep"));
        paint->setPatternStep({x ? x->doubleValue() : 0, y ? y->doubleValue() : 0});
        child->scan();
        content.leaveNestedScan();
        // The layer is taken after the scan, when the child has drawn the cell into its root
        // group.
        paint->setPatternLayer(child->rootGroupLayer());
    });
}
