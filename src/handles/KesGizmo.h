#pragma once
// The scene editor's handles ("gizmos"): immutable objects that each stand
// for one thing on the canvas that can be grabbed (a resize corner, the
// rotate knob, a scene's outline …) in one version of the model. The handle
// lists build them afresh for every model and settings; the canvas
// hit-tests them in list order, asks the one under the pointer for its
// hover feedback, and hands every handle to the interfaces manager, which
// draws each as a layer tree in the overlay, recycling layers between
// updates and animating their arrival and departure.
//
// KesGizmo is what every handle (the timeline handles too) answers: the hit
// test of KesPointerTarget and the hover feedback. KesNavigatorGizmo is the
// common form of the scene editor's handles on one navigator: valid for
// exactly the model at the root of its navigator (identity, not equality),
// carried into a newer model with every field but the navigator unchanged,
// equal for substitution to a handle of the very same class on the same
// layer path with the same distinguishing fields (highlight and substituted
// handle never count), described by the path key and those fields. The
// animation helpers are the family's build-in, build-out and visibility
// switch.

#include "editor/KesContext.h"
#include "editor/KesPointerTarget.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesNavigator.h"
#include "platform/layers/CALayer.h"

#include <optional>
#include <vector>

class KesGizmo : public KesPointerTarget {
public:
    // What to show while the pointer rests over the handle (usually its
    // highlighted copy, sometimes with a cursor or a hint); none by default.
    virtual std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos,
                                                                               KesPoint3D pointerPosition, const KesContext *context,
                                                                               const KesInteractionSpaceTransformer *transformer) const;

    // ---- The family's animations (0.2 s, ease-out, leaving the layer at the target)
    // Opacity 0 → 1, and 1 → 0.
    static void addFadeInAnimation(const ca::LayerRef &layer);
    static void addFadeOutAnimation(const ca::LayerRef &layer);
    // Opacity from 1 − v to v, v 1 for visible and 0 for hidden.
    static void setVisibility(bool visible, const ca::LayerRef &layer);
    // For handles whose visibility depends on the context: a new layer takes
    // the opacity at once, a recycled one switches only when the visibility
    // stored under "wasVisible" differs; the new visibility is stored.
    static void updateVisibilityOfLayer(const ca::LayerRef &layer, bool visible, bool isNewLayer);
    // The stored "wasVisible" (false when none is stored).
    static bool wasVisible(const ca::LayerRef &layer);
    static const QString &wasVisibleKey();

    // The evaluation context as the handles read it: it must be a KesContext.
    static const KesContext &contextOf(const KesEvaluationContext *context);
};

class KesNavigatorGizmo;
using KesNavigatorGizmoPtr = std::shared_ptr<const KesNavigatorGizmo>;
class KesLayerPlace;

class KesNavigatorGizmo : public KesGizmo {
public:
    // A handle made on a layer's place answers the place's navigator (made when asked).
    KesNavigatorPtr navigator() const { return m_place ? navigatorOfPlace() : m_navigator; }
    // The navigator's path key (a scene's name, or the parent's key, "/", the layer's name and kind).
    QString layerEqualityKey() const;
    bool isHighlighted() const { return m_isHighlighted; }
    KesInterfacePtr substitutedGizmo() const override { return m_substitutedGizmo; }

    bool isValidForModel(const KesModel *model) const override;
    // The navigator re-found in the model (it must be there), every other field kept.
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    QString description() const override;

    // The substitution rule: the very same class, equal layer equality keys
    // (two missing keys are equal) and equal distinguishing fields.
    bool isEqualByClassKeyAndFields(const KesInterface *other) const;
    // The key's hash, folded with the fields' hash (after or before it) where the class has fields.
    KesHashValue hashOfKeyAndFields(bool keyFirst = true) const;
    KesHashValue hashOfKey() const;

protected:
    // The receiver as an interface pointer (for the substituted handle of its copies).
    KesInterfacePtr selfInterface() const;
    // The navigator must not be nil (the condition and message of the class: "layerNavigator != nil").
    KesNavigatorGizmo(KesNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo, const char *conditionText,
                      const char *nilNavigatorMessage);
    // The same on a layer navigator, whose roles are known without a cast at run time (the lists make one per layer).
    KesNavigatorGizmo(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo, const char *conditionText,
                      const char *nilNavigatorMessage);
    // The same on a layer's place, which makes its navigator only when asked
    // (the lists' plain outlines, one per layer, kept from one list to the next).
    KesNavigatorGizmo(std::shared_ptr<const KesLayerPlace> place, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    const std::shared_ptr<const KesLayerPlace> &place() const { return m_place; }

    // A handle of the receiver's own class with the navigator and every other field of the receiver.
    virtual KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const = 0;
    // The distinguishing fields (none by default).
    virtual bool hasEqualFields(const KesNavigatorGizmo &other) const;
    virtual std::optional<KesHashValue> fieldsHash() const;
    virtual std::vector<KesObjectPtr> descriptionComponents() const;
    // The condition text of the equivalence assertion ("newLayerNavigator != nil").
    virtual const char *equivalentNavigatorCondition() const;

private:
    KesNavigatorPtr navigatorOfPlace() const;

    KesNavigatorPtr m_navigator;
    std::shared_ptr<const KesLayerPlace> m_place;
    const KesNavigatorWithSublayers *m_keyed = nullptr;
    const KesAnimationGroupNavigatorParent *m_modelParent = nullptr;
    bool m_isHighlighted;
    KesInterfacePtr m_substitutedGizmo;
};
