#pragma once
// The window's side of one controller under the canvas: the timeline panel
// role the window's controller drives, answered by a timeline controller of
// the kind it was made for. The window never links the timelines; this
// adapter, in the composition root, joins the two.

#include "timelines/controllers/KesTimelineController.h"
#include "window/KesUIControllerParts.h"

class KesTimelinePanelAdapter final : public KesTimelinePanel {
public:
    KesTimelinePanelAdapter(KesTimelineKind kind, KesTimelineControllerPtr controller) : m_kind(kind), m_controller(std::move(controller)) {}

    KesTimelineKind kind() const override { return m_kind; }
    QWidget *view() const override { return m_controller->view(); }
    // The animation and transition timelines play and pause through it.
    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) override;
    // Only the empty controller shows it.
    void setMessage(const QString &message) override;
    void zoomTimelineToFit() override { m_controller->zoomTimelineToFit(); }
    void zoomTimelineIn() override { m_controller->zoomTimelineIn(); }
    void zoomTimelineOut() override { m_controller->zoomTimelineOut(); }

    const KesTimelineControllerPtr &controller() const { return m_controller; }

private:
    KesTimelineKind m_kind;
    KesTimelineControllerPtr m_controller;
};
