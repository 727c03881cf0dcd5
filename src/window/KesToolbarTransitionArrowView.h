#pragma once
// The transition toolbar's group view: it holds the start and end scene
// views and draws the transition arrow between their thumbnails' outlines.

#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>

class KesToolbarSceneView;

class KesToolbarTransitionArrowView : public KesPlatformView {
public:
    explicit KesToolbarTransitionArrowView(QWidget *parent = nullptr);
    ~KesToolbarTransitionArrowView() override;

    KesToolbarSceneView *leftSceneView() const { return m_leftSceneView; }
    void setLeftSceneView(KesToolbarSceneView *view) { m_leftSceneView = view; }
    KesToolbarSceneView *rightSceneView() const { return m_rightSceneView; }
    void setRightSceneView(KesToolbarSceneView *view) { m_rightSceneView = view; }

    // The arrow's frame in the view's coordinates: the bounds between the
    // two thumbnails' outlines (a missing view counts as 0 wide).
    cg::Rect arrowFrame() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    QPointer<KesToolbarSceneView> m_leftSceneView;
    QPointer<KesToolbarSceneView> m_rightSceneView;
};
