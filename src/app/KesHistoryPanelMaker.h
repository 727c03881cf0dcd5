#pragma once
// Makes the version history for each new document window: the history page
// over the document's repository, with the installed preferences, and the
// panel adapter the window's controller holds.

#include "window/KesUIControllerParts.h"

class KesHistoryPanelMaker final : public KesHistoryPanelFactory {
public:
    KesMadePanel<KesHistoryPanel> historyPanelForDocument(const KesDocumentPtr &document) override;
};
