// The value popover of the timeline view: opened for the edit requests of a
// context, its edits sent as commands 64 (a keyframe's value), 65 (the
// playhead's time, followed by a zoom out that shows it) and 102 (the
// selected gradient stop).
#include "timelines/views/KesTimelineView.h"

#include "timelines/views/KesTimelineViewPrivate.h"

#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStream.h"
#include "model/KesCommand.h"
#include "timelines/controllers/KesAnimationTimelineController.h"
#include "values/KesNumber.h"

void KesTimelineView::openPopoversForInterfaces()
{
    if (!d->context || !d->context->interfaces()) return;
    // Each edit request goes through openPopoverForRequest(), which closes the popover of the
    // request before it, so of two requests in a context the last one stays open.
    for (const KesInterfacePtr &interface : *d->context->interfaces())
        if (auto request = std::dynamic_pointer_cast<const KesInterface_EditValueInTimeline>(interface)) openPopoverForRequest(request);
}

void KesTimelineView::openPopoverForRequest(const std::shared_ptr<const KesInterface_EditValueInTimeline> &request)
{
    if (d->valueEditorPopover) {
        // A popover open without a request is left alone.
        if (!d->editValueInterface) return;
        // Has to come before the new request is stored, because closePopover() clears
        // d->editValueInterface.
        closePopover();
    }
    d->editValueInterface = request;
    const cg::Rect rect = request->viewRectForPopoverInContext(d->context.get(), this);
    d->valueEditorPopover = KesValueEditorPopover::valueEditorPopover();
    d->valueEditorPopover->setValueProvider(request->valueInContext(d->context.get()), request->editorShouldAllowOverrides(), request->attributeKind(),
                                            d->context);
    d->valueEditorPopover->showRelativeToRect(rect, this, KesRectEdge_MinY);
    d->valueEditorPopover->setDelegate(d->port);
}

void KesTimelineView::closePopover()
{
    // The local pointer keeps the popover alive through close(): popoverWillClose() resets the
    // member, which may be its last other owner.
    const std::shared_ptr<KesValueEditorPopover> popover = d->valueEditorPopover;
    if (popover) popover->close();
    // A popover that was not shown tells no delegate it closes.
    d->valueEditorPopover = nullptr;
    d->editValueInterface = nullptr;
}

void KesTimelineView::popoverDidChangeValueProvider(const KesValueProviderPtr &provider, bool tracking)
{
    const auto controller = d->controller.lock();
    // Without a request nothing tells which command the value belongs to, so the change is
    // dropped.
    if (!d->editValueInterface) return;
    KesMutableSystemEventPtr event;
    // NAN stands for no zoom, since 0 is a valid playhead time; the playhead branch below replaces
    // it.
    double zoomToTime = NAN;
    if (const auto *keyframeRequest = dynamic_cast<const KesInterface_EditKeyframeValue *>(d->editValueInterface.get())) {
        const auto keyframe = std::dynamic_pointer_cast<const KesObject>(keyframeRequest->keyframe());
        const auto data = ns::Dictionary::dictionaryWithPairs(
            {{ns::str("keyframes"), ns::Array::arrayWithObjects({keyframe})}, {ns::str("newValue"), provider}});
        event = KesSystemEvent::eventWithCommand(KesCommand_ChangeKeyframeValues, data, d->port, d->transformer);
    } else if (const auto *playheadRequest = dynamic_cast<const KesInterface_EditPlayheadTime *>(d->editValueInterface.get())) {
        const auto *number = dynamic_cast<const KesNumber *>(provider.get());
        // A provider that is not a KesNumber moves the playhead to 0.
        const double time = number ? number->doubleValue() : 0;
        const auto data = ns::Dictionary::dictionaryWithPairs({{ns::str("time"), ns::num(time)}, {ns::str("sceneName"), ns::str(playheadRequest->sceneName())}});
        event = KesSystemEvent::eventWithCommand(KesCommand_ChangeTime, data, d->port, d->transformer);
        zoomToTime = time;
    } else {
        // Other kinds of request send nothing, so event is set whenever the code below runs.
        return;
    }
    event->setIsContinuous(tracking);
    if (controller) controller->processEventStream(KesSystemEventStream::eventStreamWithCurrentEvent(event, d->transformer, d->port));
    // Uses a copied time because playheadRequest points to the object held by
    // d->editValueInterface, which setContext() and closePopover() can replace or clear. The zoom
    // happens even if the controller is gone.
    if (!std::isnan(zoomToTime)) zoomOutToIncludeTimeInVisibleInterval(zoomToTime);
}

void KesTimelineView::popoverDidUpdateSelectedGradientStop(std::size_t index)
{
    // Needs no edit request, unlike a change of value. If the controller is gone, the event is
    // built and dropped.
    const KesMutableSystemEventPtr event =
        KesSystemEvent::eventWithCommand(KesCommand_ChangeSelectedGradientStop, ns::num(long(index)), d->port, d->transformer);
    if (const auto controller = d->controller.lock())
        controller->processEventStream(KesSystemEventStream::eventStreamWithCurrentEvent(event, d->transformer, d->port));
}

void KesTimelineView::popoverWillClose()
{
    // Lets go of the references without calling close(), since the popover is already closing.
    d->valueEditorPopover = nullptr;
    d->editValueInterface = nullptr;
}
