// Carrying geometry between the layer's own space and model space. Each
// level composes the layer's step into its parent with the parent's path;
// nothing is cached, the path is walked again on every call, except for
// the path to the root while a RootTransformMemo lives.

#include "navigators/KesLayerNavigator.h"

#include "model/KesScene.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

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

void KesLayerNavigator::visitTransitiveSublayers(const KesMagnetLayerSet &except, const KesEvaluationContext *evaluationContext,
                                                 const std::function<void(const WalkedSublayer &)> &visit) const
{
    const KesNavigatorContext &context = KesNavigatorContextOf(evaluationContext);
    RootTransformMemo *memo = tRootTransformMemo && tRootTransformMemo->m_context == &context ? tRootTransformMemo : nullptr;
    // A sublayer's transform is the product transformToRootParentInContext
    // composes: its step into its parent layer, then the parent's transform.
    struct Walked final : WalkedSublayer {
        const Walked *up = nullptr;
        const KesLayerNavigator *top = nullptr;
        RootTransformMemo *memo = nullptr;
        const KesLayer *sublayer = nullptr;
        long index = 0;
        ca::Transform3D transform;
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
    };
    struct Walker {
        const KesLayerNavigator *top;
        RootTransformMemo *memo;
        const KesMagnetLayerSet &except;
        const KesNavigatorContext &context;
        const std::function<void(const WalkedSublayer &)> &visit;

        void below(const Walked *up, const KesLayer &parent, const ca::Transform3D &parentTransform) const
        {
            const KesLayerArray &sublayers = parent.sublayers();
            for (std::size_t i = 0; i < sublayers.size(); ++i) {
                const KesLayer *sublayer = sublayers[i].get();
                if (!sublayer) continue;
                if (std::find(except.begin(), except.end(), static_cast<const KesMagnetLayer *>(sublayer)) != except.end()) continue;
                Walked walked;
                walked.up = up;
                walked.top = top;
                walked.memo = memo;
                walked.sublayer = sublayer;
                walked.index = long(i);
                // The layer's step (KesLayer::transformFromLayerToParent without
                // its check of the context: the walk's root was checked, and
                // the layers below it are the context's too).
                walked.transform = sublayer->geometry()->transformFromLayerToParent(*parent.geometry(), context.layoutContext()).concatenating(parentTransform);
                visit(walked);
                below(&walked, *sublayer, walked.transform);
            }
        }
    };
    const Walker walker{this, memo, except, context, visit};
    walker.below(nullptr, *m_layer, transformToRootParentInContext(context));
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
    const ca::Transform3D toThisLayer =
        sublayer.transformInContext(context).concatenating(m_layer->subgeometryTransformInContext(context.layoutContext()));
    KesLine3D carried = ray;
    if (m_layer->flattens3DContent()) {
        // A flattened sublayer lies in this layer's plane: only where the ray
        // meets that plane matters, so the ray is set straight along z there.
        const KesPoint3D met = KesPlane3DIntersectionWithLine(ray, kLayerPlane);
        carried = KesLine3DMake(met, {met.x, met.y, met.z + 1});
    }
    return KesLine3DApplyTransform(carried, toThisLayer.inverted());
}
