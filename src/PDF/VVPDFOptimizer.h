#pragma once
// Simplifies a scanned page's layer tree in place before it becomes model
// layers: bottom-up, each group loses redundant clips, absorbs an only
// subgroup, drops what draws nothing or is absurdly large, disappears when
// empty, folds a clip into a lone filled rectangle, hands its opacity and
// blend mode to an only child, and dissolves when it has no attributes left.
// One optimizer serves one page and shares nothing.

#include "PDF/VVPDFGroupLayer.h"
#include "platform/graphics/NSBezierPath.h"

#include <optional>
#include <vector>

class VVPDFOptimizer;
using VVPDFOptimizerPtr = std::shared_ptr<VVPDFOptimizer>;

class VVPDFOptimizer final : public KesObject {
public:
    // The passes, as bits of `optimizations`.
    enum : std::uint64_t {
        RemoveEmptyGroup = 1,
        UngroupWhenNoAttribute = 2,
        RemoveRedundantClip = 4,
        MergeNestedGroups = 8,
        CombineClipAndFill = 16,
        RemoveInvisibleLayers = 32,
        ApplyBlendingToSublayer = 64,
        RemoveExtremelyLargeLayers = 128,
    };
    // Layers wider or taller than this are dropped (exactly this size stays).
    static constexpr double kExtremelyLargeLayerSize = 10'000'000;

    // Every pass.
    static VVPDFOptimizerPtr optimizerWithDocumentSize(cg::Size size);
    static VVPDFOptimizerPtr optimizerWithDocumentSize(cg::Size size, std::uint64_t optimizations);
    VVPDFOptimizer(cg::Size size, std::uint64_t optimizations) : m_documentSize(size), m_optimizations(optimizations) {}

    std::uint64_t optimizations() const { return m_optimizations; }
    const std::vector<VVPDFGroupLayerPtr> &parents() const { return m_parents; }
    cg::Size documentSize() const { return m_documentSize; }
    bool should(std::uint64_t bits) const { return (m_optimizations & bits) == bits; }

    // What the group's parent does with it: nothing keeps it, an empty list
    // removes it, layers replace it.
    using Replacement = std::optional<std::vector<VVPDFLayerPtr>>;
    Replacement optimizeGroup(const VVPDFGroupLayerPtr &group);
    void optimizeSubgroups(const VVPDFGroupLayerPtr &group);
    // The replacements where the old layer was; nothing when they are just the old layer.
    static void replaceSublayer(const VVPDFLayerPtr &old, const std::vector<VVPDFLayerPtr> &replacements, VVPDFGroupLayer &group);

    // The passes: whether each applied (removeEmptyGroup: whether the group is empty).
    bool removeEmptyGroup(VVPDFGroupLayer &group) const;
    Replacement ungroupWhenNoAttribute(VVPDFGroupLayer &group) const;
    bool removeRedundantClip(VVPDFGroupLayer &group) const;
    bool mergeNestedGroups(VVPDFGroupLayer &group) const;
    bool combineClipAndFill(VVPDFGroupLayer &group) const;
    bool removeInvisibleLayers(VVPDFGroupLayer &group) const;
    bool applyBlendingToSublayer(VVPDFGroupLayer &group) const;
    bool removeExtremelyLargeLayers(VVPDFGroupLayer &group) const;

    // The intersection when it is trivial to state (a missing path gives the
    // other, disjoint or empty paths an empty path, two rectangles their
    // overlap, a rectangle around the other path that path); else nothing.
    static ns::BezierPathPtr trivialIntersectionOfPath(const ns::BezierPathPtr &a, const ns::BezierPathPtr &b);
    // At least one ancestor, and every ancestor's clip frame inside the rectangle.
    bool areParentsClippedWithin(const cg::Rect &rect) const;
    static bool areLayersContainedIn(const std::vector<VVPDFLayerPtr> &layers, const cg::Rect &rect);
    static bool isLayerContainedIn(const VVPDFLayer &layer, const cg::Rect &rect);

    QString className() const override { return QStringLiteral("VVPDFOptimizer"); }

private:
    cg::Size m_documentSize;
    std::uint64_t m_optimizations;
    std::vector<VVPDFGroupLayerPtr> m_parents;
};
