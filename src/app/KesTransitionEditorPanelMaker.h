#pragma once
// Makes the transition canvas of a document window when a transition is
// edited: the view over the transition container and the document, in its
// canvas widget, and the panel adapter the window's controller holds.

#include "window/KesUIControllerParts.h"

class KesTransitionEditorPanelMaker final : public KesTransitionEditorPanelFactory {
public:
    std::shared_ptr<KesTransitionEditorPanel> transitionEditorViewWithFrame(cg::Rect frame, const std::shared_ptr<KesContextBridge> &transitionContextBridge,
                                                                            const std::shared_ptr<KesContextBridge> &originalContextBridge,
                                                                            const KesEditorViewPtr &editorView) override;
};
