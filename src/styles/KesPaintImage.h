#pragma once
// The image paint: a picture provider placed by a fit mode (a plain,
// non-animatable integer; the placement is values/KesPaintFitMode.h).

#include "styles/KesPaint.h"

#include "values/KesPaintFitMode.h"

class KesPaintImage;
using KesPaintImagePtr = std::shared_ptr<const KesPaintImage>;

class KesPaintImage final : public KesPaint {
public:
    // The provider must yield images and hold resources (asserted); any mode is accepted.
    static KesPaintImagePtr paintImageWithImage(const KesValueProviderPtr &image, long mode, const QString &attributePrefix);
    // No picture, AspectFit.
    static KesPaintPtr defaultPaintWithAttributePrefix(const QString &prefix);
    struct Parts {
        KesValueProviderPtr image;
        long mode = KesPaintFitMode_AspectFit;
    };
    KesPaintImage(Parts parts, QString attributePrefix);

    const KesValueProviderPtr &image() const { return m_parts.image; }
    long mode() const { return m_parts.mode; }
    // Always a new paint.
    KesPaintImagePtr replacingImage(const KesValueProviderPtr &image) const;
    KesPaintImagePtr replacingMode(long mode) const;

    KesPaintKind paintKind() const override { return KesPaintKind_Image; }
    KesValueProviderPtr content() const override { return m_parts.image; }
    KesPaintPtr replacingContent(const KesValueProviderPtr &content) const override;
    KesPaintPtr clone() const override;
    KesObjectPtr duplicate() const override;

    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesPaintPtr reusingTransitiveResources(const ns::Set &resources) const override;

    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesPaintPtr changingAttributes(const ns::Dictionary &changes) const override;
    KesPaintPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    KesTextFillColor colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const override;
    void drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    // A stored mode outside 0–3 is reported and read as AspectFit.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPaintImage"); }
    QString description() const override;

protected:
    KesPaintPtr duplicateWithAttributePrefix(const QString &prefix) const override;

private:
    Parts m_parts;
};
