#include "PDF/VVPDFPaint.h"

#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/color/NSGradient+Manipulation.h"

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

void VVPDFPaint::setOpacity(double opacity)
{
    m_opacity = opacity;
    if (m_solidColor) m_solidColor = cg::ColorWithAlphaComponent(*m_solidColor, opacity);
    if (m_patternLayer) m_patternLayer->setOpacity(opacity);
    if (m_gradient) m_gradient = cg::GradientCopyWithOpacity(*m_gradient, opacity);
}

void VVPDFPaint::setSolidColor(const std::optional<cg::Color> &color)
{
    if (color) {
        m_patternLayer.reset();
        m_gradient.reset();
    }
    const cg::ColorSpace *space = m_colorSpace.get();
    const bool ofSpace = color && space
                         && (color->space == space
                             || (cg::ColorSpaceIsSeparation(space) && color->space == space->separationTarget().get()));
    std::optional<cg::Color> chosen = ofSpace ? color : cg::ColorSpaceDefaultColor(m_colorSpace);
    if (chosen) chosen = cg::ColorWithAlphaComponent(*chosen, m_opacity);
    m_solidColor = chosen;
}

void VVPDFPaint::setPatternLayer(VVPDFGroupLayerPtr layer)
{
    if (layer) {
        m_solidColor.reset();
        m_gradient.reset();
        layer->setOpacity(m_opacity);
    }
    m_patternLayer = std::move(layer);
}

void VVPDFPaint::setGradient(const std::optional<cg::Gradient> &gradient)
{
    if (!gradient) {
        m_gradient.reset();
        return;
    }
    m_solidColor.reset();
    m_patternLayer.reset();
    m_gradient = cg::GradientCopyWithOpacity(*gradient, m_opacity);
    if (!gradient->colors.empty()) {
        const cg::Color &first = gradient->colors.front();
        m_colorSpace = first.spaceOwner ? first.spaceOwner
                                        : (first.space ? cg::ColorSpaceRef(first.space, [](const cg::ColorSpace *) {}) : nullptr);
    }
}

VVPDFPaintPtr VVPDFPaint::copy() const
{
    auto result = paint();
    result->setColorSpace(m_colorSpace);
    result->setOpacity(m_opacity);
    if (m_solidColor) result->setSolidColor(m_solidColor);
    if (m_patternLayer) result->setPatternLayer(m_patternLayer);
    if (m_gradient) result->setGradient(m_gradient);
    return result;
}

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
