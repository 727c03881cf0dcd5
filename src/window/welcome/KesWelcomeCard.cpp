/*
 * Lights a card up under the pointer and turns a click into an address to open, an action to
 * perform, or both. Pointer events go to the welcome window, which answers by setting the status
 * of its cards; setStatus then animates the background on the layer and the shadow's blur through
 * the view animator. The widget paints nothing itself, so changes of frame, shadow or status ask
 * the parent widget to repaint.
 */
#include "window/welcome/KesWelcomeCard.h"

#include "platform/core/KesAssert.h"
#include "platform/layers/CAAnimation.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "window/welcome/KesWelcomeWindow.h"

#include <QtGui/QMouseEvent>

namespace {
const QString kesWelcomeShadowBlurKey = QStringLiteral("shadowBlurRadius");
const QString kesWelcomeBackgroundKey = QStringLiteral("backgroundColor");
} // namespace

KesWelcomeCard::KesWelcomeCard(QWidget *parent) : KesPlatformView(parent), m_layer(ca::Layer::make()), m_shadow(noShadow())
{
    // The pointer's moves over the card's labels and picture reach the card.
    setMouseTracking(true);
}

KesWelcomeCard::~KesWelcomeCard()
{
    // The animator works on this card's blur, so it finishes while the layer and the shadow still
    // exist.
    KesViewAnimator::finishAnimations(this);
    m_layer->removeFromSuperlayer();
}

void KesWelcomeCard::awakeFromNib()
{
    m_layer->setBackgroundColor(unhoveredColor());
    m_layer->setShadowOffset(cg::Size(0, 0));
    m_layer->setShadowOpacity(1);
    applyShadow(noShadow());
    followGeometry();
    updateTrackingAreas();
}

// ---- looks

cg::Color KesWelcomeCard::unhoveredColor() { return ca::ColorMakeSRGB(0.949, 0.941, 0.933, 1.0); }
cg::Color KesWelcomeCard::hoveredColor() { return ca::ColorMakeSRGB(1, 1, 1, 1); }
// Differs from cardShadow only in the blur, 0 against 10, so one animated number is enough to go
// from one to the other.
KesWelcomeShadow KesWelcomeCard::noShadow() { return {ca::ColorMakeSRGB(0, 0, 0, 0.5), 0}; }
KesWelcomeShadow KesWelcomeCard::cardShadow() { return {ca::ColorMakeSRGB(0, 0, 0, 0.5), 10}; }

KesWelcomeShadow KesWelcomeCard::shadow() const { return m_shadow; }

void KesWelcomeCard::applyShadow(const KesWelcomeShadow &shadow)
{
    m_shadow = shadow;
    m_layer->setShadowColor(shadow.color);
    m_layer->setShadowRadius(shadow.blurRadius);
    redisplay();
}

double KesWelcomeCard::animatableValue(const QString &key) const { return key == kesWelcomeShadowBlurKey ? m_shadow.blurRadius : 0; }

void KesWelcomeCard::setAnimatableValue(const QString &key, double value)
{
    if (key != kesWelcomeShadowBlurKey) return;
    // Starts from the stored shadow so that a step of the blur keeps the colour set by setStatus.
    KesWelcomeShadow shadow = m_shadow;
    shadow.blurRadius = value;
    applyShadow(shadow);
}

// ---- status

void KesWelcomeCard::setStatus(qint64 status)
{
    // The window sets the status again on each pointer move over a card; returning here keeps
    // those calls from restarting a running animation.
    if (status == m_status) return;
    m_status = status;
    // Dimmed shares the resting look with Normal: both aim at the unhovered colour and a blur of
    // 0.
    const bool hovered = status == Hovered;
    const cg::Color target = hovered ? hoveredColor() : unhoveredColor();
    const KesWelcomeShadow shadow = hovered ? cardShadow() : noShadow();
    if (hovered) bringToFront();
    // Both shadows are the same black; the animator moves the blur between them.
    m_shadow.color = shadow.color;
    KesViewAnimator::setAnimatableValue(this, kesWelcomeShadowBlurKey, shadow.blurRadius);
    // From the colour on screen, so a card left mid-way turns back smoothly.
    const ca::AnimationValue shown = m_layer->presentationValueForKeyPath(kesWelcomeBackgroundKey);
    ca::AddAnimationForKeyPath(*m_layer, kesWelcomeBackgroundKey, shown, target, kColorAnimationDuration, ca::MediaTimingFunction::linear());
    redisplay();
}

