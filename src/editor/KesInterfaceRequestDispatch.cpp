/*
 * Turns a list of request interfaces into calls on a handler, some made at once and some queued on
 * the main run loop. A queued request keeps its interface alive but holds the handler only weakly.
 * Immediate calls can therefore overtake deferred ones: for a list of menu, then error, showError
 * runs first and showFloatingMenu a turn later.
 */
#include "editor/KesInterfaceRequestDispatch.h"

#include "platform/runloop/KesRunLoop.h"

#include <functional>

namespace {

void onNextTurn(const std::shared_ptr<KesInterfaceRequestHandler> &handler, std::function<void(KesInterfaceRequestHandler &)> carryOut)
{
    const std::weak_ptr<KesInterfaceRequestHandler> weak = handler;
    KesRunLoop::main().perform([weak, carryOut = std::move(carryOut)] {
        // The locked pointer keeps the handler alive until the call returns.
        if (const std::shared_ptr<KesInterfaceRequestHandler> h = weak.lock()) carryOut(*h);
    });
}

} // namespace

void KesCarryOutInterfaceRequests(const KesInterfaceArrayPtr &interfaces, const std::shared_ptr<KesInterfaceRequestHandler> &handler)
{
    if (!interfaces || !handler) return;
    for (const KesInterfacePtr &interface : *interfaces) {
        // A null entry fails each cast in this chain and is passed over.
        if (auto menu = std::dynamic_pointer_cast<const KesInterface_FloatingMenu>(interface)) {
            onNextTurn(handler, [menu](KesInterfaceRequestHandler &h) { h.showFloatingMenu(menu); });
        } else if (auto error = std::dynamic_pointer_cast<const KesInterface_Error>(interface)) {
            handler->showError(error);
        } else if (dynamic_cast<const KesInterface_SelectAllInTextEditor *>(interface.get())) {
            handler->selectAllInTextEditor();
        } else if (auto import = std::dynamic_pointer_cast<const KesInterface_ImportContent>(interface)) {
            onNextTurn(handler, [import](KesInterfaceRequestHandler &h) { h.importContent(import); });
        } else if (auto dialog = std::dynamic_pointer_cast<const KesInterface_DeleteSymbolicatedSceneDialog>(interface)) {
            // Tested before queuing, which is how the handler never sees an empty list.
            if (dialog->sceneNames().isEmpty()) continue;
            onNextTurn(handler, [dialog](KesInterfaceRequestHandler &h) { h.presentDialogForDeletingSymbolicatedScenes(dialog->sceneNames()); });
        } else if (auto url = std::dynamic_pointer_cast<const KesInterface_OpenURL>(interface)) {
            handler->openURL(url->url());
        }
    }
}
