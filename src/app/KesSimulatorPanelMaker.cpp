/*
 * Creates a simulator player bound to a document and hands it over inside the panel adapter, or
 * returns null without a document. It also forwards the request for the screen recording settings
 * to the application delegate.
 */
#include "app/KesSimulatorPanelMaker.h"

#include "app/KesAppDelegate.h"
#include "app/KesSimulatorPanelAdapter.h"
#include "document/KesDocument.h"
#include "simulator/player/KesSimulatorWindow.h"

std::shared_ptr<KesSimulatorPanel> KesSimulatorPanelMaker::simulatorPanelForDocument(const KesDocumentPtr &document)
{
    if (!document) return nullptr;
    // The title callback holds the document weakly, so it cannot keep a closed document alive; it
    // reads the current name at each call and gives an empty one once the document is gone.
    const std::weak_ptr<KesDocument> weak = document;
    auto player = std::make_unique<KesSimulatorPlayer>(std::static_pointer_cast<KesContextBridge>(document), [weak] {
        const KesDocumentPtr held = weak.lock();
        return held ? held->displayName() : QString();
    });
    return std::make_shared<KesSimulatorPanelAdapter>(std::move(player));
}

QWidget *KesSimulatorPanelAdapter::panelWindow() const { return m_player->window(); }

void KesAppScreenRecordingPreferences::openScreenRecordingSystemPreferences()
{
    if (KesAppDelegate *delegate = KesAppDelegate::shared()) delegate->openScreenRecordingSystemPreferences();
}
