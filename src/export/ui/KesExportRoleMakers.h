#pragma once
// The factories the application installs for the export command: the
// resources provider of each export, its progress controller with the
// progress sheet on the document's window, and the accessory view of each
// export panel.

#include "editor/KesSceneExport.h"

class KesSceneExporterResourcesProviderMaker final : public KesResourcesProviderFactory {
public:
    KesResourcesProviderPtr sceneExporterResourcesProvider(const KesSceneArray &scenes, qint64 kind, const KesContextPtr &context,
                                                           const KesSceneExporterDelegatePtr &delegate) override;
};

class KesExportProgressControllerMaker final : public KesExportProgressControllerFactory {
public:
    KesSceneExporterDelegatePtr exportProgressControllerForDocumentWindow(QWidget *documentWindow) override;
};

class KesExportAccessoryViewMaker final : public KesExportAccessorySourceFactory {
public:
    KesExportAccessorySourcePtr loadExportAccessoryView() override;
};
