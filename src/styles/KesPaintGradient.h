#pragma once
// Gradient paints: a colour gradient laid out along a line (axial), in
// circles (radial) or by angle around a centre (angular). Every geometric
// field is a number provider relative to the painted bounds (0 the minimum
// edge, 1 the maximum edge; values outside are allowed). The placement and
// flip geometry on evaluated values is values/KesGradientGeometry.h.

#include "styles/KesPaint.h"

#include "foundation/KesGeometry2D.h"
#include "foundation/KesLine2D.h"
#include "values/KesGradientGeometry.h"

#include <vector>

class KesPaintGradient;
class KesPaintGradientAxial;
class KesPaintGradientRadial;
class KesPaintGradientAngular;
using KesPaintGradientPtr = std::shared_ptr<const KesPaintGradient>;
using KesPaintGradientAxialPtr = std::shared_ptr<const KesPaintGradientAxial>;
using KesPaintGradientRadialPtr = std::shared_ptr<const KesPaintGradientRadial>;
using KesPaintGradientAngularPtr = std::shared_ptr<const KesPaintGradientAngular>;
namespace cg { struct Rect; }
class KesGradientViewMapping;
class KesGradientHandleNavigator;

template <class P>
class KesFieldTable;

class KesPaintGradient : public KesPaint {
public:
    // The fields of every kind: the gradient, then each kind's geometric
    // providers (its field table names them; the others stay nil).
    struct Parts {
        KesValueProviderPtr gradient = nullptr;
        // Axial.
        KesValueProviderPtr startPointX = nullptr;
        KesValueProviderPtr startPointY = nullptr;
        KesValueProviderPtr endPointX = nullptr;
        KesValueProviderPtr endPointY = nullptr;
        // Radial and angular.
        KesValueProviderPtr centerPointX = nullptr;
        KesValueProviderPtr centerPointY = nullptr;
        // Radial.
        KesValueProviderPtr radius = nullptr;
    };

    const Parts &parts() const { return m_parts; }
    const KesValueProviderPtr &gradient() const { return m_parts.gradient; }
    // The geometric providers in the order of the kind's field table.
    std::vector<KesValueProviderPtr> geometry() const;
    virtual KesGradientKind gradientKind() const = 0;
    // The gradient and the kind's geometric fields: attribute names after the
    // prefix, stored keys, kinds and stored defaults.
    virtual const KesFieldTable<Parts> &fieldTable() const = 0;

    KesPaintKind paintKind() const override { return KesPaintKind_Gradient; }
    KesValueProviderPtr content() const override { return m_parts.gradient; }
    KesPaintPtr replacingContent(const KesValueProviderPtr &content) const override;
    KesPaintPtr clone() const override;
    KesObjectPtr duplicate() const override;

    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesPaintPtr changingAttributes(const ns::Dictionary &changes) const override;
    KesPaintPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    // The gradient evaluated, then drawn by each kind's own geometry.
    KesTextFillColor colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const override;
    void drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const override;
    bool needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const override;
    // Mirrored relative coordinates as plain numbers (1 − v at the context's
    // time), and for the angular paint about Y the reversed gradient.
    ns::DictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    QString description() const override;

    // Each kind answers its handles, in drawing order: the stops, then its
    // points (axial start and end, or the centre), the radius of a radial
    // gradient, and the guide.
    std::vector<KesObjectPtr> gizmosForLayerNavigator(const std::shared_ptr<const KesGradientHandleNavigator> &navigator,
                                                      const QString &attributePrefix) const override = 0;

