#pragma once
// Turns the scenes of a context into surface trees for the GPU renderer.
// Every rendering target owns one composer. It keeps, for every surface of
// its last composition, a change record under the surface's ID; the next
// composition compares each layer's render-cache keys (the visual, path and
// geometry IDs the context hands out, which change whenever that part of
// the layer changes) with the record, and either hands the old surface
// subtree on unchanged (marked drawable from the cache) or builds a new
// surface that keeps the old paths and paints where they are still valid.
//
// Per layer kind: a scene's root layer becomes its root surface (its fill,
// the background, only when asked); groups get no surface, their visible
// children are flattened into the nearest enclosing surface with the group's
// transforms and opacity multiplied in; mask layers become mask subsurfaces;
// a symbol layer gets its symbol scene's root surface, fitted by the content
// mode (an unresolved or self-containing symbol is filled with the invalid
// paint instead); a text layer's fill paths are its glyph outlines, its emoji
// image subsurfaces, and it is clipped to its bounds; hidden layers produce
// nothing. The layer's own content (OrvoSurfaceComposer+LayerContent.cpp):
// fill and stroke outlines as render paths, the rectangles the paints cover,
// emoji surfaces and the paints converted from the model's.
//
// Main thread only, one composition at a time.

#include "Orvo/Surfaces/OrvoSurface.h"

#include "foundation/KesGeometry2D.h"
#include "foundation/KesIDHasher.h"
#include "model/KesSceneRenderContext.h"

#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class KesPaint;
class KesTextEmojiInfo;

// The change record of one surface of a composition.
class OrvoSurfaceComposerLayerInfo final : public KesObject {
    struct Key {};

public:
    // Geometry IDs of the layer and of every group flattened into its surface, in the order met.
    using GeometryIDs = std::vector<std::pair<KesRedovovIDPtr, KesGeometryIDPtr>>;
    struct Parts {
        OrvoSurfacePtr surface{};
        KesVisualIDPtr visualID{};
        KesPathIDPtr pathID{};
        GeometryIDs geometryIDForRedovovLayerID{};
        // The rectangles handed to the fill and stroke paints.
        cg::Rect fillBounds{};
        cg::Rect strokeBounds{};
        // The emoji surfaces of a text layer.
        OrvoSurfaceArray imageSubsurfaces{};
        bool hasFill = false;
        bool hasStroke = false;
        // The layer the surface was built from, and the render-cache keys of
        // its scene as the context handed them then: a later composition
        // that builds the surface again hands on the surfaces of the
        // sublayers it finds unchanged at their places without asking the
        // context for their keys or looking up their records.
        KesLayerPtr layer{};
        std::shared_ptr<const void> sceneRenderKeys{};
    };
    static std::shared_ptr<const OrvoSurfaceComposerLayerInfo> infoWithParts(Parts parts);
    OrvoSurfaceComposerLayerInfo(Key, Parts parts) : m_parts(std::move(parts)) {}

    const OrvoSurfacePtr &surface() const { return m_parts.surface; }
    const KesVisualIDPtr &visualID() const { return m_parts.visualID; }
    const KesPathIDPtr &pathID() const { return m_parts.pathID; }
    const GeometryIDs &geometryIDForRedovovLayerID() const { return m_parts.geometryIDForRedovovLayerID; }
    // The geometry ID recorded for the layer identifier, nil when none is.
    KesGeometryIDPtr geometryIDForRedovovLayerID(const KesRedovovIDPtr &layerID) const;
    const cg::Rect &fillBounds() const { return m_parts.fillBounds; }
    const cg::Rect &strokeBounds() const { return m_parts.strokeBounds; }
    const OrvoSurfaceArray &imageSubsurfaces() const { return m_parts.imageSubsurfaces; }
    bool hasFill() const { return m_parts.hasFill; }
    bool hasStroke() const { return m_parts.hasStroke; }
    const KesLayerPtr &layer() const { return m_parts.layer; }
    const std::shared_ptr<const void> &sceneRenderKeys() const { return m_parts.sceneRenderKeys; }

