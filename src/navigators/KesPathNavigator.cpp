/*
 * Derives changed paths from m_path and hands them to replaceWith, which passes a path with points
 * to the general rebuild and turns one without points into the removal of its layer. The overrides
 * next to it supply the steps particular to paths: wrapping a path in a new bezier layer and
 * reading it back out of the rebuilt one. m_path is set in the constructor and the methods are
 * const, so after an edit a navigator still shows the old path and callers must go on with the
 * returned object. The queries walk contours and points and compare them by pointer.
 */
#include "navigators/KesPathNavigator.h"

#include "geometry/KesGeometryTransformable.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

#include <cmath>
#include <limits>

namespace {

// Encoding and decoding share these keys, so changing the text cuts off data stored under the old
// one.
const QString kPathKey = QStringLiteral("path");
const QString kParentKey = QStringLiteral("parent");

// A handle is stored as an offset from its point, so the zero vector means it sits on the point
// itself.
bool isZero(KesVector2D handle) { return KesVector2DEqual(handle, KesVector2DMake(0, 0)); }

// Compares the whole selection value instead of testing a bit, so a point with both handles
// selected, or a handle together with its center, does not count as a lone handle.
bool isLoneHandle(std::uint64_t selection) { return selection == KesPathPointSelection_Entering || selection == KesPathPointSelection_Exiting; }

// Gives nullptr for a layer with no geometry or another kind of geometry. The pointer is borrowed
// from the layer, so the layer must outlive its use.
const KesGeometryBezier *bezierGeometryOf(const KesLayer &layer) { return dynamic_cast<const KesGeometryBezier *>(layer.geometry().get()); }

// Every selected point of every contour, contour by contour in point order.
KesPathPointArray selectedPointsInOrder(const KesPath &path)
{
    KesPathPointArray selected;
    for (const KesPathContourPtr &contour : path.contours())
        for (const KesPathPointPtr &point : contour->points())
            if (point->selection() != 0) selected.push_back(point);
    return selected;
}

} // namespace

// ---- creation

KesPathNavigatorPtr KesPathNavigator::navigatorWithPath(const KesObjectPtr &path, const KesLayerNavigatorPtr &parent)
{
    // The cast result is kept apart from the argument so that the assertion can still name the
    // class of the object that was passed in.
    KesPathPtr typed = kes_cast<KesPath>(path);
    KES_ASSERT(typed != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesPath"),
               path ? path->className() : QStringLiteral("nil"), QStringLiteral("[path isKindOfClass: [KesPath class]]"));
    // Key is private to the class, so outside code cannot name it, yet make_shared can still reach
    // the public constructor.
    return std::make_shared<const KesPathNavigator>(Key{}, std::move(typed), parent);
}

// The base class is initialized before the members, so it takes its copy of parent before the move
// empties it. The typed copy in m_layerParent gives access to the layer without a cast.
KesPathNavigator::KesPathNavigator(Key, KesPathPtr path, KesLayerNavigatorPtr parent)
    : KesNavigatorWithReplacableRootObject(parent), m_path(std::move(path)), m_layerParent(std::move(parent))
{
}

KesPathNavigatorPtr KesPathNavigatorOfPath(const KesPathPtr &path) { return KesPathNavigator::navigatorWithPath(path, nullptr); }

QString KesPathNavigator::descriptionSegment() const
{
    // The plural s starts at two contours: one gives " >> PATH (1 contour)", three give " >> PATH
    // (3 contours)".
    const std::size_t count = m_path->contours().size();
    return QStringLiteral(" >> PATH (%1 contour%2)").arg(count).arg(count > 1 ? QStringLiteral("s") : QString());
}

// ---- the rebuild