    // Handle geometry, in the bounds' coordinates. The guide line: axial start
    // to end, radial centre to one radius right of it; the bad line for an
    // angular paint and when the ends coincide.
    KesLine2D gradientLineInBounds(cg::Rect bounds, const KesEvaluationContext *context) const;
    // The index must name a stop of the gradient (asserted).
    KesPoint2D positionOfColorStop(std::size_t index, cg::Rect bounds, const KesEvaluationContext *context) const;
    double angleForStop(std::size_t index, cg::Rect bounds, const KesEvaluationContext *context) const;
    // The guide in view space; nullptr when the line shrinks to a point in the view.
    cg::PathRef guidePathInBounds(cg::Rect bounds, const KesEvaluationContext *context, const KesGradientViewMapping &mapping) const;
    // The gradient location a root-parent point stands for (0 to 1; NaN on a bad line).
    double locationFromPositionInRootParentSpace(KesPoint2D position, const KesGradientHandleNavigator &navigator,
                                                 const KesEvaluationContext *context) const;

    // The number a provider yields in the context.
    static double evaluate(const KesValueProviderPtr &provider, const KesEvaluationContext *context);

protected:
    // Every field of the kind's table must be set (asserted).
    KesPaintGradient(Parts parts, QString attributePrefix);
    // A paint of the receiver's class with these fields.
    virtual KesPaintGradientPtr make(const Parts &parts, const QString &prefix) const = 0;
    KesPaintPtr duplicateWithAttributePrefix(const QString &prefix) const override;
    // The description's components between the gradient and the prefix.
    virtual std::vector<KesObjectPtr> geometryDescriptionComponents() const = 0;
    // The evaluated gradient as each kind lays it out: the text fill of the
    // bounds, and the thumbnail of the outline.
    virtual KesTextFillColor textFillOfGradient(const KesGradient &gradient, const cg::Rect &bounds, const KesEvaluationContext *context) const = 0;
    virtual void drawThumbnailOfGradient(const KesGradient &gradient, const cg::Path &path, cg::Context &graphicContext,
                                         const KesEvaluationContext *context) const = 0;
    QString componentsText(std::size_t first, std::size_t count) const;

    // The stored prefix and the fields of the table; false after decoder.fail(…).
    static bool decodeParts(KesDecoder &decoder, const KesFieldTable<Parts> &table, QString *prefix, Parts *parts);

private:
    Parts m_parts;
};

class KesPaintGradientAxial final : public KesPaintGradient {
public:
    static KesPaintGradientAxialPtr paintGradientAxialWithGradient(const KesValueProviderPtr &gradient, const KesValueProviderPtr &startPointX,
                                                                   const KesValueProviderPtr &startPointY, const KesValueProviderPtr &endPointX,
                                                                   const KesValueProviderPtr &endPointY, const QString &attributePrefix);
    // Down the vertical middle line: (0.5, 0) to (0.5, 1).
    static KesPaintPtr defaultPaintWithAttributePrefix(const QString &prefix);
    KesPaintGradientAxial(Parts parts, QString attributePrefix);

    const KesValueProviderPtr &startPointX() const { return parts().startPointX; }
    const KesValueProviderPtr &startPointY() const { return parts().startPointY; }
    const KesValueProviderPtr &endPointX() const { return parts().endPointX; }
    const KesValueProviderPtr &endPointY() const { return parts().endPointY; }
    KesPoint2D startPointInBounds(cg::Rect bounds, const KesEvaluationContext *context) const;
    KesPoint2D endPointInBounds(cg::Rect bounds, const KesEvaluationContext *context) const;

    KesGradientKind gradientKind() const override { return KesGradientKind_Axial; }
    std::vector<KesObjectPtr> gizmosForLayerNavigator(const std::shared_ptr<const KesGradientHandleNavigator> &navigator,
                                                      const QString &attributePrefix) const override;
    const KesFieldTable<Parts> &fieldTable() const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPaintGradientAxial"); }

protected:
    KesPaintGradientPtr make(const Parts &parts, const QString &prefix) const override;
    std::vector<KesObjectPtr> geometryDescriptionComponents() const override;
    KesTextFillColor textFillOfGradient(const KesGradient &gradient, const cg::Rect &bounds, const KesEvaluationContext *context) const override;
    void drawThumbnailOfGradient(const KesGradient &gradient, const cg::Path &path, cg::Context &graphicContext,
                                 const KesEvaluationContext *context) const override;
};

