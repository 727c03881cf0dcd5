#include "controls/containers/KesViewSubstitution.h"

#include "platform/ui/KesPlatformView.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace {

void kesTakeFrameAndMask(QWidget *replacement, const QRect &geometry, unsigned mask)
{
    replacement->setGeometry(geometry);
    if (auto *view = dynamic_cast<KesPlatformView *>(replacement)) {
        // Through the platform's setter, so the view remembers the superview
        // size it was laid out in and later resizes with it as the placeholder did.
        view->setFrame(view->frame());
        view->setAutoresizingMask(mask);
    }
}

void kesReplace(QWidget *placeholder, QWidget *replacement)
{
    QWidget *superview = placeholder->parentWidget();
    if (!superview) return;
    const bool wasHidden = placeholder->isHidden();
    // A placeholder that a layout places hands its place in the layout on,
    // so the replacement keeps following the superview's size.
    QLayout *layout = superview->layout();
    const bool laidOut = layout && layout->indexOf(placeholder) >= 0;
    replacement->setParent(superview);
    if (laidOut) delete layout->replaceWidget(placeholder, replacement);
    replacement->stackUnder(placeholder);
    replacement->setVisible(!wasHidden);
    placeholder->hide();
    placeholder->setParent(nullptr);
    placeholder->deleteLater();
}

} // namespace

void KesSubstituteViewForPlaceholder(QWidget *placeholder, QWidget *replacement, KesSubstitutionOrder order)
{
    if (!placeholder || !replacement || placeholder == replacement) return;
    // Read before the placeholder leaves its superview: a view without one
    // has no frame in it.
    const QRect geometry = placeholder->geometry();
    const auto *platformPlaceholder = dynamic_cast<const KesPlatformView *>(placeholder);
    const unsigned mask = platformPlaceholder ? platformPlaceholder->autoresizingMask() : KesViewNotSizable;
    if (order == KesSubstitutionOrder::FrameThenReplace) kesTakeFrameAndMask(replacement, geometry, mask);
    kesReplace(placeholder, replacement);
    if (order == KesSubstitutionOrder::ReplaceThenFrame) kesTakeFrameAndMask(replacement, geometry, mask);
}
