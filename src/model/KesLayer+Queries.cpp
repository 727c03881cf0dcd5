// Read-only questions about a layer: its subtree and lookups, what the
// prototype may do with it, whether it lies in its parent's plane, which
// times of its animations matter to the timeline, which content it takes,
// and how the build copies of layers in transitions are named.

#include "model/KesLayer.h"
#include "model/KesLayerContextCheck.h"

#include "animation/KesAttribute.h"
#include "animation/KesTimeInterval.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesAnimationGroup.h"
#include "model/KesContentObject.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The static_cast does no checking of its own, so this assertion is what catches a scroll layer
// that holds another class of geometry. The layer's validity check ties groups and root layers to
// a geometry class but not scroll layers. A null geometry is named nil in the message.
const KesGeometryScrollRect &scrollGeometryOf(const KesGeometryPtr &geometry)
{
    KES_ASSERT_TEXT(kes_isKind<KesGeometryScrollRect>(geometry.get()), "[scrollGeometry isKindOfClass: [KesGeometryScrollRect class]]",
                    "Object must be of class %@ (is class %@). %@", QStringLiteral("KesGeometryScrollRect"),
                    geometry ? geometry->className() : QStringLiteral("nil"), QString());
    return static_cast<const KesGeometryScrollRect &>(*geometry);
}

// The three suffixes are shared by the code that appends them and the code that strips them, so
// both must change together. None of them is the ending of another, so the order in which they are
// tried does not matter.
const QString &buildInSuffix()
{
    static const QString suffix = QStringLiteral("###BUILDIN");
    return suffix;
}
const QString &buildOutSuffix()
{
    static const QString suffix = QStringLiteral("###BUILDOUT");
    return suffix;
}
const QString &rebuildSuffix()
{
    static const QString suffix = QStringLiteral("###REBUILD");
    return suffix;
}

} // namespace

// A geometry that is neither movable nor resizable counts as having default layouts, and so does a
// null one, since dynamic_cast turns null into null. Both layersAreResizable and the validity
// check of 3D groups rely on this answer.
bool KesGeometryHasDefaultAxisLayouts(const KesGeometry *geometry)
{
    if (const auto *movable = dynamic_cast<const KesGeometryMovable *>(geometry)) return movable->hasDefaultAxisLayouts();
    if (const auto *resizable = dynamic_cast<const KesGeometryResizable *>(geometry)) return resizable->hasDefaultAxisLayouts();
    return true;
}

// ---- tree and lookups

KesLayerArray KesLayer::allTransitiveLayers() const
{
    // The walk uses its own stack instead of recursion and puts this layer first. Sublayers are
    // pushed in list order and popped from the back, so the last one comes out first: with
    // sublayers A and B, where A holds A1, the result is this layer, B, A, A1.
    KesLayerArray result;
    KesLayerArray stack{me()};
    while (!stack.empty()) {
        KesLayerPtr layer = std::move(stack.back());
        stack.pop_back();
        stack.insert(stack.end(), layer->m_parts.sublayers.begin(), layer->m_parts.sublayers.end());
        // The layer is moved into the result last, because its sublayers are still read through
        // the pointer on the step before.
        result.push_back(std::move(layer));
    }
    return result;
}

KesLayerPtr KesLayer::sublayerWithName(const QString &name, bool transitive) const
{
    // Each sublayer is compared before its own subtree is searched, and the first match wins. This
    // layer's own name is not compared.
    for (const KesLayerPtr &sublayer : m_parts.sublayers) {
        // A null name matches only a sublayer without a name.
        const QString &own = sublayer->m_parts.name;
        // QString treats a null and an empty string as equal, so the isNull comparison is what
        // tells them apart.
        if (own.isNull() == name.isNull() && own == name) return sublayer;
        if (transitive)
            if (KesLayerPtr found = sublayer->sublayerWithName(name, true)) return found;
    }
    return nullptr;
}

