#pragma once
// The coloured, titled editor-switch buttons of the toolbar, drawn by the
// editor artwork: a rounded rectangle in the main colour, darker while
// pressed, with the title.

#include "platform/ui/KesPlatformButton.h"

#include "artwork/KesArtColor.h"

class KesMainButton : public KesPlatformButton {
public:
    using KesPlatformButton::KesPlatformButton;

    const KesArtColorPtr &mainColor() const { return m_mainColor; }
    void setMainColor(const KesArtColorPtr &color);
    const KesArtColorPtr &textColor() const { return m_textColor; }
    void setTextColor(const KesArtColorPtr &color);
    // The frame the artwork draws in: the bounds less 4 points above and below.
    cg::Rect artworkFrame() const { return bounds().insetBy(0, 4); }
    // The width the title asks for: its width in the artwork's font, whole
    // points, plus the 13 points the artwork keeps left of it and 1 after.
    double intrinsicContentWidth() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    KesArtColorPtr m_mainColor = KesArtColor::grayColor();
    KesArtColorPtr m_textColor = KesArtColor::white();
};
