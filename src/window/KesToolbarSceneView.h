#pragma once
// The transition toolbar's live preview of a transition's start or end
// scene: a thumbnail the canvas renderer draws, centred in the view with at
// least 3 points of margin, outlined (thick in the time colour while the
// playhead stands at this end of the transition), and a button that sends
// its action (from its toolbar item) to its target when a press is released
// inside it. The scene's shortened name becomes the item's label.
//
// The view draws only through its layers: the render layer (red until the
// renderer's first frame arrives, then that frame as its contents) above
// the selection outline. It renders only when its scene's visual identity
// changes, at the rendering scale of its window's screen.

#include "editor/KesCanvasRenderer.h"
#include "model/KesScene.h"
#include "platform/ui/KesPlatformControl.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

class KesToolbarItem;
class KesViewLayerHost;

class KesToolbarSceneView : public KesPlatformControl {
public:
    explicit KesToolbarSceneView(QWidget *parent = nullptr);
    ~KesToolbarSceneView() override;

    // Makes the renderer through the installed factory (none without a GPU:
    // the render layer then stays red) and the two layers.
    void initialize();

    bool isSelected() const { return m_isSelected; }
    // A change redraws the outline.
    void setIsSelected(bool selected);
    bool isHighlighted() const { return KesPlatformControl::isHighlighted(); }
    // A change sets the thumbnail's opacity: 0.8 highlighted, else 1.
    void setIsHighlighted(bool highlighted) { setHighlighted(highlighted); }
    void setHighlighted(bool highlighted) override;

    KesToolbarItem *toolbarItem() const { return m_toolbarItem; }
    void setToolbarItem(KesToolbarItem *item) { m_toolbarItem = item; }
    QWidget *arrowView() const { return m_arrowView; }
    void setArrowView(QWidget *view) { m_arrowView = view; }
    // The thumbnail's width plus 4 points, where the arrow starts.
    double sceneWidth() const { return m_sceneWidth; }

    // Renders the scene when its visual identity in the context changed; a
    // null scene or context does nothing.
    void updateForScene(const KesScenePtr &scene, const KesContextPtr &context);
    void updateSelectionLayer();

    // The renderer's scale: the window's device pixel ratio, 1 when it reads 0.
    void windowDidChangeBackingProperties();

    const std::shared_ptr<KesCanvasRenderer> &renderer() const { return m_renderer; }
    const ca::LayerRef &renderLayer() const { return m_renderLayer; }
    const ca::LayerRef &selectionLayer() const { return m_selectionLayer; }
    const KesVisualIDPtr &oldSceneVisualID() const { return m_oldSceneVisualID; }

    // Presses are tracked until the release: highlighted while the pointer
    // is over the view, the action sent when it is released there.
    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Follows the window's screen and that screen's pixel ratio.
    void observeWindow();
    void takeNewestFrame();

    bool m_isSelected = false;
    QPointer<KesToolbarItem> m_toolbarItem;
    QPointer<QWidget> m_arrowView;
    double m_sceneWidth = 0;
    std::shared_ptr<KesCanvasRenderer> m_renderer;
    std::unique_ptr<KesViewLayerHost> m_host;
    ca::LayerRef m_renderLayer;
    ca::LayerRef m_selectionLayer;
    KesVisualIDPtr m_oldSceneVisualID;
    QPointer<QWindow> m_observedWindow;
    std::vector<QMetaObject::Connection> m_windowConnections;
};
