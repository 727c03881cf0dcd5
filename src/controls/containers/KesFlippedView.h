#pragma once
// A plain view whose y runs down from its top edge.

#include "platform/ui/KesPlatformView.h"

class KesFlippedView : public KesPlatformView {
public:
    using KesPlatformView::KesPlatformView;
    bool isFlipped() const override { return true; }
};
