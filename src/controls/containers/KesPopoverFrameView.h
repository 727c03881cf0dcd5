#pragma once
// The popover window's content view: it draws the popover's shape (body,
// arrow, shadow) with the inspector artwork, from the top of the view down
// to the drawn height, the arrow at the pointer's x. The drawn height
// animates through the view's animator ("visualHeight"); the window itself
// never changes size. Vertically flipped, the same shape is drawn upside
// down at the bottom.

#include "platform/ui/KesPlatformView.h"
#include "platform/ui/KesViewAnimation.h"

class KesPopoverFrameView : public KesPlatformView, public KesAnimatableView {
public:
    // The pointer starts at the frame's middle.
    explicit KesPopoverFrameView(const cg::Rect &frame, QWidget *parent = nullptr);
    ~KesPopoverFrameView() override;

    // Each setter redraws only on a change (the doubles within KesEqual).
    double visualHeight() const { return m_visualHeight; }
    void setVisualHeight(double height);
    double pointerXPosition() const { return m_pointerXPosition; }
    void setPointerXPosition(double x);
    bool arrowVisible() const { return m_arrowVisible; }
    void setArrowVisible(bool visible);
    bool verticallyFlipped() const { return m_verticallyFlipped; }
    void setVerticallyFlipped(bool flipped);

    bool isFlipped() const override { return true; }
    bool allowsVibrancy() const { return false; }

    double animatableValue(const QString &key) const override;
    void setAnimatableValue(const QString &key, double value) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    double m_visualHeight = 0;
    double m_pointerXPosition = 0;
    bool m_arrowVisible = false;
    bool m_verticallyFlipped = false;
};
