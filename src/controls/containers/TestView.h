#pragma once
// A view that marks a place while a layout is made: green once it wakes.

#include "platform/ui/KesPlatformView.h"

class TestView : public KesPlatformView {
public:
    using KesPlatformView::KesPlatformView;
    // Layer-backed with a green background from here on.
    void awakeFromNib();
    bool hasGreenBackground() const { return m_green; }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    bool m_green = false;
};
