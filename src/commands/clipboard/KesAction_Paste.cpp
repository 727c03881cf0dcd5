/*
 * Tries the pasteboard in a fixed order: scenes, then layers, then path points, then general
 * content. A scene or layer pack that is used ends the command, while path points do not, so
 * general content beside them is still looked at and becomes an import request rather than a
 * direct edit. The paste methods import through a navigator, which leaves the copies selected, and
 * may then shift that selection relative to what was selected before. The old selection is
 * therefore measured ahead of the import.
 */
#include "commands/clipboard/KesAction_Paste.h"

#include "commands/clipboard/KesCommandPasteboard.h"
#include "commands/clipboard/KesPastePlacement.h"
#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesLinePath.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "paths/KesPathPoint.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesAlertSound.h"

#include <cmath>

namespace {

// One pasted layer named Logo reads Paste “Logo”, four read Paste 4 Layers.
QString pasteTitle(std::size_t count, const QString &singleName, const char *plural)
{
    return count == 1 ? QStringLiteral("Paste \u201C%1\u201D").arg(singleName) : QStringLiteral("Paste %1 %2").arg(count).arg(QString::fromUtf8(plural));
}

} // namespace

bool KesAction_Paste::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && context && context->model() && event->isCommand(KesCommand_Paste) &&
           (!context->settings() || context->settings()->uiMode() != KesUIMode_Transition);
}

KesSystemEventStreamPtr KesAction_Paste::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesPasteboardPtr pasteboard = kes_clipboard::generalPasteboard();
    const cg::Rect visibleRect = kes_clipboard::visibleRectOfStream(stream);
    if (const KesPastePack_ScenesPtr scenes = KesPastePack_Scenes::readFromPasteboard(*pasteboard)) {
        pasteScenePack(*scenes, *context, visibleRect, delegate);
        return nullptr;
    }
    const bool hasEditedScene = context->model()->editedScene() != nullptr;
    const KesPastePack_LayersPtr layers = KesPastePack_Layers::readFromPasteboard(*pasteboard);
    // Layers need an edited scene to go into. Without one the pack is passed over and the
    // pasteboard is tried for general content.
    if (layers && hasEditedScene) {
        pasteLayerPack(*layers, *context, visibleRect, delegate);
        return nullptr;
    }
    // The context comes as a raw pointer, so shared_from_this supplies an owning one. This
    // requires a context that is already held by a shared pointer.
    KesContextPtr current = std::static_pointer_cast<const KesContext>(context->shared_from_this());
    if (hasEditedScene)
        if (const KesPastePack_PathPointsPtr points = KesPastePack_PathPoints::readFromPasteboard(*pasteboard)) {
            // What the paste hands over is what the import request is aimed into.
            struct Recording final : KesActionDelegate {
                // The caller's delegate, which outlives this object. Calls are passed on
                // unchanged, so the paste takes effect as it would without the wrapper.
                KesActionDelegate &inner;
                // The last model handed over. It stays null when the paste only beeped, and
                // current is then still the original context.
                KesModelPtr model;
                explicit Recording(KesActionDelegate &d) : inner(d) {}
                void setModel(const KesModelPtr &m) override { model = m, inner.setModel(m); }
                void setInterfaces(const KesInterfaceArrayPtr &i) override { inner.setInterfaces(i); }
                void setSettings(const KesModelSettingsPtr &s) override { inner.setSettings(s); }
                bool registerUndoWithName(const QString &name) override { return inner.registerUndoWithName(name); }
                void makeCurrentModelBaseForUndo() override { inner.makeCurrentModelBaseForUndo(); }
                KesSystemEventStreamPtr updatedEventStream(const KesSystemEventStreamPtr &s) override { return inner.updatedEventStream(s); }
                KesSystemEventStreamPtr updatedEventStream(const KesSystemEventStreamPtr &s, KesPoint3D p) override { return inner.updatedEventStream(s, p); }
            } recording(delegate);
            pastePathPointPack(*points, *context, visibleRect, recording);
            if (recording.model) current = context->replacingModel(recording.model);
        }
    const std::vector<KesContentObjectPtr> content = kes_clipboard::contentObjects(pasteboard);
    if (content.empty()) return nullptr;
    const KesModelPtr &model = current->model();
    // A single selected scene becomes the destination; with none or several the request has no
    // target. After a path-point paste the selection is that of the pasted model.
    const KesSceneNavigatorPtr target =
        model->selectedScenes().size() == 1 ? KesModelNavigator::navigatorWithModel(model)->navigatorToScene(model->selectedScenes().front().get()) : nullptr;
    // Three NaN coordinates stand for no chosen point; KesAction_Import tests for NaN and then
    // adds no offset.
    delegate.setInterfaces(kes_clipboard::interfacesPlus(
        *current, KesInterface_ImportContent::importContentObjects(content, target, KesPoint3D{std::nan(""), std::nan(""), std::nan("")})));
    return nullptr;
}

