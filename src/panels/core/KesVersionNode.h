#pragma once
// One node of the branch graph: a key version of the history panel, the
// branch it is drawn as part of, its children and parent, the hover and focus
// marks, the grid place the layout gives it and the drawing data the fitting
// derives from that place. Nodes are made afresh for every tree the panel's
// controller hands to the graph; a node owns its children and points back to
// its parent without owning it.

#include "foundation/KesGeometry2D.h"
#include "platform/geometry/CGPath.h"
#include "storage/KesBranch.h"
#include "storage/KesVersion.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class KesVersionNode;
using KesVersionNodePtr = std::shared_ptr<KesVersionNode>;

class KesVersionNode final : public std::enable_shared_from_this<KesVersionNode> {
public:
    // Empty: no children, every number 0, every flag off.
    static KesVersionNodePtr node() { return std::make_shared<KesVersionNode>(); }

    KesVersionPtr version;
    KesBranchPtr branch;
    bool isOnFocusedBranch = false;
    bool isHovered = false;
    bool isOnHoveredBranch = false;

    double gridX = 0;
    double gridY = 0;
    double gridLeftWidth = 0;
    double gridRightWidth = 0;
    double gridHeight = 0;
    double gridWidth() const { return gridLeftWidth + 1 + gridRightWidth; }

    cg::PathRef drawingPath;
    KesPoint2D drawingPosition{0, 0};
    cg::Rect drawingLabelRect;
    QString drawingLabel;

    KesVersionNode *parent() const { return m_parent; }
    const std::vector<KesVersionNodePtr> &children() const { return m_children; }
    // Asserts that the child shows another version; appends it and becomes its parent.
    void addChild(const KesVersionNodePtr &child);

    // "V%ld %@(%@)": the version's creation time, five characters of its
    // identifier from index 13, and the children's descriptions.
    QString description() const;

private:
    KesVersionNode *m_parent = nullptr;
    std::vector<KesVersionNodePtr> m_children;
};
