/*
 * Puts a transition editor view into a canvas widget of its own and wraps the toolbar's scene
 * views as its thumbnails.
 */
#include "app/KesTransitionEditorPanelAdapter.h"

#include "app/KesToolbarScenePreviewAdapter.h"
#include "canvas/KesCanvasWidget.h"

#include <QtCore/QObject>

KesTransitionEditorPanelAdapter::KesTransitionEditorPanelAdapter(KesTransitionEditorViewPtr view)
    : m_view(std::move(view)), m_widget(new KesCanvasWidget(m_view))
{
    m_widget->setObjectName(QStringLiteral("transitionCanvas"));
    // Space held over either canvas is the window's one Space state.
    if (const KesEditorViewPtr covered = m_view->editorView())
        if (covered->window()) m_view->setWindow(covered->window());
    // The callback captures a guarded pointer and not the adapter, because the editor view is
    // shared and may outlive both; once the widget is gone it does nothing.
    const QPointer<KesCanvasWidget> widget = m_widget;
    m_view->setRemoveFromSuperview([widget] {
        if (!widget) return;
        widget->hide();
        // Deletion waits for the event loop, so code of the widget still running when the callback
        // fires can finish first.
        widget->deleteLater();
    });
}

KesTransitionEditorPanelAdapter::~KesTransitionEditorPanelAdapter()
{
    // Until the window took it, the widget is the adapter's.
    if (m_widget && !m_widget->parent()) delete m_widget;
}

QWidget *KesTransitionEditorPanelAdapter::view() const { return m_widget; }

void KesTransitionEditorPanelAdapter::setStartSceneView(QWidget *view)
{
    auto *sceneView = dynamic_cast<KesToolbarSceneView *>(view);
    // A null view or another widget type fails the cast, which clears the thumbnail set before.
    m_startPreview = sceneView ? std::make_shared<KesToolbarScenePreviewAdapter>(sceneView) : nullptr;
    m_view->setStartSceneView(m_startPreview);
}

void KesTransitionEditorPanelAdapter::setEndSceneView(QWidget *view)
{
    auto *sceneView = dynamic_cast<KesToolbarSceneView *>(view);
    m_endPreview = sceneView ? std::make_shared<KesToolbarScenePreviewAdapter>(sceneView) : nullptr;
    m_view->setEndSceneView(m_endPreview);
}
