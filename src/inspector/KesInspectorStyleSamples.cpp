#include "inspector/KesInspectorStyleSamples.h"

#include "foundation/KesPredicates.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesPaintImage.h"

namespace KesInspectorStyleSamples {

KesObjectPtr sample(const KesValueProviderPtr &provider, bool visible, const KesContext *context)
{
    if (!visible || !provider) return ns::Null::null();
    const KesObjectPtr value = provider->valueInContext(context);
    return value ? value : ns::Null::null();
}

KesPaintPtr paintWithDroppedImage(const KesPaintPtr &paint, const KesImagePtr &image, const KesContext *context, const QString &prefix)
{
    if (const auto imagePaint = kes_cast<KesPaintImage>(paint); imagePaint && paint->paintKind() == KesPaintKind_Image) {
        const KesValueProviderPtr adjusted = imagePaint->image() ? imagePaint->image()->adjustingWithValueProvider(image, context) : image;
        return imagePaint->replacingImage(adjusted);
    }
    return KesPaintImage::paintImageWithImage(image, 3, prefix);
}

KesMutableSystemEventPtr styleListEvent(long command, const std::vector<KesObjectPtr> &styles, const char *condition)
{
    const ns::ArrayPtr list = ns::Array::arrayWithObjects(styles);
    KES_ASSERT_TEXT(KesAreObjectsDistinct(*list), condition, "Array must NOT contain equal objects.");
    return KesSystemEvent::eventWithCommand(command, list);
}

} // namespace KesInspectorStyleSamples
