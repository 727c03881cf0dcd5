/*
 * Draws a section header and keeps its arrow, title colour and proxy view in step with two things:
 * the button's state and the pointer. Pointer events, and the arrow when a move ends, come
 * together in setIsHovered; state changes go on to the arrow's setExpand. The title is painted by
 * drawRect, while the arrow is a sublayer of the host's layer, which paintEvent has painted after
 * the platform's own part. The arrow is made in awakeFromNib, so a caller sets the action, flags
 * and proxy first; until then the arrow is null and each use of it is checked.
 */
#include "controls/buttons/KesSectionButton.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesCheckBoxButton.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/graphics/CGContext.h"

#include <QtGui/QPaintEvent>

// attributedTitle dereferences m_titleColor, so a colour must be there before the first paint,
// even if awakeFromNib has not run.
KesSectionButton::KesSectionButton(QWidget *parent)
    : KesPlatformButton(parent), m_host(std::make_unique<KesViewLayerHost>(*this, true)),
      m_titleColor(KesInspectorArtSheet::sectionTextColor())
{
    setButtonType(KesButtonType::Toggle);
}

// Defaulted here because the header only forward-declares KesViewLayerHost, and unique_ptr needs
// the whole type to delete it.
KesSectionButton::~KesSectionButton() = default;

const ca::LayerRef &KesSectionButton::layer() const { return m_host->layer(); }

void KesSectionButton::awakeFromNib()
{
    // A mouse-over proxy starts hidden even when m_showProxy is true; setIsHovered reveals it
    // later.
    if (m_showsProxyOnMouseOver && m_proxyView) m_proxyView->setHidden(true);
    else if (m_proxyView) m_proxyView->setHidden(!m_showProxy);
    m_host->layOut();
    setTitleColor(KesInspectorArtSheet::sectionTextColor());
    if (!action().isEmpty()) {
        m_arrowLayer = createArrowLayer();
        layer()->addSublayer(m_arrowLayer);
        m_arrowLayer->setControlView(this);
        // setShowDisclosureArrow may have run before there was an arrow and then only stored the
        // flag, so it is applied here.
        m_arrowLayer->setHidden(!m_showDisclosureArrow);
    }
}

KesSectionButtonLayerRef KesSectionButton::createArrowLayer() const
{
    auto arrow = KesSectionButtonLayer::make();
    arrow->setContentsScale(backingScaleFactor());
    arrow->setFrame(cg::Rect(5, 4, 20, 20));
    arrow->setAnchorPoint(cg::Point(0.5, 0.5));
    return arrow;
}

void KesSectionButton::setIsHovered(bool hovered)
{
    m_isHovered = hovered;
    setTitleColor(hovered ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::sectionTextColor());
    if (m_arrowLayer) m_arrowLayer->setIsHovered(hovered);
    // With m_showProxy false the pointer changes nothing: setShowProxy(false) has hidden the proxy
    // and it must stay so.
    if (m_showsProxyOnMouseOver && m_showProxy && m_proxyView) m_proxyView->setHidden(!hovered);
    setNeedsDisplay();
}

// The arrow calls this when a move ends, because the pointer may have left or come in while the
// arrow was turning.
void KesSectionButton::updateIsHovered() { setIsHovered(bounds().contains(mouseLocation())); }

void KesSectionButton::setShowDisclosureArrow(bool show)
{
    if (show == m_showDisclosureArrow) return;
    m_showDisclosureArrow = show;
    if (m_arrowLayer) m_arrowLayer->setHidden(!show);
    setNeedsDisplay();
}

void KesSectionButton::setShowProxy(bool show)
{
    m_showProxy = show;
    // A header reused for another selection shows its proxy again, at once
    // or under the pointer as it is set up to.
    if (m_proxyView) m_proxyView->setHidden(!show || (m_showsProxyOnMouseOver && !m_isHovered));
}

ct::AttributedString KesSectionButton::attributedTitle() const
{
    ct::AttributedString styled(title(), KesArtSheet::inspectorSectionFont(), m_titleColor->rgba());
    ct::ParagraphStyle left;
    left.alignment = ct::TextAlignment::Left;
    styled.addParagraphStyle(left);
    return styled;
}

void KesSectionButton::setTitleColor(const KesArtColorPtr &color)
{
    // Compares the objects first and then their values, so a new colour object with the same rgba
    // causes no repaint.
    const bool same = color == m_titleColor || (color && m_titleColor && color->rgba() == m_titleColor->rgba());
    m_titleColor = color;
    if (!same) setNeedsDisplay();
}

void KesSectionButton::setTitle(const QString &title)
{
    KesPlatformButton::setTitle(title);
    setTitleColor(m_isHovered ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::sectionTextColor());
}

cg::Rect KesSectionButton::drawTitle(cg::Context &context, const ct::AttributedString &title, const cg::Rect &frame)
{
    // The arrow's frame ends at x 25 (5 + 20), so a title starting at 30 stays 5 points clear of
    // it.
    const cg::Rect rect(30, 4, frame.size.width, 20);
    ct::AttributedStringDrawInRect(context, title, rect, isFlipped());
    return rect;
}

void KesSectionButton::drawRect(cg::Context &context, const cg::Rect &)
{
    context.saveGState();
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    drawTitle(context, attributedTitle(), bounds());
    context.restoreGState();
}

void KesSectionButton::setState(int state)
{
    KesPlatformButton::setState(state);
    // The inspector sets every header's state at each update: an arrow
    // already where the state puts it stays, neither turned nor painted.
    if (m_arrowLayer && m_arrowLayer->expand() != (state == 1)) m_arrowLayer->setExpand(state == 1, m_painted);
}

void KesSectionButton::mouseDown(const KesPlatformEvent &event)
{
    if (m_arrowLayer) m_arrowLayer->setHighlight(true);
    setIsHovered(true);
    KesPlatformButton::mouseDown(event);
    // Called without setState's comparison. If the press ends with the state unchanged, expand()
    // already matches it although the arrow stands half turned, and only this call brings it back.
    if (m_arrowLayer) m_arrowLayer->setExpand(state() != 0);
}

void KesSectionButton::mouseEntered(const KesPlatformEvent &, int) { setIsHovered(true); }

void KesSectionButton::mouseExited(const KesPlatformEvent &, int) { setIsHovered(false); }

void KesSectionButton::updateTrackingAreas()
{
    KesUpdateInspectorButtonTracking(*this, [this](bool inside, const KesPlatformEvent &event) {
        if (inside) mouseEntered(event, kesInspectorButtonTrackingTag);
        else mouseExited(event, kesInspectorButtonTrackingTag);
    });
}

void KesSectionButton::viewDidMoveToWindow()
{
    m_host->takeBackingScale(backingScaleFactor(), false);
    setNeedsDisplay();
}

void KesSectionButton::viewDidChangeBackingProperties()
{
    m_host->takeBackingScale(backingScaleFactor(), true);
    setNeedsDisplay();
}

void KesSectionButton::paintEvent(QPaintEvent *event)
{
    KesPlatformButton::paintEvent(event);
    m_host->paint();
    // From now on setState turns the arrow with an animation instead of placing it at once.
    m_painted = true;
}

void KesSectionButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    m_host->layOut();
    updateTrackingAreas();
}

void KesSectionButton::showEvent(QShowEvent *event)
{
    KesPlatformButton::showEvent(event);
    // The scale read when the arrow was made may not be that of the window the header now shows
    // in, so it is taken again.
    viewDidMoveToWindow();
    updateTrackingAreas();
}
