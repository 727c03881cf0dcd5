// Carrying geometry between the layer's own space and model space. Each
// level composes the layer's step into its parent with the parent's path;
// nothing is cached, the path is walked again on every call, except for
// the path to the root while a RootTransformMemo lives.

#include "navigators/KesLayerNavigator.h"

#include "model/KesScene.h"
#include "model/KesSceneRenderContext.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// The plane every flattening layer presses its sublayers into.
const KesPlane3D kLayerPlane = {{0, 0, 0}, {0, 0, 1}};

} // namespace

ca::Transform3D KesLayerNavigator::transformFromLayerToParentInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    const KesNavigatorPtr &up = parent();
    if (!up) return ca::Transform3D::identity();
    if (const KesLayer *parentLayer = parentLayerObject()) return m_layer->transformFromLayerToParent(*parentLayer, context);
    // The scene adds its own content transform and never flattens.
    const auto *scene = dynamic_cast<const KesScene *>(up->navigatedObject().get());
    KES_ASSERT(scene != nullptr, "A layer navigator's parent must hold a layer or a scene");
    return m_layer->geometry()->transformFromLayerToParent(*scene, context.layoutContext());
}

namespace {

thread_local KesLayerNavigator::RootTransformMemo *tRootTransformMemo = nullptr;

} // namespace

KesLayerNavigator::RootTransformMemo::RootTransformMemo(const KesNavigatorContext *context) : m_context(context), m_outer(tRootTransformMemo)
{
    tRootTransformMemo = this;
}

KesLayerNavigator::RootTransformMemo::~RootTransformMemo() { tRootTransformMemo = m_outer; }

ca::Transform3D KesLayerNavigator::transformToRootParentInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    if (!parent()) return ca::Transform3D::identity();
    RootTransformMemo *memo = tRootTransformMemo;
    if (!memo || memo->m_context != &context)
        return transformFromLayerToParentInContext(context).concatenating(parentWithTransform()->transformToRootParentInContext(context));
    if (const auto found = memo->m_transforms.find(this); found != memo->m_transforms.end()) return found->second;
    const ca::Transform3D transform =
        transformFromLayerToParentInContext(context).concatenating(parentWithTransform()->transformToRootParentInContext(context));
    memo->m_kept.push_back(me());
    memo->m_transforms.emplace(this, transform);
    return transform;
}

namespace {

// What a walk kept of one sublayer of the layer it started from: that
// sublayer (first) and its transitive sublayers in the walk's order, each
// with its transform into root parent space and the bounds asked of it. It
// holds while the sublayer is the same object with the same visual identity
// at the same transform: the context's render identities stay only while a
// layer, the values it reads, what its parent offers and every sublayer's
// identity stay, so the same sublayers then lie at the same transforms with
// the same bounds (a press on one card of thousands walks them all again,
// and a move replaces a few).
struct KeptSublayer {
    const KesLayer *layer;
    long index;         // among its parent's sublayers
    std::size_t depth;  // 0 for the kept sublayer itself
    std::size_t end;    // one past its last transitive sublayer
    ca::Transform3D transform;
    std::optional<cg::Rect> contentBounds, outlineBounds;
};
// Where a kept subtree's visible layers lie: the least and greatest edges of
// their content bounds (kept as edges, not as a rect, so that a rect that
// meets none of them never meets these either).
struct Reach {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    bool meets(const cg::Rect &rect) const
    {
        if (!any || rect.isNull()) return false;
        return std::min(maxX, rect.maxX()) >= std::max(minX, rect.minX()) && std::min(maxY, rect.maxY()) >= std::max(minY, rect.minY());
    }
};
struct KeptSubtree {
    std::weak_ptr<const KesLayer> layer;
    KesVisualIDPtr identity;
    std::size_t depth = 0; // the deepest entry's
    std::vector<KeptSublayer> layers;
    // The kept sublayer's step into the walk's layer, and what the walk's
    // layer offered it then: its subgeometry transform and whether it
    // flattens. The identity holds the sublayer's own values and its parent's
    // size; with these two the same step follows.
    ca::Transform3D step, offered;
    bool flattened = false;
    // Known once every visible layer's content bounds are kept; a layer
    // whose edges are not numbers leaves it unknown.
    std::optional<Reach> reach;
    bool reachTried = false;
};

// Where the subtree's visible layers lie, when every one's bounds are kept.
std::optional<Reach> reachOf(const KeptSubtree &kept)
{
    Reach reach;
    for (const KeptSublayer &entry : kept.layers) {
        if (!entry.layer->isVisible()) continue;
        if (!entry.contentBounds) return std::nullopt;
        const cg::Rect &b = *entry.contentBounds;
        if (b.isNull()) continue;
        const double minX = b.minX(), minY = b.minY(), maxX = b.maxX(), maxY = b.maxY();
        if (std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY)) return std::nullopt;
        if (!reach.any) {
            reach = {minX, minY, maxX, maxY, true};
            continue;
        }
        reach.minX = std::min(reach.minX, minX);
        reach.minY = std::min(reach.minY, minY);
        reach.maxX = std::max(reach.maxX, maxX);
        reach.maxY = std::max(reach.maxY, maxY);
    }
    return reach;
}
using KeptSubtrees = std::unordered_map<const KesLayer *, std::shared_ptr<KeptSubtree>>;
// This thread's subtrees from its last walk; each walk keeps those it met.
thread_local KeptSubtrees tKeptSubtrees;
// Walks under way on this thread: one begun inside another's visit walks
// plainly, so that the outer walk's kept subtrees stay while it replays them.
thread_local int tWalksUnderWay = 0;

} // namespace

