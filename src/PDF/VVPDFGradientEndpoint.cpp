/*
 * Maps one end of a gradient into another space in place and prints it, with the radius shown only
 * for a radial end.
 */
#include "PDF/VVPDFGradientEndpoint.h"

#include "PDF/Helpers/VVPDFFormatters.h"
#include "foundation/KesTransformHelpers.h"

#include <cmath>

void VVPDFGradientEndpoint::transform(const cg::AffineTransform &transform)
{
    m_point = transform.apply(m_point);
    m_radius *= std::fabs(KesAffineTransformMeanScale(transform));
}

QString VVPDFGradientEndpoint::description() const
{
    QString text = VVStringFromPoint(m_point.x, m_point.y);
    if (isRadial()) text += QStringLiteral(" r ") + VVStringFromNumber(m_radius);
    if (m_extends) text += QStringLiteral(", extends");
    return text;
}
