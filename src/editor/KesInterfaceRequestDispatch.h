#pragma once
// Carrying out the requests of a new context: the document window's
// controller hands each new context here with itself as handler. The
// interfaces are walked in order and each is matched against the request
// classes in a fixed order (floating menu, error, select-all in the text
// editor, import, delete-symbolicated-scenes dialog, URL).
//
// Handlers that can start an event stream run on the next turn of the main
// loop: the floating menu, the import and the dialog. The context arrives in
// the bridge's change notification, which is posted while its processor is
// still processing, so a stream started there would nest.

#include "editor/KesProcessingContext.h"
#include "editor/KesInterface_Requests.h"

#include <memory>

class KesInterfaceRequestHandler {
public:
    virtual ~KesInterfaceRequestHandler() = default;
    virtual void showFloatingMenu(const std::shared_ptr<const KesInterface_FloatingMenu> &menu) = 0;
    virtual void showError(const std::shared_ptr<const KesInterface_Error> &error) = 0;
    virtual void selectAllInTextEditor() = 0;
    // The request as the context holds it; the handler re-bases its scene on the current model.
    virtual void importContent(const std::shared_ptr<const KesInterface_ImportContent> &request) = 0;
    // Never with an empty list.
    virtual void presentDialogForDeletingSymbolicatedScenes(const QStringList &sceneNames) = 0;
    virtual void openURL(const QUrl &url) = 0;
};

// A handler gone by the next turn of the main loop misses the deferred requests.
void KesCarryOutInterfaceRequests(const KesInterfaceArrayPtr &interfaces, const std::shared_ptr<KesInterfaceRequestHandler> &handler);
