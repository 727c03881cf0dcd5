#pragma once
// The branch graph without its widget: the tree of key versions the history
// controller hands over, its grid layout (every node a row of its own, each
// branch a column, side branches to the right of their fork), the fitting of
// that grid into the view's size with the drawing data it yields (dot
// centres, four-element connection paths, label rectangles), the hit test,
// the hover marks along a branch, and the knob that marks the focused version
// and maps a height back to a version. The view draws what this holds and
// forwards the pointer; every outcome is a request to the delegate.
//
// The coordinates are the view's, y up: the root sits at (16, 30) and later
// versions rise above it; columns are at most 20 points apart and rows
// spread over the view's height.

#include "foundation/KesGeometry2D.h"
#include "panels/core/KesBranchViewDelegate.h"
#include "panels/core/KesVersionNode.h"

#include <functional>
#include <memory>

class KesBranchGraph {
public:
    static constexpr double versionRadius = 3;
    static constexpr double focusedVersionRadius = 7;
    static constexpr double versionConnectionWidth = 2;

    // The width of a label's text in the label font (the view measures it).
    using LabelMeasure = std::function<double(const QString &)>;
    explicit KesBranchGraph(LabelMeasure measure = nullptr);

    void setDelegate(const std::weak_ptr<KesBranchViewDelegate> &delegate) { m_delegate = delegate; }
    std::shared_ptr<KesBranchViewDelegate> delegate() const { return m_delegate.lock(); }

    // The controller's one way in. Asserts a focused version that is not
    // internal; lays the grid out (a null root does nothing) and fits it
    // into the current size.
    void setRootVersionNode(const KesVersionNodePtr &root, const KesVersionPtr &focusedVersion);
    const KesVersionNodePtr &rootVersionNode() const { return m_root; }
    const KesVersionPtr &focusedVersion() const { return m_focusedVersion; }
    KesVersionNode *focusedLeafNode() const { return m_focusedLeaf.get(); }
    KesVersionNode *hoveredLeafNode() const { return m_hoveredLeaf.get(); }

    // The view's size; refits the drawing data.
    void setBoundsSize(cg::Size size);
    cg::Size boundsSize() const { return m_size; }

    // ---- layout
    void computeGridData(KesVersionNode &node, double y, bool prefersLeft);
    // Fits the grid into the size and computes the drawing data and the
    // knob's place; nothing without a root.
    void fit();
    void computeRenderingData(KesVersionNode &node, KesPoint2D origin, KesPoint2D parentPoint, double scaleX, double scaleY);
    // Pre-order; a null node does nothing.
    static void applyTransitively(KesVersionNode *node, const std::function<void(KesVersionNode &)> &block);
    // The child continuing the node's branch, or null.
    static KesVersionNode *preferredChild(const KesVersionNode &node);
    // Four elements all at the point: the start of a growing connection.
    static cg::PathRef emptyNodePath(KesPoint2D point);
    // The label's column: only the root and the branch heads show theirs.
    static bool showsLabel(const KesVersionNode &node);
    // Highlighted: on the hovered branch while a hover is active, else on the focused branch.
    bool isHighlighted(const KesVersionNode &node) const;

    // ---- pointer
    KesVersionNode *nodeAtPoint(KesPoint2D point, KesVersionNode *node, bool onlyTestLabels) const;
    // Marks the hovered branch from the node (null clears every mark), tells
    // the delegate, and keeps the knob's hover flag for the pointer point.
    void updateWithHoveredVersionNode(KesVersionNode *node, KesPoint2D pointer);
    void updateHoversWithPoint(KesPoint2D pointer);
    KesPoint2D scrollLayerPositionForVersion(const KesVersionPtr &version) const;
    KesVersionPtr versionForScrollLayerPosition(double height) const;
    KesPoint2D scrollLayerPosition() const { return m_scrollLayerPosition; }
    bool isScrollLayerHovered() const { return m_isScrollLayerHovered; }
    bool isDraggingScrollLayer() const { return m_isDraggingScrollLayer; }
    // Whether the knob shows: hidden while the pointer is on another branch.
    bool isScrollLayerVisible() const;

    // A press: grabs the knob when it is hovered.
    void mouseDown(KesPoint2D point);
    // Each drag step and the release while the knob is held.
    void mouseDragged(KesPoint2D point);
    // The release, with the click count of the press.
    void mouseUp(KesPoint2D point, int clickCount);

private:
    std::weak_ptr<KesBranchViewDelegate> m_delegate;
    LabelMeasure m_measure;
    KesVersionNodePtr m_root;
    KesVersionPtr m_focusedVersion;
    // Kept alive: the focused leaf may belong to an earlier tree.
    KesVersionNodePtr m_focusedLeaf;
    KesVersionNodePtr m_hoveredLeaf;
    cg::Size m_size{200, 200};
    KesPoint2D m_scrollLayerPosition{0, 0};
    bool m_isScrollLayerHovered = false;
    bool m_isDraggingScrollLayer = false;
};