    QString className() const override { return QStringLiteral("OrvoSurfaceComposerLayerInfo"); }
    // "[OrvoSurfaceComposerLayerInfo name: %@ visualID: %@ geometryID: %@ hasFill: %d hasStroke: %d]"
    QString description() const override;

private:
    Parts m_parts;
};
using OrvoSurfaceComposerLayerInfoPtr = std::shared_ptr<const OrvoSurfaceComposerLayerInfo>;

class OrvoSurfaceComposer {
public:
    // The surface IDs' hash, not declared noexcept: the standard library's
    // table then keeps each key's hash in its node, so that a look-up among
    // tens of thousands of records compares hashes and reads no other key.
    struct RecordHasher {
        using is_transparent = void;
        std::size_t operator()(const OrvoSurfaceIDPtr &id) const { return OrvoSurfaceIDHasher{}(id); }
        std::size_t operator()(const OrvoSurfaceIDOfChild &child) const { return child.tableHash; }
    };
    using InfoTable = std::unordered_map<OrvoSurfaceIDPtr, OrvoSurfaceComposerLayerInfoPtr, RecordHasher, OrvoSurfaceIDEqual>;

    OrvoSurfaceComposer() = default;
    OrvoSurfaceComposer(const OrvoSurfaceComposer &) = delete;
    OrvoSurfaceComposer &operator=(const OrvoSurfaceComposer &) = delete;

    // One root surface per scene, in the scenes' order, moved by the offset.
    OrvoSurfaceArray surfacesForScenes(const KesSceneArray &scenes, KesVector2D offset, bool drawBackground, const KesSceneRenderContext &context);
    // The canvas: no offset, backgrounds drawn.
    OrvoSurfaceArray surfacesForScenes(const KesSceneArray &scenes, const KesSceneRenderContext &context);
    // The scene's root surface moved so that its frame's origin lands on the origin.
    OrvoSurfacePtr surfaceForScene(const KesScenePtr &scene, KesPoint2D origin, bool drawBackground, const KesSceneRenderContext &context);
    // Every surface of the trees may be drawn from the cache (once they were drawn in best quality).
    static void optimizeSurfacesForReuse(const OrvoSurfaceArray &surfaces);

    // The scenes being composed on the current path (a scene and the symbol
    // scenes entered); empty between compositions.
    const KesSceneArray &usedSymbols() const { return m_usedSymbols; }
    // The records by surface ID, as the last composition left them.
    const InfoTable &records() const { return m_records; }
    // The record of the last composition for the ID, or nil.
    const OrvoSurfaceComposerLayerInfo *oldInfoForSurfaceID(const OrvoSurfaceIDPtr &surfaceID) const;
    const OrvoSurface *oldSurfaceForSurfaceID(const OrvoSurfaceIDPtr &surfaceID) const;
    // The record of the last composition for the layer's surface under the
    // parent surface ID (the ID parentSurfaceID.addingLayer(layer) names), or
    // nil; found without making that ID.
    const OrvoSurfaceComposerLayerInfoPtr *oldInfoForLayerUnder(const OrvoSurfaceID &parentSurfaceID, const KesLayer &layer) const;

    // ---- the layer's own content (OrvoSurfaceComposer+LayerContent.cpp)
    struct LayerContent {
        OrvoPathArray fillPaths;
        OrvoPathArray strokePaths;
        cg::Rect fillBounds = cg::Rect::null();
        cg::Rect strokeBounds = cg::Rect::null();
        OrvoSurfaceArray imageSubsurfaces;
    };
    // The fill and stroke outlines, the rectangles they cover and the emoji
    // surfaces, taken over from the last composition's record of the
    // surface ID (oldInfo, nil for none) while the layer's paths are unchanged.
    static LayerContent getFillPaths(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const OrvoSurfaceComposerLayerInfo *oldInfo,
                                     const KesSceneRenderContext &context);
    static OrvoPaintPtr fillPaintForLayer(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const OrvoSurfaceComposerLayerInfo *oldInfo,
                                          const cg::Rect &bounds, const KesSceneRenderContext &context);
    static OrvoPaintPtr strokePaintForLayer(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const OrvoSurfaceComposerLayerInfo *oldInfo,
                                            const cg::Rect &bounds, const KesSceneRenderContext &context);
    // One model paint for a rectangle; nil for no paint, a missing resource,
    // an image or video without data or whose fitted rectangle has no area.
    // The image surface of one emoji of a text layer: its bitmap as a square
    // of the glyph rectangle's shorter side, centred in it; nil when the font
    // has no bitmap for the glyph or the rectangle has no area.
    static OrvoSurfacePtr emojiImageSubsurface(const KesTextEmojiInfo &emoji, const OrvoSurfaceIDPtr &textSurfaceID);
    static OrvoPaintPtr orvoPaintForKesPaint(const KesPaint *paint, const cg::Rect &bounds, bool isFill, const OrvoSurfaceIDPtr &surfaceID,
                                             const KesSceneRenderContext &context);

