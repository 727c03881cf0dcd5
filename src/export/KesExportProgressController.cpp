/*
 * Turns the nested will/did messages of an export into a tree of progress nodes and shows the
 * root's fraction on a panel. Each will message goes down into a new child node and its did
 * message comes back up, so the calls must arrive in pairs and in order. Changes reach the panel
 * through a callback on the root, while new messages are shown by a direct update. Without a panel
 * the tree is kept all the same.
 */
#include "export/KesExportProgressController.h"

#include "controls/core/KesProgress.h"
#include "model/KesSceneTransition.h"
#include "platform/core/KesAssert.h"

std::shared_ptr<KesExportProgressController> KesExportProgressController::controllerWithDocumentWindow(WindowSource window, KesProgressPanelPtr panel)
{
    auto controller = std::make_shared<KesExportProgressController>(std::move(window), std::move(panel));
    // The controller owns the root and the root owns this callback, so a shared pointer captured
    // here would form a cycle and neither would be freed. It is also why the callback is added
    // here, not in the constructor, where no shared pointer exists yet.
    const std::weak_ptr<KesExportProgressController> weak = controller;
    controller->m_root->addCallback([weak](const KesProgressSource &, double) {
        if (const auto me = weak.lock()) me->updateSheet();
    });
    return controller;
}

KesExportProgressController::KesExportProgressController(WindowSource window, KesProgressPanelPtr panel)
    : m_window(std::move(window)), m_root(KesProgress::progressWithTotalWork(1)), m_currentProgress(m_root), m_panel(std::move(panel)), m_message(QStringLiteral(""))
{
}

void KesExportProgressController::updateSheet()
{
    if (!m_panel) return;
    QString text = m_message;
    // Strictly more than 16: a node of 16 units shows the message alone, one of 17 adds the time
    // left.
    if (m_currentProgress && m_currentProgress->totalWork() > 16) text += QStringLiteral("   (%1)").arg(m_currentProgress->formattedTimeRemaining());
    m_panel->updateProgress(m_root->progress(), text);
}

void KesExportProgressController::nest(double share, double totalWork)
{
    KES_ASSERT_TEXT(m_currentProgress != nullptr, "self.currentProgress != nil",
                    "current progress should still exist, but it doesn't. Maybe unballanced will/did pairs in this class.");
    // The share is counted in the parent's units, the total in the child's own: with four scenes,
    // each scene takes 1 of the generating node's 4 units and divides it among its exporters.
    m_currentProgress = m_currentProgress->childForWork(share, totalWork);
}

void KesExportProgressController::unnestProgress()
{
    if (!m_currentProgress) return;
    m_currentProgress->finish();
    // With no unfinished ancestor the current node becomes null: later frame and file messages are
    // then ignored, while another nest asserts.
    m_currentProgress = m_currentProgress->findUnfinishedParent();
    if (m_currentProgress) m_currentProgress->advanceWorkBy(1);
}

void KesExportProgressController::willGenerateResourcesWithScenes(quint64 count)
{
    if (m_panel) m_panel->showProgressPanelOnWindow(m_window ? m_window() : nullptr);
    nest(0.95, double(count));
}

void KesExportProgressController::willExportSceneWithName(const QString &sceneName, quint64 exporterCount)
{
    // The default scene name is an internal one, so the sheet shows its visible form, as the file
    // names do.
    const QString shown = sceneName == KesSceneTransition::defaultName() ? KesSceneTransition::visibleName() : sceneName;
    m_message = QStringLiteral("Exporting %1\u2026").arg(shown);
    nest(1, double(exporterCount));
    // The sheet names the scene before its first frame is done.
    updateSheet();
}

void KesExportProgressController::willUseExporterWithFrames(quint64 count) { nest(1, double(count)); }

void KesExportProgressController::didGenerateFrameWithinExporter()
{
    if (m_currentProgress) m_currentProgress->advanceWorkBy(1);
}

void KesExportProgressController::didEndUsingExporter() { unnestProgress(); }
void KesExportProgressController::didEndExportingScene() { unnestProgress(); }
void KesExportProgressController::didEndGeneratingResources() { unnestProgress(); }

void KesExportProgressController::willSaveResources(qint64 count)
{
    m_message = QStringLiteral("Saving files");
    nest(0.05, double(count));
    updateSheet();
}

void KesExportProgressController::didSaveResource()
{
    if (m_currentProgress) m_currentProgress->advanceWorkBy(1);
}

void KesExportProgressController::didEndSavingResources()
{
    unnestProgress();
    KES_ASSERT_TEXT(m_currentProgress != nullptr, "self.currentProgress != nil",
                    "current progress should still exist, but it doesn't. Maybe unballanced will/did pairs in this class.");
    m_currentProgress->finish();
    if (m_panel) m_panel->hideProgressPanel();
}

bool KesExportProgressController::exportShouldCancel() const
{
    // A yes is latched in a mutable field, so the panel is not asked again. Without a panel only
    // setExportShouldCancel can make the answer yes.
    if (m_exportShouldCancel) return true;
    m_exportShouldCancel = m_panel && m_panel->didClickCancel();
    return m_exportShouldCancel;
}
