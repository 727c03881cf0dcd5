#pragma once
// Makes the controllers under the canvas for a window: the animation and
// transition timelines over their bridge, the empty controller, and the
// driver editor. Each view takes the place of the view it is to substitute
// (and its slot in the superview's box layout), and the timelines get the
// Space state of the window that view is in.

#include "timelines/controllers/KesTimelineController.h"
#include "window/KesUIControllerParts.h"

class KesTimelinePanelMaker final : public KesTimelinePanelFactory {
public:
    std::shared_ptr<KesTimelinePanel> timelineControllerWithContextBridge(KesTimelineKind kind, const std::shared_ptr<KesContextBridge> &bridge,
                                                                          QWidget *viewToSubstitute) override;
    std::shared_ptr<KesTimelinePanel> timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute) override;

private:
    std::shared_ptr<KesTimelinePanel> make(KesTimelineKind kind, const std::shared_ptr<KesContextBridge> &bridge, QWidget *viewToSubstitute);
};