void KesAction_Paste::pasteScenePack(const KesPastePack_Scenes &pack, const KesContext &context, cg::Rect, KesActionDelegate &delegate)
{
    const auto source = std::dynamic_pointer_cast<const KesModelNavigator>(pack.navigator());
    KES_ASSERT(source != nullptr, "a scenes pack holds a model navigator");
    const KesModelPtr &model = context.model();
    // The import leaves the pasted scenes selected, which is why the result's selected bounds can
    // aim the camera at them.
    const KesModelPtr result = kes_clipboard::importScenesPlacedNear(model, *source, model->selectedScenesBoundsWithoutContext(), context);
    const cg::Rect copies = result->selectedScenesBoundsWithoutContext();
    delegate.setModel(result);
    if (!copies.isNull()) delegate.setInterfaces(kes_clipboard::interfacesPlus(context, KesInterface_Camera::interfaceForFocusingRect(copies, true)));
    const KesSceneArray &copied = source->model()->selectedScenes();
    delegate.registerUndoWithName(pasteTitle(copied.size(), copied.empty() ? QString() : copied.front()->name(), "Scenes"));
    KesSendUsageEvent(QStringLiteral("paste_scenes"));
}

void KesAction_Paste::pasteLayerPack(const KesPastePack_Layers &pack, const KesContext &context, cg::Rect visibleRect, KesActionDelegate &delegate)
{
    KesLayerNavigatorPtr source = std::dynamic_pointer_cast<const KesLayerNavigator>(pack.navigator());
    KES_ASSERT(source != nullptr, "a layers pack holds a layer navigator");
    const KesLayerNavigatorPtr edited = kes_clipboard::deepestEditedLayer(context.model());
    KES_ASSERT(edited != nullptr, "layers are pasted into an edited scene");
    // This and the bounds below describe the selection that the import is about to replace, so
    // they can't be read later.
    const bool hadSelection = !edited->layer()->selectedSublayers().empty();
    const cg::Rect before = edited->layer()->selectedSublayerBoundsInContext(context, 1);
    const KesLayerArray copied = source->layer()->orderedSelectedSublayers();

    // A group gets a prepared version of the copied layers, worked out in a context made of the
    // pack's own model. Preparing returns a new root object, so source has to be found again in
    // it; otherwise the unprepared layers would be imported.
    if (edited->layer()->kind() == KesLayerKind_Group) {
        const KesContextPtr packContext = KesContext::emptyContext()->replacingModel(source->navigatorToParentModel()->model());
        const KesObjectPtr prepared = source->makeSelectedLayersSuitableFor3DGroupsInContext(*packContext);
        if (auto carried = std::dynamic_pointer_cast<const KesLayerNavigator>(source->equivalentNavigatorWithNewRootObject(prepared))) source = carried;
    }
    KesModelPtr result = kes_cast<KesModel>(edited->importSelectedLayersFromLayerNavigator(*source, edited->layer()->indexForInsertingPastedSublayers(), true));
    // Centres are matched, then stepped: an old selection centred at 100, 200 puts the centre of
    // the copies at 110, 210. Without an earlier selection the copies stay where the import put
    // them.
    if (hadSelection) result = kes_clipboard::movingSelectedSublayersCentreTo(result, *edited, kes_clipboard::centreOf(before), {kes_clipboard::pasteStep, kes_clipboard::pasteStep}, context);

    // Copies that lie outside the part of their scene in view come into it.
    if (const KesLayerNavigatorPtr target = kes_clipboard::sameLayerIn(result, *edited)) {
        const KesContextPtr resultContext = context.replacingModel(result);
        cg::Rect extent = cg::Rect::null();
        for (const KesLayerNavigatorPtr &copy : target->navigatorsToSelectedSublayers())
            extent = extent.unionWith(copy->boundsPathInRootParentSpaceInContext(*resultContext, 1)->boundingBox());
        const cg::Rect visiblePart = visibleRect.intersection(target->navigatorToParentScene()->frameInContext(resultContext.get()));
        // With a view from x 0 to 800 and a scene from 600 to 1000, both from y 0 to 600, the
        // visible part is centred at 700, 300. A copy at x 900 to 950 lies in the scene but out of
        // view, so it is moved. A scene wholly out of view gives a null part, and the copies stay.
        if (!visiblePart.isNull() && !extent.isNull() && !extent.intersects(visiblePart))
            result = kes_clipboard::movingSelectedSublayersOntoRayThrough(result, *edited, kes_clipboard::centreOf(visiblePart), context);
    }
    // Pasted into a deep group, copies of groups could nest past what a
    // document holds: the paste is refused in words.
    if (kes_edited_layer::refusesNesting(&context, delegate, nullptr, result)) return;
    // Reached only when the nesting check has passed, so a refused paste hands over neither this
    // model nor an undo step.
    delegate.setModel(result);
    delegate.registerUndoWithName(pasteTitle(copied.size(), copied.empty() ? QString() : copied.front()->name(), "Layers"));
    KesSendUsageEvent(QStringLiteral("paste_layers"));
}

