#include "styles/KesPaintImage.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesImage.h"

namespace {
const QString ImageKey = QStringLiteral("image");
const QString ModeKey = QStringLiteral("mode");
} // namespace

KesPaintImage::KesPaintImage(KesValueProviderPtr image, long mode, QString attributePrefix)
    : KesPaint(std::move(attributePrefix)), m_image(std::move(image)), m_mode(mode)
{
    KES_ASSERT(m_image && m_image->type() == KesTypeImage, "");
    KES_ASSERT(KesAsResourceContainer(m_image.get()), "Object must conform to %@ (is class %@). %@", QStringLiteral("KesResourceContainer"),
               m_image->className(), QString());
}

KesPaintImagePtr KesPaintImage::paintImageWithImage(const KesValueProviderPtr &image, long mode, const QString &attributePrefix)
{
    return std::make_shared<const KesPaintImage>(image, mode, attributePrefix);
}

KesPaintPtr KesPaintImage::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintImageWithImage(KesImage::zero(), KesPaintFitMode_AspectFit, prefix);
}

KesPaintImagePtr KesPaintImage::replacingImage(const KesValueProviderPtr &image) const
{
    return paintImageWithImage(image, m_mode, attributePrefix());
}

KesPaintImagePtr KesPaintImage::replacingMode(long mode) const
{
    return paintImageWithImage(m_image, mode, attributePrefix());
}

KesPaintPtr KesPaintImage::replacingContent(const KesValueProviderPtr &content) const
{
    return paintImageWithImage(content, m_mode, attributePrefix());
}

KesPaintPtr KesPaintImage::clone() const
{
    return paintImageWithImage(m_image, m_mode, attributePrefix());
}

KesObjectPtr KesPaintImage::duplicate() const
{
    return duplicateWithAttributePrefix(attributePrefix());
}

KesPaintPtr KesPaintImage::duplicateWithAttributePrefix(const QString &prefix) const
{
    return paintImageWithImage(std::static_pointer_cast<const KesValueProvider>(m_image->duplicate()), m_mode, prefix);
}

ns::MutableSetPtr KesPaintImage::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    return KesAsResourceContainer(m_image.get())->allTransitiveResourcesWithMode(mode);
}

KesPaintPtr KesPaintImage::reusingTransitiveResources(const ns::Set &resources) const
{
    const KesObjectPtr reused = KesAsResourceContainer(m_image.get())->objectReusingTransitiveResources(resources);
    return replacingContent(std::dynamic_pointer_cast<const KesValueProvider>(reused));
}

std::vector<KesAttributePtr> KesPaintImage::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaint::attributes();
    const KesAttributeGroup group = attributeGroup();
    result.push_back(KesAttribute::attributeWithName(prefix(QStringLiteral("image")), m_image, KesAttributeKind_Other, group, true, 0));
    result.push_back(KesAttribute::attributeWithName(prefix(QStringLiteral("fitMode")), ns::Number::numberWithInteger(m_mode), KesAttributeKind_Other,
                                                     group, false, 0));
    return result;
}

KesObjectPtr KesPaintImage::attributeValueForName(const QString &name) const
{
    if (name == prefix(QStringLiteral("image"))) return m_image;
    if (name == prefix(QStringLiteral("fitMode"))) return ns::Number::numberWithInteger(m_mode);
    return KesPaint::attributeValueForName(name);
}

KesPaintPtr KesPaintImage::changingAttributes(const ns::Dictionary &changes) const
{
    const KesPaintPtr base = KesPaint::changingAttributes(changes);
    bool changed = base.get() != this;
    KesValueProviderPtr image = m_image;
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, prefix(QStringLiteral("image")), m_image)) {
        image = provider;
        changed = true;
    }
    long mode = m_mode;
    if (const ns::Number *number = kes_styles::numberChange(changes, prefix(QStringLiteral("fitMode")))) {
        const long newMode = static_cast<long>(number->integerValue());
        if (newMode != m_mode) {
            mode = newMode;
            changed = true;
        }
    }
    return changed ? paintImageWithImage(image, mode, attributePrefix()) : base;
}

KesPaintPtr KesPaintImage::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaint::replacingObjectsByTransitiveMapping(mapping, prune);
    if (const KesValueProviderPtr mapped = mappedProvider(m_image, mapping, prune)) return paintImageWithImage(mapped, m_mode, attributePrefix());
    return base;
}

void KesPaintImage::encodeWithCoder(KesCoder &coder) const
{
    KesPaint::encodeWithCoder(coder);
    coder.encodeValueProvider(m_image, ImageKey);
    coder.encodeInteger(m_mode, ModeKey);
}

KesObjectPtr KesPaintImage::initWithCoder(KesDecoder &decoder)
{
    const std::optional<QString> prefix = decodeAttributePrefix(decoder);
    if (!prefix) return nullptr;
    const KesValueProviderPtr image = decodeProvider(decoder, ImageKey, KesTypeImage);
    if (!image) return nullptr;
    if (!KesAsResourceContainer(image.get())) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The value for key %@ holds no resources (is class %@)", ImageKey, image->className()));
        return nullptr;
    }
    const std::optional<std::int64_t> stored = kes_styles::decodeInteger(decoder, ModeKey);
    if (!stored) return nullptr;
    return paintImageWithImage(image, KesPaintFitModeFromStoredValue(static_cast<long>(*stored)), *prefix);
}

QString KesPaintImage::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {m_image, ns::String::string(NSStringFromKesPaintFitMode(m_mode)),
                                                ns::String::string(kes::quotedDescription(attributePrefix()))},
                                               true);
}
