/*
 * Makes the transition editor view from the two bridges and the covered canvas, then gives it to a
 * panel adapter.
 */
#include "app/KesTransitionEditorPanelMaker.h"

#include "app/KesTransitionEditorPanelAdapter.h"

std::shared_ptr<KesTransitionEditorPanel> KesTransitionEditorPanelMaker::transitionEditorViewWithFrame(
    cg::Rect frame, const std::shared_ptr<KesContextBridge> &transitionContextBridge, const std::shared_ptr<KesContextBridge> &originalContextBridge,
    const KesEditorViewPtr &editorView)
{
    // Without a transition bridge no panel is made, so the caller has to handle null.
    if (!transitionContextBridge) return nullptr;
    KesTransitionEditorViewPtr view =
        KesTransitionEditorView::transitionEditorViewWithFrame(frame, transitionContextBridge, originalContextBridge, editorView);
    return std::make_shared<KesTransitionEditorPanelAdapter>(std::move(view));
}