void KesLayerNavigator::visitTransitiveSublayers(const KesMagnetLayerSet &except, const KesEvaluationContext *evaluationContext,
                                                 const std::function<void(const WalkedSublayer &)> &visit, const cg::Rect *meeting) const
{
    const KesNavigatorContext &context = KesNavigatorContextOf(evaluationContext);
    RootTransformMemo *memo = tRootTransformMemo && tRootTransformMemo->m_context == &context ? tRootTransformMemo : nullptr;
    // Only a context that names the layers' visual identities lets a walk keep what it met.
    const auto *identities = dynamic_cast<const KesSceneRenderContext *>(&context);
    // A sublayer's transform is the product transformToRootParentInContext
    // composes: its step into its parent layer, then the parent's transform.
    struct Walked final : WalkedSublayer {
        const Walked *up = nullptr;
        const KesLayerNavigator *top = nullptr;
        RootTransformMemo *memo = nullptr;
        const KesEvaluationContext *context = nullptr;
        const KesLayer *sublayer = nullptr;
        long index = 0;
        ca::Transform3D transform;
        KeptSublayer *kept = nullptr;
        mutable KesLayerNavigatorPtr made;

        const KesMagnetLayer &layer() const override { return *sublayer; }
        const ca::Transform3D &transformToRootParent() const override { return transform; }
        KesMagnetLayerNavigatorPtr navigator() const override { return layerNavigator(); }
        const KesLayerNavigatorPtr &layerNavigator() const
        {
            if (!made) {
                made = up ? up->layerNavigator()->navigatorToSublayerAtIndex(index) : top->navigatorToSublayerAtIndex(index);
                if (memo) {
                    memo->m_kept.push_back(made);
                    memo->m_transforms.emplace(made.get(), transform);
                }
            }
            return made;
        }
        // Kept only when asked in the walk's own context.
        cg::Rect contentBoundsInRootParent(const KesEvaluationContext *asked) const override
        {
            if (kept && asked == context && kept->contentBounds) return *kept->contentBounds;
            const cg::Rect bounds = WalkedSublayer::contentBoundsInRootParent(asked);
            if (kept && asked == context) kept->contentBounds = bounds;
            return bounds;
        }
        cg::Rect outlineBoundsInRootParent(const KesEvaluationContext *asked) const override
        {
            if (kept && asked == context && kept->outlineBounds) return *kept->outlineBounds;
            const cg::Rect bounds = WalkedSublayer::outlineBoundsInRootParent(asked);
            if (kept && asked == context) kept->outlineBounds = bounds;
            return bounds;
        }
    };
    struct Walker {
        const KesLayerNavigator *top;
        RootTransformMemo *memo;
        const KesEvaluationContext *evaluationContext;
        const KesMagnetLayerSet &except;
        const KesNavigatorContext &context;
        const std::function<void(const WalkedSublayer &)> &visit;

        bool excluded(const KesLayer *layer) const
        {
            return std::find(except.begin(), except.end(), static_cast<const KesMagnetLayer *>(layer)) != except.end();
        }
        Walked walked(const Walked *up, const KesLayer *sublayer, long index, const ca::Transform3D &transform) const
        {
            Walked w;
            w.up = up;
            w.top = top;
            w.memo = memo;
            w.context = evaluationContext;
            w.sublayer = sublayer;
            w.index = index;
            w.transform = transform;
            return w;
        }
        // The layer's step (KesLayer::transformFromLayerToParent without
        // its check of the context: the walk's root was checked, and the
        // layers below it are the context's too).
        ca::Transform3D step(const KesLayer &sublayer, const KesLayer &parent) const
        {
            return sublayer.geometry()->transformFromLayerToParent(*parent.geometry(), context.layoutContext());
        }
        ca::Transform3D stepped(const KesLayer &sublayer, const KesLayer &parent, const ca::Transform3D &parentTransform) const
        {
            return step(sublayer, parent).concatenating(parentTransform);
        }
        // Walks below the parent; a subtree being kept is written into
        // `keeping` (cleared where an excluded layer leaves it incomplete).
        void below(const Walked *up, const KesLayer &parent, const ca::Transform3D &parentTransform, std::size_t depth,
                   KeptSubtree *keeping) const
        {
            const KesLayerArray &sublayers = parent.sublayers();
            for (std::size_t i = 0; i < sublayers.size(); ++i) {
                const KesLayer *sublayer = sublayers[i].get();
                if (!sublayer) continue;
                if (excluded(sublayer)) {
                    if (keeping) keeping->identity = nullptr;
                    continue;
                }
                Walked w = walked(up, sublayer, long(i), stepped(*sublayer, parent, parentTransform));
                std::size_t at = 0;
                if (keeping && keeping->identity) {
                    at = keeping->layers.size();
                    keeping->layers.push_back({sublayer, long(i), depth, 0, w.transform, {}, {}});
                    keeping->depth = std::max(keeping->depth, depth);
                    w.kept = &keeping->layers.back();
                }
                visit(w);
                // The list grows below: what is kept of this layer is found again by its place.
                w.kept = nullptr;
                below(&w, *sublayer, w.transform, depth + 1, keeping);
                if (keeping && keeping->identity) keeping->layers[at].end = keeping->layers.size();
            }
        }
        // What was kept of a sublayer, visited again with the transforms and
        // bounds it holds; an excluded layer is skipped with its subtree.
        void again(KeptSubtree &kept, const Walked &first) const
        {
            std::vector<Walked> path(kept.depth + 1);
            path[0] = first;
            path[0].kept = &kept.layers[0];
            visit(path[0]);
            for (std::size_t k = 1; k < kept.layers.size(); ++k) {
                KeptSublayer &entry = kept.layers[k];
                if (excluded(entry.layer)) {
                    k = entry.end - 1;
                    continue;
                }
                Walked &w = path[entry.depth];
                w = walked(&path[entry.depth - 1], entry.layer, entry.index, entry.transform);
                w.kept = &entry;
                visit(w);
            }
        }
    };
    const Walker walker{this, memo, evaluationContext, except, context, visit};
    const ca::Transform3D transform = transformToRootParentInContext(context);
    if (!identities || tWalksUnderWay > 0) return walker.below(nullptr, *m_layer, transform, 0, nullptr);
    struct UnderWay {
        UnderWay() { ++tWalksUnderWay; }
        ~UnderWay() { --tWalksUnderWay; }
    } underWay;

    // What this layer offers its sublayers, asked once a walk.
    std::optional<std::pair<ca::Transform3D, bool>> offered;
    const auto offers = [&]() -> const std::pair<ca::Transform3D, bool> & {
        if (!offered) offered.emplace(m_layer->geometry()->subgeometryTransformInContext(context.layoutContext()), m_layer->geometry()->flattens3DContent());
        return *offered;
    };
    // Each sublayer of this layer: what an earlier walk kept of it where it
    // still holds, else walked and kept for the next.
    KeptSubtrees met;
    const KesLayerArray &sublayers = m_layer->sublayers();
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        const KesLayerPtr &sublayer = sublayers[i];
        if (!sublayer || walker.excluded(sublayer.get())) continue;
        KesVisualIDPtr identity = identities->visualIDForLayer(sublayer.get());
        std::shared_ptr<KeptSubtree> same;
        if (const auto found = tKeptSubtrees.find(sublayer.get()); identity && found != tKeptSubtrees.end())
            if (found->second->identity == identity && found->second->layer.lock() == sublayer) same = found->second;
        // Its step, kept while what this layer offers stays (compared bit for
        // bit: a zero's sign may carry into the step).
        const bool keptStep = same && std::memcmp(&same->offered, &offers().first, sizeof(ca::Transform3D)) == 0 && same->flattened == offers().second;
        const ca::Transform3D step = keptStep ? same->step : walker.step(*sublayer, *m_layer);
        Walked first = walker.walked(nullptr, sublayer.get(), long(i), step.concatenating(transform));
        if (same && same->layers[0].transform == first.transform) {
            // A subtree the visitor would pass over whole is left out.
            if (!same->reachTried) {
                same->reach = reachOf(*same);
                same->reachTried = true;
            }
            if (!meeting || !same->reach || same->reach->meets(*meeting)) walker.again(*same, first);
            met.emplace(sublayer.get(), std::move(same));
            continue;
        }
        if (!identity) {
            visit(first);
            walker.below(&first, *sublayer, first.transform, 1, nullptr);
            continue;
        }
        auto keeping = std::make_shared<KeptSubtree>();
        keeping->layer = sublayer;
        keeping->identity = std::move(identity);
        keeping->step = step;
        keeping->offered = offers().first;
        keeping->flattened = offers().second;
        keeping->layers.push_back({sublayer.get(), long(i), 0, 0, first.transform, {}, {}});
        first.kept = &keeping->layers[0];
        visit(first);
        first.kept = nullptr;
        walker.below(&first, *sublayer, first.transform, 1, keeping.get());
        if (!keeping->identity) continue;
        keeping->layers[0].end = keeping->layers.size();
        met.emplace(sublayer.get(), std::move(keeping));
    }
    tKeptSubtrees = std::move(met);
}

