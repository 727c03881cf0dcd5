#pragma once
// One node of the tree the GPU renderer draws: an immutable snapshot of
// everything the renderer needs for one layer (its paths in float
// coordinates, its paints, the transforms to its parent and to its children,
// opacity, blur, drop shadow, masks) with its content bounds computed once,
// bottom-up, when it is made. The surface composer builds a tree at every
// change and hands unchanged subtrees on; the only field that changes after
// creation is canDrawFromCache (with treeCanDrawFromCache), which only ever
// turns on.
//
// Spaces: surface space is the layer's own space (that of its bounds path
// and content bounds). A point p of a subsurface S of P lies in P's space at
// transformToSurfaceFromSubsurfaces(P) · transformToParentSurfaceFromSurface(S)
// · p; mask and image subsurfaces are placed the same way. Up to the root and
// through the root's transformToParentSurfaceFromSurface this reaches model
// (canvas) space.
//
// Surfaces compare by identity (their lasting identity is the surface ID).

#include "Orvo/Paints/OrvoPaint.h"
#include "Orvo/Paths/OrvoPath.h"
#include "Orvo/Surfaces/OrvoSurfaceID.h"
#include "Orvo/Surfaces/OrvoUtilities.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class OrvoSurface;
using OrvoSurfacePtr = std::shared_ptr<const OrvoSurface>;
using OrvoSurfaceArray = std::vector<OrvoSurfacePtr>;
using OrvoPathArray = std::vector<OrvoPathPtr>;

// What the mask bits clip.
enum OrvoSurfaceMask : std::uint64_t {
    // The subsurfaces are clipped to the surface's own fill paths (a clipping layer).
    OrvoSurfaceMask_ClipsToFillPaths = 1,
    // Everything is clipped to bounds (a text layer).
    OrvoSurfaceMask_ClipsToBounds = 2,
};

enum OrvoSurfaceBlur : std::int64_t {
    OrvoSurfaceBlur_None = 0,
    // The surface's own rendered content.
    OrvoSurfaceBlur_Layer = 1,
    // What lies behind the surface; it does not enlarge the surface.
    OrvoSurfaceBlur_Background = 2,
};

class OrvoSurface final : public KesObject {
    struct Key {};

public:
    // The fields in declaration order.
    struct Parts {
        // The layer's name; "emoji" for the image surfaces of emoji glyphs.
        QString name{};
        OrvoSurfaceIDPtr surfaceID{};
        // The layer's content bounds; the clip rectangle under mask bit 2.
        OrvoBounds bounds = OrvoBoundsNull();
        // Child layers back to front, groups flattened into them.
        OrvoSurfaceArray subsurfaces{};
        // Bitmaps of the layer's own content (the emoji of a text layer).
        OrvoSurfaceArray imageSubsurfaces{};
        // Child layers marked as masks; they mask the subsurfaces.
        OrvoSurfaceArray maskSubsurfaces{};
        std::uint64_t mask = 0;
        OrvoMatrix transformToParentSurfaceFromSurface = OrvoMatrixIdentity();
        OrvoMatrix transformToSurfaceFromSubsurfaces = OrvoMatrixIdentity();
        // Relative to the parent surface, 0..1.
        float opacity = 1;
        std::int64_t blur = OrvoSurfaceBlur_None;
        float blurRadius = 0;
        // Never missing (asserted), may be empty: the fill outline or a text's glyph outlines.
        std::optional<OrvoPathArray> fillPaths{};
        // Nil draws no fill.
        OrvoPaintPtr fill{};
        // The stroke's outline as a filled shape.
        std::optional<OrvoPathArray> strokePaths{};
        OrvoPaintPtr stroke{};
        // 0 centre, 1 inside, 2 outside (inside and outside strokes are masked by the fill paths).
        std::int64_t strokePlacement = 0;
        // Alpha 0: no shadow.
        OrvoColor shadowColor = OrvoFloat4Make(0, 0, 0, 0);
        float shadowBlurRadius = 0;
        OrvoFloat2 shadowOffset = OrvoFloat2Make(0, 0);
        // NO only for the surfaces of root layers (a background, a symbol scene's root).
        bool shouldAntialias = true;
        bool canDrawFromCache = false;
    };

    // Stores the fields, computes both content bounds, then checks the
    // invariants: "self.fillPaths != nil", "self.stroke == nil ||
    // self.strokePaths != nil", and stroke paths come with fill paths.
    static OrvoSurfacePtr surfaceWithParts(Parts parts);
    // The same, for a surface that replaces `replaced` (its last version
    // with the same children's placement): the children's bounds are taken
    // over from it where only a few children differ and those it drops lie
    // inside what the others cover, so that a surface of thousands of
    // children rebuilt for one of them places only that one.
    static OrvoSurfacePtr surfaceWithParts(Parts parts, const OrvoSurface *replaced);
    OrvoSurface(Key, Parts parts, const OrvoSurface *replaced = nullptr);

