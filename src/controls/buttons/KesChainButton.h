#pragma once
// The chain-link button (locks a width to its height), drawn by the artwork:
// the pressed look while highlighted, at half opacity while disabled. It
// never takes the vibrancy of a translucent backdrop.

#include "platform/ui/KesPlatformButton.h"

class KesChainButton : public KesPlatformButton {
public:
    explicit KesChainButton(QWidget *parent = nullptr);
    ~KesChainButton() override;

    bool allowsVibrancy() const { return false; }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
