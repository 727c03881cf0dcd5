/*
 * Answers, for a snapped magnet, what offered it: its outline, its bounds, a key to tell it apart,
 * and its counterpart in another model. Scene and layer origins hold only a navigator and ask it
 * afresh on each call, so nothing is cached here. Path point origins instead store a position and
 * two indexes beside the parent navigator, all behind one mutex. After a model change,
 * isValidForModel compares the model reached through the navigators by address, and
 * equivalentOriginForModel builds a new origin on the navigator's counterpart, or returns null,
 * leaving the old origin as it was.
 */
#include "geometry/KesNavigatorMagnetOrigins.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

// ---- Scene

KesMagnetOriginPtr KesSceneNavigatorMagnetOrigin::originWithNavigator(KesMagnetSceneNavigatorPtr navigator)
{
    return std::make_shared<const KesSceneNavigatorMagnetOrigin>(std::move(navigator));
}

KesSceneNavigatorMagnetOrigin::KesSceneNavigatorMagnetOrigin(KesMagnetSceneNavigatorPtr navigator) : m_navigator(std::move(navigator))
{
    // The path, bounds, key and model methods dereference the navigator without a test, and
    // nothing sets it later, so it must be non-null from construction on.
    KES_ASSERT(m_navigator != nullptr);
}

namespace {
// Path and bounds both come through here, so they describe the same frame. A null frame path gives
// a null outline, which the callers turn into a null path or a zero rectangle.
KesLinePathPtr sceneOutline(const KesMagnetSceneNavigator &navigator, const KesEvaluationContext *context)
{
    const cg::PathRef frame = navigator.framePathInRootParentSpaceInContext(context);
    return frame ? KesLinePath::linePathWithPath(frame) : nullptr;
}

} // namespace

cg::PathRef KesSceneNavigatorMagnetOrigin::magnetOriginPathInContext(const KesEvaluationContext *context, double) const
{
    const KesLinePathPtr outline = sceneOutline(*m_navigator, context);
    return outline ? outline->path() : nullptr;
}

// The flatness does not matter to a frame of straight edges.
cg::Rect KesSceneNavigatorMagnetOrigin::magnetOriginBoundsInContext(const KesEvaluationContext *context, double) const
{
    const KesLinePathPtr outline = sceneOutline(*m_navigator, context);
    return outline ? outline->boundingBox() : cg::Rect::zero();
}

// Compares addresses, so a model with equal content but another identity does not count. A scene
// whose navigator reaches no parent model is valid for none.
bool KesSceneNavigatorMagnetOrigin::isValidForModel(const KesModel *model) const
{
    const KesMagnetModelNavigatorPtr parent = m_navigator->magnetNavigatorToParentModel();
    return parent && parent->magnetModel() == model;
}

// Null when the navigator finds no counterpart under the new root; the check must come first,
// since the constructor requires a navigator.
KesMagnetOriginPtr KesSceneNavigatorMagnetOrigin::equivalentOriginForModel(const KesModel *model) const
{
    KesMagnetSceneNavigatorPtr equivalent = m_navigator->equivalentNavigatorWithNewRootObject(model);
    return equivalent ? originWithNavigator(std::move(equivalent)) : nullptr;
}

// ---- Layer

KesMagnetOriginPtr KesLayerNavigatorMagnetOrigin::originWithNavigator(KesMagnetLayerNavigatorPtr navigator)
{
    return std::make_shared<const KesLayerNavigatorMagnetOrigin>(std::move(navigator));
}

KesLayerNavigatorMagnetOrigin::KesLayerNavigatorMagnetOrigin(KesMagnetLayerNavigatorPtr navigator) : m_navigator(std::move(navigator))
{
    KES_ASSERT(m_navigator != nullptr);
}

cg::PathRef KesLayerNavigatorMagnetOrigin::magnetOriginPathInContext(const KesEvaluationContext *context, double flatnessScale) const
{
    const KesLinePathPtr outline = m_navigator->outlinePathInRootParentSpaceInContext(context, flatnessScale);
    return outline ? outline->path() : nullptr;
}

// Unlike a scene's frame, a layer's outline depends on the flatness scale, so these bounds match
// magnetOriginPathInContext only when both are asked with the same context and scale. A missing
// outline gives the zero rectangle.
cg::Rect KesLayerNavigatorMagnetOrigin::magnetOriginBoundsInContext(const KesEvaluationContext *context, double flatnessScale) const
{
    const KesLinePathPtr outline = m_navigator->outlinePathInRootParentSpaceInContext(context, flatnessScale);
    return outline ? outline->boundingBox() : cg::Rect::zero();
}

bool KesLayerNavigatorMagnetOrigin::isValidForModel(const KesModel *model) const
{
    const KesMagnetModelNavigatorPtr parent = m_navigator->magnetNavigatorToParentModel();
    return parent && parent->magnetModel() == model;
}

KesMagnetOriginPtr KesLayerNavigatorMagnetOrigin::equivalentOriginForModel(const KesModel *model) const
{
    KesMagnetLayerNavigatorPtr equivalent = m_navigator->equivalentNavigatorWithNewRootObject(model);
    return equivalent ? originWithNavigator(std::move(equivalent)) : nullptr;
}

// ---- Path point

namespace {
// A null parent counts as having no contours, so every index is out of range for it.
bool contourIndexIsInPath(long contourIndex, const KesMagnetPathNavigator *parent)
{
    return 0 <= contourIndex && contourIndex < (parent ? parent->numberOfContours() : 0);
}
// Asks the parent for the size of the given contour, so contourIndex must have been checked first.
// With 4 points, indexes 0 to 3 pass and 4 fails.
bool pointIndexIsInContour(long contourIndex, long pointIndex, const KesMagnetPathNavigator *parent)
{
    return 0 <= pointIndex && pointIndex < (parent ? parent->numberOfPointsInContour(contourIndex) : 0);
}
} // namespace

