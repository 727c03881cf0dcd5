/*
 * Connects the editor's export factories to the classes that do the work. The makers hold no
 * state: each turns one factory call into a call of a concrete class, and the progress maker alone
 * adds something, a guard on the window's lifetime.
 */
#include "export/ui/KesExportRoleMakers.h"

#include "controls/containers/KesProgressWindowController.h"
#include "export/KesExportProgressController.h"
#include "export/KesSceneExporterResourcesProvider.h"
#include "export/ui/KesExportAccessoryView.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

KesResourcesProviderPtr KesSceneExporterResourcesProviderMaker::sceneExporterResourcesProvider(const KesSceneArray &scenes, qint64 kind,
                                                                                               const KesContextPtr &context,
                                                                                               const KesSceneExporterDelegatePtr &delegate)
{
    return KesSceneExporterResourcesProvider::sceneExporterResourcesProvider(scenes, kind, context, delegate);
}

KesSceneExporterDelegatePtr KesExportProgressControllerMaker::exportProgressControllerForDocumentWindow(QWidget *documentWindow)
{
    // The window may close while the export runs: asked weakly.
    const QPointer<QWidget> window(documentWindow);
    // The lambda owns a copy of the QPointer, so a later call gives the window, or null once it
    // has been destroyed.
    return KesExportProgressController::controllerWithDocumentWindow([window] { return window.data(); }, KesProgressWindowController::controller());
}

KesExportAccessorySourcePtr KesExportAccessoryViewMaker::loadExportAccessoryView() { return KesExportAccessoryView::loadFromXIB(); }
