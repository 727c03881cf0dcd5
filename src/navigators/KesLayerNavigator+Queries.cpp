// Read-only questions a layer navigator answers for the canvas: bounds and
// positions in root parent space, which layer lies under the pointer, the
// navigators below a layer in their defined orders, coplanarity, and the
// few answers the commands and the inspector need.

#include "navigators/KesLayerNavigator.h"

#include "foundation/KesLinePath.h"
#include "foundation/KesMath.h"
#include "foundation/KesTransformHelpers.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesNavigatorChains.h"
#include "navigators/KesSceneNavigator.h"
#include "navigators/KesSelectedSublayerSet.h"
#include "navigators/KesSublayerHitMemo.h"
#include "platform/core/KesAssert.h"
#include "styles/KesStroke.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Answers geometric and structural questions by walking navigators up and down the layer tree. A
// hit test starts in navigatorToSublayerAtPoint, which may answer from the thread's current memo;
// otherwise it goes through the sublayers from the top, rules out what it can with mayContainRay
// and asks containsPoint for the rest, which comes back to navigatorToSublayerAtPoint for deeper
// levels. The quick test must therefore follow the same steps as the full one. The transitive
// searches use containsPoint on navigator lists whose order decides which layer wins.
bool clickThroughSelectionOf(const KesNavigatorContext &context)
{
    const auto *withSettings = dynamic_cast<const KesModelSettingsContext *>(&context);
    // Without settings click-through counts as off, so the hit test looks inside layers of all
    // kinds.
    if (!withSettings) return false;
    const KesModelSettingsPtr &settings = withSettings->settings();
    return settings && settings->clickThroughSelection();
}

const KesLayerNavigator *asLayerNavigator(const KesNavigatorPtr &navigator) { return dynamic_cast<const KesLayerNavigator *>(navigator.get()); }

// A path holds no point beyond the box of its points (sides included),
// told without flattening it.
bool boxMayHold(const cg::Rect &box, cg::Point q)
{
    // Written as a negated "outside" so that doubt means yes: a null box passes, and so does a NaN
    // coordinate, for which each comparison is false. The full path test then decides.
    return box.isNull() || !(q.x < box.minX() || q.x > box.maxX() || q.y < box.minY() || q.y > box.maxY());
}

// An inside stroke adds nothing beyond the path, so only centred and outside strokes can widen the
// area that is hit.
bool hasOutsideStroke(const KesLayer &layer)
{
    const KesStrokePtr &stroke = layer.stroke();
    return stroke && stroke->isVisible() && layer.effectiveStrokePlacement() != KesStrokePlacement_Inside;
}

// The stroke's outline lies within the path's points widened by the line
// (doubled for a stroke off the centre) at its longest miter: a point beyond
// that is not hit, told without stroking the path (a press on one card of
// thousands tests every card above it).
bool strokeReachExcludes(const KesLayer &layer, const cg::Rect &box, cg::Point q, const KesNavigatorContext &context)
{
    const KesStroke &stroke = *layer.stroke();
    const double width = 2 * stroke.widthInContext(context.evaluationContext());
    const double miterLimit = stroke.miterLimitInContext(context.evaluationContext());
    // With a stroke width of 4 and a miter limit of 10, width is 8 and reach is 8 * (10 + 1) + 1 =
    // 89. A miter limit that is zero, negative or not finite counts as 10. Too large a reach only
    // costs time, too small a one would lose hits.
    const double reach = width * (std::max(1.0, std::isfinite(miterLimit) && miterLimit > 0 ? miterLimit : 10.0) + 1) + 1;
    // Anything not finite, or a null box, answers false, which means "not excluded" and leaves the
    // decision to the stroked outline.
    return std::isfinite(reach) && std::isfinite(q.x) && std::isfinite(q.y) && !box.isNull() && std::isfinite(box.size.width)
           && std::isfinite(box.size.height) && !box.insetBy(-reach, -reach).contains(q);
}

const KesPlane3D kHitTestPlane = {{0, 0, 0}, {0, 0, 1}};

