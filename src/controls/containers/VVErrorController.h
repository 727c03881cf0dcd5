#pragma once
// Shows one issue bubble at a time beside a rectangle of a view (the window
// controller's warnings from the canvas, the mirroring popover's messages).
// A second message makes a new bubble; the old one stays until it hides
// itself. The bubble always stands above the point it marks, whatever edge
// is asked for.

#include "platform/geometry/CGGeometry.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class KesPlatformView;
class VVErrorPanel;
class QWidget;

class VVErrorController {
public:
    VVErrorController();
    ~VVErrorController();

    // Without a view the bubble goes over the active window, at the pointer.
    void showError(const QString &message, const cg::Rect &rect, KesPlatformView *view, long preferredEdge);
    void hideError();
    bool isShown() const;
    KesPlatformView *targetView() const { return m_targetView.data(); }
    VVErrorPanel *panel() const { return m_panel.data(); }

private:
    QPointer<KesPlatformView> m_targetView;
    QPointer<VVErrorPanel> m_panel;
};
