#include "app/KesInspectorPanelMaker.h"

#include "app/KesInspectorPanelAdapter.h"

KesMadePanel<KesInspectorPanel> KesInspectorPanelMaker::inspectorPanelForDocument(const KesDocumentPtr &)
{
    auto controller = std::make_shared<KesInspectorController>();
    QWidget *view = controller->view();
    return {std::make_shared<KesInspectorPanelAdapter>(std::move(controller)), view};
}