// Whether a layer's containsPoint (sublayers included as the sublayer hit
// test asks) can be true for the ray in its own space: the same ray carried
// down the same steps and the same boxes and stroke reach that it rejects
// on, without a navigator or a path stroked. False only where containsPoint
// is false; every layer it cannot rule out is tested in full.
bool mayContainRay(const KesLayer &layer, const KesLine3D &ray, bool withSublayers, bool clickThrough, double flatnessScale,
                   const KesNavigatorContext &context)
{
    // Matches the first test of containsPoint: a hidden layer hides its sublayers from the pointer
    // too.
    if (!layer.isVisible()) return false;
    // Its own shape first (the answer is either's), then its sublayers.
    if (layer.kind() != KesLayerKind_Group) {
        const KesPoint3D inLayer = KesPlane3DIntersectionWithLine(ray, kHitTestPlane);
        const cg::Point q(inLayer.x, inLayer.y);
        // Uses the bounds path even for scroll layers, which agrees with containsPoint only while
        // includingContentSize is false. The sublayer hit test passes false there; a caller that
        // wants the content size must not rely on this check.
        if (const cg::PathRef path = layer.boundsPathInContext(context, flatnessScale)) {
            const cg::Rect box = path->boundingBox();
            if (boxMayHold(box, q)) return true;
            if (hasOutsideStroke(layer) && !strokeReachExcludes(layer, box, q, context)) return true;
        }
    }
    if (!withSublayers) return false;
    for (const KesLayerPtr &sublayer : layer.sublayers()) {
        const KesLine3D inSublayer = KesLayerNavigator::rayFromLayerToSublayer(layer, ray, *sublayer, context);
        // The flag must be worked out as topmostHit does. With click-through on, only groups are
        // looked into, and a sublayer of another kind counts by its own shape alone.
        if (mayContainRay(*sublayer, inSublayer, !clickThrough || sublayer->kind() == KesLayerKind_Group, clickThrough, flatnessScale, context))
            return true;
    }
    return false;
}

} // namespace

// ---- bounds and positions

cg::PathRef KesLayerNavigator::boundsPathInContext(const KesNavigatorContext &context, double flatnessScale) const
{
    assertContext(context);
    // Joins the bounds of the direct sublayers in this layer's space. The layer's own shape is not
    // added here, and without sublayers the path is empty rather than null.
    cg::MutablePath path;
    for (const KesLayerPtr &sublayer : m_layer->sublayers()) {
        const cg::PathRef own = sublayer->boundsPathInContext(context, flatnessScale);
        if (!own) continue;
        // A path can only take a 2D transform, so the sublayer's 3D transform is reduced to its
        // affine part.
        const cg::AffineTransform toThis = KesCATransform3DGetAffineTransform(sublayer->transformFromLayerToParent(*m_layer, context));
        path.addPath(*own, &toThis);
    }
    return path.copy();
}

KesLinePathPtr KesLayerNavigator::boundsPathInRootParentSpaceInContext(const KesNavigatorContext &context, double flatnessScale) const
{
    const ca::Transform3D toRoot = transformToRootParentInContext(context);
    // The transform is given to the flattening as well, along with the scale, but the flattened
    // path is still in layer space and is moved to root parent space only in the next step.
    const KesLinePathPtr flat = KesLinePath::linePathByFlatteningPath(m_layer->boundsPathInContext(context, flatnessScale), toRoot, flatnessScale);
    return flat ? flat->transformedBy(toRoot) : nullptr;
}

KesLinePathPtr KesLayerNavigator::scrollContentPathInRootParentSpaceInContext(const KesNavigatorContext &context) const
{
    return m_layer->scrollContentRectWithTransform(transformToRootParentInContext(context), context);
}

KesPoint3D KesLayerNavigator::scrollContentPointInRootParentSpace(KesRectPoint point, const KesNavigatorContext &context) const
{
    return m_layer->scrollContentPoint(point, transformToRootParentInContext(context), context);
}

KesPoint2D KesLayerNavigator::positionInRootParentInContext(const KesNavigatorContext &context) const
{
    // The position is where the layer's own origin lands, so the transform already includes the
    // layer's placement in its parent.
    return KesPoint2DFromPoint3D(KesPoint3DApplyTransform({0, 0, 0}, transformToRootParentInContext(context)));
}

