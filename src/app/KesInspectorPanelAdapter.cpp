/*
 * Forwards what the window hands its inspector panel to the one inspector controller the adapter
 * shares, keeping no state of its own.
 */
#include "app/KesInspectorPanelAdapter.h"

void KesInspectorPanelAdapter::setPlayableController(const std::shared_ptr<KesPlayable> &playable) { m_controller->setPlayableController(playable); }

void KesInspectorPanelAdapter::setThumbnailProvider(const std::shared_ptr<KesSceneThumbnailSource> &provider)
{
    m_controller->setThumbnailProvider(provider);
}

void KesInspectorPanelAdapter::setEditor(const KesEditorViewPtr &editor) { m_controller->setEditor(editor); }

void KesInspectorPanelAdapter::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge) { m_controller->setContextBridge(bridge); }

// The controller itself is the overlay, so the caller gets shared ownership of it.
std::shared_ptr<const KesGrabsEvent> KesInspectorPanelAdapter::eventGrabbingOverlay() const { return m_controller; }
