#pragma once
// A view that tells its host the size it wants (the popover, the universal
// value editor): a change of the desired size reaches the delegate once; the
// same size again reaches no one.

#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesAnimatedContentView;

class KesAnimatedContentViewDelegate {
public:
    virtual ~KesAnimatedContentViewDelegate() = default;
    virtual void animatedContentViewDidChangeDesiredSize(KesAnimatedContentView *view, cg::Size size) = 0;
};

class KesAnimatedContentView : public KesPlatformView {
public:
    explicit KesAnimatedContentView(QWidget *parent = nullptr);
    ~KesAnimatedContentView() override;

    // Weak.
    std::shared_ptr<KesAnimatedContentViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesAnimatedContentViewDelegate> &delegate) { m_delegate = delegate; }

    cg::Size desiredSize() const { return m_desiredSize; }
    void setDesiredSize(cg::Size size);
    // Lays the window out (or the view's own subtree without one), then
    // wants the view's frame size.
    void updateDesiredSize();

    bool allowsVibrancy() const { return false; }

protected:
    // The view entered a window (or changed windows); once per window.
    virtual void viewDidMoveToWindow() {}
    bool event(QEvent *event) override;

private:
    std::weak_ptr<KesAnimatedContentViewDelegate> m_delegate;
    cg::Size m_desiredSize;
    const QWidget *m_lastWindow = nullptr;
};
