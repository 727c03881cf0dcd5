#pragma once
// The check box of the inspector's attribute rows: the box at (−8, 8, 30,
// 30) and the title in the small caption font in (0.5, 1, width, 15), in
// the p_two colour, the accent colour under the pointer. On and mixed show
// the alternate title. Its titles are required. While disabled it draws the
// title at half alpha, ignores clicks and keeps its tracking area as it was.

#include "controls/buttons/KesCheckBoxButton.h"

#include "platform/text/CTAttributedString.h"

class KesAttributeCheckBox : public KesCheckBoxButton {
public:
    explicit KesAttributeCheckBox(QWidget *parent = nullptr);
    ~KesAttributeCheckBox() override;

    cg::Rect boxFrame() const override { return checkboxFrame(); }
    cg::Rect checkboxFrame() const { return cg::Rect(-8, 8, 30, 30); }
    cg::Rect labelFrame() const { return cg::Rect(0.5, 1, bounds().width(), 15); }

    // A caption nibs may set; the drawing shows the title and alternate title.
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    // The titles' letter spacing, the kern of the strings they are drawn as.
    double kerning() const { return m_kerning; }
    void setKerning(double kerning) { m_kerning = kerning; }

    // The title (alternate title) in the label font and the hover colour; a
    // missing (null) one fails "Self.label must not be nil".
    ct::AttributedString attributedTitle() const;
    ct::AttributedString attributedAlternateTitle() const;
    // The alternate title while on or mixed, the title while off.
    ct::AttributedString attributedStringToDraw() const;

    // Only while enabled.
    void updateTrackingAreas() override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    ct::AttributedString styled(const QString &text) const;
    QString m_label;
    double m_kerning = 0;
};
