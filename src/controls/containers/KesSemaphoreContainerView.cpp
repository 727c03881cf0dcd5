/*
 * Reports the pointer entering and leaving the view as two notifications that carry the view as
 * their object. The tracking area behind them is set up from event(), which lets the base handle
 * each event first and then checks for a change of window against m_lastWindow.
 */
#include "controls/containers/KesSemaphoreContainerView.h"

#include "controls/containers/KesViewWindowChange.h"
#include "foundation/WDMNotificationCenter.h"

const QString KesTrafficButtonMouseEnter = QStringLiteral("KesTrafficButtonMouseEnter");
const QString KesTrafficButtonMouseExit = QStringLiteral("KesTrafficButtonMouseExit");

namespace {
// Ties the area added on entering a window to the removal in the destructor; both must use the
// same tag.
constexpr int kesSemaphoreTrackingTag = 1;
}

KesSemaphoreContainerView::KesSemaphoreContainerView(QWidget *parent) : KesPlatformView(parent) {}
KesSemaphoreContainerView::~KesSemaphoreContainerView() { removeTrackingAreasWithTag(kesSemaphoreTrackingTag); }

void KesSemaphoreContainerView::viewDidMoveToWindow()
{
    // The rectangle is the bounds as they are at the moment of the move.
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveAlways | KesTrackingAssumeInside, kesSemaphoreTrackingTag});
}

void KesSemaphoreContainerView::mouseEntered(const KesPlatformEvent &, int) { WDMNotificationCenter::postNotificationName(KesTrafficButtonMouseEnter, this); }

void KesSemaphoreContainerView::mouseExited(const KesPlatformEvent &, int) { WDMNotificationCenter::postNotificationName(KesTrafficButtonMouseExit, this); }

bool KesSemaphoreContainerView::event(QEvent *event)
{
    const bool result = KesPlatformView::event(event);
    if (KesViewDidMoveToWindow(this, event, m_lastWindow)) viewDidMoveToWindow();
    return result;
}
