#pragma once
// The cell of an attribute field: its own field editor like the numeric
// field's, placed over the field's value area (one point higher, a point
// narrower and two taller at 11 points), selected text black on the accent
// colour, and at 11 points the line's baseline 15 points down.

#include "controls/text/KesTextFieldCell.h"

class KesAttributeTextFieldCell : public KesTextFieldCell {
public:
    using KesTextFieldCell::KesTextFieldCell;
    QString className() const override { return QStringLiteral("KesAttributeTextFieldCell"); }

    // Keeps the editor's font (the field's, set when the edit starts).
    void setUpFieldEditorAttributes(KesTextFieldEditor &editor) const override;
    // The field's value area; the bounds of another view; zero without one.
    cg::Rect editorFrame() const override;
    void selectWithFrame(KesTextFieldEditor &editor, const QString &text) override;
    // Where the editor goes for a font: the value area, adjusted at 11 points.
    cg::Rect selectionFrameForFont(const ct::FontRef &font) const;

    static constexpr double smallBaselineOffset = 15;
};
