/*
 * Passes the canvas's thumbnail calls on to a toolbar scene view that it does not own.
 */
#pragma once
// A toolbar scene view as the transition canvas's thumbnail.

#include "timelines/views/KesTransitionScenePreview.h"
#include "window/KesToolbarSceneView.h"

#include <QtCore/QPointer>

class KesToolbarScenePreviewAdapter final : public KesTransitionScenePreview {
public:
    explicit KesToolbarScenePreviewAdapter(KesToolbarSceneView *view) : m_view(view) {}
    KesToolbarSceneView *view() const { return m_view; }
    void updateForScene(const KesScenePtr &scene, const KesContextPtr &context) override
    {
        if (m_view) m_view->updateForScene(scene, context);
    }
    void setIsSelected(bool selected) override
    {
        if (m_view) m_view->setIsSelected(selected);
    }

private:
    // Becomes null when the view is destroyed, so later calls are dropped instead of reaching
    // freed memory; view() can therefore return null.
    QPointer<KesToolbarSceneView> m_view;
};
