#include "platform/ui/KesLayerAnimationRepaint.h"

#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

KesLayerAnimationRepaint::~KesLayerAnimationRepaint()
{
    if (m_frame) m_frame->invalidate();
}

bool KesLayerAnimationRepaint::isPending() const { return m_frame && m_frame->isValid(); }

void KesLayerAnimationRepaint::afterPaint(QWidget &widget, ca::Layer &root)
{
    if (isPending()) return;
    KesRunLoop &loop = KesRunLoop::main();
    if (!ca::LayerTreeIsAnimatingVisibly(root, loop.now())) return;
    // The timer is the repaint's own; the widget may go before it fires.
    m_frame = KesRunLoopTimer::timer(kFrameInterval, false, [view = QPointer<QWidget>(&widget)](KesRunLoopTimer &) {
        if (view) view->update();
    });
    // Common modes: fades go on during a drag's tracking loop and a sheet.
    loop.addTimer(m_frame, KesRunLoopCommonModes);
}
