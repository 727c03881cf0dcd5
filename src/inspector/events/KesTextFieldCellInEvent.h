#pragma once
// The cell of the values typed inside an event card (the timer's delay): its
// field editor stands one point left of and one point above the plain
// cell's, so the typed text lies where the field drew it.

#include "controls/text/KesTextFieldCell.h"

class KesTextFieldCellInEvent : public KesTextFieldCell {
public:
    using KesTextFieldCell::KesTextFieldCell;
    QString className() const override { return QStringLiteral("KesTextFieldCellInEvent"); }
    // The control view's bounds moved by (-1, +1); a zero rectangle so moved without one.
    cg::Rect editorFrame() const override;
};
