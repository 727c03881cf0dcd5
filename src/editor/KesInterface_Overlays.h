#pragma once
// The interface objects that draw over the canvas and the timelines: the
// rubber band of a selection, the rectangle and point of a layer being
// created, the bubble that explains a refused drop, the timelines' guide, the
// bezier segment being drawn with the point a click would insert, and a
// debugging point. All draw in the asking view's space (y grows downwards on
// the canvas); all are valid for every model and their own equivalents but
// the bezier segment, which follows its path navigator.

#include "editor/KesEditorForward.h"
#include "foundation/KesCurve.h"
#include "geometry/KesInterface.h"
#include "geometry/KesMagnetNavigators.h"

#include <optional>

class KesOverlayInterface : public KesInterface {
public:
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override;
};

class KesInterface_SelectionRectangle : public KesOverlayInterface, public KesInterfaceInSceneEditor {
public:
    explicit KesInterface_SelectionRectangle(cg::Rect rect) : m_selectionRect(rect) {}
    static KesInterfacePtr selectionRectangleWithRect(cg::Rect rect);
    cg::Rect selectionRect() const { return m_selectionRect; }
    static cg::Color selectionRectColor();
    // A new shape layer every time; the view rectangle made integral, inset by 0.5.
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    QString className() const override { return QStringLiteral("KesInterface_SelectionRectangle"); }

private:
    cg::Rect m_selectionRect;
};

// The timelines' rubber band: shown by the three timeline views, never on the canvas.
class KesInterface_TimelineSelectionRectangle final : public KesInterface_SelectionRectangle,
                                                      public KesInterfaceInAnimationTimeline,
                                                      public KesInterfaceInTransitionTimeline,
                                                      public KesInterfaceInHookTimeline {
public:
    using KesInterface_SelectionRectangle::KesInterface_SelectionRectangle;
    static KesInterfacePtr selectionRectangleWithRect(cg::Rect rect);
    bool conformsToInterfaceProtocol(KesInterfaceProtocol protocol) const override;
    QString className() const override { return QStringLiteral("KesInterface_TimelineSelectionRectangle"); }
};

class KesInterface_CreationRect final : public KesOverlayInterface, public KesInterfaceInSceneEditor {
public:
    explicit KesInterface_CreationRect(cg::Rect rect) : m_rect(rect) {}
    static KesInterfacePtr interfaceWithRect(cg::Rect rect);
    cg::Rect rect() const { return m_rect; }
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    QString className() const override { return QStringLiteral("KesInterface_CreationRect"); }

private:
    cg::Rect m_rect;
};

class KesInterface_CreationPoint final : public KesOverlayInterface, public KesInterfaceInSceneEditor {
public:
    explicit KesInterface_CreationPoint(KesPoint2D position) : m_position(position) {}
    static KesInterfacePtr interfaceWithPosition(KesPoint2D position);
    KesPoint2D position() const { return m_position; }
    double radius() const { return 5; }
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    QString className() const override { return QStringLiteral("KesInterface_CreationPoint"); }

private:
    KesPoint2D m_position;
};

class KesInterface_DraggingFeedback final : public KesOverlayInterface, public KesInterfaceForDragging, public KesInterfaceInSceneEditor {
public:
    KesInterface_DraggingFeedback(unsigned dragOperation, std::optional<QString> message, KesPoint3D position)
        : m_dragOperation(dragOperation), m_message(std::move(message)), m_position(position)
    {
    }
    // Copy (1), move (16) and none (0), without a position: they draw nothing.
    static KesInterfacePtr draggingToCreate();
    static KesInterfacePtr draggingToReplace();
    static KesInterfacePtr draggingNotSupported();
    // None (0), with a red bubble 40 points above the point saying why.
    static KesInterfacePtr draggingNotSupportedBecause(const QString &reason, KesPoint3D position);

    unsigned dragOperation() const override { return m_dragOperation; }
    const std::optional<QString> &message() const { return m_message; }
    KesPoint3D position() const { return m_position; }
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    QString className() const override { return QStringLiteral("KesInterface_DraggingFeedback"); }
    QString description() const override;

private:
    unsigned m_dragOperation;
    std::optional<QString> m_message;
    KesPoint3D m_position;
};

// A debugging aid: logs its point and shows a small red square there.
class KesInterface_Point final : public KesOverlayInterface, public KesInterfaceInSceneEditor {
public:
    explicit KesInterface_Point(cg::Point modelPoint) : m_modelPoint(modelPoint) {}
    static KesInterfacePtr pointWithModelPoint(cg::Point modelPoint);
    cg::Point modelPoint() const { return m_modelPoint; }
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    QString className() const override { return QStringLiteral("KesInterface_Point"); }

private:
    cg::Point m_modelPoint;
};

class KesInterface_TimelineGuide final : public KesOverlayInterface,
                                         public KesInterfaceInTransitionTimeline,
                                         public KesInterfaceInAnimationTimeline,
                                         public KesInterfaceInHookTimeline {
public:
    explicit KesInterface_TimelineGuide(double time) : m_time(time) {}
    static KesInterfacePtr interfaceAtTime(double time);
    double time() const { return m_time; }
    double xPositionInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    QString className() const override { return QStringLiteral("KesInterface_TimelineGuide"); }

private:
    double m_time;
};

// The segment being drawn or edited on a bezier layer, in the layer's space.
class KesInterface_BezierSegment final : public KesInterface,
                                         public KesInterfaceInSceneEditor,
                                         public KesInterfaceWithBuildInAnimation,
                                         public KesInterfaceWithBuildOutAnimation {
public:
    // The navigator is required ("navigator != nil").
    KesInterface_BezierSegment(KesMagnetPathNavigatorPtr navigator, KesCurve segment, bool isClosing);
    static KesInterfacePtr interfaceWithPathNavigator(const KesMagnetPathNavigatorPtr &navigator, KesCurve segment, bool closing);

    bool isClosing() const { return m_isClosing; }
    const KesMagnetPathNavigatorPtr &navigator() const { return m_navigator; }
    KesCurve segment() const { return m_segment; }

    // Only the very model at the root of the edited layer's navigator.
    bool isValidForModel(const KesModel *model) const override;
    // The navigator must have an equivalent ("newPathNavigator != nil").
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    // Reuses the recycled shape layer; a change of the closing flag animates the path.
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    // Equal for the same class on the same edited layer.
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                    const KesInteractionSpaceTransformer *transformer) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                     const KesInteractionSpaceTransformer *transformer) const override;
    QString className() const override { return QStringLiteral("KesInterface_BezierSegment"); }

private:
    QString layerKey() const;
    KesMagnetPathNavigatorPtr m_navigator;
    KesCurve m_segment;
    bool m_isClosing;
};

class KesInterface_BezierInsertionPoint final : public KesOverlayInterface, public KesInterfaceInSceneEditor {
public:
    explicit KesInterface_BezierInsertionPoint(KesPoint3D position) : m_position(position) {}
    static KesInterfacePtr gizmoWithPosition(KesPoint3D position);
    KesPoint3D position() const { return m_position; }
    double radius() const { return 5; }
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    QString className() const override { return QStringLiteral("KesInterface_BezierInsertionPoint"); }

private:
    KesPoint3D m_position;
};
