/*
 * Turns a rename into one command event, sent at once or after the user has answered a sheet. Both
 * routes end in the same helper, which packs the navigator, the name and, after a question only,
 * the answer. The sheet's answer arrives in a completion, so code that depends on the outcome
 * belongs in `ended` and not after the call.
 */
#include "commands/KesRenamer.h"

#include "editor/KesSystemEvent.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesAlert.h"

namespace {

void kesSendRename(const std::shared_ptr<KesContextBridge> &bridge, const KesNavigatorPtr &navigator, const QString &name,
                   const ns::NumberPtr &isTransitive)
{
    if (!bridge) return;
    ns::MutableDictionaryPtr data = ns::MutableDictionary::dictionary();
    data->setObject(navigator, QStringLiteral("navigator"));
    data->setObject(ns::str(name), QStringLiteral("name"));
    // The key is left out when no question was asked, which keeps that case distinct from an
    // explicit false.
    if (isTransitive) data->setObject(isTransitive, QStringLiteral("isTransitive"));
    bridge->processEventStream(KesSystemEvent::eventWithCommand(KesCommand_RenameObject, data)->stream());
}

} // namespace

void KesRenamer::renameNavigator(const KesNavigatorPtr &navigator, const QString &name, const std::shared_ptr<KesContextBridge> &contextBridge,
                                 QWidget *windowForSheet, std::function<void(bool sent)> ended)
{
    if (!navigator) return;
    const auto layerNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator);
    // A navigator that is not a layer's fails the cast and takes the direct route, as does a layer
    // without rebuild transitions.
    if (!layerNavigator || !layerNavigator->hasRebuildTransition()) {
        kesSendRename(contextBridge, navigator, name, nullptr);
        if (ended) ended(true);
        return;
    }
    const std::shared_ptr<KesAlertPresenter> presenter = KesInstalled<KesAlertPresenter>::current();
    // With no presenter installed the question cannot be put, so nothing is sent and the caller
    // hears false.
    if (!presenter) {
        if (ended) ended(false);
        return;
    }
    const QString oldName = layerNavigator->layer()->name();
    KesAlert alert;
    alert.messageText = KesFormat("Rename \u2018%@\u2019 to \u2018%@\u2019 in All Connected Scenes?", oldName, name);
    alert.informativeText = KesFormat("Some connected scenes also have a layer with name \u2018%@\u2019. Rebuild transitions of this layer will be "
                                      "discarded if you do not rename it to \u2018%@\u2019 in all connected scenes.",
                                      oldName, name);
    // The order carries meaning: the completion recognises the answer by position, so swapping the
    // titles would swap the scope of the rename.
    alert.buttons = {QStringLiteral("Rename In All Connected Scenes"), QStringLiteral("Rename In This Scene Only")};
    alert.style = KesAlertStyle::Warning;
    // Everything is captured by value because the completion may run after this function has
    // returned.
    presenter->beginSheetModalForWindow(windowForSheet, alert, [contextBridge, navigator, name, ended](KesModalResponse response) {
        // Closing the question without a button decides nothing.
        const bool answered = response == KesAlertFirstButtonReturn || response == KesAlertSecondButtonReturn;
        if (answered) kesSendRename(contextBridge, navigator, name, ns::num(response == KesAlertFirstButtonReturn));
        if (ended) ended(answered);
    });
}
