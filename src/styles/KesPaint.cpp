/*
 * Supplies what the paint kinds share: the attribute prefix with its coding, and neutral answers
 * for subclasses to override. Operations with nothing to change return the receiver itself, and
 * that identity matters, because KesFill compares paint pointers to decide whether it needs a new
 * fill. The decoding and mapping helpers at the end forward to kes_styles on behalf of subclasses.
 */
#include "styles/KesPaint.h"

#include "styles/KesPaintColor.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"

namespace {
const QString AttributePrefixKey = QStringLiteral("attributePrefix");
}

KesPaint::KesPaint(QString attributePrefix) : m_attributePrefix(std::move(attributePrefix)) {}

std::shared_ptr<const KesColor> KesPaint::defaultColor()
{
    return KesColor::black();
}

std::shared_ptr<const KesGradient> KesPaint::defaultGradient()
{
    // The first stop is defaultColor, so changing that colour also changes this gradient.
    return KesGradient::gradientWithColors(KesColorArray{defaultColor(), KesColor::white()});
}

KesPaintPtr KesPaint::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return KesPaintColor::defaultPaintWithAttributePrefix(prefix);
}

KesAttributeGroup KesPaint::attributeGroup() const
{
    // Only the start of the prefix counts: "fill_" gives the fill group, while "stroke_" or even
    // an empty prefix gives the stroke group.
    return m_attributePrefix.startsWith(QStringLiteral("fill_")) ? KesAttributeGroup_Fill : KesAttributeGroup_Stroke;
}

ns::MutableSetPtr KesPaint::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    (void)mode;
    // Nil stands for no resources, so callers must test the pointer before using the set.
    return nullptr;
}

KesObjectPtr KesPaint::objectReusingTransitiveResources(const ns::Set &resources) const
{
    // Calls the virtual typed form, so a subclass overrides only reusingTransitiveResources and
    // this entry point follows.
    return reusingTransitiveResources(resources);
}

KesPaintPtr KesPaint::reusingTransitiveResources(const ns::Set &resources) const
{
    (void)resources;
    return selfPaint();
}

KesPaintPtr KesPaint::replacingAttributePrefix(const QString &prefix) const
{
    if (prefix == m_attributePrefix) return selfPaint();
    return duplicateWithAttributePrefix(prefix);
}

KesPaintPtr KesPaint::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    (void)mapping;
    (void)prune;
    return selfPaint();
}

ns::DictionaryPtr KesPaint::attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const
{
    (void)axis;
    (void)context;
    return ns::Dictionary::dictionary();
}

// KesPaintColor calls this before writing its own fields and reads the prefix back first when
// decoding.
void KesPaint::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeString(m_attributePrefix, AttributePrefixKey);
}

QString KesPaint::description() const
{
    return KesDescription::descriptionOfObject(this, {ns::String::string(kes::quotedDescription(m_attributePrefix))}, false);
}

std::optional<QString> KesPaint::decodeAttributePrefix(KesDecoder &decoder)
{
    return kes_styles::decodeString(decoder, AttributePrefixKey);
}

KesValueProviderPtr KesPaint::decodeProvider(KesDecoder &decoder, const QString &key, KesType type)
{
    return kes_styles::decodeProvider(decoder, key, type);
}

KesValueProviderPtr KesPaint::mappedProvider(const KesValueProviderPtr &provider, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    return kes_styles::mappedProvider(provider, mapping, prune);
}
