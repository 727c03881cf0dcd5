#pragma once
// The blur style of a layer: what is blurred and a radius provider (points).
// A layer without blur holds no blur object (emptyBlur is nil).

#include "styles/KesAttributeContainer.h"

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesValidator.h"

class KesBlur;
using KesBlurPtr = std::shared_ptr<const KesBlur>;

enum KesBlurKind : long {
    KesBlurKind_Layer = 0,      // the layer's own content
    KesBlurKind_Background = 1, // what lies behind the layer
};

class KesBlur final : public KesObject, public KesCodable, public KesDuplicable, public KesAttributeContainer, public KesValidable {
public:
    struct Parts {
        KesValueProviderPtr radius;
        long kind = KesBlurKind_Layer;
    };

    static KesBlurPtr blurWithKind(long kind, double radius);
    // A layer blur of radius 10.
    static KesBlurPtr defaultBlur();
    static KesBlurPtr emptyBlur() { return nullptr; }
    KesBlur(long kind, KesValueProviderPtr radius);
    explicit KesBlur(Parts parts);

    const KesValueProviderPtr &radius() const { return m_parts.radius; }
    long kind() const { return m_parts.kind; }

    KesBlurPtr clone() const;
    KesObjectPtr duplicate() const override;
    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesBlurPtr changingAttributes(const ns::Dictionary &changes) const;
    KesBlurPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;
    void validateUsingValidator(KesValidator &validator) const override;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // A stored kind other than 0 or 1 is reported and read as a layer blur.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesBlur"); }
    QString description() const override;

    KesBlurPtr selfBlur() const { return std::static_pointer_cast<const KesBlur>(self()); }

private:
    Parts m_parts;
};
