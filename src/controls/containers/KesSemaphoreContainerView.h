#pragma once
// The hover area of the window's close buttons: entering and leaving it posts
// "KesTrafficButtonMouseEnter" and "KesTrafficButtonMouseExit" with the
// area as object, and the HUD close buttons show their hover look from
// either, whoever sent it.

#include "platform/ui/KesPlatformView.h"

extern const QString KesTrafficButtonMouseEnter;
extern const QString KesTrafficButtonMouseExit;

class KesSemaphoreContainerView : public KesPlatformView {
public:
    explicit KesSemaphoreContainerView(QWidget *parent = nullptr);
    ~KesSemaphoreContainerView() override;

    // On entering a window: a tracking rectangle over the bounds, assuming
    // the pointer starts inside.
    void viewDidMoveToWindow();

protected:
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    bool event(QEvent *event) override;

private:
    const QWidget *m_lastWindow = nullptr;
};
