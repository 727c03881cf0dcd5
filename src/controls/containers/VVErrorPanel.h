#pragma once
// The issue bubble's window: a frameless overlay child of a top-level
// widget, raised above its content (no compositor needed), whose content is
// the arrow panel view. It stands above the point it marks: its bottom edge
// at the anchor, its middle over it. It takes the focus when shown and fades
// out as soon as it resigns key: when the focus leaves it or a press lands
// outside it ("NSWindowDidResignKeyNotification", with the panel as object).

#include "platform/ui/KesPlatformView.h"

#include <memory>

class VVArrowPanelView;
class QTextEdit;

extern const QString KesWindowDidResignKeyNotification;

class VVErrorPanel : public KesPlatformView {
public:
    explicit VVErrorPanel(QWidget *topLevel);
    ~VVErrorPanel() override;

    VVArrowPanelView *panelView() const;
    // Never set: the text lives in the panel view.
    QTextEdit *messageView() const { return nullptr; }
    bool acceptsFirstResponder() const { return true; }
    bool canBecomeKeyWindow() const { return true; }
    bool isKeyWindow() const;

    // Fills, sizes, places and shows the panel. The rectangle is in the
    // view's coordinates; without a view the anchor is the pointer. A panel
    // its top-level cannot hold whole shows as a window of its own there.
    void showError(const QString &message, const cg::Rect &rect, const KesPlatformView *view);
    // The anchor's point in the top-level widget's coordinates (y up), and the frame the panel takes there.
    static cg::Point anchorInTopLevel(const cg::Rect &rect, const KesPlatformView *view, const QWidget *topLevel);
    static cg::Rect frameForAnchor(cg::Point anchor, cg::Size size);
    // Fades out (the animator's alpha), then hides.
    void hide(const void *notification = nullptr);
    // Orders the panel out at once.
    void orderOut();
    // Resigns key: posts the notification the panel hides on.
    void resignKeyWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