KesPoint2D KesLayerNavigator::positionInRootLayerInContext(const KesNavigatorContext &context) const
{
    const KesSceneNavigatorPtr scene = navigatorToParentScene();
    if (!scene) return positionInRootParentInContext(context);
    // Cuts the chain above the scene's root layer, so that the usual root parent computation ends
    // at that layer. The transforms of anything the scene is nested in do not enter the result.
    const auto trimmed = std::dynamic_pointer_cast<const KesLayerNavigator>(
        KesEquivalentNavigatorTrimmedWithAncestor(meLayer(), scene->scene()->rootLayer()));
    KES_ASSERT(trimmed != nullptr, "A layer's chain must pass through its scene's root layer");
    return trimmed->positionInRootParentInContext(context);
}

KesSize2D KesLayerNavigator::draggableMovementSizeInContext(const KesNavigatorContext &context) const
{
    const KesLayerNavigatorPtr parentLayer = navigatorToParentLayer();
    // The parent's size is the limit only if that parent has a parent layer itself. A layer
    // directly below the topmost layer is measured against the scene's frame further down.
    if (parentLayer && parentLayer->navigatorToParentLayer()) {
        // A group does not limit its sublayers, so there is no bound on the movement. Code that
        // divides by this size or scales with it must expect infinity.
        if (parentLayer->layer()->kind() == KesLayerKind_Group)
            return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
        return parentLayer->layer()->sizeInContext(context);
    }
    const KesSceneNavigatorPtr scene = navigatorToParentScene();
    // Neither an inner parent nor a scene: there is no area to move in.
    if (!scene) return {0, 0};
    const cg::Rect frame = scene->scene()->frameInContext(context);
    return {frame.size.width, frame.size.height};
}

// ---- hit tests

bool KesLayerNavigator::containsPoint(KesPoint3D point, double flatnessScale, const KesNavigatorContext &context, bool includingSublayers,
                                      bool includingContentSize) const
{
    if (!m_layer->isVisible()) return false;
    // Sublayers may reach beyond the layer's own shape, so they are asked before it. Which one is
    // hit does not matter here, hence no preference for the selection.
    if (includingSublayers && navigatorToSublayerAtPoint(point, false, flatnessScale, context)) return true;
    // A group has no shape of its own to hit; it contains the point only through its sublayers,
    // and only if the caller included them.
    if (m_layer->kind() == KesLayerKind_Group) return false;

    const KesPoint3D inLayer = intersectionPointWithRayCastThroughRootParentSpacePoint(point, KesLayerSpace_Layer, context);
    const cg::Point q(inLayer.x, inLayer.y);
    cg::PathRef testPath;
    if (includingContentSize && m_layer->kind() == KesLayerKind_Scroll && !m_layer->isClipping()) {
        const KesPoint2D offset = m_layer->scrollOffsetInContext(context);
        const KesSize2D size = m_layer->scrollSizeInContext(context);
        // The content is shifted against the scroll offset. With an offset of (0, 120) and a
        // content size of 300 by 900 the rectangle begins at (0, -120) and reaches down to y =
        // 780.
        testPath = cg::Path::makeRect(cg::Rect(cg::Point(-offset.x, -offset.y), cg::Size(size.width, size.height)));
    } else {
        testPath = m_layer->boundsPathInContext(context, flatnessScale);
    }
    if (!testPath) return false;

    const cg::Rect box = testPath->boundingBox();
    const bool evenOdd = m_layer->geometry() && m_layer->geometry()->windingRule() == KesWindingRule_EvenOdd;
    // The box is tested first because it is cheap. The fill rule matters for paths that cross
    // themselves or have holes: under even-odd a point in a hole is not hit.
    if (boxMayHold(box, q) && testPath->containsPoint(q, evenOdd ? cg::FillRule::EvenOdd : cg::FillRule::Winding)) return true;

    if (!hasOutsideStroke(*m_layer)) return false;
    if (strokeReachExcludes(*m_layer, box, q, context)) return false;
    // Stroking the path is the costly step and comes last, after the reach test has had its chance
    // to say no. The outline is a shape of its own and is tested with the winding rule, whatever
    // rule the layer's path uses.
    const cg::PathRef outline = m_layer->stroke()->strokePathFromPath(testPath, context.evaluationContext());
    return outline && outline->containsPoint(q, cg::FillRule::Winding);
}

// ---- the memo of the last sublayer hit test

