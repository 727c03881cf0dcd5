#pragma once
// The progress of one export, shown on a sheet over the document's window
// with Cancel. It is the delegate the export command hands to the
// resources provider, through it to the exporters, and to its own saving
// loop, and maps their nested will/did messages onto a tree of progress
// nodes: the root (1), generating (0.95 of it, one unit per scene), each
// scene (one unit per exporter), each exporter (one unit per frame), and
// saving (0.05 of the root, one unit per file). Every change of the tree
// updates the sheet with the root's fraction and the message, followed by
// the time left when the innermost node counts more than 16 units (frames).
// Once Cancel is clicked the answer to exportShouldCancel stays yes. Main
// thread.

#include "editor/KesSceneExport.h"
#include "foundation/KesProgressSource.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class KesProgress;

class KesExportProgressController final : public KesSceneExporterDelegate, public std::enable_shared_from_this<KesExportProgressController> {
public:
    // The window the sheet goes on, asked when it is shown (nullptr once
    // the document's window is gone), and the sheet.
    using WindowSource = std::function<QWidget *()>;
    static std::shared_ptr<KesExportProgressController> controllerWithDocumentWindow(WindowSource window, KesProgressPanelPtr panel);
    KesExportProgressController(WindowSource window, KesProgressPanelPtr panel);

    void willGenerateResourcesWithScenes(quint64 count) override;
    void willExportSceneWithName(const QString &sceneName, quint64 exporterCount) override;
    void willUseExporterWithFrames(quint64 count) override;
    void didGenerateFrameWithinExporter() override;
    void didEndUsingExporter() override;
    void didEndExportingScene() override;
    void didEndGeneratingResources() override;
    void willSaveResources(qint64 count) override;
    void didSaveResource() override;
    // Programming error without a node left ("current progress should
    // still exist, but it doesn't. …"): unbalanced will/did pairs.
    void didEndSavingResources() override;
    bool exportShouldCancel() const override;
    void setExportShouldCancel(bool cancel) { m_exportShouldCancel = cancel; }

    // Finishes the current node; its nearest unfinished ancestor becomes
    // current and advances by one.
    void unnestProgress();

    const std::shared_ptr<KesProgress> &rootProgress() const { return m_root; }
    const std::shared_ptr<KesProgress> &currentProgress() const { return m_currentProgress; }
    const KesProgressPanelPtr &progressWindowController() const { return m_panel; }
    const QString &message() const { return m_message; }

private:
    void nest(double share, double totalWork);
    void updateSheet();

    mutable bool m_exportShouldCancel = false;
    WindowSource m_window;
    std::shared_ptr<KesProgress> m_root;
    std::shared_ptr<KesProgress> m_currentProgress;
    KesProgressPanelPtr m_panel;
    QString m_message;
};