// Made non-const, unlike the scene and layer origins, because its properties can be set
// afterwards.
KesPathPointMagnetOriginPtr KesPathPointMagnetOrigin::pathPointMagnetOriginWithPosition(KesPoint2D position, long contourIndex,
                                                                                       long pointIndex,
                                                                                       KesMagnetPathNavigatorPtr parent)
{
    return std::make_shared<KesPathPointMagnetOrigin>(position, contourIndex, pointIndex, std::move(parent));
}

KesPathPointMagnetOrigin::KesPathPointMagnetOrigin(KesPoint2D position, long contourIndex, long pointIndex,
                                                   KesMagnetPathNavigatorPtr parent)
    : m_position(position), m_contourIndex(contourIndex), m_pointIndex(pointIndex), m_parent(std::move(parent))
{
    // The initialiser list has already moved from the parameter, so the checks read m_parent;
    // testing parent here would see null and reject every index.
    KES_ASSERT(contourIndexIsInPath(contourIndex, m_parent.get()), "0 <= contourIndex && contourIndex < parent.path.contours.count");
    KES_ASSERT(pointIndexIsInContour(contourIndex, pointIndex, m_parent.get()),
               "0 <= pointIndex && pointIndex < parent.path.contours[contourIndex].points.count");
}

// The lock is held only for the copy. std::mutex is not recursive, so methods that combine several
// properties go through these getters and must not hold m_mutex themselves.
KesPoint2D KesPathPointMagnetOrigin::position() const
{
    std::lock_guard lock(m_mutex);
    return m_position;
}
void KesPathPointMagnetOrigin::setPosition(KesPoint2D position)
{
    std::lock_guard lock(m_mutex);
    m_position = position;
}
long KesPathPointMagnetOrigin::contourIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_contourIndex;
}
void KesPathPointMagnetOrigin::setContourIndex(long contourIndex)
{
    std::lock_guard lock(m_mutex);
    m_contourIndex = contourIndex;
}
long KesPathPointMagnetOrigin::pointIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_pointIndex;
}
void KesPathPointMagnetOrigin::setPointIndex(long pointIndex)
{
    std::lock_guard lock(m_mutex);
    m_pointIndex = pointIndex;
}
KesMagnetPathNavigatorPtr KesPathPointMagnetOrigin::parent() const
{
    std::lock_guard lock(m_mutex);
    return m_parent;
}
void KesPathPointMagnetOrigin::setParent(KesMagnetPathNavigatorPtr parent)
{
    std::lock_guard lock(m_mutex);
    m_parent = std::move(parent);
}

// The local shared pointer keeps the path navigator alive during the lookup, even if another
// thread calls setParent meanwhile.
KesObjectPtr KesPathPointMagnetOrigin::pathPoint() const
{
    const KesMagnetPathNavigatorPtr path = parent();
    return path ? path->pathPoint(contourIndex(), pointIndex()) : nullptr;
}

cg::Rect KesPathPointMagnetOrigin::magnetOriginBoundsInContext(const KesEvaluationContext *, double) const
{
    const KesPoint2D p = position();
    return cg::Rect(p.x, p.y, 0, 0);
}

// Contour 0, point 2 of a layer with key K gives "K-PathPoint[0,2]". Leaving the position out lets
// a point keep its key while it is dragged; without a layer the key starts at the hyphen.
QString KesPathPointMagnetOrigin::magnetOriginEqualityKey() const
{
    const KesMagnetPathNavigatorPtr path = parent();
    const KesMagnetLayerNavigatorPtr layer = path ? path->magnetParent() : nullptr;
    return (layer ? layer->layerEqualityKey() : QString()) + KesFormat("-PathPoint[%ld,%ld]", contourIndex(), pointIndex());
}

// Climbs from path to layer to model navigator; a null at any step makes the origin invalid rather
// than being dereferenced.
bool KesPathPointMagnetOrigin::isValidForModel(const KesModel *model) const
{
    const KesMagnetPathNavigatorPtr path = parent();
    const KesMagnetLayerNavigatorPtr layer = path ? path->magnetParent() : nullptr;
    const KesMagnetModelNavigatorPtr modelNavigator = layer ? layer->magnetNavigatorToParentModel() : nullptr;
    return modelNavigator && modelNavigator->magnetModel() == model;
}

KesMagnetOriginPtr KesPathPointMagnetOrigin::equivalentOriginForModel(const KesModel *model) const
{
    const KesMagnetPathNavigatorPtr path = parent();
    KesMagnetPathNavigatorPtr equivalent = path ? path->equivalentNavigatorWithNewRootObject(model) : nullptr;
    // Read once into locals, so the indexes checked against the new path are the very ones given
    // to the new origin, even if a setter runs in between.
    const long contour = contourIndex(), point = pointIndex();
    // An edit may have removed the path or the point; the guide then goes with it.
    if (!equivalent || !contourIndexIsInPath(contour, equivalent.get()) || !pointIndexIsInContour(contour, point, equivalent.get()))
        return nullptr;
    // The stored position is carried over, not read from the new path, so a point that moved in
    // the newer model keeps its old position here.
    return pathPointMagnetOriginWithPosition(position(), contour, point, std::move(equivalent));
}

QString KesPathPointMagnetOrigin::description() const
{
    return KesFormat("<KesPathPointMagnetOrigin [%ld,%ld] %@>", contourIndex(), pointIndex(), NSStringFromKesPoint2D(position()));
}
