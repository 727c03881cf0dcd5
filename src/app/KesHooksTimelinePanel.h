#pragma once
// The window's side of the driver editor: the timeline panel role (kind
// Hooks) over a KesHooksController. The timeline panel factory makes it with
// hooksTimelinePanel; a floating menu for an event of one of its driver
// views opens in that view.

#include "timelines/controllers/KesHooksController.h"
#include "window/KesUIControllerParts.h"

#include <memory>

class KesHooksTimelinePanel final : public KesTimelinePanel {
public:
    explicit KesHooksTimelinePanel(std::shared_ptr<KesHooksController> controller) : m_controller(std::move(controller)) {}
    // The driver editor following the bridge, in the place of viewToSubstitute;
    // its driver views share the window's Space state when one is given.
    static std::shared_ptr<KesHooksTimelinePanel> hooksTimelinePanel(const std::shared_ptr<KesContextBridge> &bridge, QWidget *viewToSubstitute,
                                                                     std::shared_ptr<KesCanvasWindow> window = nullptr);

    const std::shared_ptr<KesHooksController> &controller() const { return m_controller; }
    KesTimelineKind kind() const override { return KesTimelineKind::Hooks; }
    QWidget *view() const override { return m_controller->view(); }
    // The driver editor neither plays nor shows a message.
    void setPlayableController(const std::shared_ptr<KesPlayable> &) override {}
    void setMessage(const QString &) override {}
    void zoomTimelineToFit() override { m_controller->zoomTimelineToFit(); }
    void zoomTimelineIn() override { m_controller->zoomTimelineIn(); }
    void zoomTimelineOut() override { m_controller->zoomTimelineOut(); }
    QWidget *viewOfEventOrigin(const KesSystemEventOriginPtr &origin) const override;

private:
    std::shared_ptr<KesHooksController> m_controller;
};
