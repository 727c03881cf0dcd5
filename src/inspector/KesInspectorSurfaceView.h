#pragma once
// The document view of the inspector's scroll view, the parent of all
// section views: flipped (y grows downwards), without vibrancy, showing the
// arrow cursor over its whole bounds.

#include "platform/ui/KesPlatformView.h"

class KesInspectorSurfaceView : public KesPlatformView {
public:
    explicit KesInspectorSurfaceView(QWidget *parent = nullptr);
    bool isFlipped() const override { return true; }
    bool allowsVibrancy() const { return false; }
    void resetCursorRects() override;
};
