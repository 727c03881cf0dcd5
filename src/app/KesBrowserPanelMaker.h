#pragma once
// Makes the layer browser for each new document window: a new browser
// panel, its page for the sidebar's "Layers" tab, and the panel adapter the
// window's controller drives.

#include "window/KesUIControllerParts.h"

class KesBrowserPanelMaker final : public KesBrowserPanelFactory {
public:
    KesMadePanel<KesBrowserPanel> browserPanelForDocument(const KesDocumentPtr &document) override;
};
