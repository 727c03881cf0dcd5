#pragma once
// Makes the attribute inspector for each new document window: a new
// inspector controller, its view for the inspector's column, and the panel
// adapter the window's controller drives.

#include "window/KesUIControllerParts.h"

class KesInspectorPanelMaker final : public KesInspectorPanelFactory {
public:
    KesMadePanel<KesInspectorPanel> inspectorPanelForDocument(const KesDocumentPtr &document) override;
};
