/*
 * Draws an attribute's caption with an optional pop-up triangle and handles the pointer over it.
 * Drawing and measuring build the same attributed text, so the triangle follows the caption as
 * drawn. Entering and leaving set the mouse-over flag, which asks for a redraw in the other look.
 * A press goes through mouseDown, whose answer decides whether the event stops here.
 */
#include "inspector/KesInspectorAttributeLabel.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "controls/text/KesInspectorAttributeLabelText.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"

#include <QtGui/QMouseEvent>
#include <cmath>

KesInspectorAttributeLabel::KesInspectorAttributeLabel(QWidget *parent) : KesPlatformView(parent) {}

void KesInspectorAttributeLabel::setLabel(std::optional<QString> label)
{
    m_label = std::move(label);
    setNeedsDisplay();
}

void KesInspectorAttributeLabel::setIsMouseOver(bool mouseOver)
{
    m_isMouseOver = mouseOver;
    setNeedsDisplay();
}

ct::AttributedString KesInspectorAttributeLabel::attributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal,
                                                                         double kerning)
{
    KES_ASSERT_TEXT(label.has_value(), "label != nil", "Self.label must not be nil");
    return KesAttributedLabelForLabel(label, mouseOver, isHorizontal, kerning);
}

cg::Rect KesInspectorAttributeLabel::triangleRect() const
{
    if (!m_hasPopUpAction) return cg::Rect();
    const cg::Rect b = bounds();
    // With an unset or empty label there is no text to measure, and the triangle stands at x 2.
    double w = 2;
    if (m_label && !m_label->isEmpty()) {
        const ct::AttributedString text = attributedLabelForLabel(m_label->toUpper(), m_isMouseOver, false, 0.5);
        // A text 30.4 points wide gives ceil(32.4) = 33, so the triangle covers x 33 to 40.
        w = std::ceil(ct::AttributedStringBoundingSize(text, b.size.width, b.size.height).width + 2);
    }
    return cg::Rect(w, 4, 7, 7);
}

void KesInspectorAttributeLabel::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect b = bounds();
    // An unset label is passed on as nullopt and meets the assertion in attributedLabelForLabel,
    // while an empty one is accepted.
    const ct::AttributedString text = attributedLabelForLabel(m_label ? std::optional<QString>(m_label->toUpper()) : std::nullopt, m_isMouseOver, false, 0.5);
    ct::AttributedStringDrawInRect(context, text, b, isFlipped());
    if (!m_hasPopUpAction) return;
    // The triangle's place is measured from the top: draw it in a flipped space.
    context.saveGState();
    context.scaleCTM(1, -1);
    // Together the two transforms map y to height - y. In a view 17 points high the triangle's
    // span from 4 to 11 lands at 13 down to 6, which is 4 points below the top.
    context.translateCTM(0, -b.size.height);
    KesArtContext art(context, false);
    KesInspectorArtSheetDrawings::drawTriangle(art, triangleRect(), m_isMouseOver);
    context.restoreGState();
}

bool KesInspectorAttributeLabel::mouseDown()
{
    if (!m_hasPopUpAction) return false;
    // The press counts as handled even when no target is set, since the caption still has a pop-up
    // action.
    if (m_target) m_target->perform(m_action, this);
    return true;
}

void KesInspectorAttributeLabel::mousePressEvent(QMouseEvent *event)
{
    // Other mouse buttons, and presses on a caption without a pop-up action, go to the base class.
    if (event->button() == Qt::LeftButton && mouseDown()) {
        event->accept();
        return;
    }
    KesPlatformView::mousePressEvent(event);
}

void KesInspectorAttributeLabel::mouseEntered(const KesPlatformEvent &, int) { setIsMouseOver(true); }
void KesInspectorAttributeLabel::mouseExited(const KesPlatformEvent &, int) { setIsMouseOver(false); }
