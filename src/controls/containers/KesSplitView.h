#pragma once
// The main split view: the canvas above, the timelines and editors below,
// split by a horizontal divider 0 points thick whose position is the top
// view's height. The bottom view collapses to nothing and springs back
// within its limits (the top view at least 100 points high, the bottom one
// at least 195 while shown), at once or animated (0.5 s, after a delay).
// Growing or shrinking the view changes the top view first. A double click
// on the divider asks the collapse delegate to collapse; the divider is
// dragged only inside its effective rectangle, never while collapsed.
//
// A two-pane widget of its own (QSplitter has no collapse or limit rules);
// flipped, so y runs down from the top view.

#include "platform/ui/KesPlatformView.h"
#include "platform/ui/KesViewAnimation.h"

#include <memory>

class KesSplitView;

class KesSplitViewCollapseDelegate {
public:
    virtual ~KesSplitViewCollapseDelegate() = default;
    virtual void splitViewWantsCollapse(KesSplitView *splitView) = 0;
};

class KesSplitView : public KesPlatformView, public KesAnimatableView {
public:
    explicit KesSplitView(QWidget *parent = nullptr);
    ~KesSplitView() override;

    bool isFlipped() const override { return true; }
    double dividerThickness() const { return 0; }

    // Subviews 0 and 1; setting one makes it a subview in its place.
    QWidget *topView() const;
    QWidget *bottomView() const;
    void setTopView(QWidget *view);
    void setBottomView(QWidget *view);

    bool isCollapsed() const;
    // The top view's height; writing lays both views out.
    double dividerPosition() const;
    void setDividerPosition(double position);
    // The stored position, limited to the uncollapsed range.
    double uncollapsedDividerPosition() const;
    void setUncollapsedDividerPosition(double position);
    double animationDelay() const;
    void setAnimationDelay(double delay);
    double leftDraggingInset() const;
    void setLeftDraggingInset(double inset);
    double rightDraggingInset() const;
    void setRightDraggingInset(double inset);
    std::shared_ptr<KesSplitViewCollapseDelegate> collapseDelegate() const;
    void setCollapseDelegate(const std::shared_ptr<KesSplitViewCollapseDelegate> &delegate);

    void setDividerPosition(double position, bool animate, double delay);
    void setIsCollapsed(bool collapsed, bool animate, double delay);

    // ---- Limits
    double limitedDividerPosition(double position, bool collapsed) const;
    double constrainedMinCoordinate(double proposed, long dividerIndex, bool collapsed) const;
    double constrainedMaxCoordinate(double proposed, long dividerIndex, bool collapsed) const;
    static double minHeightOfTopViewWithCollapsed(bool collapsed);
    static double maxHeightOfTopViewWithCollapsed(bool collapsed);
    static double minHeightOfBottomViewWithCollapsed(bool collapsed);
    static double maxHeightOfBottomViewWithCollapsed(bool collapsed);
    void requestCollapse();

    // ---- What the view answers as its own split-view delegate
    double splitViewConstrainMinCoordinate(double proposed, long dividerIndex) const;
    double splitViewConstrainMaxCoordinate(double proposed, long dividerIndex) const;
    // The draggable part of the divider.
    cg::Rect splitViewEffectiveRect(const cg::Rect &proposedEffectiveRect, const cg::Rect &drawnRect, long dividerIndex) const;
    void splitViewResizeSubviewsWithOldSize(cg::Size oldSize);
    // The divider as drawn: across the width at the divider position.
    cg::Rect dividerRect() const;

    // The nib's set-up: the laid-out position is remembered, then the view collapses.
    void awakeFromNib();
    // A press: a double click while shown asks for the collapse; any other
    // press inside the effective rectangle drags the divider.
    void mouseDown(const KesPlatformEvent &event);

    // ---- Animatable "dividerPosition"
    double animatableValue(const QString &key) const override;
    void setAnimatableValue(const QString &key, double value) override;
    // "dividerPosition": 0.5 s from the delay on, the default timing.
    std::optional<ca::Animation> animationForKey(const QString &key) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    void adjustSubviews();
};
