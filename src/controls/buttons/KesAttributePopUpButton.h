#pragma once
// An attribute row of the inspector as a pop-up: a small caption with a
// disclosure triangle on the first line and the selected value below it. A
// press opens the menu with the selected item (or the submenu's heading
// item that holds it) over the value. It shows no contextual menu. The font
// family and face pop-ups derive from it.

#include "controls/buttons/KesButton.h"

#include <optional>

class KesAttributePopUpButton : public KesButton {
public:
    explicit KesAttributePopUpButton(QWidget *parent = nullptr);
    ~KesAttributePopUpButton() override;

    const std::optional<QString> &label() const { return m_label; }
    void setLabel(std::optional<QString> label);
    double kerning() const { return m_kerning; }
    void setKerning(double kerning);

    // The width of the caption laid out in the bounds.
    double labelWidth();
    // The caption in the accent colour while hovered (else the label colour),
    // the label font and the kerning. The caption is required.
    ct::AttributedString attributedLabel() const;
    // (5, 11, w − 10, 19).
    cg::Rect titleRect() const;
    // Where the value's title is drawn: the title rectangle, moved right of
    // the image (drawn at (5, 13.5, 16, 16)) and 13 narrower when there is one.
    cg::Rect valueRect() const;

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    QMenu *menuForEvent(const KesPlatformEvent &event) override;

private:
    std::optional<QString> m_label;
    double m_kerning = 0;
};
