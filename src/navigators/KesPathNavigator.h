#pragma once
// The last link of a chain model, scene, layer, nested layers: the path of
// one bezier layer. Point editing on the canvas goes through it: every
// operation builds a new path and hands it to replaceWith, which puts it into
// a new bezier geometry, a new layer and new ancestors and answers the new
// root object (a model). A navigator without a parent (KesPathNavigatorOfPath)
// edits a free-standing path: its operations answer the new path itself.
//
// Points are known by identity (they have no value equality); every point an
// operation takes must be an object of this navigator's path. The editing
// state lives in the path (isEdited, isBeingExtended).
//
// Sections: creation, the rebuild, coding, editing state, selection and the
// queries in KesPathNavigator.cpp; point, handle, segment and contour edits
// in KesPathNavigator+Edits.cpp; the canvas handles and the magnets in
// KesPathNavigator+Gizmos.cpp.

#include "foundation/KesCoding.h"
#include "foundation/KesCurve.h"
#include "geometry/KesMagnetNavigators.h"
#include "model/KesNavigatorWithCopyPaste.h"
#include "navigators/KesNavigator.h"
#include "paths/KesPath.h"

#include <cstddef>
#include <functional>
#include <optional>

class KesPathNavigator;
using KesPathNavigatorPtr = std::shared_ptr<const KesPathNavigator>;
class KesLayerNavigator;

