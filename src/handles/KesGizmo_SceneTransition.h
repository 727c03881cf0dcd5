#pragma once
// The cable of one transition event on the canvas: a line with an arrow
// head from a port on a side of the event's scene to a port on a side of
// its target scene. The routing (KesArcPath+Gizmos.h) makes the cables of a
// model; the cables between one pair of scenes form a bundle, each knowing
// its index and the bundle's size and running beside the others: their ends
// sit 24 view points apart, centred on the port, and their bends at most 24
// apart. Everything scales by a size factor s ≤ 1 that shrinks the cable
// when the zoom is small or the two ports lie close. While a new event's
// target is chosen, one cable without an event stands for it: it is valid
// for every model, always selected, and reads "NEW".
//
// Paths are worked out from the ports at every drawing and hit test. The
// layer tree lives as long as cables of the same event object follow one
// another: a selection change animates the colour, a port that moves along
// or between the sides of its scene animates the shape, a scene moving with
// its cables takes them along at once, and the hover shows and hides the
// cause label above the pointer with a fade.

#include "handles/KesCablePort.h"
#include "handles/KesGizmo.h"
#include "navigators/KesEventNavigator.h"

#include <cmath>
#include <cstddef>
#include <vector>

class KesGizmo_SceneTransition;
using KesGizmo_SceneTransitionPtr = std::shared_ptr<const KesGizmo_SceneTransition>;

class KesGizmo_SceneTransition final : public KesGizmo,
                                       public KesGizmoSubstitutable,
                                       public KesInterfaceInSceneEditor,
                                       public KesInterfaceWithBuildInAnimation,
                                       public KesInterfaceWithBuildOutAnimation {
public:
    struct Parts {
        KesEventNavigatorPtr eventNavigator; // nullptr: the event being added
        bool isHighlighted = false;
        bool isSelected = false;
        KesInterfacePtr substitutedGizmo;
        KesCablePort startPort;
        KesCablePort endPort;
        std::size_t multicableIndex = 0;
        std::size_t multicableCount = 1;
        bool multicableReverse = false;
        double startLine = 13, endLine = 13;
        KesPoint3D pointerPosition{NAN, NAN, NAN};
    };
    // The hit distance from the centre line, in view points (strictly below).
    static constexpr double hitDistance = 12;

    explicit KesGizmo_SceneTransition(Parts parts);
    static KesGizmo_SceneTransitionPtr gizmoWithEventNavigator(KesEventNavigatorPtr eventNavigator, const KesCablePort &startPort,
                                                               const KesCablePort &endPort, std::size_t multicableIndex, std::size_t multicableCount,
                                                               bool multicableReverse, double startLine, double endLine, bool selected);
    // A copy standing in for the receiver, at the pointer (model space).
    KesGizmo_SceneTransitionPtr highlightedGizmoWithPointerPosition(KesPoint3D pointerPosition) const;
    // The highlighted copies of the cables among the handles whose event
    // belongs to the scene and whose cause acts on the layer of that name,
    // in list order, without a pointer position.
    static std::vector<KesInterfacePtr> highlightedTransitionCables(const std::vector<KesInterfacePtr> &gizmos, const QString &sceneName,
                                                                    const QString &layerName);

    const KesEventNavigatorPtr &eventNavigator() const { return m_parts.eventNavigator; }
    bool isHighlighted() const { return m_parts.isHighlighted; }
    bool isSelected() const { return m_parts.isSelected; }
    const KesCablePort &startPort() const { return m_parts.startPort; }
    const KesCablePort &endPort() const { return m_parts.endPort; }
    std::size_t multicableIndex() const { return m_parts.multicableIndex; }
    std::size_t multicableCount() const { return m_parts.multicableCount; }
    bool multicableReverse() const { return m_parts.multicableReverse; }
    double startLine() const { return m_parts.startLine; }
    double endLine() const { return m_parts.endLine; }
    KesPoint3D pointerPosition() const { return m_parts.pointerPosition; }
    KesInterfacePtr substitutedGizmo() const override { return m_parts.substitutedGizmo; }

    // ---- Geometry, in view space unless said otherwise
    double scaleFactorForTransformer(const KesInteractionSpaceTransformer *transformer) const;
    // Offsets of a bundle index before scaling, flipped for a reversed cable.
    double multicableOffsetAtLabelsForIndex(std::size_t index, const KesInteractionSpaceTransformer *transformer) const;
    double multicableOffsetAtLabelsForTransformer(const KesInteractionSpaceTransformer *transformer) const;
    double maxMulticableOffsetAtLabelsForTransformer(const KesInteractionSpaceTransformer *transformer) const;
    double multicableOffsetAtLinesForIndex(std::size_t index, const KesInteractionSpaceTransformer *transformer) const;
    double multicableOffsetAtLinesForTransformer(const KesInteractionSpaceTransformer *transformer) const;
    double maxMulticableOffsetAtLinesForTransformer(const KesInteractionSpaceTransformer *transformer) const;
    KesPoint2D startPositionWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    KesPoint2D endPositionWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    // The end port lies no further ahead of the start port than the bundle is wide.
    bool isStraightLineForTransformer(const KesInteractionSpaceTransformer *transformer) const;
    cg::PathRef pathInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // A closed triangle with its tip on the end.
    cg::PathRef arrowPathInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // The plate (0, 0, 50s, 20s) with rounded corners.
    cg::PathRef labelPathInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // The plate where it stands, 33s out of the start port (turned upright for a vertical port).
    cg::PathRef labelPathInRootParentSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;

    // ---- The handle
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        addFadeInAnimation(layer);
    }
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        addFadeOutAnimation(layer);
    }
    // The same event object (two cables without an event are equal); ports, bundle and selection take no part.
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }
    QString description() const override;

private:
    const KesEvent *event() const { return m_parts.eventNavigator ? m_parts.eventNavigator->event().get() : nullptr; }
    double bundleStep(std::size_t index) const;
    // The port's position relative to its scene's frame (NaN without an event or a scene).
    KesRectPoint relativePositionOfPort(const KesCablePort &port, const QString &sceneName, const KesEvaluationContext *context) const;

    Parts m_parts;
};