KesObjectPtr KesPathNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    KES_ASSERT(m_layerParent != nullptr, "A navigator without a parent has no parent object");
    // Builds upward by one step: the new path goes into a copy of the old geometry, and that into
    // a copy of the old layer, so both start from what the current layer holds. The preconditions
    // are a parent and a bezier geometry on its layer.
    const KesLayerPtr &layer = m_layerParent->layer();
    const KesGeometryBezier *bezier = bezierGeometryOf(*layer);
    KES_ASSERT(bezier != nullptr, "The layer of a path navigator has no bezier geometry");
    return layer->replacingGeometry(bezier->replacingPath(kes_cast<KesGeometryPathSource>(object)));
}

KesObjectPtr KesPathNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const
{
    // Walks back down by one step and takes the path that the rebuilt layer really holds, which
    // matters because later checks compare paths by pointer. If the parent is not a layer with
    // bezier geometry, the replacement stands.
    const auto layer = kes_cast<KesLayer>(parentObject);
    const KesGeometryBezier *bezier = layer ? bezierGeometryOf(*layer) : nullptr;
    return bezier ? KesObjectPtr(bezier->path()) : replacement;
}

KesObjectPtr KesPathNavigator::replaceWith(const KesObjectPtr &object, const KesParentMap &parentMap) const
{
    const KesPathPtr path = kes_cast<KesPath>(object);
    KES_ASSERT(path != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesPath"),
               object ? object->className() : QStringLiteral("nil"), QStringLiteral("[path isKindOfClass: [KesPath class]]"));
    // The parentMap travels up only on this branch. A removal goes through the parent layer's own
    // replaceWith without it, so the marks that edit and stopEditing make on ancestors are not
    // applied there.
    if (path->numberOfPoints() > 0) return KesNavigator::replaceWith(path, parentMap);
    // A path without points leaves no layer worth keeping: the layer goes.
    if (!m_layerParent) return nullptr;
    // The layer can be removed only from a layer that contains it. With no such layer there is
    // nothing to rebuild, and the caller gets nullptr instead of a new root object.
    const KesLayerNavigatorPtr parentLayer = m_layerParent->navigatorToParentLayer();
    if (!parentLayer) return nullptr;
    // The parent layer without the bezier; its selection and edited sublayer follow by identity.
    KesLayerArray kept;
    // Sublayers are compared by pointer, so m_layerParent must hold the very object found in this
    // list. The others keep their order and identity.
    for (const KesLayerPtr &sublayer : parentLayer->layer()->sublayers())
        if (sublayer != m_layerParent->layer()) kept.push_back(sublayer);
    return parentLayer->replaceWith(parentLayer->layer()->replacingSublayers(kept));
}

KesNavigatorPtr KesPathNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    // A null parent, or one that is not a layer navigator, leaves bezier null and ends in the
    // assertion below.
    const auto layerNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(parent);
    const KesGeometryBezier *bezier = layerNavigator ? bezierGeometryOf(*layerNavigator->layer()) : nullptr;
    KES_ASSERT_TEXT(bezier != nullptr, "[newParent.layer.geometry isKindOfClass: KesGeometryBezier.class]",
                    "KesPathNavigator's newParent is not a layer with KesGeometryBezier");
    // The path comes from the new layer and not from m_path, so the navigator matches the tree it
    // now belongs to.
    return navigatorWithPath(bezier->path(), layerNavigator);
}

KesNavigatorPtr KesPathNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    // Another kind of object, or none, is answered with nullptr here, before navigatorWithPath
    // would assert on it.
    if (!kes_isKind<KesPath>(object.get())) return nullptr;
    return navigatorWithPath(object, nullptr);
}

// ---- stored form

void KesPathNavigator::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeObject(m_path, kPathKey);
    coder.encodeObject(m_layerParent, kParentKey);
}

