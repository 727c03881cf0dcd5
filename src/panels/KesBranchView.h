#pragma once
// The branch graph of the history panel: the key versions as dots, each
// branch in a column with rounded connections to its fork, a label at the
// root and at every branch head, and the knob marking the focused version.
// The layout, the hit test, the hover and the knob mapping are the headless
// KesBranchGraph's and the layer tree KesBranchViewLayers'; this view hosts
// that tree, unflipped (the root at the bottom), and forwards the pointer: hovering highlights a branch, a click
// focuses a node, a double click on a label renames its branch, and dragging
// the knob scrubs the focused branch version by version.

#include "panels/core/KesBranchGraph.h"
#include "panels/core/KesBranchViewLayers.h"
#include "panels/core/KesHistoryPanelRoles.h"
#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesViewLayerHost;

class KesBranchView final : public KesPlatformView, public KesHistoryGraphView {
public:
    explicit KesBranchView(QWidget *parent = nullptr);
    ~KesBranchView() override;

    KesBranchGraph &graph() { return m_graph; }
    KesBranchViewLayers &layers() { return *m_layers; }
    void setRootVersionNode(const KesVersionNodePtr &root, const KesVersionPtr &focusedVersion, bool animate) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void viewDidChangeBackingProperties() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    KesPoint2D pointOf(QPointF qtPoint) const;
    void updateCursor();
    void updateLayers(bool animate);

    KesBranchGraph m_graph;
    std::unique_ptr<KesViewLayerHost> m_host;
    std::unique_ptr<KesBranchViewLayers> m_layers;
    bool m_pressed = false;
    int m_clickCount = 1;
};
