#pragma once
// What the four gradient handles (the stops, a point, the radius circle and
// the guide) share: the layer navigator and the attribute prefix naming the
// fill's or the stroke's paint, the paint and its gradient, the bounds the
// paint lays its points out in, the spaces between layer, model and view,
// and the visibility rule. They show and answer hits only while the
// inspector's popover of their paint is open; otherwise their layers stay
// at opacity 0, switching through the family's "wasVisible" fade.

#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"
#include "styles/KesGradientHandleSpaces.h"
#include "styles/KesPaintGradient.h"
#include "values/KesGradient.h"

class KesGradientGizmo : public KesNavigatorGizmo,
                         public KesGizmoSubstitutable,
                         public KesInterfaceInSceneEditor,
                         public KesInterfaceWithBuildInAnimation,
                         public KesInterfaceWithBuildOutAnimation {
public:
    KesLayerNavigatorPtr layerNavigator() const;
    const QString &attributePrefix() const { return m_attributePrefix; }
    bool isStrokeGradient() const { return m_attributePrefix == QLatin1String("stroke_"); }

    // The paint of the layer's fill ("fill_") or stroke ("stroke_"); any other prefix is fatal.
    std::shared_ptr<const KesPaintGradient> paintGradient() const;
    KesGradientPtr gradientInContext(const KesEvaluationContext *context) const;
    // The layer-space rectangle the paint lays its points out in: the stroke
    // bounds for a stroke gradient, the geometry's content bounds for a fill
    // (the zero rectangle without a geometry).
    cg::Rect shapeBoundsInContext(const KesEvaluationContext *context) const;
    // The settings' popover is the paint's: Fill for "fill_", Stroke otherwise.
    bool isVisibleInContext(const KesEvaluationContext *context) const;

    // Layer space → model space (through the transform to the root parent, z dropped).
    KesPoint2D modelPointForLayerPoint(KesPoint2D point, const KesEvaluationContext *context) const;
    // The pointer's model position in view space (z dropped).
    static KesPoint2D viewPointOfPointer(KesPoint3D point, const KesInteractionSpaceTransformer *transformer);

    // The "wasVisible" variant: a fade only for a drawing that was visible.
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                    const KesInteractionSpaceTransformer *transformer) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                     const KesInteractionSpaceTransformer *transformer) const override;

protected:
    KesGradientGizmo(KesLayerNavigatorPtr navigator, QString attributePrefix, bool isHighlighted, KesInterfacePtr substitutedGizmo,
                     const char *nilNavigatorMessage);
    // The same class on the same layer path, with no fields compared.
    bool isEqualByClassAndKey(const KesInterface *other) const;
    // The prefix is every gradient handle's distinguishing field.
    bool hasEqualFields(const KesNavigatorGizmo &other) const override;

private:
    QString m_attributePrefix;
};

// The paint's view of the canvas for one gradient handle: layer points
// through the layer's transform into the model, then through the transformer.
class KesGradientGizmoViewMapping final : public KesGradientViewMapping {
public:
    KesGradientGizmoViewMapping(const KesGradientGizmo &gizmo, const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer)
        : m_gizmo(gizmo), m_context(context), m_transformer(transformer) {}
    KesPoint2D viewPointForLayerPoint(KesPoint2D point) const override;
    double flatnessScale() const override;

private:
    const KesGradientGizmo &m_gizmo;
    const KesEvaluationContext *m_context;
    const KesInteractionSpaceTransformer *m_transformer;
};
