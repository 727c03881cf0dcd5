#pragma once
// One driver view on screen: the widget that hosts a KesHookViewCore (the
// driver's rows, ruler, camera, overlay and value popover). It converts Qt's
// input for the core (presses, hovers, keys, including single letters, and
// wheel and pinch, which then go on to the enclosing scroll view), paints the
// core's layer tree over its background, carries the horizontal scroller
// along its bottom edge in the overlay look, shows the cursor the overlay
// chooses and gives the core its size, screen place and backing scale.
// Focus sends the driver's select command. Each move into a superview runs
// the set-up again, with a new scroller.

#include "platform/ui/KesGrabsEvent.h"
#include "platform/ui/KesLayerAnimationRepaint.h"
#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesHookViewCore;
class KesCanvasWindow;
class QScrollBar;

class KesHookView final : public KesPlatformView, public KesFocusableUIPart {
public:
    // The controller makes driver views with the frame {0, 0, 1000, 100}.
    explicit KesHookView(QWidget *parent = nullptr);
    ~KesHookView() override;

    const std::shared_ptr<KesHookViewCore> &core() const { return m_core; }
    QScrollBar *scroller() const { return m_scroller; }
    // The window's Space state (shared with the canvas).
    void setWindow(std::shared_ptr<KesCanvasWindow> window);
    bool isFlipped() const override { return true; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void viewDidChangeBackingProperties() override;

private:
    class Host;
    void press(QMouseEvent *event);
    void setUp();
    void syncGeometry();
    void layOutScroller();

    std::shared_ptr<KesHookViewCore> m_core;
    std::unique_ptr<Host> m_host;
    QScrollBar *m_scroller = nullptr;
    bool m_syncingScroller = false;
    KesLayerAnimationRepaint m_animationRepaint;
};
