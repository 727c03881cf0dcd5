#pragma once
// The packing tree of the scratch atlas: guillotine packing of rectangles
// into one texture. Each node is a leaf (a free area) or an inner node (the
// rectangle handed out there, with two children splitting what was left of
// the leaf). Nodes live in one growable array and are never removed; freeing
// everything is making a new container.

#include "Orvo/Surfaces/OrvoUtilities.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

struct OrvoAtlasNode {
    std::int64_t first = -1;  // first child, -1 for a leaf
    std::int64_t second = -1; // second child, -1 for a leaf
    OrvoIntegralRect rect;    // a leaf's free area, an inner node's placed rect
    // The widest, the tallest and the largest free area of the leaves under
    // the node (its own for a leaf): a subtree where any is short of a size
    // holds no leaf it fits, so the search passes it by, and placements stay
    // those of visiting every leaf (which made a pass of thousands of
    // renders quadratic).
    std::int32_t widestLeaf = 0;
    std::int32_t tallestLeaf = 0;
    std::int64_t largestLeaf = 0;
};

// Places a rectangle of the size in the tree from node `index`, depth first
// (first child before second), and answers the index of the node whose rect
// is the placed rectangle, or -1 when it does not fit. The array grows to a
// capacity of 2 * count + 4 whenever two more nodes do not fit.
std::int64_t OrvoAtlasInsert(std::vector<OrvoAtlasNode> &nodes, std::uint64_t &nodeCount, std::uint64_t &nodeCapacity, std::int64_t index,
                             OrvoSize size);

class OrvoAtlasNodeContainer {
public:
    // One leaf, index 0, covering (0, 0, width, height).
    explicit OrvoAtlasNodeContainer(OrvoSize size);

    std::vector<OrvoAtlasNode> nodes;
    std::uint64_t nodeCount = 1;
    std::uint64_t nodeCapacity = 1;

    // The index of the placed node, or -1.
    std::int64_t insert(OrvoSize size) { return OrvoAtlasInsert(nodes, nodeCount, nodeCapacity, 0, size); }
    // Whether no rectangle was placed (node 0 is still a leaf).
    bool isEmpty() const { return nodes[0].first == -1 && nodes[0].second == -1; }

    QString description() const { return descriptionForNode(0, QString()); }
    // A leaf is the indent and "."; an inner node "%@(%ld\n%@\n%@\n%@)".
    QString descriptionForNode(std::int64_t index, const QString &indent) const;
};

using OrvoAtlasNodeContainerPtr = std::shared_ptr<OrvoAtlasNodeContainer>;