void KesAction_Paste::pastePathPointPack(const KesPastePack_PathPoints &pack, const KesContext &context, cg::Rect, KesActionDelegate &delegate)
{
    const auto source = std::dynamic_pointer_cast<const KesPathNavigator>(pack.navigator());
    KES_ASSERT(source != nullptr, "a path-points pack holds a path navigator");
    const KesLayerNavigatorPtr edited = kes_clipboard::deepestEditedLayer(context.model());
    if (!edited) {
        KesBeep();
        return;
    }
    const KesPathNavigatorPtr path = edited->navigatorToPath();
    // A path being edited takes the points itself; otherwise, further down, they become a layer of
    // their own.
    if (path && path->path()->isEdited()) {
        const cg::Rect before = path->boundsOfSelectedControlPointsInRootParentInContext(context);
        KesModelPtr result = kes_cast<KesModel>(path->importSelectedPathPointsFromPathNavigator(*source));
        // Null bounds mean there was no earlier selection to align with, and the new points stay
        // where the import put them.
        if (!before.isNull()) {
            const KesLayerNavigatorPtr target = kes_clipboard::sameLayerIn(result, *edited);
            const KesPathNavigatorPtr pasted = target ? target->navigatorToPath() : nullptr;
            if (pasted) {
                const KesContextPtr resultContext = context.replacingModel(result);
                const cg::Rect after = pasted->boundsOfSelectedControlPointsInRootParentInContext(*resultContext);
                // The offset brings centre onto centre and adds the step. With before centred at
                // 50, 50 and after at 200, 80 it is -140, -20, which leaves the points centred at
                // 60, 60.
                if (!after.isNull())
                    result = kes_cast<KesModel>(pasted->moveSelectionByOffset({before.midX() - after.midX() + kes_clipboard::pasteStep, before.midY() - after.midY() + kes_clipboard::pasteStep},
                                                                              KesSymmetryIntent_Keep));
            }
        }
        delegate.setModel(result);
        delegate.registerUndoWithName(QStringLiteral("Paste Path Points"));
        KesSendUsageEvent(QStringLiteral("paste_path_points"));
        return;
    }
    // The reference here is the selected sublayers, not control points, because this paste makes a
    // new sublayer beside them.
    const cg::Rect before = edited->layer()->selectedSublayerBoundsInContext(context, 1);
    KesModelPtr result = edited->importNewSublayerCreatedFromSelectedPathFromPathNavigator(*source);
    if (!before.isNull()) result = kes_clipboard::movingSelectedSublayersCentreTo(result, *edited, kes_clipboard::centreOf(before), {kes_clipboard::pasteStep, kes_clipboard::pasteStep}, context);
    delegate.setModel(result);
    // This case sends no usage event.
    delegate.registerUndoWithName(QStringLiteral("Paste Bezier Layer"));
}
