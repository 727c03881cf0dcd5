#pragma once
// A pop-up button for choosing among branches, drawn with the history
// artwork's branch pop-up. A press pops its menu up with the selected item
// at (-13, 5) of the button instead of tracking; its menu is set in
// "AvenirNext-DemiBold" 13, at least the button's width + 24 wide.

#include "controls/buttons/KesPopUpButton.h"

class KesBranchPopUpButton final : public KesPopUpButton {
public:
    explicit KesBranchPopUpButton(QWidget *parent = nullptr);

    // Installs the menu, in the face at 13 and at least the width + 24 wide.
    void setBranchMenu(QMenu *menu);
    // Where the selected item's top-left corner goes, in the button's coordinates.
    static cg::Point selectedItemLocation() { return cg::Point(-13, 5); }
    // The menu's top-left corner on the screen for the selected item there.
    QPoint menuOriginOnScreen();
    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