KesLayerArray KesLayer::orderedSelectedSublayers() const
{
    // The result follows the order of the sublayers, not that of the selection: sublayers A, B, C
    // with the selection C, A give A, C. Both branches must keep this order, since
    // indexForInsertingPastedSublayers takes the last element as the topmost index.
    KesLayerArray ordered;
    if (m_parts.selectedSublayers.empty()) return ordered;
    // A large selection is looked up in a set: asking each sublayer
    // isSelected would walk the selection once per sublayer.
    if (m_parts.selectedSublayers.size() <= 8) {
        for (const KesLayerPtr &sublayer : m_parts.sublayers)
            if (isSelected(sublayer.get())) ordered.push_back(sublayer);
        return ordered;
    }
    std::unordered_set<const KesLayer *> selected;
    selected.reserve(m_parts.selectedSublayers.size());
    for (const KesLayerPtr &layer : m_parts.selectedSublayers) selected.insert(layer.get());
    ordered.reserve(m_parts.selectedSublayers.size());
    for (const KesLayerPtr &sublayer : m_parts.sublayers)
        if (selected.count(sublayer.get())) ordered.push_back(sublayer);
    return ordered;
}

std::size_t KesLayer::indexForInsertingPastedSublayers() const
{
    // Pasted layers go right after the last selected sublayer in list order. With sublayers A, B,
    // C, D and B and C selected, C is at index 2 and the answer is 3. With nothing selected the
    // answer is the end of the list.
    const KesLayerArray ordered = orderedSelectedSublayers();
    if (ordered.empty()) return m_parts.sublayers.size();
    const auto it = std::find(m_parts.sublayers.begin(), m_parts.sublayers.end(), ordered.back());
    return std::size_t(it - m_parts.sublayers.begin()) + 1;
}

KesAttributePtr KesLayer::attributeForName(const QString &name) const
{
    // The first attribute with the name is handed over, and null when none has it.
    for (KesAttributePtr &attribute : attributes())
        if (attribute->name() == name) return std::move(attribute);
    return nullptr;
}

std::vector<KesAttributePtr> KesLayer::attributesSuitableAsMasterHooks() const
{
    // A driven attribute's keyframes lie along the values of its driver, which fits the narrower
    // rule here: a master has to be animated and a number, while a slave may be animated with
    // another type.
    std::vector<KesAttributePtr> result;
    for (KesAttributePtr &attribute : attributes())
        if (attribute->isAnimated() && attribute->type() == KesTypeNumber) result.push_back(std::move(attribute));
    return result;
}

std::vector<KesAttributePtr> KesLayer::attributesSuitableAsSlaveHooks() const
{
    std::vector<KesAttributePtr> result;
    for (KesAttributePtr &attribute : attributes())
        if (attribute->isAnimated()) result.push_back(std::move(attribute));
    return result;
}

// ---- state and content

bool KesLayer::hasBlur() const { return m_parts.blur != nullptr; }

bool KesLayer::isContentEdited() const
{
    // A layer of another kind, a geometry that is not a bezier or a path that is not a KesPath
    // each end in false instead of a failure.
    if (m_parts.kind != KesLayerKind_Bezier) return false;
    const auto bezier = kes_cast<KesGeometryBezier>(m_parts.geometry);
    const auto path = bezier ? kes_cast<KesPath>(bezier->path()) : nullptr;
    return path && path->isEdited();
}

bool KesLayer::isLayerAndContentEditedInContext(const KesEditedLayerContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // An edited path is not enough: the layer must also be the deepest edited one in the context.
    // That is compared by instance, so an earlier copy of the same layer answers false.
    return isContentEdited() && context.deepestEditedLayer() == this;
}

bool KesLayer::isSelectableInEditor() const { return m_parts.isVisible && !m_parts.isLocked; }