    const Parts &parts() const { return m_parts; }
    const QString &name() const { return m_parts.name; }
    const OrvoSurfaceIDPtr &surfaceID() const { return m_parts.surfaceID; }
    OrvoBounds bounds() const { return m_parts.bounds; }
    const OrvoSurfaceArray &subsurfaces() const { return m_parts.subsurfaces; }
    const OrvoSurfaceArray &imageSubsurfaces() const { return m_parts.imageSubsurfaces; }
    const OrvoSurfaceArray &maskSubsurfaces() const { return m_parts.maskSubsurfaces; }
    std::uint64_t mask() const { return m_parts.mask; }
    const OrvoMatrix &transformToParentSurfaceFromSurface() const { return m_parts.transformToParentSurfaceFromSurface; }
    const OrvoMatrix &transformToSurfaceFromSubsurfaces() const { return m_parts.transformToSurfaceFromSubsurfaces; }
    float opacity() const { return m_parts.opacity; }
    std::int64_t blur() const { return m_parts.blur; }
    float blurRadius() const { return m_parts.blurRadius; }
    const OrvoPathArray &fillPaths() const { return *m_parts.fillPaths; }
    const OrvoPaintPtr &fill() const { return m_parts.fill; }
    // Nil when the surface has none.
    const std::optional<OrvoPathArray> &strokePaths() const { return m_parts.strokePaths; }
    const OrvoPaintPtr &stroke() const { return m_parts.stroke; }
    std::int64_t strokePlacement() const { return m_parts.strokePlacement; }
    OrvoColor shadowColor() const { return m_parts.shadowColor; }
    float shadowBlurRadius() const { return m_parts.shadowBlurRadius; }
    OrvoFloat2 shadowOffset() const { return m_parts.shadowOffset; }
    bool shouldAntialias() const { return m_parts.shouldAntialias; }

    // Whether the renderer may draw this surface from its cached rendering;
    // the composer sets it on reused subtrees (main thread only).
    bool canDrawFromCache() const { return m_canDrawFromCache; }
    void setCanDrawFromCache(bool canDrawFromCache) const
    {
        m_canDrawFromCache = canDrawFromCache;
        m_treeCanDrawFromCache = m_treeCanDrawFromCache && canDrawFromCache;
    }
    // Whether every surface of the tree (subsurfaces, masks, images) may be
    // drawn from the cache: a walk over the tree for what may not can pass
    // by it. Known when made from the children's answers and kept by
    // setTreeCanDrawFromCache, so that a subtree handed on again and again
    // is walked once.
    bool treeCanDrawFromCache() const { return m_treeCanDrawFromCache; }
    // Marks every surface of the tree drawable from the cache, passing by
    // the subtrees marked whole already.
    void setTreeCanDrawFromCache() const;

    // Everything the surface draws in surface space, blurs and shadow blur included.
    OrvoBounds contentBounds() const { return m_contentBounds; }
    OrvoBounds contentBoundsWithoutBlurs() const { return m_contentBoundsWithoutBlurs; }
    OrvoBounds contentBoundsWithIncludeBlurs(bool includeBlurs) const { return includeBlurs ? m_contentBounds : m_contentBoundsWithoutBlurs; }
    // The computation behind both, from the surface's children, paths and shadow.
    OrvoBounds contentBoundsWithBounds(OrvoBounds bounds, std::uint64_t mask, const OrvoMatrix &transformToSurfaceFromSubsurfaces,
                                       bool includeBlurs) const;

    // The alpha of the shadow colour is above 0.
    bool hasShadow() const { return m_parts.shadowColor.w > 0; }
    // Pre-order, depth first: the surface, then each subsurface's tree, then
    // each mask subsurface's, then each image subsurface's.
    void transitiveApplyBlock(const std::function<void(const OrvoSurface &)> &block) const;
    // The fill and stroke that are video paints, fill first (not recursive).
    std::vector<OrvoPaint_VideoPtr> allVideoPaints() const;
    // Whether the surface or any surface of its tree (subsurfaces, masks,
    // images) has a blur, or a video paint: known when it is made, from its
    // children's answers, so that a frame asks no walk over the tree.
    bool treeHasBlur() const { return m_treeHasBlur; }
    bool treeHasVideoPaint() const { return m_treeHasVideoPaint; }

    QString className() const override { return QStringLiteral("OrvoSurface"); }
    // "[OrvoSurface %@]" with the name.
    QString description() const override;

private:
    // The children's content bounds placed in surface space and united per
    // list, with blurs [0] and without [1].
    struct ChildrenBounds {
        std::array<OrvoBounds, 2> subsurfaces, maskSubsurfaces, imageSubsurfaces;
    };
    ChildrenBounds childrenBounds(const OrvoMatrix &transformToSurfaceFromSubsurfaces) const;
    // The replaced surface's children's bounds with the children that
    // differ place by place taken out and in; nothing when that cannot be
    // told without placing them all.
    std::optional<ChildrenBounds> childrenBoundsTakenOverFrom(const OrvoSurface &replaced) const;
    OrvoBounds contentBoundsWithChildrenBounds(OrvoBounds bounds, std::uint64_t mask, const ChildrenBounds &children, bool includeBlurs) const;

    Parts m_parts;
    mutable bool m_canDrawFromCache = false;
    mutable bool m_treeCanDrawFromCache = false;
    OrvoBounds m_contentBounds = OrvoBoundsNull();
    OrvoBounds m_contentBoundsWithoutBlurs = OrvoBoundsNull();
    ChildrenBounds m_childrenBounds{};
    bool m_treeHasBlur = false;
    bool m_treeHasVideoPaint = false;
};
