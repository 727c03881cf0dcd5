#include "styles/KesPaintColor.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"

namespace {
const QString ColorKey = QStringLiteral("color");
}

KesPaintColor::KesPaintColor(KesValueProviderPtr color, QString attributePrefix)
    : KesPaint(std::move(attributePrefix)), m_color(std::move(color))
{
    KES_ASSERT(m_color && m_color->type() == KesTypeColor, "");
}

KesPaintColorPtr KesPaintColor::paintColorWithColor(const KesValueProviderPtr &color, const QString &attributePrefix)
{
    KES_ASSERT(color && color->type() == KesTypeColor, "");
    return std::make_shared<const KesPaintColor>(color, attributePrefix);
}

KesPaintPtr KesPaintColor::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintColorWithColor(KesPaint::defaultColor(), prefix);
}

KesPaintPtr KesPaintColor::replacingContent(const KesValueProviderPtr &content) const
{
    return paintColorWithColor(content, attributePrefix());
}

KesPaintPtr KesPaintColor::clone() const
{
    return paintColorWithColor(m_color, attributePrefix());
}

KesObjectPtr KesPaintColor::duplicate() const
{
    return duplicateWithAttributePrefix(attributePrefix());
}

KesPaintPtr KesPaintColor::duplicateWithAttributePrefix(const QString &prefix) const
{
    return paintColorWithColor(std::static_pointer_cast<const KesValueProvider>(m_color->duplicate()), prefix);
}

std::vector<KesAttributePtr> KesPaintColor::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaint::attributes();
    result.push_back(KesAttribute::attributeWithName(attributeNameForColor(), m_color, KesAttributeKind_Other, attributeGroup(), true, 0));
    return result;
}

KesObjectPtr KesPaintColor::attributeValueForName(const QString &name) const
{
    if (name == attributeNameForColor()) return m_color;
    return KesPaint::attributeValueForName(name);
}

KesPaintPtr KesPaintColor::changingAttributes(const ns::Dictionary &changes) const
{
    KesPaintPtr result = KesPaint::changingAttributes(changes);
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, attributeNameForColor(), m_color))
        result = paintColorWithColor(provider, attributePrefix());
    return result;
}

KesPaintPtr KesPaintColor::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    KesPaintPtr result = KesPaint::replacingObjectsByTransitiveMapping(mapping, prune);
    if (const KesValueProviderPtr mapped = mappedProvider(m_color, mapping, prune)) result = paintColorWithColor(mapped, attributePrefix());
    return result;
}

void KesPaintColor::encodeWithCoder(KesCoder &coder) const
{
    KesPaint::encodeWithCoder(coder);
    coder.encodeValueProvider(m_color, ColorKey);
}

KesObjectPtr KesPaintColor::initWithCoder(KesDecoder &decoder)
{
    const std::optional<QString> prefix = decodeAttributePrefix(decoder);
    if (!prefix) return nullptr;
    const KesValueProviderPtr color = decodeProvider(decoder, ColorKey, KesTypeColor);
    if (!color) return nullptr;
    return paintColorWithColor(color, *prefix);
}

QString KesPaintColor::description() const
{
    return KesDescription::descriptionOfObject(this, {m_color, ns::String::string(kes::quotedDescription(attributePrefix()))}, true);
}