class KesPathNavigator final : public KesNavigatorWithReplacableRootObject,
                               public KesCodable,
                               public KesMagnetPathNavigator,
                               public KesNavigatorWithCopyPaste {
    struct Key {};

public:
    // ---- creation
    // The object must be a KesPath; the parent is the bezier layer's navigator (nullptr: free-standing).
    static KesPathNavigatorPtr navigatorWithPath(const KesObjectPtr &path, const KesLayerNavigatorPtr &parent);
    KesPathNavigator(Key, KesPathPtr path, KesLayerNavigatorPtr parent);

    const KesPathPtr &path() const { return m_path; }
    KesObjectPtr navigatedObject() const override { return m_path; }
    // The bezier layer's navigator; nullptr for a free-standing path.
    const KesLayerNavigatorPtr &layerNavigator() const { return m_layerParent; }

    // ---- the rebuild
    // A path without points deletes the bezier layer from its parent layer
    // (nullptr with no parent layer, or without a parent).
    KesObjectPtr replaceWith(const KesObjectPtr &object, const KesParentMap &parentMap) const override;
    using KesNavigator::replaceWith;
    // The bezier layer with its geometry holding the path.
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;
    using KesNavigatorWithReplacableRootObject::equivalentNavigatorWithNewRootObject;

    // ---- editing state; each answers the new root object
    // Sets isEdited; every layer above selects and edits the layer on the
    // way down, the model edits the scene, and no event stays selected.
    KesObjectPtr edit() const;
    // Clears both flags and drops contours of fewer than two points; the
    // bezier layer stays selected and is no longer edited in its parent.
    KesObjectPtr stopEditing() const;
    KesObjectPtr updatePoints(const std::function<KesPathPointPtr(const KesPathPointPtr &)> &block) const;

    // ---- selection; each answers the new root object
    // Without toggle only that part of that point stays selected; with toggle
    // that part flips ("The navigated path does not contain the point.").
    KesObjectPtr updateSelectionUsingPoint(const KesPathPointPtr &point, KesPathPointType type, bool toggle) const;
    KesObjectPtr updateSelectionUsingPoints(const KesPathPointSet &points, bool toggle) const;
    // Every point of the contour selected as a point, all others deselected;
    // an index past the end deselects everything.
    KesObjectPtr selectContour(std::size_t contourIndex) const;
    KesObjectPtr selectAll() const;
    // The points whose positions, in root parent space, lie in the rectangle
    // (minimum edges inside, maximum edges outside); none without a parent.
    KesPathPointSet pathPointsInRect(const cg::Rect &rect, const KesNavigatorContext &context) const;

    // ---- queries
    KesPathPointPtr singleSelectedPoint() const;
    bool isSingleHandleSelected() const;
    // Of the one point selected exactly as a point; NaN when a lone handle
    // is selected or not exactly one point is.
    KesPoint2D singleSelectedControlPointPosition() const override;
    bool isSingleControlPointSelected() const override;
    bool selectionIncludesControlPoint() const;
    bool isSelectedAHandleThatCanHaveOppositeHandle() const;
    bool areSelectedPointsRound() const;
    bool areSelectedPointsSharp() const;
    bool canMergeSelectedPoints() const;
    bool canRemoveSelectedPointAndOpenPath() const;
    bool canDuplicateSelectedPointAndOpenPath() const;
    bool hasMultipleContours() const;
    bool areAllContoursClosed() const;
    std::size_t numberOfPathPointsInAllContours() const;
    // The neighbours within the contour (wrapping on closed ones); nullptr
    // at an open end or for a point of another path.
    KesPathPointPtr pointPreviousToPoint(const KesPathPointPtr &point) const;
    KesPathPointPtr pointNextToPoint(const KesPathPointPtr &point) const;
    KesPathContourPtr contourContainingPoint(const KesPathPointPtr &point) const;
    KesPoint2D positionOfPointAtIndex(std::size_t pointIndex, std::size_t contourIndex) const;
    // The first nearest point; 0 and 0 for an empty path.
    void getIndexOfControlPointNearestToPoint(std::size_t *pointIndex, std::size_t *contourIndex, KesPoint2D point) const;
    bool contourHasArea(std::size_t contourIndex) const;
    // The null rectangle when nothing is selected.
    cg::Rect boundsOfSelectedControlPointsInRootParentInContext(const KesNavigatorContext &context) const;

    // ---- copy and paste: the selected points, which the clipboard takes
    // from the path of the bezier layer in a model cut down to that layer
    bool canBeCopyPasted() const override;
    // nullptr for a free-standing path, or a layer its parent does not select.
    KesNavigatorWithCopyPastePtr navigatorForCopyPaste() const override;
    // Points add no clipboard items of their own.
    std::vector<KesContentObjectPtr> additionalCopyPasteItemsInContext(const KesSceneEvaluationContext &) const override { return {}; }
    KesObjectPtr copyPasteNavigatorObject() const override { return self(); }

    // ---- point, handle, segment and contour edits (KesPathNavigator+Edits.cpp); each answers the new root object
    KesObjectPtr deleteSelection() const;
    KesObjectPtr deletePathPointAtIndex(std::size_t pointIndex, std::uint64_t type, std::size_t contourIndex) const;
    KesObjectPtr deleteContourAtIndex(std::size_t contourIndex) const;
    KesObjectPtr deleteContoursAtIndexes(const std::vector<std::size_t> &contourIndexes) const;
    KesObjectPtr removeSegmentAtIndex(std::size_t segmentIndex, std::size_t contourIndex) const;
    KesCurve segmentInContour(std::size_t contourIndex, std::size_t pointIndex) const;
    KesPoint2D positionOfInsertionAtIndex(std::size_t segmentIndex, std::size_t contourIndex, double parameter) const;
    KesObjectPtr insertPointAtIndex(std::size_t segmentIndex, std::size_t contourIndex, double parameter) const;
    // The segment reshaped to pass through the target at the parameter; a
    // curved segment at a parameter within 1e-4 of 0 or 1 (where its weights
    // vanish) is left as it is.
    KesObjectPtr editSegmentInContour(std::size_t contourIndex, std::size_t segmentIndex, double parameter, KesPoint2D target) const;
    KesObjectPtr moveSelectionByOffset(KesVector2D offset, KesSymmetryIntent symmetryIntent) const;
    KesObjectPtr setPathPointAtIndex(std::size_t pointIndex, std::size_t contourIndex, KesPoint2D position, KesVector2D enteringHandle,
                                     KesVector2D exitingHandle) const;
    KesObjectPtr makeSelectedPointsSharp() const;
    KesObjectPtr makeSelectedPointsRound() const;
    KesObjectPtr togglePoint(const KesPathPointPtr &point) const;
    // The point with smooth handles (no model is built).
    KesPathPointPtr roundedPoint(const KesPathPointPtr &point) const;
    KesObjectPtr mergeSelectedPoints() const;
    KesObjectPtr removeSelectedPointAndOpenPath() const;
    // The two new ends are distinct point objects.
    KesObjectPtr duplicateSelectedPointAndOpenPath() const;
    KesObjectPtr addContourAtPosition(KesPoint2D position, KesVector2D handle) const;
    KesObjectPtr startExtendingFromPoint(const KesPathPointPtr &point) const;
    KesObjectPtr appendPoint(KesPoint2D position, KesVector2D handle) const;
    KesObjectPtr connectToControlPoint(const KesPathPointPtr &point) const;
    KesObjectPtr finishExtending() const;
    bool getPathExtensionContourIndex(std::size_t *contourIndex, std::size_t *pointIndex) const;
    KesObjectPtr cutSelection() const;
    KesObjectPtr importSelectedPathPointsFromPathNavigator(const KesPathNavigator &other) const;

    // ---- canvas handles (KesPathNavigator+Gizmos.cpp), made by the installed KesBezierGizmoFactory
    std::vector<KesObjectPtr> bezierGizmos() const;
    std::vector<KesObjectPtr> controlPointGizmos() const;
    std::vector<KesObjectPtr> segmentGizmos() const;
    KesObjectPtr extensionGizmo() const;
    KesObjectPtr startExtendingGizmo() const;

    // ---- magnets (KesMagnetPathNavigator), in root parent space; the context must be a navigator context
    KesMagnetLayerNavigatorPtr magnetParent() const override;
    long numberOfContours() const override { return static_cast<long>(m_path->contours().size()); }
    long numberOfPointsInContour(long contourIndex) const override;
    KesObjectPtr pathPoint(long contourIndex, long pointIndex) const override;
    std::vector<KesMagnetPtr> magnetsForVisibleRect(const cg::Rect &rect, bool ignoreSelectedPathPoints, bool ignoreRoundPathPoints,
                                                    bool ignoreSimpleLineDirection, const KesMagnetOriginPtr &origin,
                                                    const KesEvaluationContext *context) const override;
    std::vector<KesMagnetPtr> magnetsForMovingSelectedHandleInContext(const KesEvaluationContext *context) const override;
    cg::Rect boundsOfSelectedControlPointsInRootParentInContext(const KesEvaluationContext *context) const override;
    KesMagnetPathNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *model) const override;

    // ---- stored form: "path", then "parent"
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    bool hasKesCosmosID() const override { return false; }

    QString className() const override { return QStringLiteral("KesPathNavigator"); }

protected:
    KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const override;
    // The path of the new parent's bezier geometry (taken from it, not kept).
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    QString descriptionSegment() const override;

private:
    KesPathNavigatorPtr mePath() const { return std::static_pointer_cast<const KesPathNavigator>(self()); }
    // The root parent transform of the bezier layer; the identity without a parent.
    ca::Transform3D transformToRootParent(const KesNavigatorContext &context) const;
    KesPathPtr m_path;
    KesLayerNavigatorPtr m_layerParent;
};

// The free-standing navigator over a path: its operations answer new paths.
KesPathNavigatorPtr KesPathNavigatorOfPath(const KesPathPtr &path);
