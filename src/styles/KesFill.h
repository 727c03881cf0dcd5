#pragma once
// The fill style of a layer or scene: one paint and a visibility flag, under
// the attribute prefix "fill_". A hidden fill still holds its paint.

#include "styles/KesPaint.h"

#include "foundation/KesValidator.h"

class KesFill;
using KesFillPtr = std::shared_ptr<const KesFill>;

inline const QString KesAttributeFillPrefix = QStringLiteral("fill_");

class KesFill final : public KesObject,
                      public KesCodable,
                      public KesDuplicable,
                      public KesResourceContainer,
                      public KesAttributeContainer,
                      public KesValidable {
public:
    static KesFillPtr fillWithPaint(const KesPaintPtr &paint, bool visible, const QString &attributePrefix);
    // The defaults of each layer kind; each call makes new objects.
    static KesFillPtr defaultFill();
    static KesFillPtr emptyFill();
    static std::shared_ptr<const KesColor> defaultColor();
    static KesPaintPtr defaultPaint();
    static KesFillPtr defaultSceneFill();
    static KesFillPtr defaultTextFill();
    static KesPaintPtr defaultScenePaint();
    static KesPaintPtr defaultTextPaint();
    static KesFillPtr defaultBezierFill();
    static KesFillPtr defaultScrollLayerFill();
    static KesPaintPtr defaultScrollLayerPaint();
    static KesObjectPtr defaultValueForKey(const QString &key, long version);

    // The paint is an object of its own, asked before the table's fields.
    struct Parts {
        KesPaintPtr paint;
        bool isVisible = true;
        QString attributePrefix = KesAttributeFillPrefix;
    };
    // The prefix must be "fill_" and the paint non-nil (asserted).
    explicit KesFill(Parts parts);
    KesFill(KesPaintPtr paint, bool visible, QString attributePrefix);

    const KesPaintPtr &paint() const { return m_parts.paint; }
    bool isVisible() const { return m_parts.isVisible; }
    const QString &attributePrefix() const { return m_parts.attributePrefix; }
    QString attributeNameForIsVisible() const { return m_parts.attributePrefix + QStringLiteral("isVisible"); }
    // The paint's kind when visible, KesPaintKind_None when hidden.
    KesPaintKind visiblePaintKind() const { return m_parts.isVisible ? m_parts.paint->paintKind() : KesPaintKind_None; }

    // The layer browser's thumbnail: the outline painted by the paint into the graphic
    // context, and whether the picture is dark enough to need a light halo.
    void drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const;
    bool needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const;

    KesFillPtr clone() const;
    KesObjectPtr duplicate() const override;
    KesFillPtr replacingIsVisible(bool visible) const;
    KesFillPtr makingVisible(bool visible) const { return replacingIsVisible(visible); }
    KesFillPtr replacingPaint(const KesPaintPtr &paint) const;
    KesFillPtr replacingAttributePrefix(const QString &prefix) const;

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesFillPtr changingAttributes(const ns::Dictionary &changes) const;
    KesFillPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override;
    KesFillPtr reusingTransitiveResources(const ns::Set &resources) const;
    void validateUsingValidator(KesValidator &validator) const override;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesFill"); }
    QString description() const override;

    KesFillPtr selfFill() const { return std::static_pointer_cast<const KesFill>(self()); }

private:
    struct Stored {};
    // Decoding keeps the stored values as they are.
    KesFill(Stored, Parts parts);
    static KesFillPtr makeStored(Parts parts);

    Parts m_parts;
};