    // ---- change tests against the last record of the ID (no record: changed)
    bool didLayerChangeVisually(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const KesSceneRenderContext &context) const;
    // Against the record of the enclosing surface for a group.
    bool didLayerChangeGeometry(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const KesSceneRenderContext &context) const;
    bool didLayerChangeGlyphs(const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const KesSceneRenderContext &context) const;
    // The same against a record already found (nil: changed).
    static bool didLayerChangeVisually(const KesLayer &layer, const OrvoSurfaceComposerLayerInfo *info, const KesSceneRenderContext &context);
    static bool didLayerChangeGeometry(const KesLayer &layer, const OrvoSurfaceComposerLayerInfo *info, const KesSceneRenderContext &context);
    static bool didLayerChangeGlyphs(const KesLayer &layer, const OrvoSurfaceComposerLayerInfo *info, const KesSceneRenderContext &context);

private:
    OrvoSurfacePtr surfaceForLayer(const KesLayer &layer, const OrvoMatrix &transformToParentSurfaceFromParentLayer, bool allowsFill,
                                   double parentOpacity, const OrvoSurfaceIDPtr &parentSurfaceID, bool parentDidChangeGeometry,
                                   const KesSceneRenderContext &context);
    struct Children {
        OrvoSurfaceArray subsurfaces;
        OrvoSurfaceArray maskSubsurfaces;
        bool isInvalidSymbol = false;
        std::vector<const KesLayer *> groupLayers;
    };
    // oldInfo: the last record of the enclosing surface (surfaceID's).
    void getSubsurfaces(Children *children, const KesLayer &layer, const OrvoSurfaceIDPtr &surfaceID, const OrvoSurfaceComposerLayerInfo *oldInfo,
                        const cg::Rect &bounds, const OrvoMatrix &transformToParentSurfaceFromParentLayer, double parentOpacity,
                        bool parentDidChangeGeometry, const std::shared_ptr<const void> &sceneRenderKeys, const KesSceneRenderContext &context);
    bool isUsedSymbol(const KesScene &scene) const;
    // For each sublayer of the old record's layer, the surface the last
    // composition built for it (nil for a hidden one), when the layer's
    // sublayers may be handed on by their places; empty when they may not.
    static std::vector<const OrvoSurfacePtr *> oldSurfacesBySublayer(const KesLayer &layer, const OrvoSurfaceComposerLayerInfo *oldInfo,
                                                                     const std::shared_ptr<const void> &sceneRenderKeys);
    // Marks a reused subtree drawable from the cache (its records stay).
    static void carryOverRecords(const OrvoSurface &surface);
    // Storing nil removes the entry.
    void addNewInfo(OrvoSurfaceComposerLayerInfoPtr info, const OrvoSurfaceIDPtr &surfaceID);
    // The records of the old surface's children (or the last composition's
    // roots) that the new surface (or roots) no longer holds, with their subtrees'.
    void dropRecordsOfChildrenNotKept(std::initializer_list<const OrvoSurfaceArray *> oldChildren,
                                      std::initializer_list<const OrvoSurfaceArray *> newChildren);
    // The subtree's records that still name its surfaces.
    void dropRecordsOfSubtree(const OrvoSurface &surface);

    // The records, changed in place as a composition goes: a surface built
    // anew replaces its ID's record, a subtree handed on keeps its records,
    // and the records of surfaces the composition no longer holds go at the
    // end of the surface that held them. A surface ID occurs once per composition.
    InfoTable m_records;
    // The root surfaces of the last composition.
    OrvoSurfaceArray m_lastRoots;
    KesSceneArray m_usedSymbols;
    // The offset of the last composition.
    std::optional<KesVector2D> m_lastOffset;
    std::optional<bool> m_lastDrawBackground;
};