namespace {

// Points to the innermost memo alive on this thread, or null when none is. It does not own the
// memo.
thread_local KesSublayerHitMemo *tSublayerHitMemo = nullptr;

std::uint64_t hitMemoBits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The same layer at the same place: every navigated object up to the top the very same.
bool samePlace(const KesNavigator *a, const KesNavigator *b)
{
    for (; a && b; a = a->parent().get(), b = b->parent().get()) {
        // From a shared navigator upward the chains are identical, so the walk can stop early.
        // Otherwise both must run out at the same step: a layer at another depth is another place.
        if (a == b) return true;
        if (a->navigatedObject() != b->navigatedObject()) return false;
    }
    return !a && !b;
}

KesLayerNavigatorPtr sublayerHitWithoutMemo(const KesLayerNavigator &self, KesPoint3D point, bool preferSelection, double flatnessScale,
                                            const KesNavigatorContext &context)
{
    const KesLayer &own = *self.layer();
    // Read once for the whole search, since the setting applies to each sublayer alike.
    const bool clickThrough = clickThroughSelectionOf(context);
    const KesLayerArray &sublayers = own.sublayers();
    // The ray in this layer's space, carried into each sublayer as its own
    // navigator would carry it.
    const KesLine3D ray = self.transformRayFromRootParentInContext(KesLine3DMake(point, {point.x, point.y, point.z + 1}), context);
    // The topmost hit among the sublayers in the set or out of it (all without
    // a set); a navigator is made only for a sublayer that may be hit (a
    // press on a card of thousands).
    const auto topmostHit = [&](const KesSelectedSublayerSet *set, bool inSet) -> KesLayerNavigatorPtr {
        // The last sublayer lies on top, so the walk runs from the end and the first hit is the
        // topmost.
        for (long k = static_cast<long>(sublayers.size()) - 1; k >= 0; --k) {
            const KesLayer &layer = *sublayers[static_cast<std::size_t>(k)];
            // With a set, inSet chooses which half of the sublayers is tested: true passes over
            // those not selected, false those already tested as selected.
            if (set && set->contains(&layer) != inSet) continue;
            const bool withSublayers = !clickThrough || layer.kind() == KesLayerKind_Group;
            // While a full walk is active the quick test is left out and containsPoint decides for
            // each sublayer. Both ways must give the same answer.
            if (!KesSublayerHitFullWalk::active()
                && !mayContainRay(layer, KesLayerNavigator::rayFromLayerToSublayer(own, ray, layer, context), withSublayers, clickThrough,
                                  flatnessScale, context))
                continue;
            KesLayerNavigatorPtr sublayer = self.navigatorToSublayerAtIndex(k);
            // The quick test can only rule out, so a sublayer that passes it still needs the exact
            // test. The content size stays excluded, as the quick test assumes.
            if (sublayer->containsPoint(point, flatnessScale, context, withSublayers, false)) return sublayer;
        }
        return nullptr;
    };
    // Preferring the selection: the topmost selected sublayer hit, else the
    // topmost hit; the selected ones are tested first, so that the search
    // for the others stops at the first hit and tests none of them again.
    if (preferSelection && !own.selectedSublayers().empty()) {
        // Built once and used for both passes, so that membership is not searched for in the
        // selection list for each sublayer.
        const KesSelectedSublayerSet selected(own.selectedSublayers());
        if (KesLayerNavigatorPtr hit = topmostHit(&selected, true)) return hit;
        return topmostHit(&selected, false);
    }
    return topmostHit(nullptr, false);
}

} // namespace

namespace {

// A count rather than a flag, so that nested scopes work: the quick test returns only when the
// outermost one ends. It is kept per thread, and a scope must therefore end on the thread it began
// on.
thread_local int tSublayerHitFullWalks = 0;

} // namespace

KesSublayerHitFullWalk::KesSublayerHitFullWalk() { ++tSublayerHitFullWalks; }

KesSublayerHitFullWalk::~KesSublayerHitFullWalk() { --tSublayerHitFullWalks; }

bool KesSublayerHitFullWalk::active() { return tSublayerHitFullWalks > 0; }

// Memos form a stack: each remembers the one it hides, and the destructor brings that one back.
// They must be destroyed in reverse order on the thread that made them, or the thread would be
// left with a pointer to a dead memo.
KesSublayerHitMemo::KesSublayerHitMemo() : m_outer(tSublayerHitMemo) { tSublayerHitMemo = this; }

KesSublayerHitMemo::~KesSublayerHitMemo() { tSublayerHitMemo = m_outer; }

