/*
 * Carries the style of a copied layer over to the current selection as a chain of models, where
 * each step takes the model the step before it returned. The execute method reads the pasteboard
 * for a source layer, first from a layers pack and then from a scenes pack, and passes the running
 * model through the style method for each source found. That method chooses between selected
 * layers and selected scenes and applies the parts one after another. The delegate receives the
 * final model once, so the whole chain is a single undo step.
 */
#include "commands/clipboard/KesAction_PasteStyle.h"

#include "commands/clipboard/KesCommandPasteboard.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesLayer.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "storage/KesPastePack.h"

#include <algorithm>

namespace {

// The first selected sublayer in sublayer order.
KesLayerPtr pasteStyleFirstSelected(const KesLayer &layer)
{
    // Walks the sublayers and not the selection list, so the order of selecting has no influence:
    // with sublayers A, B, C and C selected before B, the source is B.
    for (const KesLayerPtr &sublayer : layer.sublayers())
        if (layer.isSelected(sublayer.get())) return sublayer;
    return nullptr;
}

// The selected layers of the model's deepest edited layer after one step.
KesModelPtr pasteStyleStep(const KesModelPtr &model, const std::function<KesObjectPtr(const KesLayerNavigator &edited)> &apply)
{
    // The navigator is made anew from the model passed in. One kept from an earlier step would
    // still stand on the older model, and the parts applied since then would be lost.
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(model)->navigatorToDeepestEditedLayer();
    // Without an edited layer the step hands its model on unchanged, so the next step still has
    // one to work on.
    return edited ? kes_cast<KesModel>(apply(*edited)) : model;
}

} // namespace

bool KesAction_PasteStyle::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // A context without settings counts as outside the transition editor.
    return event && context && context->model() && event->isCommand(KesCommand_PasteStyle) &&
           (!context->settings() || context->settings()->uiMode() != KesUIMode_Transition);
}

KesSystemEventStreamPtr KesAction_PasteStyle::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesPasteboardPtr pasteboard = kes_clipboard::generalPasteboard();
    KesModelPtr model = context->model();
    if (const KesPastePack_LayersPtr layers = KesPastePack_Layers::readFromPasteboard(*pasteboard)) {
        if (const auto navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(layers->navigator()))
            if (const KesLayerPtr source = pasteStyleFirstSelected(*navigator->layer())) model = modelByApplyingStyleOfLayer(model, source);
    }
    // Not an alternative to the layers pack: when the pasteboard gives both, this source is
    // applied to the already styled model, so its parts replace those set before.
    if (const KesPastePack_ScenesPtr scenes = KesPastePack_Scenes::readFromPasteboard(*pasteboard)) {
        if (const auto navigator = std::dynamic_pointer_cast<const KesModelNavigator>(scenes->navigator())) {
            const KesModelPtr &copied = navigator->model();
            // Searches in scene order and tests membership in the selection, so the topmost entry
            // of the scene list wins, whatever the order of selectedScenes().
            const auto first = std::find_if(copied->scenes().begin(), copied->scenes().end(), [&](const KesScenePtr &scene) {
                return std::find(copied->selectedScenes().begin(), copied->selectedScenes().end(), scene) != copied->selectedScenes().end();
            });
            // A pack with no selected scene ends the search at end(), which must not be
            // dereferenced; the model then stays as it was.
            if (first != copied->scenes().end()) model = modelByApplyingStyleOfLayer(model, (*first)->rootLayer());
        }
    }
    delegate.setModel(model);
    delegate.registerUndoWithName(QStringLiteral("Paste Style"));
    KesSendUsageEvent(QStringLiteral("paste_layers"));
    return nullptr;
}

KesModelPtr KesAction_PasteStyle::modelByApplyingStyleOfLayer(const KesModelPtr &model, const KesLayerPtr &source)
{
    KES_ASSERT(source != nullptr, "source != nil");
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    const KesLayerKind kind = source->kind();
    // Selected layers take precedence; the scene branch below is reached only when the layer
    // selection is not the active one.
    if (navigator->isActiveLayerSelection()) {
        KesModelPtr result = model;
        // Two conditions guard each part: the source's kind must carry it and the source must have
        // one. A missing part therefore leaves the targets' own part in place instead of clearing
        // it.
        if (KesLayerKindSupportsFill(kind) && source->fill())
            result = pasteStyleStep(result, [&](const KesLayerNavigator &edited) { return edited.applyFillOnSelectedSublayers(source->fill()); });
        if (KesLayerKindSupportsStroke(kind) && source->stroke())
            result = pasteStyleStep(result, [&](const KesLayerNavigator &edited) { return edited.applyStrokeOnSelectedSublayers(source->stroke()); });
        // Text style is tied to one kind, so the kind is compared directly where the other parts
        // ask a kind trait.
        if (kind == KesLayerKind_Text && source->text())
            result = pasteStyleStep(result, [&](const KesLayerNavigator &edited) { return edited.applyTextStyleOnSelectedSublayers(source->text()); });
        if (KesLayerKindSupportsOuterShadow(kind) && source->outerShadow())
            result = pasteStyleStep(result, [&](const KesLayerNavigator &edited) { return edited.applyOuterShadowOnSelectedSublayers(source->outerShadow()); });
        if (KesLayerKindSupportsBlur(kind) && source->blur())
            result = pasteStyleStep(result, [&](const KesLayerNavigator &edited) { return edited.applyBlurOnSelectedSublayers(source->blur()); });
        return result;
    }
    // Scenes take nothing but the fill, so a source with only a stroke or a shadow leaves them
    // unchanged.
    if (navigator->isActiveSceneSelection() && KesLayerKindSupportsFill(kind) && source->fill()) return navigator->applyFillOnSelectedScenes(source->fill());
    return model;
}
