#pragma once
// A dialog's contrast box: the artwork's box drawn over the bounds.

#include "platform/ui/KesPlatformView.h"

class KesSimpleBoxView : public KesPlatformView {
public:
    using KesPlatformView::KesPlatformView;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
