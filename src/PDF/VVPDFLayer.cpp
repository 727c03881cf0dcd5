/*
 * Supplies what the layer kinds share: blend mode names, the shadow's extent, the basic visibility
 * test and the optional parts of a description. Those parts bring their own leading comma or are
 * empty, so subclasses can append them unconditionally.
 */
#include "PDF/VVPDFLayer.h"

#include "PDF/Helpers/VVPDFFormatters.h"

QString VVPDFLayer::nameOfBlendMode(int blendMode)
{
    static const char *const names[] = {"Normal",     "Multiply",  "Screen",    "Overlay",   "Darken",     "Lighten",
                                        "ColorDodge", "ColorBurn", "SoftLight", "HardLight", "Difference", "Exclusion",
                                        "Hue",        "Saturation", "Color",    "Luminosity"};
    if (blendMode < 0 || blendMode > 15) return QStringLiteral("?");
    return QString::fromLatin1(names[blendMode]);
}

cg::Rect VVPDFLayer::boundsForShadow(const std::optional<ns::Shadow> &shadow) const
{
    const cg::Rect own = bounds();
    if (!shadow) return own;
    const double blur = shadow->shadowBlurRadius;
    // The negative inset grows the rectangle: bounds (0, 0, 10, 10) with offset (2, 3) and blur 4
    // give (-2, -1, 18, 18).
    return own.offsetBy(shadow->shadowOffset.width, shadow->shadowOffset.height).insetBy(-blur, -blur);
}

bool VVPDFLayer::baseVisibility() const
{
    // The virtual frame is used, so each subclass is judged by its own extent.
    const cg::Rect f = frame();
    return f.size.width != 0 && f.size.height != 0 && m_opacity != 0;
}

bool VVPDFLayer::detectVisiblity() const { return baseVisibility(); }

QString VVPDFLayer::blendDescription() const
{
    return m_blendMode != 0 ? QStringLiteral(", ") + nameOfBlendMode(m_blendMode) + QStringLiteral(" blend") : QString();
}

QString VVPDFLayer::opacityDescription() const
{
    return m_opacity < 1 ? QStringLiteral(", ") + VVStringFromNumber(m_opacity * 100) + QStringLiteral("% opacity") : QString();
}

QString VVPDFLayer::shadowDescription() const
{
    return m_shadow ? QStringLiteral(", shadow (") + VVStringFromShadow(*m_shadow) + QStringLiteral(")") : QString();
}
