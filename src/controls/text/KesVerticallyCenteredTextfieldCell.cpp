/*
 * Centres a cell's text vertically, both for drawing and for placing an editor over it. Drawing
 * and editing take their rectangle from drawingRectForBounds, so the text does not jump when an
 * edit begins. The editing flag is set only while the editor is being placed.
 */
#include "controls/text/KesVerticallyCenteredTextfieldCell.h"

#include "platform/ui/KesPlatformTextView.h"

#include <cmath>

cg::Rect KesVerticallyCenteredTextfieldCell::inheritedDrawingRectForBounds(const cg::Rect &bounds) const { return bounds; }

cg::Size KesVerticallyCenteredTextfieldCell::cellSizeForBounds(const cg::Rect &bounds) const
{
    return ct::AttributedStringBoundingSize(m_text, bounds.width());
}

cg::Rect KesVerticallyCenteredTextfieldCell::drawingRectForBounds(const cg::Rect &bounds) const
{
    cg::Rect r = inheritedDrawingRectForBounds(bounds);
    if (m_isEditingOrSelecting) return r;
    const double h = cellSizeForBounds(bounds).height;
    // Single precision, as the measured heights are kept.
    const float d = float(r.height()) - float(h);
    // With bounds 22 high and text 13 high, d is 9: the height becomes 13 and the origin moves
    // down by round(4.5) = 5.
    if (d > 0) {
        r.size.height -= d;
        r.origin.y += std::round(d * 0.5f);
    }
    return r;
}

void KesVerticallyCenteredTextfieldCell::placeEditor(const cg::Rect &frame, QWidget *view, KesPlatformTextView &editor) const
{
    const cg::Rect r = drawingRectForBounds(frame);
    // Reparenting hides a Qt widget and moves it to the new parent's origin, so the geometry and
    // show() must follow.
    if (editor.parentWidget() != view) editor.setParent(view);
    editor.setGeometry(QRect(int(std::lround(r.minX())), int(std::lround(r.minY())), int(std::lround(r.width())), int(std::lround(r.height()))));
    editor.setString(m_text.string());
    editor.show();
    editor.setFocus(Qt::MouseFocusReason);
}

void KesVerticallyCenteredTextfieldCell::editWithFrame(const cg::Rect &frame, QWidget *view, KesPlatformTextView &editor)
{
    // Worked out before the flag is set; afterwards drawingRectForBounds no longer centres, and
    // the editor would sit at the frame's top.
    const cg::Rect centred = drawingRectForBounds(frame);
    m_isEditingOrSelecting = true;
    placeEditor(centred, view, editor);
    m_isEditingOrSelecting = false;
}

void KesVerticallyCenteredTextfieldCell::selectWithFrame(const cg::Rect &frame, QWidget *view, KesPlatformTextView &editor, long start, long length)
{
    const cg::Rect centred = drawingRectForBounds(frame);
    m_isEditingOrSelecting = true;
    placeEditor(centred, view, editor);
    // Must follow placeEditor, whose setString supplies the text the range refers to.
    editor.setSelectedRange({start, length});
    m_isEditingOrSelecting = false;
}

void KesVerticallyCenteredTextfieldCell::drawWithFrame(cg::Context &context, const cg::Rect &frame, bool flipped) const
{
    ct::AttributedStringDrawInRect(context, m_text, drawingRectForBounds(frame), flipped);
}
