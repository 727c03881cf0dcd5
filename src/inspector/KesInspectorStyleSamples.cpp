/*
 * Turns styles into what the sample button shows, and turns the designer's changes into one-event
 * streams. The list streams all pass through styleListEvent, so an editor's report and a dropped
 * image get the same check for equal objects. Nothing here keeps state; the context and the styles
 * come in with each call.
 */
#include "inspector/KesInspectorStyleSamples.h"

#include "editor/KesSingleEventStream.h"
#include "foundation/KesPredicates.h"
#include "model/KesCommand.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesPaintImage.h"

namespace KesInspectorStyleSamples {

KesObjectPtr sample(const KesValueProviderPtr &provider, bool visible, const KesContext *context)
{
    // A hidden style is answered before its provider is evaluated. This case and a nil value both
    // give the null object, so the caller needs no separate test for a nil pointer.
    if (!visible || !provider) return ns::Null::null();
    const KesObjectPtr value = provider->valueInContext(context);
    return value ? value : ns::Null::null();
}

KesPaintPtr paintWithDroppedImage(const KesPaintPtr &paint, const KesImagePtr &image, const KesContext *context, const QString &prefix)
{
    // Both the class and the paint kind must say image; a paint that passes only one of the tests
    // is replaced by a new image paint below.
    if (const auto imagePaint = kes_cast<KesPaintImage>(paint); imagePaint && paint->paintKind() == KesPaintKind_Image) {
        // With no current image there is nothing to adjust, so the dropped image is used as it is.
        const KesValueProviderPtr adjusted = imagePaint->image() ? imagePaint->image()->adjustingWithValueProvider(image, context) : image;
        return imagePaint->replacingImage(adjusted);
    }
    return KesPaintImage::paintImageWithImage(image, 3, prefix);
}

KesMutableSystemEventPtr styleListEvent(long command, const std::vector<KesObjectPtr> &styles, const char *condition)
{
    const ns::ArrayPtr list = ns::Array::arrayWithObjects(styles);
    // Two equal entries break the rule even at different positions: [a, b, a] fails, [a, b]
    // passes. The condition text only labels the failure.
    KES_ASSERT_TEXT(KesAreObjectsDistinct(*list), condition, "Array must NOT contain equal objects.");
    return KesSystemEvent::eventWithCommand(command, list);
}

KesSystemEventStreamPtr styleListStream(const PaintedStyleCommand &kind, const std::vector<KesObjectPtr> &styles)
{
    return KesSingleEventStream::eventStreamWithEvent(styleListEvent(kind.command, styles, kind.condition));
}

KesSystemEventStreamPtr editorReportStream(const PaintedStyleCommand &kind, const std::vector<KesObjectPtr> &styles, bool tracking)
{
    const KesMutableSystemEventPtr event = styleListEvent(kind.command, styles, kind.condition);
    // The flag is set while the event is still held as mutable, before the stream takes it. A
    // report made during a drag is thus marked continuous, and the one made after tracking ends is
    // not.
    event->setIsContinuous(tracking);
    return KesSingleEventStream::eventStreamWithEvent(event);
}

KesSystemEventStreamPtr selectedGradientStopStream(std::size_t index)
{
    return KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(KesCommand_ChangeSelectedGradientStop, ns::Number::numberWithUnsignedInteger(index)));
}

KesImagePtr droppedImage(const KesImageResourcePtr &resource) { return resource ? KesImage::imageWithResource(resource) : KesImage::zero(); }

} // namespace KesInspectorStyleSamples