ca::Transform3D KesLayerNavigator::invertableTransformToRootParentInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    const KesNavigatorPtr &up = parent();
    if (!up) return ca::Transform3D::identity();
    ca::Transform3D step;
    if (const KesLayer *parentLayer = parentLayerObject()) {
        step = m_layer->invertableTransformFromLayerToParent(*parentLayer, context);
    } else {
        const auto *scene = dynamic_cast<const KesScene *>(up->navigatedObject().get());
        KES_ASSERT(scene != nullptr, "A layer navigator's parent must hold a layer or a scene");
        step = m_layer->geometry()->invertableTransformFromLayerToParent(*scene, context.layoutContext());
    }
    return step.concatenating(parentWithTransform()->invertableTransformToRootParentInContext(context));
}

KesScale3D KesLayerNavigator::scaleToRootParentInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    const KesNavigatorPtr &up = parent();
    if (!up) return KesScale3DMake(1, 1, 1);
    KesScale3D step;
    if (const KesLayer *parentLayer = parentLayerObject()) {
        step = m_layer->scaleFromLayerToParent(*parentLayer, context);
    } else {
        const auto *scene = dynamic_cast<const KesScene *>(up->navigatedObject().get());
        KES_ASSERT(scene != nullptr, "A layer navigator's parent must hold a layer or a scene");
        step = m_layer->geometry()->scaleFromLayerToParent(*scene, context.layoutContext());
    }
    return KesScale3DMultiply(step, parentWithTransform()->scaleToRootParentInContext(context));
}

