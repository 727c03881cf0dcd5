/*
 * A QMenu that passes its show and hide signals to a weakly held delegate and records in a flag
 * that one of its actions was sent.
 */
#include "window/menus/KesMenu.h"

#include "foundation/WDMNotificationCenter.h"
#include "platform/ui/KesMenuItems.h"

KesMenuDelegate::~KesMenuDelegate() = default;
void KesMenuDelegate::menuWillOpen(KesMenu &) {}
void KesMenuDelegate::menuDidClose(KesMenu &) {}

KesMenu::KesMenu(const QString &title, QWidget *parent) : QMenu(title, parent)
{
    setToolTipsVisible(true);
    WDMNotificationCenter::addObserver(this, [this](const KesNotification &) { m_didSendAction = true; }, KesMenuDidSendActionNotification,
                                       KesMenuNotificationObject(*this));
    connect(this, &QMenu::aboutToShow, this, [this] {
        // The locked pointer keeps the delegate alive until the call returns; an expired or unset
        // delegate is skipped.
        if (const std::shared_ptr<KesMenuDelegate> delegate = m_delegate.lock()) delegate->menuWillOpen(*this);
    });
    connect(this, &QMenu::aboutToHide, this, [this] {
        if (const std::shared_ptr<KesMenuDelegate> delegate = m_delegate.lock()) delegate->menuDidClose(*this);
    });
}

// The observer block captures this, so it must be gone before the menu is.
KesMenu::~KesMenu() { WDMNotificationCenter::removeObserver(this); }
