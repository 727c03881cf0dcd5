/*
 * Holds one colour provider and exposes it both as the paint's colour and as its generic content,
 * so code that works on any paint can read or swap it without knowing this class. Its editing
 * methods are const and answer a paint pointer, so a change is seen only by a caller that keeps
 * the result. Attribute names are built from the prefix given at construction.
 */
#pragma once
// The paint of one colour: a colour value provider.

#include "styles/KesPaint.h"

class KesPaintColor;
using KesPaintColorPtr = std::shared_ptr<const KesPaintColor>;

class KesPaintColor final : public KesPaint {
public:
    static KesPaintColorPtr paintColorWithColor(const KesValueProviderPtr &color, const QString &attributePrefix);
    static KesPaintPtr defaultPaintWithAttributePrefix(const QString &prefix);
    // A single-field struct, so the constructor has the same shape as those of the gradient paints
    // and callers can name the field when they fill it.
    struct Parts {
        KesValueProviderPtr color;
    };
    // The colour must be set and yield colours (asserted).
    KesPaintColor(Parts parts, QString attributePrefix);

    const KesValueProviderPtr &color() const { return m_parts.color; }
    // The name carries this paint's own prefix, so look attributes up through this method instead
    // of comparing with the bare "color".
    QString attributeNameForColor() const { return prefix(QStringLiteral("color")); }

    KesPaintKind paintKind() const override { return KesPaintKind_Color; }
    KesValueProviderPtr content() const override { return m_parts.color; }
    KesPaintPtr replacingContent(const KesValueProviderPtr &content) const override;
    KesPaintPtr clone() const override;
    KesObjectPtr duplicate() const override;

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesPaintPtr changingAttributes(const ns::Dictionary &changes) const override;
    KesPaintPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    KesTextFillColor colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const override;
    void drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const override;
    bool needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPaintColor"); }
    QString description() const override;

protected:
    KesPaintPtr duplicateWithAttributePrefix(const QString &prefix) const override;

private:
    Parts m_parts;
};