KesLine3D KesLayerNavigator::transformRayFromRootParentInContext(const KesLine3D &ray, const KesNavigatorContext &context) const
{
    assertContext(context);
    if (!parent()) return ray;
    // The ray descends the path from the scene, one level at a time.
    const KesLine3D inParent = parentWithTransform()->transformRayFromRootParentInContext(ray, context);
    return parentWithTransform()->transformRayToSublayer(inParent, *m_layer, context);
}

KesLine3D KesLayerNavigator::transformRayToSublayer(const KesLine3D &ray, const KesLayer &sublayer, const KesNavigatorContext &context) const
{
    assertContext(context);
    return rayFromLayerToSublayer(*m_layer, ray, sublayer, context);
}

KesLine3D KesLayerNavigator::rayFromLayerToSublayer(const KesLayer &layer, const KesLine3D &ray, const KesLayer &sublayer,
                                                   const KesNavigatorContext &context)
{
    const ca::Transform3D toThisLayer =
        sublayer.transformInContext(context).concatenating(layer.subgeometryTransformInContext(context.layoutContext()));
    KesLine3D carried = ray;
    if (layer.flattens3DContent()) {
        // A flattened sublayer lies in this layer's plane: only where the ray
        // meets that plane matters, so the ray is set straight along z there.
        const KesPoint3D met = KesPlane3DIntersectionWithLine(ray, kLayerPlane);
        carried = KesLine3DMake(met, {met.x, met.y, met.z + 1});
    }
    return KesLine3DApplyTransform(carried, toThisLayer.inverted());
}