KesObjectPtr KesPathNavigator::initWithCoder(KesDecoder &decoder)
{
    const KesPathPtr path = decoder.decodeObjectOfClass<KesPath>(kPathKey, QStringLiteral("KesPath"));
    const KesObjectPtr parentObject = decoder.decodeObjectForKey(kParentKey);
    // Checked before the tests below so that an error already recorded by the decoder is not
    // followed by a second, less exact one.
    if (decoder.failed()) return nullptr;
    if (!path) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A path navigator without a path"));
        return nullptr;
    }
    const auto parent = kes_cast<KesLayerNavigator>(parentObject);
    // Tells a missing parent, which is allowed, from one of the wrong class, which is malformed:
    // in both cases the cast gives nullptr, but only the second has a parentObject.
    if (parentObject && !parent) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A path navigator's parent must be a layer navigator"));
        return nullptr;
    }
    // A free-standing path has no parent; under a layer, the chain (decoded
    // first) leads through its scene to its model, and the layer must hold
    // the very path.
    const KesPathNavigatorPtr held = parent ? parent->navigatorToPath() : nullptr;
    // The comparison is by pointer: the decoded layer must share the path object with this
    // navigator, and an equal copy is rejected. Edits rely on this, since points are also known by
    // identity.
    if (parent && (!held || held->path() != path)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A path navigator's layer does not hold its path"));
        return nullptr;
    }
    return navigatorWithPath(path, parent);
}

// ---- editing state

KesObjectPtr KesPathNavigator::edit() const
{
    const KesPathPtr edited = m_path->replacingIsEdited(true);
    // Called for the ancestors on the way up, with the rebuilt parent and its child. For a path in
    // layer B, inside layer G, in scene S of model M: B stays as it is, G selects and edits B, S
    // stays as it is, and M edits S.
    const KesParentMap markEditing = [edited](const KesObjectPtr &parentObject, const KesObjectPtr &child) -> KesObjectPtr {
        if (const auto layer = kes_cast<KesLayer>(parentObject)) {
            // The bezier layer's child is the path, not a sublayer. Without this exit the cast
            // below would give null and the layer would be told to select and edit a null
            // sublayer.
            if (child == edited) return parentObject;
            const KesLayerPtr sublayer = kes_cast<KesLayer>(child);
            return layer->replacingSelectedSublayers({sublayer}, sublayer);
        }
        // The model keeps its selected scenes and changes the edited one; the empty list and
        // nullptr clear the event selection.
        if (const auto model = kes_cast<KesModel>(parentObject))
            return model->replacingSelectedScenes(model->selectedScenes(), kes_cast<KesScene>(child), {}, nullptr);
        return parentObject;
    };
    return replaceWith(edited, markEditing);
}

KesObjectPtr KesPathNavigator::stopEditing() const
{
    // Contours are dropped last, and that can leave no points at all: a path with just one
    // single-point contour ends up empty, so replaceWith removes its layer and unmarkEditing does
    // not run.
    const KesPathPtr stopped = m_path->replacingIsBeingExtended(false)->replacingIsEdited(false)->removingEmptyContours();
    // Changes just one ancestor, the layer directly above the bezier layer. Higher layers, the
    // scene and the model come back untouched, so they go on editing what they edited before.
    const KesParentMap unmarkEditing = [stopped](const KesObjectPtr &parentObject, const KesObjectPtr &child) -> KesObjectPtr {
        const auto layer = kes_cast<KesLayer>(parentObject);
        const auto sublayer = kes_cast<KesLayer>(child);
        if (!layer || !sublayer || sublayer->kind() != KesLayerKind_Bezier) return parentObject;
        const KesGeometryBezier *bezier = bezierGeometryOf(*sublayer);
        // The path is compared by pointer with the one just built, which singles out this
        // navigator's layer from other bezier layers.
        if (!bezier || bezier->path() != stopped) return parentObject;
        return layer->replacingSelectedSublayers({sublayer}, nullptr);
    };
    return replaceWith(stopped, unmarkEditing);
}

KesObjectPtr KesPathNavigator::updatePoints(const std::function<KesPathPointPtr(const KesPathPointPtr &)> &block) const
{
    return replaceWith(m_path->updatingPoints(block));
}

// ---- selection

