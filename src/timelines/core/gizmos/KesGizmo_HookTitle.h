#pragma once
// The title at the start of a driver editor row: a rounded two-tone plate
// naming the layer and the attribute of the row (9-point bold, black), with
// a small round delete control. This base holds the geometry, the hit test,
// the texts and the layer tree; the master and slave titles differ in
// offsets, colours and decoration.
//
// The title rectangle starts leftOffset into the visible area, is as wide
// as both texts + 25 + the left padding, and is the row inset by 3 at top
// and bottom; the hit area grows it by 2 left and right and 3 above and
// below; the delete control is its left square. Hover copies mark whether
// the pointer is over the control (flag 1), pressed copies add flag 2.
//
// Equal for substitution and layer recycling: the same class and an
// equivalent attribute navigator (same layer, same attribute name), so a
// master and a slave title never share a layer and a hover copy takes over
// the plain title's. Valid for the very model of its navigator.

#include "artwork/KesArtColor.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "platform/text/CTAttributedString.h"

class KesGizmo_HookTitle;
using KesGizmo_HookTitlePtr = std::shared_ptr<const KesGizmo_HookTitle>;

class KesGizmo_HookTitle : public KesGizmo, public KesInterfaceRecyclable, public KesInterfaceInHookTimeline, public KesGizmoSubstitutable {
public:
    enum DeleteHighlight : unsigned long { DeleteHighlight_Over = 1, DeleteHighlight_Pressed = 2 };
    struct Fields {
        KesLayerAttributeNavigatorPtr hookNavigator;
        KesTimelinePosition timelinePosition{0, 0};
        bool highlighted = false;
        unsigned long deleteHighlight = 0;
        KesInterfacePtr substitutedGizmo;
    };
    // The navigator must not be nil.
    explicit KesGizmo_HookTitle(Fields fields);

    bool isHighlighted() const { return m_fields.highlighted; }
    const KesLayerAttributeNavigatorPtr &hookNavigator() const { return m_fields.hookNavigator; }
    unsigned long deleteHighlight() const { return m_fields.deleteHighlight; }
    const ct::AttributedString &layerTitle() const { return m_layerTitle; }
    const ct::AttributedString &attributeTitle() const { return m_attributeTitle; }
    KesInterfacePtr substitutedGizmo() const override { return m_fields.substitutedGizmo; }
    KesTimelinePosition timelinePosition() const { return m_fields.timelinePosition; }
    const Fields &fields() const { return m_fields; }

    // The parent layer's name in upper-case words; the attribute's display name in upper case.
    QString layerName() const;
    QString attributeName() const;
    double layerTitleWidth() const;
    double attributeTitleWidth() const;

    virtual double leftOffset() const { return 4; }
    virtual double leftPadding() const { return 10; }
    virtual bool canBeDeleted() const { return true; }
    double highlightAnimationDuration() const { return 0.3; }
    virtual KesArtColorPtr primaryBackgroundColorInContext(const KesEvaluationContext *context) const;
    virtual KesArtColorPtr secondaryBackgroundColorInContext(const KesEvaluationContext *context) const;
    virtual cg::Rect gradientFrameForViewRectangle(cg::Rect viewRectangle) const;
    virtual cg::Rect leftLayerFrameForLayerNameWidth(double nameWidth, cg::Rect viewRectangle, bool highlighted) const;
    virtual cg::Rect rightLayerFrameForViewRectangle(cg::Rect viewRectangle, bool highlighted) const;

    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect deleteViewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    // The copy a press on the delete control shows: the pressed flag added.
    KesInterfacePtr deletePressed() const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }

    // The keys under which a title's layers remember what they last showed.
    static const QString &primaryColorKey();
    static const QString &secondaryColorKey();
    static const QString &isHighlightedKey();
    static const QString &colorKey();
    // What a layer stores under those keys for a colour.
    static KesObjectPtr colorToken(const KesArtColorPtr &color);
    // Sets the plate's background at once when the colour stored under the key
    // is this one, else fades it there over 0.4 s; then stores the colour.
    static void setPlateColor(ca::Layer &plate, const QString &key, const KesArtColorPtr &color);

protected:
    // A title of the receiver's class with these fields (and the subclass's own).
    virtual KesInterfacePtr copyWithFields(Fields fields) const = 0;
    // The decoration from sublayer 5 on; the title layer still holds the previous highlight state.
    virtual void addAdditionalDecorationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                                const KesInteractionSpaceTransformer *transformer, bool isNew) const;
    // Whether the layer last showed the receiver's highlight state (nothing stored counts as the same).
    bool layerShowedSameHighlight(const ca::Layer &layer) const;
    // The two strokes of the delete control's cross, in its 9 × 9 square.
    static cg::PathRef crossPath();
    KesInterfacePtr selfInterface() const { return std::static_pointer_cast<const KesInterface>(self()); }

private:
    Fields m_fields;
    ct::AttributedString m_layerTitle;
    ct::AttributedString m_attributeTitle;
};
