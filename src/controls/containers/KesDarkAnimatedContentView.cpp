/*
 * On entering a window, finds the widget that stands for the frame and puts an opaque black child
 * at the bottom of its stack. The search climbs the parents to the nearest one whose
 * kesOverlayWindow property is true, and falls back to window(). The backdrop is a child of that
 * frame, not of this view, so Qt deletes it with the frame.
 */
#include "controls/containers/KesDarkAnimatedContentView.h"

#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGContext.h"

namespace {
// The plain black view laid beneath a dark popover's content.
class KesDarkBackdropView final : public KesPlatformView {
public:
    using KesPlatformView::KesPlatformView;

protected:
    void drawRect(cg::Context &context, const cg::Rect &) override
    {
        context.setFillColor(cg::Color{nullptr, {0, 0, 0}, 1});
        context.fillRect(bounds());
    }
};
} // namespace

KesDarkAnimatedContentView::KesDarkAnimatedContentView(QWidget *parent) : KesAnimatedContentView(parent) {}
KesDarkAnimatedContentView::~KesDarkAnimatedContentView() = default;

void KesDarkAnimatedContentView::viewDidMoveToWindow()
{
    // An overlay window (the popover's) stands for the window itself.
    QWidget *frameView = window();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (w->property("kesOverlayWindow").toBool()) {
            frameView = w;
            break;
        }
    // A view without a parent is its own window(), so it gets no backdrop.
    if (!frameView || frameView == this) return;
    auto *backdrop = new KesDarkBackdropView(frameView);
    backdrop->setObjectName(QStringLiteral("KesDarkBackdrop"));
    backdrop->setGeometry(frameView->rect());
    backdrop->setAutoresizingMask(KesPlatformView::autoresizingMaskForFlexibleSize());
    backdrop->setFrame(backdrop->frame());
    backdrop->lower();
    backdrop->show();
}
