#pragma once
// The transition canvas: a canvas view laid over the scene canvas while a
// scene transition is edited. It shows and edits the transition's mixed
// model, which the transition model container holds (its context bridge),
// and its events carry the origin kind of the transition editor. It also
// follows the document's own context (the original bridge) to show the
// transition's start and end scenes in the transition toolbar's two
// thumbnails, selecting the one at whose end the playhead stands.
//
// It fades in over the canvas when editing starts (its backdrop first, then
// its scenes and handles) and fades out when it ends, then asks its host to
// remove it; the fades last 0.2 s, or 1 s while Shift is held. The fades
// and the removal run on the layers' and the main run loop's clock.
//
// Both renderers show the same: up to the transition's start the start
// scene in the document's context, afterwards the transition scene, placed
// at the end scene's origin, where the target scene stands on the canvas.

#include "canvas/KesEditorView.h"

#include <functional>
#include <memory>

class KesTransitionScenePreview;
class KesTransitionEditorView;
using KesTransitionEditorViewPtr = std::shared_ptr<KesTransitionEditorView>;

class KesTransitionEditorView final : public KesEditorView {
public:
    KesTransitionEditorView(Key key, cg::Size size);
    ~KesTransitionEditorView() override;

    // Follows both bridges (held weakly), focuses the camera's middle (0.5,
    // 0.5) and keeps the covered canvas view weakly. Without renderer or
    // composer given, the installed ones, as for the canvas.
    static KesTransitionEditorViewPtr transitionEditorViewWithFrame(cg::Rect frame, const std::shared_ptr<KesContextBridge> &transitionContextBridge,
                                                                    const std::shared_ptr<KesContextBridge> &originalContextBridge,
                                                                    const KesEditorViewPtr &editorView,
                                                                    std::shared_ptr<KesCanvasRenderer> renderer = nullptr,
                                                                    std::shared_ptr<KesCanvasLayerComposer> composer = nullptr);

    // ---- the document's side
    void setOriginalContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    std::shared_ptr<KesContextBridge> originalContextBridge() const { return m_originalContextBridge.lock(); }
    // Takes the document's newest context; while active, refreshes the thumbnails.
    void originalContextDidChange();
    const KesContextPtr &originalContext() const { return m_originalContext; }
    KesEditorViewPtr editorView() const { return m_editorView.lock(); }

    // ---- the scenes shown
    // The first scene of the transition context's model.
    KesScenePtr transitionScene() const;
    // In the document's model: the scene the selected transition's event
    // lies in, and the scene its effect goes to; null when missing.
    KesScenePtr startScene() const;
    KesScenePtr endScene() const;

    // ---- the toolbar's thumbnails (held weakly)
    void setStartSceneView(const std::shared_ptr<KesTransitionScenePreview> &view) { m_startSceneView = view; }
    void setEndSceneView(const std::shared_ptr<KesTransitionScenePreview> &view) { m_endSceneView = view; }
    // Both thumbnails show their scenes in the document's context, when both scenes exist.
    void refreshScenePreviews();

    // ---- opening and closing
    double initialHeight() const { return m_initialHeight; }
    void setInitialHeight(double height) { m_initialHeight = height; }
    // The length of each fade: 1 s while Shift is held, else 0.2 s.
    static double animationSpeed();
    // Hue 0.57, saturation 0, brightness 0.1: a near-black grey.
    static cg::Color backgroundColor();
    void setToInitialPosition();
    void animateToFinalPosition();
    void animateToInitialPosition();
    // Called 2 × the fade's length after the fade out starts: the host takes the view out of the window.
    void setRemoveFromSuperview(std::function<void()> remove) { m_removeFromSuperview = std::move(remove); }

    // ---- the canvas's overrides
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneTransitionEditor; }
    bool shouldUpdateForContext(const KesContext &) const override { return true; }
    void contextDidChange() override;
    void updateModelCALayer() override;
    void updateModelOrvoLayerWithNewContent(bool newContent) override;
    bool drawsWorkspace() const override { return false; }

private:
    struct Shown {
        KesScenePtr scene;
        KesContextPtr context;
        KesPoint2D origin{0, 0};
    };
    // The playhead's time in the transition scene and that scene's animation interval.
    bool isAtOrBeforeStart() const;
    bool isAtOrAfterEnd() const;
    // What both renderers draw now.
    Shown shownScene() const;

    std::weak_ptr<KesTransitionScenePreview> m_startSceneView, m_endSceneView;
    double m_initialHeight = 0;
    std::weak_ptr<KesEditorView> m_editorView;
    std::weak_ptr<KesContextBridge> m_originalContextBridge;
    const KesContextBridge *m_observedOriginalBridge = nullptr;
    KesContextPtr m_originalContext;
    std::function<void()> m_removeFromSuperview;
};
