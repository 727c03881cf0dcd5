#include "window/KesToolbarTransitionArrowView.h"

#include "window/KesToolbarSceneView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesMath.h"

KesToolbarTransitionArrowView::KesToolbarTransitionArrowView(QWidget *parent) : KesPlatformView(parent) {}

KesToolbarTransitionArrowView::~KesToolbarTransitionArrowView() = default;

namespace {

// How far the arrow keeps from a side: to the outer edge of that scene
// view's thumbnail outline, measured from the group's edge.
double kesTransitionArrowInset(const KesToolbarSceneView *view)
{
    if (!view) return 0;
    return KesCeil(view->bounds().size.width * 0.5 + view->sceneWidth() * 0.5);
}

} // namespace

cg::Rect KesToolbarTransitionArrowView::arrowFrame() const
{
    const double left = kesTransitionArrowInset(m_leftSceneView), right = kesTransitionArrowInset(m_rightSceneView);
    cg::Rect frame = bounds();
    frame.origin.x = left;
    frame.size.width = frame.size.width - (left + right);
    return frame;
}

void KesToolbarTransitionArrowView::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesArtSheetEditor::drawTransitionArrow(art, arrowFrame());
}
