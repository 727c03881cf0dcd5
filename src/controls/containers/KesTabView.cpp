/*
 * Shows one page at a time by passing page handling to a stacked layout. Pages are numbered from 0
 * in the order they are added, and the first one added becomes current by itself.
 */
#include "controls/containers/KesTabView.h"

#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtWidgets/QStackedLayout>

struct KesTabView::Private {
    QStackedLayout *pages = nullptr;
};

KesTabView::KesTabView(QWidget *parent) : KesPlatformView(parent), d(std::make_unique<Private>())
{
    // Created on this widget, which therefore owns it; the pointer in Private must not be deleted.
    d->pages = new QStackedLayout(this);
    d->pages->setContentsMargins(0, 0, 0, 0);
}

KesTabView::~KesTabView() = default;

void KesTabView::addTabViewItem(QWidget *page) { d->pages->addWidget(page); }
int KesTabView::numberOfTabViewItems() const { return d->pages->count(); }
// Without pages this is -1, and the selected page is null.
int KesTabView::indexOfSelectedTabViewItem() const { return d->pages->currentIndex(); }
QWidget *KesTabView::selectedTabViewItem() const { return d->pages->currentWidget(); }

void KesTabView::selectTabViewItemAtIndex(int index)
{
    // An index without a page selects nothing, as the platform's range check refuses it.
    if (index < 0 || index >= d->pages->count()) return;
    d->pages->setCurrentIndex(index);
}

bool KesTabView::grabsEvent(const KesPlatformEvent &event) const { return KesEventIsMouseInView(event, this); }
