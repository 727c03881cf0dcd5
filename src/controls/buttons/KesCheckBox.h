#pragma once
// The inspector's check box: a 30-point box at (1, 0) and the title 30
// points from the left edge in the section font, in the tint colour, or the
// highlight tint under the pointer. On and mixed show the alternate title
// when there is one; mixed puts "Multiple" before it ("Multiple Shadow").
// Disabled, the box shows at half opacity and the title at half alpha, and
// clicks are ignored.

#include "controls/buttons/KesCheckBoxButton.h"

#include "artwork/KesArtColor.h"
#include "platform/text/CTAttributedString.h"

class KesCheckBox : public KesCheckBoxButton {
public:
    explicit KesCheckBox(QWidget *parent = nullptr);
    ~KesCheckBox() override;

    cg::Rect boxFrame() const override { return cg::Rect(1, 0, 30, 30); }

    // Unset (nullptr), the inspector's section text colour and accent colour.
    KesArtColorPtr tintColor() const;
    void setTintColor(KesArtColorPtr color);
    KesArtColorPtr highlightTintColor() const;
    void setHighlightTintColor(KesArtColorPtr color);

    ct::AttributedString attributedTitle() const;
    // The alternate title, "Multiple " before it in the mixed state; the
    // platform's (empty) when there is none.
    ct::AttributedString attributedAlternateTitle() const;
    // What drawRect shows: the alternate title (when not empty) while on or
    // mixed, the title otherwise.
    ct::AttributedString attributedStringToDraw() const;
    // Draws the text in the section font and the tint of the moment, left
    // aligned, in (30, 4, frame width, 20), and answers that rectangle.
    cg::Rect drawTitle(cg::Context &context, const ct::AttributedString &title, const cg::Rect &frame);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    // The box's opacity follows the enabled flag.
    void changeEvent(QEvent *event) override;

private:
    KesArtColorPtr m_tintColor;
    KesArtColorPtr m_highlightTintColor;
};
