#pragma once
// The arguments header's reset button: the reset symbol of the interface
// artwork, lit while the pointer is over it or it is pressed; disabled, the
// plain symbol at half opacity.

#include "controls/buttons/KesButton.h"

class KesResetArgumentsButton : public KesButton {
public:
    using KesButton::KesButton;
    ~KesResetArgumentsButton() override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
