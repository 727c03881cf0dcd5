#pragma once
// A text cell that draws its text centred up and down in whole points. An
// edit starts where the text is drawn: the centred rectangle is worked out
// once, and the editing itself is not centred a second time.

#include "controls/text/KesPlainTextFieldCell.h"

#include "platform/text/CTAttributedString.h"

#include <QtWidgets/QWidget>

class KesPlatformTextView;

class KesVerticallyCenteredTextfieldCell : public KesPlainTextFieldCell {
public:
    QString className() const override { return QStringLiteral("KesVerticallyCenteredTextfieldCell"); }

    const ct::AttributedString &attributedStringValue() const { return m_text; }
    void setAttributedStringValue(ct::AttributedString text) { m_text = std::move(text); }

    // The text cell's own rectangle for the bounds (a borderless cell: the bounds themselves).
    virtual cg::Rect inheritedDrawingRectForBounds(const cg::Rect &bounds) const;
    // The size the text needs, measured in the bounds' width.
    virtual cg::Size cellSizeForBounds(const cg::Rect &bounds) const;
    // The inherited rectangle less the spare height, moved down by half of
    // it rounded to a whole point; unchanged while editing or selecting and
    // when the text needs the whole height or more.
    cg::Rect drawingRectForBounds(const cg::Rect &bounds) const;
    bool isEditingOrSelecting() const { return m_isEditingOrSelecting; }

    // Puts the editor over the view at the centred rectangle of the frame (in
    // the view's coordinates, y down) with the cell's text, and gives it the focus.
    void editWithFrame(const cg::Rect &frame, QWidget *view, KesPlatformTextView &editor);
    // The same, then selects the range.
    void selectWithFrame(const cg::Rect &frame, QWidget *view, KesPlatformTextView &editor, long start, long length);
    // Draws the text in the centred rectangle of the frame.
    void drawWithFrame(cg::Context &context, const cg::Rect &frame, bool flipped) const;

private:
    // What a plain text cell does with a frame: its drawing rectangle takes the editor.
    void placeEditor(const cg::Rect &frame, QWidget *view, KesPlatformTextView &editor) const;

    ct::AttributedString m_text;
    bool m_isEditingOrSelecting = false;
};
