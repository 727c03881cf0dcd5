#pragma once
// A value typed inside an event card (the timer's delay): drawn on the
// in-event attribute artwork, its text at (5, height - 18) while it is not
// edited; while edited the field editor shows the text instead. Its cell is
// a KesTextFieldCellInEvent.

#include "controls/text/KesTextField.h"

class KesTextFieldInEvent : public KesTextField {
public:
    explicit KesTextFieldInEvent(QWidget *parent = nullptr);
    // The text as the field draws it, in its font and colour.
    ct::AttributedString attributedStringValue() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
