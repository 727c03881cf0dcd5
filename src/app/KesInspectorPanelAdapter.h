#pragma once
// The window's side of the attribute inspector: the panel role the window's
// controller drives, answered by the inspector's controller. The window
// never links the inspector; this adapter, in the composition root, joins
// the two.

#include "inspector/KesInspectorController.h"
#include "window/KesUIControllerParts.h"

class KesInspectorPanelAdapter final : public KesInspectorPanel {
public:
    explicit KesInspectorPanelAdapter(KesInspectorControllerPtr controller) : m_controller(std::move(controller)) {}

    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) override;
    void setThumbnailProvider(const std::shared_ptr<KesSceneThumbnailSource> &provider) override;
    void setEditor(const KesEditorViewPtr &editor) override;
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge) override;
    std::shared_ptr<const KesGrabsEvent> eventGrabbingOverlay() const override;

    const KesInspectorControllerPtr &controller() const { return m_controller; }

private:
    KesInspectorControllerPtr m_controller;
};