KesObjectPtr KesPathNavigator::updateSelectionUsingPoint(const KesPathPointPtr &point, KesPathPointType type, bool toggle) const
{
    // The type is a bit position: type 1 gives mask 2. Toggling it on a point with selection 3
    // leaves 1, and toggling again restores 3.
    const std::uint64_t mask = std::uint64_t(1) << type;
    if (toggle) {
        KES_ASSERT_TEXT(contourContainingPoint(point) != nullptr, "contourToChange != nil", "The navigated path does not contain the point.");
        // Other points are returned as they are, so their selection survives a toggle.
        return updatePoints([&](const KesPathPointPtr &each) { return each == point ? each->replacingSelection(each->selection() ^ mask) : each; });
    }
    // Here the points that do not match get 0. There is no containment check, so a point of
    // another path clears the whole selection.
    return updatePoints([&](const KesPathPointPtr &each) { return each->replacingSelection(each == point ? mask : 0); });
}

KesObjectPtr KesPathNavigator::updateSelectionUsingPoints(const KesPathPointSet &points, bool toggle) const
{
    return replaceWith(m_path->updatingSelectionUsingPoints(points, toggle));
}

KesObjectPtr KesPathNavigator::selectContour(std::size_t contourIndex) const
{
    // Points are rebuilt in every contour, not just the chosen one, because the old selection of
    // the others has to go as well.
    KesPathContourArray contours;
    for (std::size_t c = 0; c < m_path->contours().size(); ++c) {
        const KesPathContourPtr &contour = m_path->contours()[c];
        KesPathPointArray points;
        for (const KesPathPointPtr &point : contour->points()) points.push_back(point->replacingSelection(c == contourIndex ? 1 : 0));
        contours.push_back(contour->replacingPoints(std::move(points)));
    }
    return replaceWith(m_path->replacingContours(std::move(contours)));
}

KesObjectPtr KesPathNavigator::selectAll() const
{
    // Assigns the value instead of adding the bit, so handles that were selected on their own are
    // deselected.
    return updatePoints([](const KesPathPointPtr &point) { return point->replacingSelection(KesPathPointSelection_Center); });
}

ca::Transform3D KesPathNavigator::transformToRootParent(const KesNavigatorContext &context) const
{
    return m_layerParent ? m_layerParent->transformToRootParentInContext(context) : ca::Transform3D::identity();
}

KesPathPointSet KesPathNavigator::pathPointsInRect(const cg::Rect &rect, const KesNavigatorContext &context) const
{
    KesPathPointSet inside;
    if (!m_layerParent) return inside;
    const ca::Transform3D toRoot = m_layerParent->transformToRootParentInContext(context);
    for (const KesPathContourPtr &contour : m_path->contours()) {
        for (const KesPathPointPtr &point : contour->points()) {
            // The position is mapped as a 3D point, since layers may be turned in space, and is
            // then tested by x and y alone.
            const KesPoint3D mapped = KesPoint3DApplyTransformInFront(KesPoint3DFromPoint2D(point->position()), toRoot);
            // A point behind the viewer is NaN, which no rectangle contains.
            if (rect.contains(cg::Point(mapped.x, mapped.y))) inside.insert(point);
        }
    }
    return inside;
}

// ---- queries

KesPathPointPtr KesPathNavigator::singleSelectedPoint() const
{
    const KesPathContourSet &selected = m_path->selectedContours();
    // Both counts must be exactly one. Two contours with one selected point each give nullptr, as
    // does one contour with two.
    if (selected.count() != 1) return nullptr;
    const KesPathPointSet &points = selected.anyObject()->selectedPoints();
    return points.count() == 1 ? points.anyObject() : nullptr;
}

bool KesPathNavigator::isSingleHandleSelected() const
{
    // Counts lone handles and ignores everything else, so one lone handle still gives true while
    // other points are selected at their centers.
    std::size_t count = 0;
    for (const KesPathContourPtr &contour : m_path->contours())
        for (const KesPathPointPtr &point : contour->points())
            if (isLoneHandle(point->selection())) ++count;
    return count == 1;
}

