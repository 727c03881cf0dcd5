#pragma once
// One shadow style of a layer: a shadow provider and a visibility flag under
// the prefix "outerShadow_" or "innerShadow_". A hidden container still holds
// its shadow.

#include "styles/KesAttributeContainer.h"

#include "foundation/KesAxis.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesValidator.h"

class KesShadow;
class KesShadowContainer;
using KesShadowContainerPtr = std::shared_ptr<const KesShadowContainer>;
namespace ns { class Dictionary; using DictionaryPtr = std::shared_ptr<const Dictionary>; }

inline const QString KesAttributeOuterShadowPrefix = QStringLiteral("outerShadow_");
inline const QString KesAttributeInnerShadowPrefix = QStringLiteral("innerShadow_");

class KesShadowContainer final : public KesObject, public KesCodable, public KesDuplicable, public KesAttributeContainer, public KesValidable {
public:
    static KesShadowContainerPtr containerWithShadow(const KesValueProviderPtr &shadow, bool visible, const QString &attributePrefix);
    // Black, offset (0, 10), blur radius 15.
    static std::shared_ptr<const KesShadow> defaultShadow();
    // Hidden containers of the default shadow.
    static KesShadowContainerPtr defaultOuterShadow();
    static KesShadowContainerPtr defaultInnerShadow();
    static KesShadowContainerPtr emptyOuterShadow() { return defaultOuterShadow(); }
    static KesShadowContainerPtr emptyInnerShadow() { return defaultInnerShadow(); }
    static KesObjectPtr defaultValueForKey(const QString &key, long version);

    struct Parts {
        KesValueProviderPtr shadow;
        bool isVisible = false;
        QString attributePrefix;
    };
    // The shadow must be non-nil and the prefix non-null (asserted).
    explicit KesShadowContainer(Parts parts);
    KesShadowContainer(KesValueProviderPtr shadow, bool visible, QString attributePrefix);

    bool isVisible() const { return m_parts.isVisible; }
    const KesValueProviderPtr &shadow() const { return m_parts.shadow; }
    const QString &attributePrefix() const { return m_parts.attributePrefix; }
    QString attributeNameForShadow() const { return m_parts.attributePrefix + QStringLiteral("shadow"); }
    QString attributeNameForIsVisible() const { return m_parts.attributePrefix + QStringLiteral("isVisible"); }

    KesShadowContainerPtr clone() const;
    KesObjectPtr duplicate() const override;
    // The duplicate as the field table makes it, field by field; duplicate()
    // answers the same parts without binding the table.
    KesShadowContainerPtr duplicateThroughTable() const;

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesShadowContainerPtr changingAttributes(const ns::Dictionary &changes) const;
    KesShadowContainerPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;
    // {prefix + "shadow": the shadow at the context's time, flipped}.
    ns::DictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const;
    void validateUsingValidator(KesValidator &validator) const override;

    bool hasKesCosmosID() const override { return true; }
    bool isEqualForCoding(const KesObject *defaultValue) const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesShadowContainer"); }
    QString description() const override;

    KesShadowContainerPtr selfContainer() const { return std::static_pointer_cast<const KesShadowContainer>(self()); }

private:
    Parts m_parts;
};