std::vector<KesPaintPtr> KesLayer::visiblePaints() const
{
    // The fill comes before the stroke, and a hidden style is left out. A video paint in a hidden
    // fill therefore neither counts in hasAutomaticVideoPaint nor stretches animationTimeInterval.
    std::vector<KesPaintPtr> paints;
    if (m_parts.fill && m_parts.fill->isVisible()) paints.push_back(m_parts.fill->paint());
    if (m_parts.stroke && m_parts.stroke->isVisible()) paints.push_back(m_parts.stroke->paint());
    return paints;
}

bool KesLayer::hasAutomaticVideoPaint() const
{
    const std::vector<KesPaintPtr> paints = visiblePaints();
    return std::any_of(paints.begin(), paints.end(), [](const KesPaintPtr &paint) { return kes_isKind<KesPaintVideoAutomatic>(paint.get()); });
}

bool KesLayer::acceptsContentObjectOfType(KesContentType type) const
{
    // Images and videos need a visible fill, while text needs a text style. The switch has no
    // default, so a value outside the listed types falls through to the failure below it.
    switch (type) {
    case KesContentType_Other:
    case KesContentType_Movie:
    case KesContentType_Document: return false;
    case KesContentType_Image:
    case KesContentType_Video: return m_parts.fill && m_parts.fill->isVisible();
    case KesContentType_Text: return m_parts.text != nullptr;
    }
    KES_FAIL_ENUM("type", "KesContentType", type);
}

bool KesLayer::containsResizableLayers() const { return layersAreResizable(m_parts.sublayers); }
bool KesLayer::containsResizableLayersInSelection() const { return layersAreResizable(m_parts.selectedSublayers); }

bool KesLayer::layersAreResizable(const KesLayerArray &layers)
{
    // One layer with layouts other than the default is enough, and an empty list gives false.
    return std::any_of(layers.begin(), layers.end(), [](const KesLayerPtr &layer) { return !KesGeometryHasDefaultAxisLayouts(layer->m_parts.geometry.get()); });
}

// ---- prototype behaviour

bool KesLayer::isDraggable() const
{
    const long b = m_parts.behavior;
    return b == KesLayerBehavior_DraggableX || b == KesLayerBehavior_DraggableY || b == KesLayerBehavior_DraggableXY;
}
bool KesLayer::isDraggableX() const { return m_parts.behavior == KesLayerBehavior_DraggableX || m_parts.behavior == KesLayerBehavior_DraggableXY; }
bool KesLayer::isDraggableY() const { return m_parts.behavior == KesLayerBehavior_DraggableY || m_parts.behavior == KesLayerBehavior_DraggableXY; }

bool KesLayer::isDraggableInAxis(KesAxis axis) const
{
    // An XY behaviour answers true for both axes, and an axis other than X or Y is a failure, not
    // a false.
    switch (axis) {
    case KesAxis_X: return isDraggableX();
    case KesAxis_Y: return isDraggableY();
    default: KES_FAIL_ENUM("axis", "KesAxis", axis);
    }
}

// The kind is tested first because scrollGeometryOf fails on any other geometry. A null axis
// object means that the layer does not scroll along that axis.
bool KesLayer::isScrollableX() const { return m_parts.kind == KesLayerKind_Scroll && scrollGeometryOf(m_parts.geometry).scrollX() != nullptr; }
bool KesLayer::isScrollableY() const { return m_parts.kind == KesLayerKind_Scroll && scrollGeometryOf(m_parts.geometry).scrollY() != nullptr; }
bool KesLayer::isScrollable() const { return isScrollableX() || isScrollableY(); }

bool KesLayer::isScrollableInAxis(KesAxis axis) const
{
    switch (axis) {
    case KesAxis_X: return isScrollableX();
    case KesAxis_Y: return isScrollableY();
    default: KES_FAIL_ENUM("axis", "KesAxis", axis);
    }
}

