#pragma once
// The inspector's round add and delete buttons: the artwork's cross symbol
// upright (a plus) or turned by 45 degrees (a cross), with its hovered and
// pressed looks. Their menus and selection are the pop-up button's.

#include "controls/buttons/KesButton.h"

class KesAddButton : public KesButton {
public:
    using KesButton::KesButton;
    ~KesAddButton() override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};

class KesDeleteButton : public KesButton {
public:
    using KesButton::KesButton;
    ~KesDeleteButton() override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
