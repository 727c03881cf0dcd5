/*
 * Turns the disclosure arrow and repaints it for hover and scale changes. setExpand and
 * setHighlight both go through moveTo, which sets the transform in a transaction and, once it
 * completes, asks the header to work out its hover again; the header answers by calling
 * setIsHovered here. The header must be given with setControlView for that last step to happen.
 */
#include "controls/buttons/KesSectionButtonLayer.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesSectionButton.h"
#include "platform/graphics/CGContext.h"

#include <numbers>

KesSectionButtonLayerRef KesSectionButtonLayer::make()
{
    auto layer = std::make_shared<KesSectionButtonLayer>();
    layer->setNeedsDisplayOnBoundsChange(true);
    return layer;
}

void KesSectionButtonLayer::setControlView(KesSectionButton *view)
{
    // Both pointers must be set together: the guarded one tells whether the header still exists,
    // the plain one is used to call it.
    m_controlObject = view;
    m_controlView = view;
}

void KesSectionButtonLayer::moveTo(const ca::Transform3D &transform, bool animated)
{
    // A weak link: the header may be gone when the motion ends.
    const QPointer<QObject> control = m_controlObject;
    KesSectionButton *view = m_controlView;
    ca::TransactionRun(animated, [&] { setTransform(transform); }, [control, view] {
        if (control) view->updateIsHovered();
    });
}

void KesSectionButtonLayer::setExpand(bool expand, bool animated)
{
    m_expand = expand;
    moveTo(expand ? ca::Transform3D::makeTranslation(2, 0, 0).rotatedBy(std::numbers::pi / 2, 0, 0, 1)
                  : ca::Transform3D().rotatedBy(0, 0, 0, 1),
           animated);
}

void KesSectionButtonLayer::setHighlight(bool highlight)
{
    m_highlight = highlight;
    // Letting go moves nothing: the arrow stays half turned until setExpand is called, as the
    // header's mouseDown does after the click.
    if (highlight) moveTo(ca::Transform3D::makeTranslation(2, 0, 0).rotatedBy(std::numbers::pi / 4, 0, 0, 1));
}

void KesSectionButtonLayer::setIsHovered(bool hovered)
{
    m_isHovered = hovered;
    setNeedsDisplay();
}

bool KesSectionButtonLayer::needsDisplayForKey(const QString &key) const
{
    return key == QLatin1String("transform") || ca::Layer::needsDisplayForKey(key);
}

std::optional<ca::Animation> KesSectionButtonLayer::actionForKey(const QString &key) const
{
    if (key == QLatin1String("frame") || key == QLatin1String("bounds") || key == QLatin1String("position")) return std::nullopt;
    return ca::Layer::actionForKey(key);
}

void KesSectionButtonLayer::setContentsScale(double scale)
{
    ca::Layer::setContentsScale(scale);
    // The picture was drawn for the old scale and has to be drawn again for the new one.
    setNeedsDisplay();
}

void KesSectionButtonLayer::drawInContext(cg::Context &context)
{
    context.saveGState();
    KesArtContext art(context, false);
    KesInspectorArtSheet::drawExpansion(art, m_isHovered);
    context.restoreGState();
}
