#include "styles/KesFill.h"

#include "styles/KesPaintColor.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"

namespace {
const QString PaintKey = QStringLiteral("paint");
const QString IsVisibleKey = QStringLiteral("isVisible");
const QString AttributePrefixKey = QStringLiteral("attributePrefix");

const KesDefaultProvider &fillDefaults()
{
    static const KesDefaultProvider provider = [](const QString &key, long version) { return KesFill::defaultValueForKey(key, version); };
    return provider;
}

KesPaintPtr fillPaint(double hue, double saturation, double brightness)
{
    return KesPaintColor::paintColorWithColor(KesColor::colorWithHue(hue, saturation, brightness, 1), KesAttributeFillPrefix);
}
} // namespace

KesFill::KesFill(KesPaintPtr paint, bool visible, QString attributePrefix)
    : m_paint(std::move(paint)), m_isVisible(visible), m_attributePrefix(std::move(attributePrefix))
{
    KES_ASSERT(m_paint != nullptr, "Nil paints are no longer supported, use isVisible=NO");
    KES_ASSERT(m_attributePrefix == KesAttributeFillPrefix, "");
}

KesFill::KesFill(Stored, KesPaintPtr paint, bool visible, QString attributePrefix)
    : m_paint(std::move(paint)), m_isVisible(visible), m_attributePrefix(std::move(attributePrefix))
{
}

KesFillPtr KesFill::fillWithPaint(const KesPaintPtr &paint, bool visible, const QString &attributePrefix)
{
    return std::make_shared<const KesFill>(paint, visible, attributePrefix);
}

std::shared_ptr<const KesColor> KesFill::defaultColor() { return KesColor::colorWithHue(0.6, 0.1, 0.7, 1); }
KesPaintPtr KesFill::defaultPaint() { return KesPaintColor::paintColorWithColor(defaultColor(), KesAttributeFillPrefix); }
KesFillPtr KesFill::defaultFill() { return fillWithPaint(defaultPaint(), true, KesAttributeFillPrefix); }
KesFillPtr KesFill::emptyFill() { return fillWithPaint(defaultPaint(), false, KesAttributeFillPrefix); }
KesFillPtr KesFill::defaultBezierFill() { return fillWithPaint(defaultPaint(), false, KesAttributeFillPrefix); }
KesPaintPtr KesFill::defaultScenePaint() { return fillPaint(0, 0, 1); }
KesFillPtr KesFill::defaultSceneFill() { return fillWithPaint(defaultScenePaint(), true, KesAttributeFillPrefix); }
KesPaintPtr KesFill::defaultTextPaint() { return fillPaint(0, 0, 0); }
KesFillPtr KesFill::defaultTextFill() { return fillWithPaint(defaultTextPaint(), true, KesAttributeFillPrefix); }
KesPaintPtr KesFill::defaultScrollLayerPaint() { return fillPaint(0.6, 0.06, 0.5); }
KesFillPtr KesFill::defaultScrollLayerFill() { return fillWithPaint(defaultScrollLayerPaint(), true, KesAttributeFillPrefix); }

KesObjectPtr KesFill::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    static const KesObjectPtr yes = ns::Number::numberWithBool(true);
    return key == IsVisibleKey ? yes : nullptr;
}

KesFillPtr KesFill::clone() const
{
    return std::shared_ptr<const KesFill>(new KesFill(Stored{}, m_paint, m_isVisible, m_attributePrefix));
}

KesObjectPtr KesFill::duplicate() const
{
    return std::shared_ptr<const KesFill>(new KesFill(Stored{}, m_paint->duplicatePaint(), m_isVisible, m_attributePrefix));
}

KesFillPtr KesFill::replacingIsVisible(bool visible) const
{
    if (visible == m_isVisible) return selfFill();
    return fillWithPaint(m_paint, visible, m_attributePrefix);
}

KesFillPtr KesFill::replacingPaint(const KesPaintPtr &paint) const
{
    if (paint.get() == m_paint.get()) return selfFill();
    return fillWithPaint(paint, m_isVisible, m_attributePrefix);
}

