#pragma once
// Draws one scene, evaluated in a context, into a drawing context as vector
// operations (paths, fills, strokes, gradients, images, text, clips,
// shadows): what the PDF export writes. Layers whose transform to the page
// is flat (an affine projection) are drawn in 2D under that transform
// (KesSceneVectorRenderer.cpp); the others are mapped point by point, their
// gradients and images warped as pictures and their text as outlines
// (+Perspective.cpp). Sublayers and masks are drawn back to front, groups
// flattened into their members so that members of different groups
// interleave in depth (+Depth.cpp).
//
// By construction the page does not show: inner shadows and layer blur;
// more than one simple mask per layer (a mask is a clip by its bounds path
// only); a group's own opacity as one group (each member is faded apart);
// a group's clip and masks reaching its members; video under perspective;
// the background of a symbol's scene inside its instances. A symbol that
// shows itself, directly or through others, or whose scene cannot be found,
// is drawn as a placeholder.

#include "export/CoreGraphics/KesLayerWithInfo.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGAffineTransform.h"
#include "platform/geometry/CGPath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace cg {
class Context;
}
class KesContext;
class KesLayer;
class KesPaint;
class KesScene;
class KesText;
class KesGeometry;
class KesSubgeometryTransformer;

using KesLayerWithInfoArray = std::vector<KesLayerWithInfoPtr>;

class KesSceneVectorRenderer {
public:
    // The only entry point: the whole scene, its frame's origin at (0, 0).
    // The drawing context is used as the caller prepared it and left in the
    // state it was given.
    static void renderScene(const KesScene &scene, cg::Context &ctx, const KesContext &context);

    KesSceneVectorRenderer() = default;

    void renderLayer(const KesLayer &layer, bool allowFill, const KesSubgeometryTransformer &parent, const ca::Transform3D &parentTransform,
                     double parentOpacity, bool includingSublayers, cg::Context &ctx, const KesContext &context);
    void render2DLayer(const KesLayer &layer, bool allowFill, const cg::AffineTransform &toRootParent, double parentOpacity, bool renderShadow,
                       bool renderOpacity, bool includingSublayers, cg::Context &ctx, const KesContext &context);
    void render2DPath(const cg::PathRef &path, const KesPaint &paint, cg::Context &ctx, const KesContext &context);
    void render2DText(const KesText &text, const KesPaint *paint, const KesGeometry &geometry, const KesLayer &layer, cg::Context &ctx,
                      const KesContext &context);
    void maskLayer(const KesLayer &mask, const ca::Transform3D &toRootParent, cg::Context &ctx, const KesContext &context);
    static bool canLayerBeUsedForSimpleClipMasking(const KesLayer &mask, const KesContext &context);
    // The path flattened into straight segments mapped through the transform
    // with the perspective divide.
    static cg::PathRef pathByApplyingTransform(const ca::Transform3D &transform, const cg::PathRef &path);
    void drawInvalidSymbol(const KesLayer &symbolLayer, const ca::Transform3D *transform, cg::Context &ctx, const KesContext &context);
    static cg::AffineTransform affineTransformForContentModeOfSymbol(const KesLayer &symbolLayer, const KesScene &symbolScene,
                                                                     const KesContext &context);

    // ---- depth order (+Depth.cpp)
    KesLayerWithInfoArray depthOrderedVisibleTransitiveSublayers(const KesLayer &layer, bool gatherMasks, const ca::Transform3D &parentTransform,
                                                                 double parentOpacity, const KesContext &context) const;
    void addTransitiveDepthInfoForLayer(const std::shared_ptr<const KesLayer> &layer, const KesSubgeometryTransformer &parent,
                                        const ca::Transform3D &parentTransform, const ca::Transform3D &parentDepthTransform, double parentOpacity,
                                        const KesContext &context, KesLayerWithInfoArray &into) const;
    static void compareRectangle(const cg::Rect &r1, const ca::Transform3D &t1, const cg::Rect &r2, const ca::Transform3D &t2,
                                 std::int64_t *votesForLess, std::int64_t *votesForMore);
    // A stable merge sort that finishes and stays in bounds whatever the
    // comparison answers (the depth votes can form cycles).
    static void sortRecords(KesLayerWithInfoArray &records, const std::function<bool(const KesLayerWithInfo &, const KesLayerWithInfo &)> &less);

    // ---- perspective (+Perspective.cpp)
    void render3DLayer(const KesLayer &layer, bool allowFill, const ca::Transform3D &toRootParent, double parentOpacity, bool includingSublayers,
                       cg::Context &ctx, const KesContext &context);
    void render3DPath(const cg::PathRef &path, const cg::PathRef &clipPath, bool clipInside, const cg::Rect &bounds, long windingRule,
                      const KesPaint &paint, const ca::Transform3D &toRootParent, cg::Context &ctx, const KesContext &context);
    void render3DText(const KesText &text, const KesPaint &paint, const KesGeometry &geometry, const ca::Transform3D &toRootParent,
                      cg::Context &ctx, const KesContext &context);

    const std::unordered_set<const KesScene *> &usedSymbols() const { return m_usedSymbols; }
    void setUsedSymbols(std::unordered_set<const KesScene *> used) { m_usedSymbols = std::move(used); }

private:
    // The simple mask of a layer's masks, or none (with the warning) when
    // there are several or the one cannot clip simply.
    KesLayerWithInfoPtr simpleMask(const KesLayerWithInfoArray &masks, const KesContext &context) const;
    // The symbol's contents (or the placeholder) under the symbol layer's space.
    // afterContentMode: from the symbol layer's space to the root parent.
    void renderSymbol(const KesLayer &layer, const ca::Transform3D &afterContentMode, const ca::Transform3D *placeholderTransform,
                      double parentOpacity, cg::Context &ctx, const KesContext &context);

    std::unordered_set<const KesScene *> m_usedSymbols;
};
