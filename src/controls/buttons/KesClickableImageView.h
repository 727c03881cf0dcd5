#pragma once
// An image view that sends its action when a press is released on it and
// tells a delegate when the pointer enters or leaves it (the command and
// notification effect editors light their rows by it). Its tracking area
// over the bounds (entered and exited, active in the active application,
// assumed inside) is replaced whenever the geometry changes, and the hover
// state then follows where the pointer is.

#include "platform/ui/KesPlatformImageView.h"

#include <memory>

class KesClickableImageView;

class KesClickableImageViewDelegate {
public:
    virtual ~KesClickableImageViewDelegate();
    virtual void clickableImageViewDidChangeIsHovered(KesClickableImageView *view, bool isHovered) = 0;
};

class KesClickableImageView : public KesPlatformImageView {
public:
    explicit KesClickableImageView(QWidget *parent = nullptr);
    ~KesClickableImageView() override;

    bool isHovered() const { return m_isHovered; }
    // Stores, tells the delegate and marks the view for display.
    void setIsHovered(bool hovered);
    // Held weakly: a delegate gone hears nothing.
    std::shared_ptr<KesClickableImageViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesClickableImageViewDelegate> &delegate) { m_delegate = delegate; }

    // The action to the target, wherever the release is.
    void mouseUp(const KesPlatformEvent &event) override;
    // Replaces the area (options 0x141) and sends entered or exited by where the pointer is.
    void updateTrackingAreas();
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_isHovered = false;
    std::weak_ptr<KesClickableImageViewDelegate> m_delegate;
};
