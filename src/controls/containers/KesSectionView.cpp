/*
 * Draws one inspector section and moves it one frame component at a time. The position and height
 * setters read the whole frame, change one value and write it back, skipping writes too small to
 * matter. The separator flag decides whether drawing does anything at all, so changing it requests
 * a repaint. awakeFromNib belongs to set-up and must run once, because it mirrors the children
 * from wherever they stand.
 */
#include "controls/containers/KesSectionView.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/KesMath.h"
#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/core/KesFormat.h"
#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGContext.h"

#include <cmath>

KesSectionView::KesSectionView(QWidget *parent) : KesPlatformView(parent) {}
KesSectionView::~KesSectionView() = default;

void KesSectionView::setY(double y)
{
    cg::Rect f = frame();
    if (KesEqual(f.origin.y, y)) return;
    f.origin.y = y;
    setFrame(f);
}

void KesSectionView::setHeight(double height)
{
    cg::Rect f = frame();
    if (KesEqual(f.size.height, height)) return;
    f.size.height = height;
    setFrame(f);
}

void KesSectionView::setHasSeparator(bool separator)
{
    // The inspector sets it on every update: the same answer paints nothing anew.
    if (m_hasSeparator == separator) return;
    m_hasSeparator = separator;
    setNeedsDisplay();
}

void KesSectionView::awakeFromNib()
{
    // With bounds 100 high from 0, a child at y 10 and 20 high moves to 100 - 30 = 70. A second
    // run would move it back to 10.
    const cg::Rect b = bounds();
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The frame as the layout gave it (y up) becomes the flipped view's (y down).
        const double mirrored = (b.origin.y + b.size.height) - (child->y() + child->height());
        child->move(child->x(), int(std::lround(mirrored)));
    }
}

cg::Rect KesSectionView::separatorRect() const
{
    const cg::Rect b = bounds();
    return cg::Rect(1, b.size.height - 1, b.size.width - 2, 1);
}

QString KesSectionView::description() const { return KesFormat("[KesSectionView %@]", m_sectionName); }

void KesSectionView::drawRect(cg::Context &context, const cg::Rect &)
{
    if (!m_hasSeparator) return;
    const cg::RGBA primary = KesInspectorArtSheet::primaryColor()->rgba();
    const cg::ColorSpace *srgb = cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
    // The primary colour at 35% is mixed with black here, not with whatever lies under the view.
    const cg::Color separator = cg::ColorOverColor(cg::Color{srgb, {primary.r, primary.g, primary.b}, 0.35}, cg::Color{srgb, {0, 0, 0}, 1});
    context.setFillColor(separator);
    context.fillRect(separatorRect());
}
