#pragma once
// The window's timeline factory while only the driver editor is built: the
// Hooks kind is the drivers controller (KesHooksTimelinePanel, sharing the
// document window's Space state); the other kinds keep the window's
// placeholders. The timelines' own factory takes its place once the
// animation and transition timelines land; it makes the Hooks kind the
// same way.

#include "window/KesUIControllerParts.h"

class KesDriverEditorTimelineFactory final : public KesTimelinePanelFactory {
public:
    std::shared_ptr<KesTimelinePanel> timelineControllerWithContextBridge(KesTimelineKind kind, const std::shared_ptr<KesContextBridge> &bridge,
                                                                           QWidget *viewToSubstitute) override;
    std::shared_ptr<KesTimelinePanel> timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute) override;
};
