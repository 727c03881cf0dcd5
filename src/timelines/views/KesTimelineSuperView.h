#pragma once
// The container of a timeline's scroll view: it fills its superview's
// width, keeps its top edge at the superview's top and is never lower than
// 100 points (so in a short superview it reaches below the bottom), draws a
// one-point separator along its top edge and gives the first scroll view
// among its subviews its whole bounds.

#include "platform/ui/KesPlatformView.h"

class KesTimelineSuperView final : public KesPlatformView {
public:
    static constexpr double kMinimumHeight = 100;

    explicit KesTimelineSuperView(QWidget *parent = nullptr);
    ~KesTimelineSuperView() override;

    // Follows the superview: {0, 0, its width, max(its height, 100)} from its top.
    void followSuperview();
    void layoutSubviews();
    // The separator's frame in the view's own (unflipped) coordinates.
    cg::Rect separatorFrame() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    QWidget *m_watchedSuperview = nullptr;
    void watchSuperview();
};