void KesWelcomeCard::bringToFront()
{
    // The widget order and the layer order are separate, so both are changed: the widget is
    // raised, and its layer is taken out and added again to be drawn over its siblings.
    raise();
    if (ca::Layer *superlayer = m_layer->superlayer()) {
        const ca::LayerRef layer = m_layer;
        layer->removeFromSuperlayer();
        superlayer->addSublayer(layer);
    }
}

void KesWelcomeCard::redisplay()
{
    // The layer is painted by the view holding the cards.
    if (QWidget *holder = parentWidget()) holder->update();
}

// ---- address and action

void KesWelcomeCard::setUrl(const QString &url)
{
    m_url = url;
    // The hand cursor depends on isInteractive, so a new address or target has to rebuild the
    // cursor rectangles.
    invalidateCursorRects();
}

void KesWelcomeCard::setTarget(KesActionTarget *target)
{
    m_target = target;
    invalidateCursorRects();
}

// The action is left out: a target without an action makes the card react to the pointer, but a
// click then performs nothing.
bool KesWelcomeCard::isInteractive() const { return !m_url.isEmpty() || m_target != nullptr; }

KesWelcomeWindow *KesWelcomeCard::welcomeWindow() const
{
    auto *window = dynamic_cast<KesWelcomeWindow *>(this->window());
    KES_ASSERT_TEXT(window != nullptr, "[super.window isKindOfClass: KesWelcomeWindow.class]");
    return window;
}

// ---- the pointer

void KesWelcomeCard::resetCursorRects()
{
    if (isInteractive()) addCursorRect(bounds(), KesCursor::pointingHandCursor());
}

void KesWelcomeCard::updateTrackingAreas()
{
    // The area holds a copy of the bounds, so each resize needs a new one; without the removal by
    // tag the old areas would pile up.
    removeTrackingAreasWithTag(kTrackingTag);
    m_viewTrackingArea = KesTrackingArea{bounds(), kTrackingOptions, kTrackingTag};
    addTrackingArea(m_viewTrackingArea);
}

void KesWelcomeCard::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    // isInteractive is tested before welcomeWindow, so a picture-only card never reaches the
    // assertion there.
    if (trackingTag == kTrackingTag && isInteractive()) welcomeWindow()->didEnterCard(this);
}

void KesWelcomeCard::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kTrackingTag && isInteractive()) welcomeWindow()->didExitCard(this);
}

void KesWelcomeCard::mouseMovedInArea(const KesPlatformEvent &event, int trackingTag)
{
    // Lights a card that got no usable enter event, such as one given its address while the
    // pointer was already over it.
    if (trackingTag == kTrackingTag && isInteractive() && KesEventIsMouseInView(event, this)) welcomeWindow()->didEnterCard(this);
}

void KesWelcomeCard::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes back to the card wherever it happens.
    event->accept();
}

void KesWelcomeCard::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // The hit test takes a platform event, so one is built from the global position; a release
    // outside the card cancels the click.
    KesPlatformEvent up;
    up.type = KesPlatformEventType_LeftMouseUp;
    up.locationOnScreen = cg::Point(event->globalPosition().x(), event->globalPosition().y());
    if (!KesEventIsMouseInView(up, this)) return;
    if (!m_url.isEmpty()) welcomeWindow()->openURL(m_url);
    if (m_target && !m_action.isEmpty()) m_target->perform(m_action, this);
}

// ---- geometry and drawing

void KesWelcomeCard::paintEvent(QPaintEvent *)
{
    // Nothing of its own: the layer is drawn by the view holding the cards.
}

void KesWelcomeCard::resizeEvent(QResizeEvent *event)
{
    followGeometry();
    updateTrackingAreas();
    KesPlatformView::resizeEvent(event);
}

void KesWelcomeCard::moveEvent(QMoveEvent *event)
{
    // The tracking area is in the card's own coordinates and survives a move; only the layer's
    // frame, which is in the parent's, has to follow.
    followGeometry();
    KesPlatformView::moveEvent(event);
}

void KesWelcomeCard::followGeometry()
{
    // The holder's layer tree is flipped, as Qt's geometry is.
    const QRect g = geometry();
    m_layer->setFrame(cg::Rect(g.x(), g.y(), g.width(), g.height()));
    redisplay();
}
