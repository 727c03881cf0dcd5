/*
 * Works out the extent, visibility and diagnostic text of a painted path, treating the path, the
 * fill and the stroke each as something that may be absent.
 */
#include "PDF/VVPDFBezierLayer.h"

#include "PDF/Helpers/VVPDFFormatters.h"
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

cg::Rect VVPDFBezierLayer::bounds() const
{
    if (!m_path || m_path->isEmpty()) return cg::Rect::zero();
    return m_path->bounds();
}

cg::Rect VVPDFBezierLayer::frame() const
{
    cg::Rect result = bounds();
    // The outline is measured because a stroke reaches past its path: a level line stroked 4 wide
    // extends 2 above and 2 below. The result starts from bounds(), so the frame never loses the
    // path itself.
    if (m_path && m_path->lineWidth() > 0 && m_stroke) {
        const ns::BezierPathPtr outline = ns::BezierPathOfStroke(*m_path);
        if (outline && !outline->isEmpty()) result = result.unionWith(outline->bounds());
    }
    return result.unionWith(boundsForShadow(shadow()));
}

bool VVPDFBezierLayer::detectVisiblity() const
{
    if (!baseVisibility()) return false;
    const double fillOpacity = m_fill ? m_fill->opacity() : 0;
    const double strokeOpacity = m_stroke ? m_stroke->opacity() : 0;
    // The width counts only for the stroke: a path of width 0 still shows through a fill with
    // opacity above 0, but not through its stroke.
    const double lineWidth = m_path ? m_path->lineWidth() : 0;
    return fillOpacity > 0 || (lineWidth > 0 && strokeOpacity > 0);
}

QString VVPDFBezierLayer::description() const
{
    const std::size_t elements = m_path ? m_path->elementCount() : 0;
    const cg::Rect pathBounds = m_path ? m_path->bounds() : cg::Rect::zero();
    QString text = QStringLiteral("Bézier: %1 elements, ").arg(elements) + VVStringFromRect(pathBounds);
    text += blendDescription() + opacityDescription();
    if (m_fill) text += QStringLiteral(", ") + m_fill->description() + QStringLiteral(" fill");
    if (m_stroke) text += QStringLiteral(", ") + m_stroke->description() + QStringLiteral(" stroke");
    return text + shadowDescription();
}
