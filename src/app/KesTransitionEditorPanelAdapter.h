#pragma once
// The window's side of the transition canvas: the panel role the window's
// controller holds, answered by a KesTransitionEditorView in its canvas
// widget. The view shares the Space state of the canvas it covers (the
// document window's), and the toolbar's two scene views become its
// thumbnails. When its fade out is over the widget leaves the window.

#include "timelines/views/KesTransitionEditorView.h"
#include "window/KesUIControllerParts.h"

#include <QtCore/QPointer>

#include <memory>

class KesCanvasWidget;
class KesTransitionScenePreview;

class KesTransitionEditorPanelAdapter final : public KesTransitionEditorPanel {
public:
    explicit KesTransitionEditorPanelAdapter(KesTransitionEditorViewPtr view);
    ~KesTransitionEditorPanelAdapter() override;

    const KesTransitionEditorViewPtr &transitionEditorView() const { return m_view; }
    KesEditorViewPtr editorView() const override { return m_view; }
    QWidget *view() const override;
    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) override { m_view->setPlayableController(playable); }
    void setCameraDelegate(const std::shared_ptr<KesEditorViewCameraDelegate> &delegate) override { m_view->setCameraDelegate(delegate); }
    // A view that is not a toolbar scene view is no thumbnail.
    void setStartSceneView(QWidget *view) override;
    void setEndSceneView(QWidget *view) override;
    bool isActive() const override { return m_view->isActive(); }
    void setIsActive(bool active) override { m_view->setIsActive(active); }
    void setInitialHeight(double height) override { m_view->setInitialHeight(height); }
    void setToInitialPosition() override { m_view->setToInitialPosition(); }
    void animateToFinalPosition() override { m_view->animateToFinalPosition(); }
    void animateToInitialPosition() override { m_view->animateToInitialPosition(); }

private:
    KesTransitionEditorViewPtr m_view;
    QPointer<KesCanvasWidget> m_widget;
    std::shared_ptr<KesTransitionScenePreview> m_startPreview, m_endPreview;
};