bool KesLayer::isPagingX() const
{
    // Paging is told by the class of the axis object, so one axis can page while the other scrolls
    // freely or not at all.
    return m_parts.kind == KesLayerKind_Scroll && kes_isKind<KesAxisScrollWithPaging>(scrollGeometryOf(m_parts.geometry).scrollX().get());
}
bool KesLayer::isPagingY() const
{
    return m_parts.kind == KesLayerKind_Scroll && kes_isKind<KesAxisScrollWithPaging>(scrollGeometryOf(m_parts.geometry).scrollY().get());
}

KesScrollingKind KesLayer::scrollingKind() const
{
    // Unlike the scroll questions above, this one has no answer for other kinds of layer, so
    // callers must check the kind first.
    KES_ASSERT_TEXT(m_parts.kind == KesLayerKind_Scroll, "self.kind == KesLayerKind_Scroll");
    return scrollGeometryOf(m_parts.geometry).scrollingKind();
}

// ---- planes and resizing

bool KesLayer::isCoplanarWithParentInContext(const KesLayerEvaluationContext &context, bool allowTransitiveCheck) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    if (!m_parts.geometry->isCoplanarWithParentInContext(context.layoutContext())) return false;
    // Each sublayer is judged against the group, so a group in its parent's plane whose sublayers
    // lie in the group's plane keeps the whole subtree in one plane. Layers of other kinds are
    // judged by their own geometry alone.
    if (allowTransitiveCheck && m_parts.kind == KesLayerKind_Group)
        for (const KesLayerPtr &sublayer : m_parts.sublayers)
            if (!sublayer->isCoplanarWithParentInContext(context, true)) return false;
    return true;
}

bool KesLayer::isAlwaysCoplanarWithParent() const
{
    if (!m_parts.geometry->isAlwaysCoplanarWithParent()) return false;
    // Unlike the check in a context, this one looks inside groups without being asked to. An empty
    // group depends on its own geometry alone, since all_of is true for an empty list.
    return m_parts.kind != KesLayerKind_Group || areSublayersAlwaysCoplanarWithParent();
}

bool KesLayer::areSublayersAlwaysCoplanarWithParent() const
{
    return std::all_of(m_parts.sublayers.begin(), m_parts.sublayers.end(), [](const KesLayerPtr &sublayer) { return sublayer->isAlwaysCoplanarWithParent(); });
}

bool KesLayer::requiresUniformResizingInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // This and requiresUniformResizingForSublayers call each other, so one rotated layer deep in
    // nested groups makes each group above it require uniform resizing. A layer that is not a
    // group answers false even when it is rotated itself.
    return m_parts.kind == KesLayerKind_Group && requiresUniformResizingForSublayers(m_parts.sublayers, context);
}

bool KesLayer::selectedSublayersRequireUniformResizingInContext(const KesLayerEvaluationContext &context) const
{
    return requiresUniformResizingForSublayers(m_parts.selectedSublayers, context);
}

bool KesLayer::requiresUniformResizingForSublayers(const KesLayerArray &sublayers, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return std::any_of(sublayers.begin(), sublayers.end(), [&](const KesLayerPtr &layer) {
        // The rotation about z is the one tested here; x and y play no part.
        return layer->requiresUniformResizingInContext(context) || !KesEqual(layer->rotationInContext(context).z, 0);
    });
}

// ---- timing

