/*
 * Handles a content drop in one of two ways. With Command held, it looks for an object that can
 * replace the fill of the layer under the pointer and commits that edit through the delegate. In
 * all other cases, including Command with no such object, it leaves the model alone and adds an
 * import request to the context's interfaces. Each path returns null.
 */
#include "commands/clipboard/KesAction_AcceptDrop.h"

#include "commands/clipboard/KesContentDropTarget.h"
#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesResourceSet.h"
#include "model/KesModel.h"
#include "platform/core/KesAssert.h"
#include "values/KesImageResource.h"

bool KesAction_AcceptDrop::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_PointerContentDropped;
}

KesImagePtr KesAction_AcceptDrop::createImageFromData(const QByteArray &data, const KesModelPtr &model)
{
    KesImageResourcePtr resource = KesImageResource::imageResourceWithData(data);
    if (!resource) return nullptr;
    if (model) {
        // The lookup goes by equality, so a newly made resource can find its stored twin. When
        // there is none, the cast gives null and the new resource stays in use.
        const ns::MutableSetPtr resources = model->allTransitiveResourcesWithMode(KesResourceSetMode_Animation);
        if (const auto stored = kes_cast<KesImageResource>(resources->member(resource.get()))) resource = stored;
    }
    return KesImage::imageWithResource(resource);
}

KesSystemEventStreamPtr KesAction_AcceptDrop::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                 KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEvent &event = *stream->currentEvent();
    // An empty drop ends here, before an import request or a usage event could be made for
    // nothing.
    if (event.contentObjects().empty()) return nullptr;
    const KesContentDropTarget target(event, *context);

    // With Command over a layer that takes it, the picture or movie replaces the layer's own.
    if (event.isCommandPressed()) {
        // An image wins when the drop offers both kinds: the video is looked up only if no image
        // can replace the fill. The flag also picks the matching adjust call and undo name below.
        const bool isImage = target.replacingObjectOfType(KesContentType_Image) != nullptr;
        if (const KesContentObjectPtr object =
                isImage ? target.replacingObjectOfType(KesContentType_Image) : target.replacingObjectOfType(KesContentType_Video)) {
            // Bytes that make no picture or movie would leave the layer
            // without its fill: such a drop changes nothing.
            const KesImagePtr image = createImageFromData(object->readData(), context->model());
            if (!image) return nullptr;
            const KesLayerNavigatorPtr &layer = target.targetLayer();
            if (isImage)
                kes_edited_layer::finishEdit(delegate, layer->adjustFillImage(image, *context), QStringLiteral("Drop Image"),
                                             QStringLiteral("change_image_with_drop"));
            else
                kes_edited_layer::finishEdit(delegate, layer->adjustFillVideo(image, *context), QStringLiteral("Drop Video"),
                                             QStringLiteral("change_video_with_drop"));
            // Returning here keeps the same content from also being imported as new.
            return nullptr;
        }
    }

    KesInterfacePtr request;
    QString usageEvent;
    if (const KesSceneNavigatorPtr &scene = target.scene()) {
        const KesPoint3D point = target.snappedPointInScene(nullptr);
        // A point that is not usable drops the whole request, so no import is asked for at an
        // undefined place.
        if (KesPoint3DIsBad(point)) return nullptr;
        request = KesInterface_ImportContent::importContentObjects(event.contentObjects(), scene, point);
        usageEvent = QStringLiteral("drop_into_scene");
    } else {
        // The null scene marks a drop outside every scene; the raw pointer position is used, since
        // there is no scene to snap in.
        request = KesInterface_ImportContent::importContentObjects(event.contentObjects(), nullptr, event.pointerPosition());
        usageEvent = QStringLiteral("drop_into_model");
    }
    // The delegate is given a complete list, so the context's present interfaces are copied first
    // and the request goes last. Pushing onto the context's own array would change a list that
    // others may share.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{});
    interfaces->push_back(std::move(request));
    delegate.setInterfaces(interfaces);
    KesSendUsageEvent(usageEvent);
    return nullptr;
}