KesPoint2D KesPathNavigator::singleSelectedControlPointPosition() const
{
    const KesPoint2D none = KesPoint2DMake(NAN, NAN);
    std::optional<KesPoint2D> found;
    for (const KesPathContourPtr &contour : m_path->contours()) {
        for (const KesPathPointPtr &point : contour->points()) {
            // A lone handle anywhere decides at once, even after a match: one point selected at
            // its center plus one entering handle elsewhere gives NaN.
            if (isLoneHandle(point->selection())) return none;
            // A center selected together with a handle passes neither test and is skipped, as if
            // the point were not selected.
            if (point->selection() != KesPathPointSelection_Center) continue;
            if (found) return none;
            found = point->position();
        }
    }
    return found.value_or(none);
}

// Relies on NaN as the sign for "no single point", so the selection rules stay in one place.
bool KesPathNavigator::isSingleControlPointSelected() const { return !KesPoint2DIsBad(singleSelectedControlPointPosition()); }

bool KesPathNavigator::selectionIncludesControlPoint() const
{
    for (const KesPathContourPtr &contour : m_path->contours())
        for (const KesPathPointPtr &point : contour->points())
            if (point->selection() & KesPathPointSelection_Center) return true;
    return false;
}

bool KesPathNavigator::isSelectedAHandleThatCanHaveOppositeHandle() const
{
    for (const KesPathContourPtr &contour : m_path->contours()) {
        const KesPathPointArray &points = contour->points();
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!isLoneHandle(points[i]->selection())) continue;
            // The two ends of an open contour have a segment on one side only. In an open contour
            // of three points just index 1 qualifies; in a closed one each index does. One such
            // handle is enough.
            if (contour->isClosed() || (i != 0 && i + 1 != points.size())) return true;
        }
    }
    return false;
}

bool KesPathNavigator::areSelectedPointsRound() const
{
    // Round means a nonzero entering handle and an exiting handle of equal length in the opposite
    // direction: (-10, 0) with (10, 0) is round, with (20, 0) it is not. With nothing selected the
    // answer is true.
    for (const KesPathPointPtr &point : selectedPointsInOrder(*m_path)) {
        const KesVector2D entering = point->enteringHandle();
        if (isZero(entering) || !KesVector2DEqual(point->exitingHandle(), KesVector2DNegate(entering))) return false;
    }
    return true;
}

bool KesPathNavigator::areSelectedPointsSharp() const
{
    // Sharp means that both handles are zero. A point with a single handle is neither sharp nor
    // round, while an empty selection is both.
    for (const KesPathPointPtr &point : selectedPointsInOrder(*m_path))
        if (!isZero(point->enteringHandle()) || !isZero(point->exitingHandle())) return false;
    return true;
}

bool KesPathNavigator::canMergeSelectedPoints() const
{
    KesPathPointSet selected;
    for (const KesPathContourPtr &contour : m_path->contours())
        for (const KesPathPointPtr &point : contour->selectedPoints()) selected.insert(point);
    if (selected.count() < 2) return false;
    // Counts the steps from a selected point to an unselected neighbour. In an open contour A B C
    // D, selecting B and C gives 2 (to A and to D), so they can merge. A and C give 3 and cannot.
    // Selecting a whole contour gives 0 and cannot either.
    std::size_t links = 0;
    for (const KesPathPointPtr &point : selected) {
        const KesPathPointPtr previous = pointPreviousToPoint(point);
        const KesPathPointPtr next = pointNextToPoint(point);
        if (previous && !selected.contains(previous)) ++links;
        if (next && !selected.contains(next)) ++links;
    }
    return links == 1 || links == 2;
}

