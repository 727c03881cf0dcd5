/*
 * Compares the open popover with the navigators the inspector shows and closes it as soon as one
 * of them cannot support it. Layers are judged by kind, and for the argument popover also by
 * attribute name; scenes are judged by the popover alone. Execution reads the selection afresh
 * from the context's model for each event and keeps no state between events.
 */
#include "commands/settings/KesAction_ClosePopovers.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesLayer.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

bool KesAction_ClosePopovers::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() != KesSystemEventType_PointerMoved;
}

KesSystemEventStreamPtr KesAction_ClosePopovers::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                    KesActionDelegate &delegate)
{
    const KesModelSettingsPtr &settings = kes_settings_commands::settingsOf(context);
    const KesSystemEventPtr event = stream->currentEvent();
    // Escape skips the selection check, and it replaces the settings even when no popover is open.
    if (event->type() == KesSystemEventType_KeyDown && event->keyPressed() == 27) {
        delegate.setSettings(settings->replacingVisiblePopover(KesVisiblePopover_None));
        return stream;
    }
    const KesVisiblePopover popover = settings->visiblePopover();
    // With no popover there is nothing to close, and without a model there is no selection to
    // judge, so the settings stay as they are.
    if (popover == KesVisiblePopover_None || !context->model()) return stream;
    const QString &argumentName = settings->popoverArgumentName();
    // Starting from true means an empty selection keeps the popover open. A navigator that is
    // neither a layer nor a scene leaves the value true as well.
    bool supported = true;
    for (const KesNavigatorPtr &navigator : KesModelNavigator::navigatorWithModel(context->model())->inspectorSelectionNavigators()) {
        if (const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator))
            supported = layerSupportsPopover(*layer->layer(), popover, argumentName);
        else if (const auto scene = std::dynamic_pointer_cast<const KesSceneNavigator>(navigator))
            supported = sceneSupportsPopover(*scene->scene(), popover, argumentName);
        // One refusal is enough. With a Rectangle and a Text layer selected, an open stroke
        // popover closes because Text lacks it, while a fill popover stays open because both have
        // it. Stopping here also keeps a later layer from setting the value back to true.
        if (!supported) break;
    }
    if (!supported) delegate.setSettings(settings->replacingVisiblePopover(KesVisiblePopover_None));
    return stream;
}

bool KesAction_ClosePopovers::sceneSupportsPopover(const KesScene &, KesVisiblePopover popover, const QString &)
{
    return popover == KesVisiblePopover_Fill;
}

std::set<KesVisiblePopover> KesAction_ClosePopovers::supportedStaticPopoversForLayer(const KesLayer &layer)
{
    // The switch has no default, so a compiler with enum warnings on can point out a new kind that
    // is not handled. A value outside the listed kinds reaches the failure macro below.
    switch (layer.kind()) {
    case KesLayerKind_Rectangle:
    case KesLayerKind_Oval:
    case KesLayerKind_Star:
    case KesLayerKind_Polygon:
    case KesLayerKind_Bezier:
        return {KesVisiblePopover_Fill, KesVisiblePopover_Stroke, KesVisiblePopover_Shadow};
    case KesLayerKind_Text:
    case KesLayerKind_Root:
        return {KesVisiblePopover_Fill};
    case KesLayerKind_Group:
        // The empty set means that selecting a group closes whichever popover is open.
        return {};
    case KesLayerKind_Scroll:
        return {KesVisiblePopover_Fill, KesVisiblePopover_Shadow};
    case KesLayerKind_Symbol:
        return {KesVisiblePopover_Shadow};
    }
    KES_FAIL_ENUM("layer.kind", "KesLayerKind", layer.kind());
}

bool KesAction_ClosePopovers::layerSupportsPopover(const KesLayer &layer, KesVisiblePopover popover, const QString &argumentName)
{
    if (supportedStaticPopoversForLayer(layer).contains(popover)) return true;
    // The name matters for the argument popover alone. Going from one Symbol layer to another
    // keeps it open if the second also has an attribute of that name.
    return popover == KesVisiblePopover_Argument && layer.kind() == KesLayerKind_Symbol && layer.attributeForName(argumentName) != nullptr;
}
