#pragma once
// The outline style of a layer: a paint, an optional pattern (none is a solid
// line), an animatable width, a miter limit, a placement, a join, a cap and a
// visibility flag, under the prefix "stroke_". The outline geometry on
// evaluated values is values/KesStrokeGeometry.h.

#include "styles/KesPaint.h"
#include "styles/KesStrokePattern.h"

#include "foundation/KesValidator.h"

class KesStroke;
using KesStrokePtr = std::shared_ptr<const KesStroke>;

inline const QString KesAttributeStrokePrefix = QStringLiteral("stroke_");

class KesStroke final : public KesObject,
                        public KesCodable,
                        public KesDuplicable,
                        public KesResourceContainer,
                        public KesAttributeContainer,
                        public KesValidable {
public:
    struct Parts {
        KesPaintPtr paint;
        KesStrokePatternPtr pattern = nullptr; // nil: solid
        KesValueProviderPtr width;
        KesValueProviderPtr miterLimit;
        long placement = KesStrokePlacement_Inside;
        long join = KesStrokeJoin_Miter;
        long cap = KesStrokeCap_Butt;
        bool isVisible = false;
        QString attributePrefix = KesAttributeStrokePrefix;
    };

    // A new stroke of the fields, named in the aggregate rather than by position.
    static KesStrokePtr strokeWithPaint(Parts parts);
    // Hidden, Inside, width 2, miter limit 10, Miter, Butt, solid.
    static KesStrokePtr defaultStroke();
    static KesStrokePtr emptyStroke() { return defaultStroke(); }
    // As the default stroke but visible and centred.
    static KesStrokePtr defaultBezierStroke();
    static KesPaintPtr defaultPaint();
    static KesValueProviderPtr defaultMiterLimit();
    static QString descriptionOfPlacement(long placement) { return KesStrokeDescriptionOfPlacement(placement); }
    static QString descriptionOfJoin(long join) { return KesStrokeDescriptionOfJoin(join); }
    static QString descriptionOfCap(long cap) { return KesStrokeDescriptionOfCap(cap); }

    // The paint must be non-nil and the prefix "stroke_" (asserted).
    explicit KesStroke(Parts parts);

    bool isVisible() const { return m_parts.isVisible; }
    const QString &attributePrefix() const { return m_parts.attributePrefix; }
    const KesPaintPtr &paint() const { return m_parts.paint; }
    const KesValueProviderPtr &width() const { return m_parts.width; }
    const KesValueProviderPtr &miterLimit() const { return m_parts.miterLimit; }
    long placement() const { return m_parts.placement; }
    long join() const { return m_parts.join; }
    long cap() const { return m_parts.cap; }
    const KesStrokePatternPtr &pattern() const { return m_parts.pattern; }
    const Parts &parts() const { return m_parts; }

    // The width clamped to [0, ∞) (NaN is 0); the miter limit unclamped.
    double widthInContext(const KesEvaluationContext *context) const;
    double miterLimitInContext(const KesEvaluationContext *context) const;
    KesPaintKind visiblePaintKind() const { return m_parts.isVisible ? m_parts.paint->paintKind() : KesPaintKind_None; }

    KesStrokePtr clone() const;
    KesObjectPtr duplicate() const override;
    KesStrokePtr replacingPaint(const KesPaintPtr &paint) const;
    KesStrokePtr replacingPattern(const KesStrokePatternPtr &pattern) const;
    KesStrokePtr replacingWidth(const KesValueProviderPtr &width) const;
    KesStrokePtr replacingPlacement(long placement) const;
    KesStrokePtr replacingJoin(long join) const;
    KesStrokePtr replacingCap(long cap) const;
    KesStrokePtr replacingAttributePrefix(const QString &prefix) const;

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesStrokePtr changingAttributes(const ns::Dictionary &changes) const;
    KesStrokePtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    // The stroked outline (centred; twice the width off centre), dashed first
    // by the pattern; nullptr for a null path.
    cg::PathRef strokePathFromPath(const cg::PathRef &path, const KesEvaluationContext *context) const;
    cg::PathRef strokePathFromPath(const cg::PathRef &path, double width, long placement, const KesStrokePatternPtr &pattern,
                                   const KesEvaluationContext *context) const;
    // The layer browser's thumbnail: the outline stroked at width 1 about its centre and painted into the graphic
    // context, and whether the picture is dark enough to need a light halo.
    void drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const;
    bool needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const;
    void applyStrokeSettingWithPath(const cg::Path &path, cg::Context &cgContext, const KesEvaluationContext *context) const;

    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override;
    KesStrokePtr reusingTransitiveResources(const ns::Set &resources) const;
    void validateUsingValidator(KesValidator &validator) const override;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // Placements, joins and caps outside their range are reported and read as
    // the default stroke's; a stroke without paint, width or miter limit is refused.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesStroke"); }
    QString description() const override;

    KesStrokePtr selfStroke() const { return std::static_pointer_cast<const KesStroke>(self()); }

private:
    struct Unchecked {};
    KesStroke(Unchecked, Parts parts);
    static KesStrokePtr makeUnchecked(Parts parts);
    std::optional<KesStrokeDash> dashForPattern(const KesStrokePatternPtr &pattern, const cg::Path &path, const KesEvaluationContext *context) const;

    Parts m_parts;
};