bool KesPathNavigator::canRemoveSelectedPointAndOpenPath() const
{
    const KesPathPointPtr point = singleSelectedPoint();
    std::size_t index = 0, contourIndex = 0;
    if (!point || !m_path->getIndex(&index, &contourIndex, point.get())) return false;
    const KesPathContourPtr &contour = m_path->contours()[contourIndex];
    const std::size_t count = contour->points().size();
    // At least two points must remain once the contour is opened.
    if (contour->isClosed()) return count > 2;
    // An open contour falls into two pieces, and each needs two points: with five points only
    // index 2 qualifies, with four none does. Adding 2 to index avoids an unsigned underflow in
    // count - 2.
    return index >= 2 && index + 2 < count;
}

bool KesPathNavigator::canDuplicateSelectedPointAndOpenPath() const
{
    const KesPathPointPtr point = singleSelectedPoint();
    std::size_t index = 0, contourIndex = 0;
    if (!point || !m_path->getIndex(&index, &contourIndex, point.get())) return false;
    const KesPathContourPtr &contour = m_path->contours()[contourIndex];
    // An open contour must be cut at an inner point, since an end has nothing on its other side. A
    // closed one can be cut at any point.
    return contour->isClosed() || (index > 0 && index + 1 < contour->points().size());
}

bool KesPathNavigator::hasMultipleContours() const { return m_path->contours().size() > 1; }

bool KesPathNavigator::areAllContoursClosed() const
{
    // A path without contours counts as closed throughout.
    for (const KesPathContourPtr &contour : m_path->contours())
        if (!contour->isClosed()) return false;
    return true;
}

std::size_t KesPathNavigator::numberOfPathPointsInAllContours() const { return m_path->numberOfPoints(); }

KesPathPointPtr KesPathNavigator::pointPreviousToPoint(const KesPathPointPtr &point) const
{
    std::size_t index = 0, contourIndex = 0;
    // getIndex finds the point by identity and fails for a point of another path, which gives
    // nullptr just as an open end does.
    if (!point || !m_path->getIndex(&index, &contourIndex, point.get())) return nullptr;
    const KesPathContourPtr &contour = m_path->contours()[contourIndex];
    const KesPathPointArray &points = contour->points();
    if (index > 0) return points[index - 1];
    // In a closed contour with a single point, that point is its own previous and next neighbour.
    return contour->isClosed() ? points.back() : nullptr;
}

KesPathPointPtr KesPathNavigator::pointNextToPoint(const KesPathPointPtr &point) const
{
    std::size_t index = 0, contourIndex = 0;
    if (!point || !m_path->getIndex(&index, &contourIndex, point.get())) return nullptr;
    const KesPathContourPtr &contour = m_path->contours()[contourIndex];
    const KesPathPointArray &points = contour->points();
    if (index + 1 < points.size()) return points[index + 1];
    return contour->isClosed() ? points.front() : nullptr;
}

KesPathContourPtr KesPathNavigator::contourContainingPoint(const KesPathPointPtr &point) const
{
    for (const KesPathContourPtr &contour : m_path->contours())
        for (const KesPathPointPtr &each : contour->points())
            if (each == point) return contour;
    return nullptr;
}

KesPoint2D KesPathNavigator::positionOfPointAtIndex(std::size_t pointIndex, std::size_t contourIndex) const
{
    return m_path->contours().at(contourIndex)->points().at(pointIndex)->position();
}

void KesPathNavigator::getIndexOfControlPointNearestToPoint(std::size_t *pointIndex, std::size_t *contourIndex, KesPoint2D point) const
{
    *pointIndex = 0;
    *contourIndex = 0;
    // Starting at infinity lets the first finite distance win. The strict comparison keeps the
    // earlier of two equal distances and skips NaN, so if no distance is finite both indexes stay
    // 0.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < m_path->contours().size(); ++c) {
        const KesPathPointArray &points = m_path->contours()[c]->points();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double distance = KesPoint2DDistance(points[i]->position(), point);
            if (distance < best) {
                best = distance;
                *pointIndex = i;
                *contourIndex = c;
            }
        }
    }
}

