#pragma once
// The immutable descriptor of one named, editable property of a model object:
// its value (a plain value, a value provider or another codable object), what
// its number means, the inspector section that shows it, whether it may be
// animated and what a change of it affects. Descriptors compare by identity.

#include "animation/KesAttributeKind.h"
#include "animation/KesTimeInterval.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "values/KesValueProvider.h"

#include <vector>

class KesNumber;
class KesAttribute;
using KesAttributePtr = std::shared_ptr<const KesAttribute>;

enum KesAttributeGroup : std::int64_t {
    KesAttributeGroup_Position = 0,
    KesAttributeGroup_Dimensions = 1,
    KesAttributeGroup_Anchor = 2,
    KesAttributeGroup_Rotation = 3,
    KesAttributeGroup_Scale = 4,
    KesAttributeGroup_Perspective = 5,
    KesAttributeGroup_Shape = 6,
    KesAttributeGroup_Blending = 7,
    KesAttributeGroup_Fill = 8,
    KesAttributeGroup_Stroke = 9,
    KesAttributeGroup_Shadows = 10,
    KesAttributeGroup_Blur = 11,
    KesAttributeGroup_Text = 12,
    KesAttributeGroup_Other = 13,
    KesAttributeGroup_Parameters = 14,
};

// Bits of an attribute's effect.
enum KesAttributeEffect : unsigned long {
    KesAttributeEffect_Path = 1,
    KesAttributeEffect_Geometry = 2,
};

class KesAttribute final : public KesObject, public KesCodable, public KesDuplicable {
public:
    static KesAttributePtr attributeWithName(const QString &name, KesObjectPtr value, KesAttributeKind kind, KesAttributeGroup group,
                                             bool isAnimated, unsigned long effect);
    KesAttribute(QString name, KesObjectPtr value, KesAttributeKind kind, KesAttributeGroup group, bool isAnimated, unsigned long effect);

    const QString &name() const { return m_name; }
    const KesObjectPtr &value() const { return m_value; }
    KesAttributeKind kind() const { return m_kind; }
    KesAttributeGroup group() const { return m_group; }
    bool isAnimated() const { return m_isAnimated; }
    bool affectsPath() const { return m_affectsPath; }
    bool affectsGeometry() const { return m_affectsGeometry; }
    unsigned long effect() const { return (m_affectsPath ? 1ul : 0ul) | (m_affectsGeometry ? 2ul : 0ul); }
    // The value's type when it is a value provider, else 0.
    KesType type() const;
    std::shared_ptr<const KesNumber> min() const;
    std::shared_ptr<const KesNumber> max() const;
    // A range of values (not times) for the driver editor's value axis.
    KesTimeInterval allowedMasterHookInterval() const;

    KesAttributePtr attributeByReplacingValue(KesObjectPtr value) const;
    KesObjectPtr duplicate() const override;
    // The value to store when the attribute is set to the new value, or nil when nothing changes.
    KesObjectPtr valueForAdjustingWithValue(const KesObjectPtr &newValue, const KesEvaluationContext *context) const;

    // Section titles and descriptors alternating, in the inspector's order.
    static std::vector<KesObjectPtr> orderedAttributesWithTitles(const std::vector<KesAttributePtr> &attributes);
    // Name → value, a later descriptor of a name winning and a nil value removing it.
    static ns::MutableDictionaryPtr valuesFromAttributes(const std::vector<KesAttributePtr> &attributes);
    static QString displayNameForAttributeName(const QString &name);
    QString displayName() const { return displayNameForAttributeName(m_name); }

    bool hasKesCosmosID() const override { return true; }
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesAttribute"); }
    QString description() const override;

private:
    QString m_name;
    KesObjectPtr m_value;
    KesAttributeKind m_kind;
    KesAttributeGroup m_group;
    bool m_isAnimated;
    bool m_affectsPath;
    bool m_affectsGeometry;
};