class KesPaintGradientRadial final : public KesPaintGradient {
public:
    static KesPaintGradientRadialPtr paintGradientRadialWithGradient(const KesValueProviderPtr &gradient, const KesValueProviderPtr &centerPointX,
                                                                     const KesValueProviderPtr &centerPointY, const KesValueProviderPtr &radius,
                                                                     const QString &attributePrefix);
    // Centre (0.5, 0.5), radius 0.5.
    static KesPaintPtr defaultPaintWithAttributePrefix(const QString &prefix);
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    static double radiusMultiplierForBoundingBox(cg::Rect bounds);
    KesPaintGradientRadial(Parts parts, QString attributePrefix);

    const KesValueProviderPtr &centerPointX() const { return parts().centerPointX; }
    const KesValueProviderPtr &centerPointY() const { return parts().centerPointY; }
    const KesValueProviderPtr &radius() const { return parts().radius; }
    KesCircle2D normalizedCircleInContext(const KesEvaluationContext *context) const;
    static KesCircle2D absoluteCircleFromNormalizedCircle(KesCircle2D circle, cg::Rect bounds, const KesEvaluationContext *context);
    KesCircle2D circleInBounds(cg::Rect bounds, const KesEvaluationContext *context) const;

    KesGradientKind gradientKind() const override { return KesGradientKind_Radial; }
    std::vector<KesObjectPtr> gizmosForLayerNavigator(const std::shared_ptr<const KesGradientHandleNavigator> &navigator,
                                                      const QString &attributePrefix) const override;
    const KesFieldTable<Parts> &fieldTable() const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPaintGradientRadial"); }

protected:
    KesPaintGradientPtr make(const Parts &parts, const QString &prefix) const override;
    std::vector<KesObjectPtr> geometryDescriptionComponents() const override;
    KesTextFillColor textFillOfGradient(const KesGradient &gradient, const cg::Rect &bounds, const KesEvaluationContext *context) const override;
    void drawThumbnailOfGradient(const KesGradient &gradient, const cg::Path &path, cg::Context &graphicContext,
                                 const KesEvaluationContext *context) const override;
};

class KesPaintGradientAngular final : public KesPaintGradient {
public:
    static KesPaintGradientAngularPtr paintGradientAngularWithGradient(const KesValueProviderPtr &gradient, const KesValueProviderPtr &centerPointX,
                                                                       const KesValueProviderPtr &centerPointY, const QString &attributePrefix);
    // Centre (0.5, 0.5).
    static KesPaintPtr defaultPaintWithAttributePrefix(const QString &prefix);
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    KesPaintGradientAngular(Parts parts, QString attributePrefix);

    const KesValueProviderPtr &centerPointX() const { return parts().centerPointX; }
    const KesValueProviderPtr &centerPointY() const { return parts().centerPointY; }
    KesPoint2D centerPointInBounds(cg::Rect bounds, const KesEvaluationContext *context) const;

    KesGradientKind gradientKind() const override { return KesGradientKind_Angular; }
    std::vector<KesObjectPtr> gizmosForLayerNavigator(const std::shared_ptr<const KesGradientHandleNavigator> &navigator,
                                                      const QString &attributePrefix) const override;
    const KesFieldTable<Parts> &fieldTable() const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPaintGradientAngular"); }

protected:
    KesPaintGradientPtr make(const Parts &parts, const QString &prefix) const override;
    std::vector<KesObjectPtr> geometryDescriptionComponents() const override;
    KesTextFillColor textFillOfGradient(const KesGradient &gradient, const cg::Rect &bounds, const KesEvaluationContext *context) const override;
    void drawThumbnailOfGradient(const KesGradient &gradient, const cg::Path &path, cg::Context &graphicContext,
                                 const KesEvaluationContext *context) const override;
};
