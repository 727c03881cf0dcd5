/*
 * Answers a drag-over event by handing the delegate an interface list extended with feedback for
 * what would happen at the pointer. The cases run from the most specific to the most general, and
 * the first that applies ends the method: refusal, replacing a layer, creating in a scene,
 * creating in the document. The model is never changed; setInterfaces is the one delegate call.
 */
#include "commands/clipboard/KesAction_HoverDragged.h"

#include "commands/clipboard/KesContentDropTarget.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"
#include "platform/uti/UTType.h"

bool KesAction_HoverDragged::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_PointerContentDragged;
}

KesSystemEventStreamPtr KesAction_HoverDragged::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                   KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEvent &event = *stream->currentEvent();
    const std::vector<KesContentObjectPtr> &objects = event.contentObjects();
    if (objects.empty()) return nullptr;
    // Starts from a copy of the context's interfaces, or an empty list when there are none,
    // because the delegate is given a complete list: the feedback alone would leave out what is
    // already shown.
    const auto show = [&](std::vector<KesInterfacePtr> added) {
        auto interfaces =
            std::make_shared<std::vector<KesInterfacePtr>>(context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{});
        interfaces->insert(interfaces->end(), added.begin(), added.end());
        delegate.setInterfaces(interfaces);
    };

    // A movie that would not play is refused wherever the pointer is.
    if (const KesContentObjectPtr movie = event.firstContentObjectOfType(KesContentType_Movie)) {
        // The format named in the message comes from the content's type, not from a file name:
        // public.avi has the preferred extension avi, shown as AVI.
        const QString extension = ut::TypeCopyPreferredFilenameExtension(movie->UTI()).toUpper();
        show({KesInterface_DraggingFeedback::draggingNotSupportedBecause(
            QStringLiteral("%1 video format is not supported. Please use MP4, MOV or M4V").arg(extension), event.pointerPosition())});
        return nullptr;
    }

    const KesContentDropTarget target(event, *context);
    // Tested before the scene, because a layer lies inside one and the scene branch would
    // otherwise announce a creation.
    if (event.isCommandPressed() && (target.replacingObjectOfType(KesContentType_Image) || target.replacingObjectOfType(KesContentType_Video))) {
        show({KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(target.targetLayer())->highlightedGizmo(),
              KesInterface_DraggingFeedback::draggingToReplace()});
        return nullptr;
    }
    if (const KesSceneNavigatorPtr &scene = target.scene()) {
        for (const KesContentObjectPtr &object : objects) {
            if (!scene->scene()->acceptsContentObjectOfType(object->contentType())) continue;
            std::vector<KesInterfacePtr> feedback;
            // The call also puts the snapping guides into feedback, so they precede the outline in
            // the list. On a bad point nothing is shown, and the return below still keeps the
            // document case from being tried.
            if (!KesPoint3DIsBad(target.snappedPointInScene(&feedback))) {
                feedback.push_back(KesGizmo_SceneOutline::gizmoWithSceneNavigator(scene, false)->highlightedGizmo());
                feedback.push_back(KesInterface_DraggingFeedback::draggingToCreate());
                show(std::move(feedback));
            }
            return nullptr;
        }
    }
    for (const KesContentObjectPtr &object : objects) {
        if (!context->model()->acceptsContentObjectOfType(object->contentType())) continue;
        show({KesInterface_DraggingFeedback::draggingToCreate()});
        return nullptr;
    }
    return nullptr;
}
