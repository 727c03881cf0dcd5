/*
 * Packs rectangles into a fixed area by cutting up free leaves, in a tree kept as one array
 * addressed by index. An insertion walks down from the given node, turns the first leaf that fits
 * into the placed rectangle with two new leaves beside it, and refreshes the free-area maxima on
 * the way back up, which later searches use to skip subtrees.
 */
#include "Orvo/Buffers/Scene/OrvoAtlasNodeContainer.h"

#include "platform/core/KesFormat.h"

#include <algorithm>

namespace {

OrvoAtlasNode orvoAtlasLeaf(OrvoIntegralRect rect)
{
    OrvoAtlasNode leaf;
    leaf.rect = rect;
    leaf.widestLeaf = OrvoIntegralRectWidth(rect);
    leaf.tallestLeaf = OrvoIntegralRectHeight(rect);
    leaf.largestLeaf = std::int64_t(leaf.widestLeaf) * leaf.tallestLeaf;
    return leaf;
}

} // namespace

std::int64_t OrvoAtlasInsert(std::vector<OrvoAtlasNode> &nodes, std::uint64_t &nodeCount, std::uint64_t &nodeCapacity, std::int64_t index,
                             OrvoSize size)
{
    // A copy, since the recursion below may grow the array and leave a reference into it dangling.
    const OrvoAtlasNode node = nodes[std::size_t(index)];
    // The three maxima may come from different leaves, so failing here rules a fit out but passing
    // does not prove one. A 100x100 leaf filled exactly leaves 0x100 and 100x0: widest and tallest
    // are still 100, but largest is 0 and turns away even a 1x1 request.
    if (node.widestLeaf < size.width || node.tallestLeaf < size.height || node.largestLeaf < std::int64_t(size.width) * size.height) return -1;
    if (node.first != -1 || node.second != -1) {
        std::int64_t placed = OrvoAtlasInsert(nodes, nodeCount, nodeCapacity, node.first, size);
        if (placed == -1) placed = OrvoAtlasInsert(nodes, nodeCount, nodeCapacity, node.second, size);
        if (placed != -1) {
            const OrvoAtlasNode &first = nodes[std::size_t(node.first)];
            const OrvoAtlasNode &second = nodes[std::size_t(node.second)];
            OrvoAtlasNode &inner = nodes[std::size_t(index)];
            inner.widestLeaf = std::max(first.widestLeaf, second.widestLeaf);
            inner.tallestLeaf = std::max(first.tallestLeaf, second.tallestLeaf);
            inner.largestLeaf = std::max(first.largestLeaf, second.largestLeaf);
        }
        return placed;
    }
    const OrvoIntegralRect r = node.rect;
    const std::int32_t width = OrvoIntegralRectWidth(r);
    const std::int32_t height = OrvoIntegralRectHeight(r);
    if (width < size.width || height < size.height) return -1;
    // From one root node, the first placement raises the capacity from 1 to 6 and the third, at 5
    // nodes, to 14.
    if (nodeCount + 2 > nodeCapacity) {
        nodeCapacity = 2 * nodeCount + 4;
        nodes.reserve(std::size_t(nodeCapacity));
    }
    const std::int32_t x1 = r.minX + size.width;
    const std::int32_t y1 = r.minY + size.height;
    OrvoAtlasNode first, second;
    // Placing 30x40 in 100x100 leaves 70 across and 60 down, so the new leaves are 30x60 below and
    // 70x100 to the right. A tie takes the other branch.
    if (width - size.width > height - size.height) {
        // More room across: the strip below as wide as the placed rect, and
        // the strip to its right over the whole height.
        first = orvoAtlasLeaf(OrvoIntegralRectMake(r.minX, y1, x1, r.maxY));
        second = orvoAtlasLeaf(OrvoIntegralRectMake(x1, r.minY, r.maxX, r.maxY));
    } else {
        // More room down: the strip to the right as high as the placed rect,
        // and the strip below over the whole width.
        first = orvoAtlasLeaf(OrvoIntegralRectMake(x1, r.minY, r.maxX, y1));
        second = orvoAtlasLeaf(OrvoIntegralRectMake(r.minX, y1, r.maxX, r.maxY));
    }
    const std::int64_t firstIndex = std::int64_t(nodeCount);
    nodes.resize(std::size_t(nodeCount + 2));
    nodes[std::size_t(firstIndex)] = first;
    nodes[std::size_t(firstIndex + 1)] = second;
    nodeCount += 2;
    // The former leaf keeps its index, so indexes handed out earlier stay valid.
    OrvoAtlasNode &placed = nodes[std::size_t(index)];
    placed.first = firstIndex;
    placed.second = firstIndex + 1;
    placed.rect = OrvoIntegralRectMake(r.minX, r.minY, x1, y1);
    placed.widestLeaf = std::max(first.widestLeaf, second.widestLeaf);
    placed.tallestLeaf = std::max(first.tallestLeaf, second.tallestLeaf);
    placed.largestLeaf = std::max(first.largestLeaf, second.largestLeaf);
    return index;
}

OrvoAtlasNodeContainer::OrvoAtlasNodeContainer(OrvoSize size)
{
    nodes.reserve(1);
    nodes.push_back(orvoAtlasLeaf(OrvoIntegralRectMake(0, 0, size.width, size.height)));
}

QString OrvoAtlasNodeContainer::descriptionForNode(std::int64_t index, const QString &indent) const
{
    const OrvoAtlasNode &node = nodes[std::size_t(index)];
    if (node.first == -1 && node.second == -1) return indent + QStringLiteral(".");
    const QString inner = indent + QStringLiteral("  ");
    return KesFormat("%@(%ld\n%@\n%@\n%@)", indent, long(index), descriptionForNode(node.first, inner), descriptionForNode(node.second, inner), indent);
}