KesSublayerHitMemo *KesSublayerHitMemo::current() { return tSublayerHitMemo; }

// Whether the question matched is told through found, because null is a proper answer: it means
// that the point hit no sublayer. The context is compared by identity, not by content.
KesLayerNavigatorPtr KesSublayerHitMemo::answer(const Question &q, bool &found) const
{
    const Question &m = m_question;
    // Coordinates compare by their bits: NaN never matches, 0 and -0 stay apart.
    found = m_has && q.context == m.context && q.preferSelection == m.preferSelection && hitMemoBits(q.x) == hitMemoBits(m.x)
            && hitMemoBits(q.y) == hitMemoBits(m.y) && hitMemoBits(q.z) == hitMemoBits(m.z)
            && hitMemoBits(q.flatness) == hitMemoBits(m.flatness) && samePlace(q.navigator.get(), m.navigator.get());
    return found ? m_answer : nullptr;
}

// Only one question is kept; a new one replaces the last.
void KesSublayerHitMemo::remember(Question question, KesLayerNavigatorPtr answer)
{
    m_question = std::move(question);
    m_answer = std::move(answer);
    m_has = true;
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToSublayerAtPoint(KesPoint3D point, bool preferSelection, double flatnessScale,
                                                                   const KesNavigatorContext &context) const
{
    KesSublayerHitMemo *memo = KesSublayerHitMemo::current();
    if (!memo) return sublayerHitWithoutMemo(*this, point, preferSelection, flatnessScale, context);
    const auto *object = dynamic_cast<const KesObject *>(&context);
    // The memo holds the context strongly. If it kept just the address, a context freed in between
    // could be followed by a new one at the same address, and the old answer would be given for
    // it. A context that no shared pointer owns cannot be held, so the memo is passed by.
    std::shared_ptr<const void> held = object ? std::shared_ptr<const void>(object->weak_from_this().lock()) : nullptr;
    if (!held) return sublayerHitWithoutMemo(*this, point, preferSelection, flatnessScale, context);
    KesSublayerHitMemo::Question question{me(), std::move(held), point.x, point.y, point.z, flatnessScale, preferSelection};
    bool found = false;
    if (KesLayerNavigatorPtr answer = memo->answer(question, found); found) return answer;
    // The search may ask the same memo about deeper layers on its way and overwrite what it holds.
    // Storing this answer only after the search leaves the outermost question as the one
    // remembered.
    KesLayerNavigatorPtr answer = sublayerHitWithoutMemo(*this, point, preferSelection, flatnessScale, context);
    memo->remember(std::move(question), answer);
    return answer;
}

KesLayerPtr KesLayerNavigator::topmostSublayerAtPoint(KesPoint3D point, bool onlyVisible, double flatnessScale, const KesNavigatorContext &context,
                                                      const KesLayerFilter &filter) const
{
    // A navigator of its own, so that its root parent space is this layer's space.
    const KesLayerNavigatorPtr root = navigatorWithLayer(m_layer, nullptr);
    // Keeps the hit nearest to the viewer, by its z in this layer's space. The starting depth is
    // minus infinity, so the first hit with a finite z is accepted.
    KesLayerNavigatorPtr best;
    KesPoint3D bestInLayer = KesPoint3DBad;
    double bestDepth = -std::numeric_limits<double>::infinity();
    for (const KesLayerNavigatorPtr &candidate : root->navigatorsToTransitiveSublayersBeforeFlatteningOnlyVisible(onlyVisible)) {
        const KesLayer &layer = *candidate->layer();
        if (layer.kind() == KesLayerKind_Group) continue;
        // Sublayers are excluded because the list already holds them as candidates of their own,
        // down to where flattening cuts it off.
        if (!candidate->containsPoint(point, flatnessScale, context, false, false)) continue;
        if (filter && !filter(layer)) continue;
        const KesPoint3D inLayer = candidate->intersectionPointWithRayCastThroughRootParentSpacePoint(point, KesLayerSpace_Layer, context);
        // The hit is found on the candidate's own plane and then brought to the common space,
        // since depths of layers tilted in different ways can be compared only there.
        const KesPoint3D inRoot = KesPoint3DApplyTransform(inLayer, candidate->invertableTransformToRootParentInContext(context));
        // Must be truly greater, so at equal depth the earlier candidate stays. The list has upper
        // sublayers before lower ones, which makes the topmost win among flat layers.
        if (!KesMore(inRoot.z, bestDepth)) continue;
        // The layer itself is the answer only when nothing inside it is hit.
        if (best && !asLayerNavigator(candidate->parent())) continue;
        best = candidate;
        bestInLayer = inLayer;
        bestDepth = inRoot.z;
    }
    if (!best) return nullptr;
    // Ends the recursion: the layer itself, or one with nothing inside, cannot be searched
    // further.
    if (best == root || best->layer()->sublayers().empty()) return best->layer();
    // Inside a flattening layer the search starts again in its own plane.
    return navigatorWithLayer(best->layer(), nullptr)->topmostSublayerAtPoint(bestInLayer, onlyVisible, flatnessScale, context, {});
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToTransitiveSublayerAtPoint(KesPoint3D point, double flatnessScale, bool onlyVisible,
                                                                             const KesNavigatorContext &context) const
{
    // topmostSublayerAtPoint treats this layer as the root, so the point must be brought into
    // layer space first.
    const KesPoint3D inLayer = intersectionPointWithRayCastThroughRootParentSpacePoint(point, KesLayerSpace_Layer, context);
    const KesLayerPtr hit = topmostSublayerAtPoint(inLayer, onlyVisible, flatnessScale, context, {});
    if (!hit) return nullptr;
    // The hit was found through a separate chain that starts at this layer, so it is looked up
    // again to get a navigator with the real parents. The layer itself needs its own case because
    // navigatorToTransitiveSublayer searches only below it.
    const KesLayerNavigatorPtr found = hit == m_layer ? meLayer() : navigatorToTransitiveSublayer(hit.get());
    // The scene's root layer is the background, never a layer the pointer picks.
    if (found && dynamic_cast<const KesSceneNavigator *>(found->parent().get())) return nullptr;
    return found;
}

KesLayerNavigatorArray KesLayerNavigator::navigatorsToAllTransitiveSublayersAtPoint(KesPoint3D point, double flatnessScale, bool includingContentSize,
                                                                                    const KesNavigatorContext &context) const
{
    KesLayerNavigatorArray answer;
    bool hasMask = false;
    bool maskContributed = false;
    const KesLayerNavigatorArray sublayers = navigatorsToSublayers();
    // Walks from the top down and adds a layer after what was hit inside it, so the list runs from
    // the topmost to the lowest and from inner to outer.
    for (auto it = sublayers.rbegin(); it != sublayers.rend(); ++it) {
        const KesLayerNavigatorPtr &sublayer = *it;
        KesLayerNavigatorArray contribution = sublayer->navigatorsToAllTransitiveSublayersAtPoint(point, flatnessScale, includingContentSize, context);
        // A group counts as hit when something inside it is. Other layers are tested by their own
        // shape, since their sublayers have been collected just before.
        const bool hitItself = sublayer->layer()->kind() == KesLayerKind_Group
                                   ? !contribution.empty()
                                   : sublayer->containsPoint(point, flatnessScale, context, false, includingContentSize);
        if (hitItself) contribution.push_back(sublayer);
        if (sublayer->layer()->isMask()) {
            hasMask = true;
            maskContributed = maskContributed || !contribution.empty();
        }
        answer.insert(answer.end(), contribution.begin(), contribution.end());
    }
    // A mask that the point misses hides every layer it masks.
    if (hasMask && !maskContributed) return {};
    return answer;
}

KesLayerNavigatorArray KesLayerNavigator::navigatorsToAllTransitiveSublayersAtPointInLayerSpace(KesPoint3D point, double flatnessScale,
                                                                                                bool includingContentSize,
                                                                                                const KesNavigatorContext &context) const
{
    // The point goes up to root parent space because the search casts its rays from there.
    const KesPoint3D inRoot = KesPoint3DApplyTransform(point, transformToRootParentInContext(context));
    return navigatorsToAllTransitiveSublayersAtPoint(inRoot, flatnessScale, includingContentSize, context);
}

// ---- navigator lists

KesLayerNavigatorArray KesLayerNavigator::navigatorsToSelectedSublayers() const
{
    KesLayerNavigatorArray navigators;
    // The selected navigators share this one as parent, so their chains lead up through the same
    // objects.
    const KesLayerNavigatorPtr self = meLayer();
    for (const KesLayerPtr &sublayer : m_layer->orderedSelectedSublayers()) navigators.push_back(navigatorWithLayer(sublayer, self));
    return navigators;
}

KesLayerNavigatorArray KesLayerNavigator::navigatorsToAllTransitiveSublayers() const
{
    KesLayerNavigatorArray answer;
    // A stack instead of recursion. With sublayers A and B, where B holds C, B is taken first,
    // then C, then A: upper layers come before lower ones and a layer comes before its sublayers.
    KesLayerNavigatorArray stack{meLayer()};
    while (!stack.empty()) {
        const KesLayerNavigatorPtr next = stack.back();
        stack.pop_back();
        if (next.get() != this) answer.push_back(next);
        const KesLayerNavigatorArray sublayers = next->navigatorsToSublayers();
        stack.insert(stack.end(), sublayers.begin(), sublayers.end());
    }
    return answer;
}

KesLayerNavigatorArray KesLayerNavigator::navigatorsToAllTransitiveSublayersIncludingSelf() const
{
    // This navigator stands first and the rest keeps the order of
    // navigatorsToAllTransitiveSublayers.
    KesLayerNavigatorArray answer{meLayer()};
    const KesLayerNavigatorArray below = navigatorsToAllTransitiveSublayers();
    answer.insert(answer.end(), below.begin(), below.end());
    return answer;
}

KesLayerNavigatorArray KesLayerNavigator::navigatorsToTransitiveSublayersBeforeFlatteningOnlyVisible(bool onlyVisible) const
{
    KesLayerNavigatorArray answer;
    addTransitiveSublayersBeforeFlatteningToArray(answer, onlyVisible);
    return answer;
}

void KesLayerNavigator::addTransitiveSublayersBeforeFlatteningToArray(KesLayerNavigatorArray &array, bool onlyVisible) const
{
    // A hidden layer drops its whole subtree, even sublayers that are visible themselves.
    if (onlyVisible && !m_layer->isVisible()) return;
    // A flattening layer is a single plane for the outside, so its sublayers are left out. The
    // start of a search has no parent layer when made with navigatorWithLayer(layer, nullptr) and
    // is opened up even if it flattens, which lets topmostSublayerAtPoint look inside.
    if (!(m_layer->flattens3DContent() && parentLayerObject())) {
        const KesLayerNavigatorArray sublayers = navigatorsToSublayers();
        for (auto it = sublayers.rbegin(); it != sublayers.rend(); ++it) (*it)->addTransitiveSublayersBeforeFlatteningToArray(array, onlyVisible);
    }
    // Added after its sublayers. With sublayers A and B, where B holds C, the list is C, B, A and
    // then this layer, unlike navigatorsToAllTransitiveSublayers, which puts the parent first.
    array.push_back(meLayer());
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToTransitiveSublayer(const KesLayer *layer) const
{
    // Direct sublayers are checked before going deeper, so navigators for the siblings are made
    // only when needed. The result is null if the layer is not below this one, and also if it is
    // this one.
    const std::size_t index = indexOfSublayer(layer);
    if (index != notFound) return navigatorToSublayerAtIndex(static_cast<long>(index));
    for (const KesLayerNavigatorPtr &sublayer : navigatorsToSublayers())
        if (KesLayerNavigatorPtr found = sublayer->navigatorToTransitiveSublayer(layer)) return found;
    return nullptr;
}

// ---- answers

bool KesLayerNavigator::isCoplanarWithSceneInContext(const KesNavigatorContext &context, bool allowTransitiveCheck) const
{
    // One tilted ancestor is enough for a no, so the question goes up the chain until a layer
    // fails or there is no parent layer left.
    if (!m_layer->isCoplanarWithParentInContext(context, allowTransitiveCheck)) return false;
    const KesLayerNavigatorPtr parentLayer = navigatorToParentLayer();
    return !parentLayer || parentLayer->isCoplanarWithSceneInContext(context, allowTransitiveCheck);
}

bool KesLayerNavigator::isSelectionCoplanarWithSceneInContext(const KesNavigatorContext &context) const
{
    // The transitive check is off for this layer and its ancestors and on for the selected
    // sublayers. An empty selection passes, leaving the answer to this layer alone.
    if (!isCoplanarWithSceneInContext(context, false)) return false;
    const KesLayerArray &selected = m_layer->selectedSublayers();
    return std::all_of(selected.begin(), selected.end(),
                       [&](const KesLayerPtr &sublayer) { return sublayer->isCoplanarWithParentInContext(context, true); });
}

bool KesLayerNavigator::isSelected() const
{
    // Selection is stored in the parent layer. A scene's root layer has no such parent and takes
    // the state of its scene; a layer with neither counts as not selected.
    if (const KesLayer *parentLayer = parentLayerObject()) return parentLayer->isSelected(m_layer.get());
    const auto *scene = dynamic_cast<const KesSceneNavigator *>(parent().get());
    return scene && scene->isSelected();
}

bool KesLayerNavigator::isEdited() const
{
    // Compares identity with the one sublayer the parent has in editing. As in isSelected, a
    // scene's root layer answers with the state of its scene.
    if (const KesLayer *parentLayer = parentLayerObject()) return parentLayer->editedSublayer() == m_layer;
    const auto *scene = dynamic_cast<const KesSceneNavigator *>(parent().get());
    return scene && scene->isEdited();
}

bool KesLayerNavigator::shouldMoveAnchorAndPositionWhenRotatingByCorner() const
{
    // An animated position rules out moving it during the rotation. A layer without geometry has
    // no such animation and answers true.
    return !(m_layer->geometry() && m_layer->geometry()->hasAnimatedPosition());
}

KesLayerNavigatorArray KesLayerNavigator::equivalentRebuildLayerNavigatorsInAllScenesOfThisTransitionGroup() const
{
    const KesModelNavigatorPtr modelNavigator = navigatorToParentModel();
    KES_ASSERT_TEXT(modelNavigator != nullptr, "modelNavigator != nil", "A layer outside a model has no transition group");
    const KesSceneNavigatorPtr sceneNavigator = navigatorToParentScene();
    const KesModelPtr &model = modelNavigator->model();
    // The model's events are event sources of any kind, not only the
    // interaction model's: a magic move is known by its class name.
    KesModelEventSourceArray magicMoves;
    for (const KesModelEventSourcePtr &event : model->events()) {
        const KesModelEffectSourcePtr effect = event ? event->effect() : nullptr;
        if (effect && effect->className() == QLatin1String("KesEffectTransition_MagicMove")) magicMoves.push_back(event);
    }
    KesLayerNavigatorArray answer;
    // The group is worked out from the current scene, the model's scenes and only those events
    // whose effect is a magic move, so scenes linked by other transitions do not join through
    // them.
    for (const KesScenePtr &scene : KesModel::sceneTransitionGroupForScene(sceneNavigator->scene(), model->scenes(), magicMoves)) {
        const KesSceneNavigatorPtr other = modelNavigator->navigatorToScene(scene.get());
        const KesLayerNavigatorPtr same = other ? other->navigatorToLayerWithName(m_layer->name()) : nullptr;
        // The name finds a candidate, and the equality key must match too: a layer that merely has
        // the same name in another scene is left out.
        if (same && same->layerTransitionEqualityKey() == m_layerTransitionEqualityKey) answer.push_back(same);
    }
    return answer;
}

// A single match is no transition: the layer must be found in at least two scenes of the group.
bool KesLayerNavigator::hasRebuildTransition() const { return equivalentRebuildLayerNavigatorsInAllScenesOfThisTransitionGroup().size() > 1; }

KesResizingConfigurationPtr KesLayerNavigator::resizingConfigurationForSelectedLayers() const
{
    KesResizingConfiguration::Layouts layoutsX, layoutsY;
    for (const KesLayerPtr &sublayer : m_layer->selectedSublayers()) {
        const KesGeometryPtr &geometry = sublayer->geometry();
        // A layer without geometry adds nothing, and one with a layout for a single axis adds only
        // that. The two lists can differ in length, so entries at the same index need not belong
        // to the same layer.
        if (!geometry) continue;
        if (KesAxisLayoutPtr x = geometry->axisLayoutForAxis(KesAxis_X)) layoutsX.push_back(std::move(x));
        if (KesAxisLayoutPtr y = geometry->axisLayoutForAxis(KesAxis_Y)) layoutsY.push_back(std::move(y));
    }
    return KesResizingConfiguration::configurationForLayoutsX(layoutsX, layoutsY);
}
