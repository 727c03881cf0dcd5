/*
 * Carries out the mirror controller's requests on a popover and two toolbar buttons. makePopover()
 * has to come first: before it, showing, closing, resizing and refreshing do nothing. The popover
 * and its view controller are made together and kept until destruction, so a method that has found
 * the popover uses the view controller without a check.
 */
#include "mirror/ui/KesMirrorPopoverWidgets.h"

#include "mirror/ui/KesMirrorViewController.h"
#include "platform/ui/KesPlatformButton.h"
#include "platform/ui/KesPlatformPopover.h"

KesMirrorPopoverWidgets::KesMirrorPopoverWidgets(KesPlatformButton *toolbarButton1, KesPlatformButton *toolbarButton2)
    : m_button1(toolbarButton1), m_button2(toolbarButton2)
{
}

KesMirrorPopoverWidgets::~KesMirrorPopoverWidgets()
{
    // The popover is closed and destroyed before this object lets go of the view controller whose
    // view it displays.
    if (m_popover) m_popover->close();
    m_popover.reset();
    m_viewController.reset();
}

void KesMirrorPopoverWidgets::setToolbarButtonsOn(bool on)
{
    for (KesPlatformButton *button : {m_button1.data(), m_button2.data()})
        if (button) button->setState(on ? 1 : 0);
}

void KesMirrorPopoverWidgets::makePopover(KesMirrorController &controller)
{
    // A second call keeps the first popover together with the controller it was given.
    if (m_popover) return;
    m_viewController = std::make_shared<KesMirrorViewController>();
    m_viewController->loadView();
    // Kept as a bare pointer, so the controller has to live as long as the view controller uses
    // it.
    m_viewController->setController(&controller);
    m_popover = std::make_unique<KesPlatformPopover>();
    m_popover->setAppearance(KesPopoverAppearance::Aqua);
    m_popover->setBehavior(KesPopoverBehavior_Transient);
    m_popover->setContentViewController(m_viewController);
}

bool KesMirrorPopoverWidgets::isPopoverShown() const { return m_popover && m_popover->isShown(); }

void KesMirrorPopoverWidgets::closePopover()
{
    if (m_popover) m_popover->close();
}

void KesMirrorPopoverWidgets::showPopover(QObject *sender)
{
    auto *view = qobject_cast<QWidget *>(sender);
    if (!m_popover || !view) return;
    // Rebuilds the rows first, so that the popover opens on the current devices.
    m_viewController->viewWillAppear();
    // The sender's frame in its own coordinates, moved 8 points along x, on
    // the edge below it: the buttons sit at the top of the window, where the
    // platform turns a popover asked for above them to their other side.
    const auto *platformView = dynamic_cast<const KesPlatformView *>(view);
    // With y growing upwards the lower edge is MinY; in a flipped view or a plain Qt widget it is
    // MaxY.
    const bool unflipped = platformView && !platformView->isFlipped();
    const cg::Rect frame(8, 0, view->width(), view->height());
    m_popover->showRelativeToRect(frame, view, unflipped ? KesRectEdge_MinY : KesRectEdge_MaxY);
}

void KesMirrorPopoverWidgets::refreshDeviceTable()
{
    if (m_viewController) m_viewController->refresh();
}

void KesMirrorPopoverWidgets::setPopoverContentSize(QSizeF size)
{
    if (!m_popover) return;
    m_popover->setContentSize(cg::Size(size.width(), size.height()));
    // The content widget is resized too, to whole pixels: 247.6 becomes 248.
    if (QWidget *content = m_viewController->view()) content->resize(size.toSize());
}

void KesMirrorPopoverWidgets::showNoDeviceAlert(bool show)
{
    if (m_viewController) m_viewController->showNoDeviceAlert(show);
}
