#pragma once
// A thumbnail of the transition toolbar that shows the start or the end
// scene of the transition being edited, and whether the playhead stands at
// its end of the transition. The transition canvas refreshes the two; the
// window's toolbar views answer the role (the composition root adapts them),
// so the timelines never link the window.

#include "editor/KesContext.h"
#include "model/KesScene.h"

class KesTransitionScenePreview {
public:
    virtual ~KesTransitionScenePreview() = default;
    virtual void updateForScene(const KesScenePtr &scene, const KesContextPtr &context) = 0;
    virtual void setIsSelected(bool selected) = 0;
};
