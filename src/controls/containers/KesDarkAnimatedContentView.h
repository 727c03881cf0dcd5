#pragma once
// The content view of a dark popover: on entering a window it lays a black
// backdrop, as wide and high as the window's frame and resizing with it,
// beneath everything else the frame holds (the popover overlay stands for
// the window's frame view).

#include "controls/containers/KesAnimatedContentView.h"

class KesDarkAnimatedContentView : public KesAnimatedContentView {
public:
    explicit KesDarkAnimatedContentView(QWidget *parent = nullptr);
    ~KesDarkAnimatedContentView() override;

protected:
    void viewDidMoveToWindow() override;
};