KesTimeInterval KesLayer::animationTimeInterval() const
{
    // With nothing animated and no video paint the seed itself is returned, so it has to pass the
    // check for a minimum of at least 0 at the end. Uniting spans gaps too: 0 to 1 and 4 to 5 give
    // 0 to 5.
    KesTimeInterval interval = KesTimeIntervalEmptySeed;
    const auto unite = [&](KesTimeInterval other) {
        interval.min = std::min(interval.min, other.min);
        interval.max = std::max(interval.max, other.max);
    };
    for (const KesAttributePtr &attribute : attributes()) {
        if (!attribute->isAnimated()) continue;
        const KesObject *value = attribute->value().get();
        std::optional<KesTimeInterval> own;
        if (const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(value)) {
            // A driven attribute's keyframes are values of its driver, not times.
            if (!keyframed->isHooked()) own = keyframed->animationTimeInterval();
        } else if (const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(value)) {
            own = preview->animationTimeInterval();
        }
        // A driven attribute, or a provider of a class not handled above, has no interval and must
        // not touch the result.
        if (!own) continue;
        const KesTimeInterval valueProviderAnimationTimeInterval = *own;
        KES_ASSERT(valueProviderAnimationTimeInterval.min >= 0);
        unite(valueProviderAnimationTimeInterval);
    }
    for (const KesPaintPtr &paint : visiblePaints())
        if (const auto *video = dynamic_cast<const KesPaintVideoAutomatic *>(paint.get())) unite(video->videoTimeInterval());
    const KesTimeInterval layerTimeInterval = interval;
    KES_ASSERT(layerTimeInterval.min >= 0);
    return layerTimeInterval;
}

double KesLayer::nextInterestingTimeForTime(double time) const
{
    // The start value doubles as the answer when no keyframe lies after the given time, so callers
    // get 1000000 in that case.
    double best = 1000000;
    for (const KesAttributePtr &attribute : attributes()) {
        if (!attribute->isAnimated()) continue;
        const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(attribute->value().get());
        if (!keyframed) continue;
        // The break takes the first later time of each attribute, which is its nearest one as long
        // as the times ascend. For time 2, the times 0, 2, 5 give 5, and the times 1, 3 of another
        // attribute then lower it to 3.
        for (const KesTime t : keyframed->times())
            if (t > time && t <= best) {
                best = t;
                break;
            }
    }
    return best;
}

double KesLayer::previousInterestingTimeForTime(double time) const
{
    double best = 0;
    for (const KesAttributePtr &attribute : attributes()) {
        if (!attribute->isAnimated()) continue;
        const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(attribute->value().get());
        if (!keyframed) continue;
        for (const KesTime t : keyframed->times()) {
            // Times at or after the given one end the scan, so the result lies strictly before it:
            // the times 0, 2, 5 give 2 for time 5. With no earlier keyframe the answer stays 0.
            if (t >= time && t > best) break;
            best = std::max(best, t);
        }
    }
    return best;
}

// ---- build names

QString KesLayer::nameSuffixForBuildKind(long buildKind)
{
    // No build gives an empty string that is not null, while an unknown kind gives a null one, so
    // a caller can tell the two apart.
    switch (buildKind) {
    case KesBuildKind_None: return QString(QLatin1String(""));
    case KesBuildKind_BuildIn: return buildInSuffix();
    case KesBuildKind_BuildOut: return buildOutSuffix();
    case KesBuildKind_Rebuild: return rebuildSuffix();
    default: return QString();
    }
}

QString KesLayer::nameWithBuildSuffixOfBuildKind(const QString &name, long buildKind)
{
    // The range test relies on None and Rebuild being the lowest and highest build kinds; a kind
    // added outside them would fail here.
    KES_ASSERT(buildKind >= KesBuildKind_None && buildKind <= KesBuildKind_Rebuild);
    return name + nameSuffixForBuildKind(buildKind);
}

QString KesLayer::nameWithoutBuildSuffix(const QString &name)
{
    // At most one suffix is removed: Title###BUILDIN becomes Title, and A###BUILDIN###BUILDOUT
    // becomes A###BUILDIN.
    for (const QString *suffix : {&buildInSuffix(), &buildOutSuffix(), &rebuildSuffix()})
        if (name.endsWith(*suffix)) return name.left(name.size() - suffix->size());
    return name;
}

QString KesLayer::displayName() const
{
    // The suffix is hidden just for layers that belong to a build. An ordinary layer whose name
    // happens to end in ###BUILDIN is shown with its full name.
    if (m_parts.animationGroup && m_parts.animationGroup->buildKind() != KesBuildKind_None) return nameWithoutBuildSuffix(m_parts.name);
    return m_parts.name;
}
