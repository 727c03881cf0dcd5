#pragma once
// The player window's empty parts (its title bar and the content around the
// prototype): a press there drags the window.

#include "platform/ui/KesPlatformView.h"

class KesSimulatorBackgroundView final : public KesPlatformView {
public:
    explicit KesSimulatorBackgroundView(QWidget *parent = nullptr);
    bool isFlipped() const override { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
