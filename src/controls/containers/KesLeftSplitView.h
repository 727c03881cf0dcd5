#pragma once
// The left split view: a sidebar and the main area side by side, split by a
// 1-point vertical divider in the sidebar separator colour. The sidebar is at
// least 190 points wide and the main area at least 500; a resize changes the
// main area. The view keeps itself as wide as its superview minus the
// attribute inspector, whose width follows the scroller style. The divider
// never changes the cursor.

#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesLeftSplitView : public KesPlatformView {
public:
    explicit KesLeftSplitView(QWidget *parent = nullptr);
    ~KesLeftSplitView() override;

    bool isFlipped() const override { return true; }
    double dividerThickness() const { return 1; }

    QWidget *leftView() const;
    QWidget *rightView() const;
    void setLeftView(QWidget *view);
    void setRightView(QWidget *view);
    // The left view's width; writing lays both views out within the limits.
    double dividerPosition() const;
    void setPositionOfDivider(double position);

    static double minWidthOfLeftView() { return 190; }
    static double maxWidthOfLeftView();
    static double minWidthOfRightView() { return 500; }
    static double maxWidthOfRightView();

    double splitViewConstrainMinCoordinate(double proposed, long dividerIndex) const;
    double splitViewConstrainMaxCoordinate(double proposed, long dividerIndex) const;
    void splitViewResizeSubviewsWithOldSize(cg::Size oldSize);
    cg::Rect dividerRect() const;

    // Takes the superview's width minus the inspector's (the notification may be absent).
    void scrollerStyleDidChange();
    // The nib's set-up: the divider to 0 within its limits, the scroller style
    // watched, the width fitted once.
    void awakeFromNib();
    // Drags the divider from a press on it.
    void mouseDown(const KesPlatformEvent &event);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
