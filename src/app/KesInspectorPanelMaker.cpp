#include "app/KesInspectorPanelMaker.h"

#include "app/KesInspectorPanelAdapter.h"
#include "inspector/KesInspectorStyleEditor.h"

KesMadePanel<KesInspectorPanel> KesInspectorPanelMaker::inspectorPanelForDocument(const KesDocumentPtr &)
{
    // The fill, stroke and shadow popovers open the value editors' own
    // editors; installing them again for a later window changes nothing.
    KesInspectorStyleEditors::installEditors();
    auto controller = std::make_shared<KesInspectorController>();
    QWidget *view = controller->view();
    return {std::make_shared<KesInspectorPanelAdapter>(std::move(controller)), view};
}
