/*
 * Builds a new browser panel on each call, whatever the document.
 */
#include "app/KesBrowserPanelMaker.h"

#include "app/KesBrowserPanelAdapter.h"

KesMadePanel<KesBrowserPanel> KesBrowserPanelMaker::browserPanelForDocument(const KesDocumentPtr &)
{
    auto panel = std::make_unique<KesBrowserPanelController>();
    // Fetched before the move below, which leaves panel null.
    QWidget *view = panel->view();
    return {std::make_shared<KesBrowserPanelAdapter>(std::move(panel)), view};
}
