#pragma once
// The inspector's pop-up button: a framed field with up-down arrows at one
// end, the selected value's title and an optional image. A press opens the
// menu with the selected item laid over the title, as the platform's pop-ups
// do; with nothing selected, the item titled like the button is selected
// first. The layout is a set of virtual operations that the compact variant
// and other inspector pop-ups override. Unlike its base it is unflipped.
//
// Items tagged KesFontPreviewItemTag show the whole name in their image:
// while one is selected the button's image is neither drawn nor made room for.

#include "controls/buttons/KesButton.h"

constexpr long KesFontPreviewItemTag = -10000;

class KesPopUpButton : public KesButton {
public:
    explicit KesPopUpButton(QWidget *parent = nullptr);
    ~KesPopUpButton() override;

    bool isFlipped() const override { return false; }

    bool arrowsOnRight() const { return m_arrowsOnRight; }
    void setArrowsOnRight(bool onRight);

    // ---- layout (the button's own coordinates, y up)
    virtual cg::Size arrowsSize() const { return cg::Size(9, 16); }
    virtual double arrowXPadding() const { return 11.5; }
    virtual double contentMargin() const { return 10; }
    virtual double titleYOffset() const { return 1; }
    virtual cg::Rect arrowsRect() const;
    virtual cg::Rect imageRect() const;
    virtual cg::Rect titleRect();

    // The title in the multiple colour and italic while the values differ,
    // else in the accent colour while hovered or pressed and the section
    // text colour otherwise.
    ct::AttributedString attributedTitle() override;
    // The item to select when the menu opens with none selected: the one titled like the button.
    virtual QAction *menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected();
    // Where the item goes when the menu opens, in the button's coordinates.
    cg::Point locationForOpeningWithItem(const QAction *item, QMenu &menu);

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    // The image and the title.
    virtual void drawInterior(cg::Context &context);
    // Both classes draw in arrowsRect, hovered while pressed or hovered, whatever they are passed.
    virtual void drawArrowsWithFrame(cg::Context &context, const cg::Rect &frame, bool mouseOver);

private:
    // Whether the selected item is a font preview, which leaves the image out.
    bool selectionIsFontPreview();

    bool m_arrowsOnRight = false;
};

// The compact variant for narrow rows: less padding and margin, the title
// one point lower and the small arrows.
class KesPopUpButtonSmall : public KesPopUpButton {
public:
    using KesPopUpButton::KesPopUpButton;
    ~KesPopUpButtonSmall() override;

    double arrowXPadding() const override { return 5.5; }
    double contentMargin() const override { return 7; }
    double titleYOffset() const override { return 0; }

protected:
    void drawArrowsWithFrame(cg::Context &context, const cg::Rect &frame, bool mouseOver) override;
};