KesFillPtr KesFill::replacingAttributePrefix(const QString &prefix) const
{
    if (prefix == m_attributePrefix) return selfFill();
    return fillWithPaint(m_paint, m_isVisible, prefix);
}

std::vector<KesAttributePtr> KesFill::attributes() const
{
    std::vector<KesAttributePtr> result = m_paint->attributes();
    result.push_back(KesAttribute::attributeWithName(attributeNameForIsVisible(), ns::Number::numberWithBool(m_isVisible), KesAttributeKind_Other,
                                                     KesAttributeGroup_Fill, false, 0));
    return result;
}

KesObjectPtr KesFill::attributeValueForName(const QString &name) const
{
    if (name == attributeNameForIsVisible()) return ns::Number::numberWithBool(m_isVisible);
    return m_paint->attributeValueForName(name);
}

KesFillPtr KesFill::changingAttributes(const ns::Dictionary &changes) const
{
    bool visible = m_isVisible;
    if (const KesObjectPtr number = changes.objectForKey(attributeNameForIsVisible())) {
        KES_ASSERT_CLASS(number, ns::Number, "NSNumber");
        visible = static_cast<const ns::Number &>(*number).boolValue();
    }
    const KesPaintPtr paint = m_paint->changingAttributes(changes);
    if (visible == m_isVisible && paint.get() == m_paint.get()) return selfFill();
    return std::shared_ptr<const KesFill>(new KesFill(Stored{}, paint, visible, m_attributePrefix));
}

KesFillPtr KesFill::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr paint = m_paint->replacingObjectsByTransitiveMapping(mapping, prune);
    if (paint.get() == m_paint.get()) return selfFill();
    return std::shared_ptr<const KesFill>(new KesFill(Stored{}, paint, m_isVisible, m_attributePrefix));
}

ns::MutableSetPtr KesFill::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    return m_paint->allTransitiveResourcesWithMode(mode);
}

KesObjectPtr KesFill::objectReusingTransitiveResources(const ns::Set &resources) const
{
    return reusingTransitiveResources(resources);
}

KesFillPtr KesFill::reusingTransitiveResources(const ns::Set &resources) const
{
    const KesPaintPtr paint = m_paint->reusingTransitiveResources(resources);
    if (paint.get() == m_paint.get()) return selfFill();
    return std::shared_ptr<const KesFill>(new KesFill(Stored{}, paint, m_isVisible, m_attributePrefix));
}

void KesFill::validateUsingValidator(KesValidator &validator) const
{
    for (const KesAttributePtr &attribute : attributes()) validator.validateChild(attribute->value(), attribute->name());
}

void KesFill::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeObject(m_paint, PaintKey, coder, fillDefaults());
    KesDefaultCoding::encodeBool(m_isVisible, IsVisibleKey, coder, fillDefaults());
    KesDefaultCoding::encodeObject(ns::String::string(m_attributePrefix), AttributePrefixKey, coder, fillDefaults());
}

KesObjectPtr KesFill::initWithCoder(KesDecoder &decoder)
{
    // A fill without its paint cannot be drawn or edited: it is refused rather than repaired.
    if (!decoder.containsValueForKey(PaintKey)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", PaintKey));
        return nullptr;
    }
    const auto paint = decoder.decodeObjectOfClass<KesPaint>(PaintKey, QStringLiteral("KesPaint"));
    const bool visible = KesDefaultCoding::decodeBool(IsVisibleKey, decoder, fillDefaults());
    if (decoder.failed()) return nullptr;
    if (!paint) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", PaintKey));
        return nullptr;
    }
    const std::optional<QString> prefix = kes_styles::decodeString(decoder, AttributePrefixKey);
    if (!prefix) return nullptr;
    return std::shared_ptr<const KesFill>(new KesFill(Stored{}, paint, visible, *prefix));
}

QString KesFill::description() const
{
    const KesObjectPtr paint = m_paint ? KesObjectPtr(m_paint) : KesObjectPtr(ns::Null::null());
    return KesDescription::descriptionOfObject(this,
                                               {paint, ns::String::string(m_isVisible ? QStringLiteral("visible") : QStringLiteral("hidden")),
                                                ns::String::string(kes::quotedDescription(m_attributePrefix))},
                                               true);
}
