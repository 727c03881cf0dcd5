#include "controls/containers/KesContainerView.h"

#include "controls/containers/KesViewController.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

struct KesContainerView::Private {
    QPointer<QWidget> embeddedView;
    std::shared_ptr<KesViewController> controller;
};

KesContainerView::KesContainerView(QWidget *parent) : KesPlatformView(parent), d(std::make_unique<Private>()) {}
KesContainerView::~KesContainerView() = default;

QWidget *KesContainerView::embeddedView() const { return d->embeddedView.data(); }
const std::shared_ptr<KesViewController> &KesContainerView::embeddedViewController() const { return d->controller; }

void KesContainerView::setEmbeddedView(QWidget *view) { setEmbeddedView(view, nullptr); }

void KesContainerView::setEmbeddedViewController(const std::shared_ptr<KesViewController> &controller)
{
    setEmbeddedView(controller ? controller->view() : nullptr, controller);
}

void KesContainerView::setEmbeddedView(QWidget *view, const std::shared_ptr<KesViewController> &controller)
{
    d->controller = controller;
    if (view == d->embeddedView.data()) return;
    if (QWidget *old = d->embeddedView.data()) {
        if (layout()) layout()->removeWidget(old);
        // Hidden on purpose before it leaves: a layout that took it in this
        // turn has queued a show, which would otherwise open it as a window.
        old->hide();
        old->setParent(nullptr);
    }
    if (view && view->parentWidget()) {
        if (QLayout *theirs = view->parentWidget()->layout()) theirs->removeWidget(view);
        view->setParent(nullptr);
    }
    d->embeddedView = view;
    embedView(view);
}

void KesContainerView::embedView(QWidget *view)
{
    if (!view) return;
    // The layout stands for the four equal edges; the container's own
    // autoresizing of subviews stops.
    setAutoresizesSubviews(false);
    auto *edges = qobject_cast<QVBoxLayout *>(layout());
    if (!edges) {
        delete layout();
        edges = new QVBoxLayout(this);
        edges->setContentsMargins(0, 0, 0, 0);
        edges->setSpacing(0);
    }
    edges->addWidget(view);
    view->show();
}
