#pragma once
// The driver editor's bottom bar under the last driver view, which carries
// the add-driver button or the information shown instead. It draws a
// one-point line in the ruler colour along its top edge.

#include "platform/ui/KesPlatformView.h"

class KesHookBottomView final : public KesPlatformView {
public:
    using KesPlatformView::KesPlatformView;
    // The bar's height, which the rows view's extra room below the drivers holds.
    static constexpr double kHeight = 30;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
