/*
 * Places and draws the arrows of the cause pop-up and picks the item it opens on when none is
 * selected. Drawing asks arrowsRect for the place and ignores the frame it is handed, so layout
 * and drawing agree. The card must keep the event current through setEvent, because the choice of
 * the item compares causes with it.
 */
#include "inspector/events/KesEventCausePopUpButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "inspector/events/KesInspectorBox_Event.h"
#include "interaction/KesCauseMessage.h"
#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>
#include <cmath>

void KesEventCausePopUpButton::awakeFromNib()
{
    KesPopUpButton::awakeFromNib();
    setBordered(false);
}

cg::Rect KesEventCausePopUpButton::arrowsRect() const
{
    const cg::Size a = arrowsSize();
    const cg::Rect b = bounds();
    // In a button 135 wide with the arrows on the right, x is 135 - 7 - 9 = 119. At a height of 33
    // the y below is 5.5, rounded up to 6.
    const double x = arrowsOnRight() ? b.width() - arrowXPadding() - a.width : arrowXPadding();
    return cg::Rect(x, std::ceil((b.height() - a.height) / 2), a.width, a.height);
}

cg::Rect KesEventCausePopUpButton::titleRect()
{
    cg::Rect r = KesPopUpButton::titleRect();
    r.origin.x -= 6;
    return r;
}

QAction *KesEventCausePopUpButton::menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected()
{
    QMenu *menu = readingMenu();
    if (!menu || !m_event || !m_event->cause()) return nullptr;
    for (QAction *item : menu->actions()) {
        const auto cause = kes_cast<KesCause>(KesMenuItemRepresentedObject(*item));
        // Headings, separators and causes of other kinds are passed over. The first match wins, so
        // of two items with the same command the upper one is taken.
        if (!cause || !(dynamic_cast<const KesCauseCommand *>(cause.get()) || dynamic_cast<const KesCauseNotification *>(cause.get()))) continue;
        if (KesInspectorBox_Event::isForInspectorCauseTypeSelectionCause(*cause, *m_event->cause())) return item;
    }
    return nullptr;
}

void KesEventCausePopUpButton::drawArrowsWithFrame(cg::Context &context, const cg::Rect &, bool)
{
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheetDrawings::drawPopUpArrowMedium(art, arrowsRect(), isHighlighted() || mouseOver());
}
