/*
 * Turns two broadcast notifications into one hover flag, which drawing reads together with the
 * pressed state. Observation starts in construction and ends in destruction.
 */
#include "controls/buttons/KesHUDCloseButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "foundation/WDMNotificationCenter.h"

KesHUDCloseButton::KesHUDCloseButton(QWidget *parent) : KesPlatformButton(parent) { setup(); }

// The observer callbacks capture this, so they must not outlive the button.
KesHUDCloseButton::~KesHUDCloseButton() { WDMNotificationCenter::removeObserver(this); }

void KesHUDCloseButton::setup()
{
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { mouseIn(); }, QStringLiteral("KesTrafficButtonMouseEnter"));
    WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &) { mouseOut(); }, QStringLiteral("KesTrafficButtonMouseExit"));
}

void KesHUDCloseButton::setIsHovered(bool hovered)
{
    // Stored without comparing, so a repeated announcement just marks the button again.
    m_isHovered = hovered;
    setNeedsDisplay();
}

void KesHUDCloseButton::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesArtSheet::drawHudClose(art, isHighlighted(), m_isHovered);
}
