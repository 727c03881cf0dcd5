/*
 * Derives an image layer's extent and description from its picture's size and its transform.
 */
#include "PDF/VVPDFImageLayer.h"

#include "PDF/Helpers/VVPDFFormatters.h"
#include "foundation/KesTransformHelpers.h"

cg::Rect VVPDFImageLayer::bounds() const
{
    if (!m_image) return cg::Rect::null();
    return cg::Rect(0, 0, m_image->size().width, m_image->size().height);
}

cg::Rect VVPDFImageLayer::frame() const
{
    // The shadow is joined on in the image's own space, before the mapping, so the transform
    // scales and turns its offset and blur together with the picture.
    return KesAffineTransformEnclosingRect(m_transform, bounds().unionWith(boundsForShadow(shadow())));
}

bool VVPDFImageLayer::detectVisiblity() const { return baseVisibility() && m_image; }

QString VVPDFImageLayer::description() const
{
    if (!m_image) return QStringLiteral("Image: empty");
    QString text = QStringLiteral("Image: size ") + VVStringFromSize(m_image->size().width, m_image->size().height) + blendDescription();
    if (opacity() < 1) text += QStringLiteral(", ") + VVStringFromNumber(opacity() * 100) + QStringLiteral("% opacity");
    return text + QStringLiteral(", ") + VVStringFromTransform(m_transform) + shadowDescription();
}