bool KesPathNavigator::contourHasArea(std::size_t contourIndex) const
{
    const KesPathContourPtr &contour = m_path->contours().at(contourIndex);
    if (contour->isClosed()) return true;
    // The distinct coordinate pairs of positions and handle vectors, as stored.
    std::vector<KesPoint2D> pairs;
    const auto add = [&pairs](KesPoint2D p) {
        // Exact comparison, so only identical pairs are merged; the tolerance comes later, in the
        // line test.
        for (const KesPoint2D &held : pairs)
            if (held.x == p.x && held.y == p.y) return;
        pairs.push_back(p);
    };
    for (const KesPathPointPtr &point : contour->points()) {
        add(point->position());
        add(KesPoint2DFromVector2D(point->enteringHandle()));
        add(KesPoint2DFromVector2D(point->exitingHandle()));
    }
    if (pairs.size() <= 2) return false;
    // Not all on one line: some pair lies off the line through the first two.
    const KesPoint2D a = pairs[0], b = pairs[1];
    const double length = KesPoint2DDistance(a, b);
    for (std::size_t i = 2; i < pairs.size(); ++i) {
        // The cross product divided by the length is the signed distance from the line through a
        // and b, so the tolerance does not depend on how far apart they are. The two differ,
        // because add drops repeats.
        const double cross = (b.x - a.x) * (pairs[i].y - a.y) - (b.y - a.y) * (pairs[i].x - a.x);
        if (!KesEqual(cross / length, 0)) return true;
    }
    return false;
}

cg::Rect KesPathNavigator::boundsOfSelectedControlPointsInRootParentInContext(const KesNavigatorContext &context) const
{
    const ca::Transform3D toRoot = transformToRootParent(context);
    // Starts from the null rectangle so that the first location sets the bounds; starting from a
    // zero rectangle would pull the origin in.
    cg::Rect bounds = cg::Rect::null();
    const auto unite = [&](KesPoint2D location) {
        const KesPoint2D mapped = KesPoint2DApplyTransform3D(location, toRoot);
        bounds = bounds.unionWith(cg::Rect(mapped.x, mapped.y, 0, 0));
    };
    for (const KesPathPointPtr &point : selectedPointsInOrder(*m_path)) {
        const std::uint64_t selection = point->selection();
        // Handles are offsets, so the point's position is added first: position (10, 5) with
        // entering handle (-4, 0) contributes (6, 5). The three tests are independent, and one
        // point can contribute up to three locations.
        if (selection & KesPathPointSelection_Entering) unite(KesPoint2DAddVector(point->position(), point->enteringHandle()));
        if (selection & KesPathPointSelection_Exiting) unite(KesPoint2DAddVector(point->position(), point->exitingHandle()));
        if (selection & KesPathPointSelection_Center) unite(point->position());
    }
    return bounds;
}

// ---- copy and paste

bool KesPathNavigator::canBeCopyPasted() const
{
    // The count comes first, so with nothing selected no path is cut out. The cut path must itself
    // have points, or there would be nothing to copy.
    return m_path->numberOfSelectedPoints() != 0 && m_path->pathFromSelectionUseInverse(false)->numberOfPoints() != 0;
}

KesNavigatorWithCopyPastePtr KesPathNavigator::navigatorForCopyPaste() const
{
    if (!m_layerParent) return nullptr;
    const KesLayerNavigatorPtr parentLayer = m_layerParent->navigatorToParentLayer();
    // Checked before the reduction, because the lookup below asks the reduced tree for this same
    // layer object and needs it to be among the selected sublayers that are kept.
    if (!parentLayer || !parentLayer->layer()->isSelected(m_layerParent->layer().get())) return nullptr;
    const KesLayerNavigatorPtr reduced = parentLayer->navigatorByDeletingAllScenesAndLayersExceptSelectedSublayersAndTheirEvents();
    return reduced->navigatorToSublayer(m_layerParent->layer())->navigatorToPath();
}
