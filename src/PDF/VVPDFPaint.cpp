/*
 * Keeps the fill or stroke source of a layer consistent as its kind changes. The setters for a
 * colour, a pattern layer and a gradient clear the competing kinds and apply the stored opacity to
 * the new value. Setting a colour space usually passes through setSolidColor, so it also discards
 * an earlier pattern or gradient and has to come before them.
 */
#include "PDF/VVPDFPaint.h"

#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/color/NSGradient+Manipulation.h"
#include "foundation/KesTransformHelpers.h"

#include <QtCore/QStringList>

VVPDFPaintPtr VVPDFPaint::paint() { return std::make_shared<VVPDFPaint>(); }

VVPDFPaint::VVPDFPaint() { setColorSpace(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceGray)); }

void VVPDFPaint::setColorSpace(const cg::ColorSpaceRef &space)
{
    if (space && space->model() == cg::ColorSpaceModel::Pattern) {
        m_solidColor.reset();
        m_colorSpace = cg::ColorSpaceBaseColorSpace(space);
        m_patternLayer = VVPDFGroupLayer::layer();
        return;
    }
    m_colorSpace = space;
    setSolidColor(cg::ColorSpaceDefaultColor(space));
}

// The value replaces the old opacity instead of multiplying it, and is stored so that colours,
// patterns and gradients set later take it too.
void VVPDFPaint::setOpacity(double opacity)
{
    m_opacity = opacity;
    if (m_solidColor) m_solidColor = cg::ColorWithAlphaComponent(*m_solidColor, opacity);
    if (m_patternLayer) m_patternLayer->setOpacity(opacity);
    if (m_gradient) m_gradient = cg::GradientCopyWithOpacity(*m_gradient, opacity);
}

// Spaces are compared by pointer, so a colour from an equal but separate space object is swapped
// for the default. No colour also selects the default, but leaves the pattern and gradient in
// place.
void VVPDFPaint::setSolidColor(const std::optional<cg::Color> &color)
{
    if (color) {
        clearPattern();
        clearGradient();
    }
    const cg::ColorSpace *space = m_colorSpace.get();
    const bool ofSpace = color && space
                         && (color->space == space
                             || (cg::ColorSpaceIsSeparation(space) && color->space == space->separationTarget().get()));
    std::optional<cg::Color> chosen = ofSpace ? color : cg::ColorSpaceDefaultColor(m_colorSpace);
    if (chosen) chosen = cg::ColorWithAlphaComponent(*chosen, m_opacity);
    m_solidColor = chosen;
}

// The opacity is written to the caller's group itself, not to a copy.
void VVPDFPaint::setPatternLayer(VVPDFGroupLayerPtr layer)
{
    if (layer) {
        m_solidColor.reset();
        clearGradient();
        layer->setOpacity(m_opacity);
        const VVPDFLayerArray sublayers = layer->sublayers();
        if (!sublayers->empty())
            if (auto image = std::dynamic_pointer_cast<VVPDFImageLayer>(sublayers->front())) m_patternImageLayer = image;
    }
    m_patternLayer = std::move(layer);
}

void VVPDFPaint::clearPattern()
{
    m_patternLayer.reset();
    m_patternFrame = cg::Rect::null();
    m_patternStep = cg::Point(0, 0);
    m_patternColor.reset();
    m_patternImageLayer.reset();
}

// New endpoints are made instead of resetting the old ones, which other holders may still use.
void VVPDFPaint::clearGradient()
{
    m_gradient.reset();
    m_gradientFrame = cg::Rect::infinite();
    m_gradientBackground.reset();
    m_gradientStart = VVPDFGradientEndpoint::endpoint();
    m_gradientEnd = VVPDFGradientEndpoint::endpoint();
}

void VVPDFPaint::transform(const cg::AffineTransform &transform)
{
    m_patternFrame = KesAffineTransformRect(transform, m_patternFrame);
    m_gradientFrame = KesAffineTransformRect(transform, m_gradientFrame);
    m_patternStep = transform.apply(m_patternStep);
    m_gradientStart->transform(transform);
    m_gradientEnd->transform(transform);
}

void VVPDFPaint::setGradient(const std::optional<cg::Gradient> &gradient)
{
    if (!gradient) {
        m_gradient.reset();
        return;
    }
    m_solidColor.reset();
    clearPattern();
    m_gradient = cg::GradientCopyWithOpacity(*gradient, m_opacity);
    if (!gradient->colors.empty()) {
        const cg::Color &first = gradient->colors.front();
        // Without an owner the space is wrapped with a deleter that does nothing, so it must
        // outlive this paint. A gradient without stops leaves the colour space unchanged.
        m_colorSpace = first.spaceOwner ? first.spaceOwner
                                        : (first.space ? cg::ColorSpaceRef(first.space, [](const cg::ColorSpace *) {}) : nullptr);
    }
}

// The order matters: the colour space comes first because it installs a default solid colour and
// clears the rest, then the opacity, which the later setters apply. The endpoints are copied
// because transform changes them in place.
VVPDFPaintPtr VVPDFPaint::copy() const
{
    auto result = paint();
    result->setColorSpace(m_colorSpace);
    result->setOpacity(m_opacity);
    if (m_solidColor) result->setSolidColor(m_solidColor);
    if (m_patternLayer) result->setPatternLayer(m_patternLayer);
    result->m_patternImageLayer = m_patternImageLayer;
    result->setPatternFrame(m_patternFrame);
    result->setPatternStep(m_patternStep);
    result->setPatternColor(m_patternColor);
    if (m_gradient) result->setGradient(m_gradient);
    result->setGradientFrame(m_gradientFrame);
    result->setGradientBackground(m_gradientBackground);
    result->setGradientStart(m_gradientStart->copy());
    result->setGradientEnd(m_gradientEnd->copy());
    return result;
}

// The first kind found wins, so a pattern hides a gradient held beside it. Stops named red and
// blue read "red|blue".
QString VVPDFPaint::description() const
{
    if (m_solidColor) return cg::ColorNaturalName(*m_solidColor);
    if (m_patternLayer) return QStringLiteral("pattern");
    if (m_gradient) {
        QStringList names;
        for (const cg::Color &color : m_gradient->colors) names << cg::ColorNaturalName(color);
        return names.join(QLatin1Char('|'));
    }
    return QStringLiteral("empty");
}
