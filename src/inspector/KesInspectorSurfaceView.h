#pragma once
// The document view of the inspector's scroll view, the parent of all
// section views: flipped (y grows downwards), without vibrancy, showing the
// arrow cursor over its whole bounds. Its animatable "scrollOffset" is the
// scroll view's vertical position, so a scroll to a box can be animated.

#include "platform/ui/KesPlatformView.h"
#include "platform/ui/KesViewAnimation.h"

class QScrollBar;

class KesInspectorSurfaceView : public KesPlatformView, public KesAnimatableView {
public:
    explicit KesInspectorSurfaceView(QWidget *parent = nullptr);
    bool isFlipped() const override { return true; }
    bool allowsVibrancy() const { return false; }
    void resetCursorRects() override;

    void setScrollBar(QScrollBar *bar) { m_scrollBar = bar; }
    double animatableValue(const QString &key) const override;
    void setAnimatableValue(const QString &key, double value) override;

private:
    QScrollBar *m_scrollBar = nullptr;
};
