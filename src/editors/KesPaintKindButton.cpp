/*
 * Turns pointer, key and state changes into the look and the actions of one kind button. The on
 * state and a hover flag together decide whether it looks selected; drawRect reads both anew on
 * each pass. Tracking events touch the flag only when they carry this button's own tag. The arrow
 * keys send the neighbour's action and change no state here, so the siblings must be linked before
 * the keys do more than beep.
 */
#include "editors/KesPaintKindButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesAlertSound.h"

#include <QtGui/QKeyEvent>

namespace {

constexpr int kesKindTrackingTag = 0x504B;
constexpr double kDesignSide = 24;

} // namespace

KesPaintKindButton::KesPaintKindButton(QWidget *parent) : KesPlatformButton(parent)
{
    setButtonType(KesButtonType::MomentaryPush);
    // The button starts without focus; setState grants it when the button is turned on.
    setFocusPolicy(Qt::NoFocus);
    resize(kSide, kSide);
}

KesPaintKindButton::~KesPaintKindButton() { removeTrackingAreasWithTag(kesKindTrackingTag); }

void KesPaintKindButton::setPaintClass(KesPaintClass paintClass)
{
    m_paintClass = paintClass;
    setNeedsDisplay();
}

void KesPaintKindButton::setPaintClassName(const QString &name)
{
    const long paintClass = KesPaintClassFromName(name);
    // The lookup answers a negative number for a name it does not know, so the check has to come
    // before the cast to the enum.
    KES_ASSERT(paintClass >= 0, "Unsupported KesPaint class: %@", name);
    setPaintClass(KesPaintClass(paintClass));
}

bool KesPaintKindButton::drawsSelected() const { return state() != 0 || (isEnabled() && m_isMouseOver); }

void KesPaintKindButton::setState(int state)
{
    KesPlatformButton::setState(state);
    // Cleared even if the pointer is still over the button, so a kind just switched off does not
    // go on looking selected until the pointer leaves.
    if (state == 0) m_isMouseOver = false;
    // Only the button that is on takes the focus.
    setFocusPolicy(state != 0 ? Qt::StrongFocus : Qt::NoFocus);
}

void KesPaintKindButton::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesKindTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways, kesKindTrackingTag});
    // A resize can move the edge past a resting pointer, so the hover state is brought up to date
    // from where the pointer is now.
    sendMouseEnteredOrExitedByPointer(kesKindTrackingTag);
}

void KesPaintKindButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    updateTrackingAreas();
}

void KesPaintKindButton::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesKindTrackingTag) return;
    m_isMouseOver = true;
    setNeedsDisplay();
}

void KesPaintKindButton::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesKindTrackingTag) return;
    m_isMouseOver = state() != 0;
    setNeedsDisplay();
}

void KesPaintKindButton::mouseDown(const KesPlatformEvent &event)
{
    if (!isEnabled()) showToolTip(disabledToolTip());
    KesPlatformButton::mouseDown(event);
}

bool KesPaintKindButton::event(QEvent *event)
{
    // The platform hands a disabled button its clicks; Qt does not.
    if (!isEnabled() && event->type() == QEvent::MouseButtonPress) {
        // Returning true ends the press here, so mouseDown does not run for it; the same check in
        // mouseDown serves calls that reach it directly.
        showToolTip(disabledToolTip());
        return true;
    }
    return KesPlatformButton::event(event);
}

void KesPaintKindButton::clickSibling(KesPaintKindButton *sibling)
{
    // The sibling pointers are QPointers, so a neighbour that has been destroyed reads as null and
    // beeps just like the row's end.
    if (!sibling) return KesBeep();
    sibling->sendActionTo(sibling->action(), sibling->target());
    sibling->setFocus(Qt::TabFocusReason);
}

void KesPaintKindButton::moveLeft() { clickSibling(m_leftSibling); }
void KesPaintKindButton::moveRight() { clickSibling(m_rightSibling); }

void KesPaintKindButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left) return moveLeft();
    if (event->key() == Qt::Key_Right) return moveRight();
    KesPlatformButton::keyPressEvent(event);
}

void KesPaintKindButton::drawRect(cg::Context &context, const cg::Rect &)
{
    const bool selected = drawsSelected();
    const bool highlighted = isEnabled() && isHighlighted();
    context.saveGState();
    if (!isEnabled() && state() == 0) context.setAlpha(0.3);
    // The alpha is set before the layer begins, so the finished artwork is faded once as a whole.
    // Without the layer, two overlapping shapes at 0.3 would add up to 0.51 where they cross.
    context.beginTransparencyLayer();
    KesArtContext art(context, isFlipped());
    const cg::Rect frame = bounds();
    const long fit = KesArtSheetResizingBehaviorAspectFit;
    switch (m_paintClass) {
    case KesPaintClass_Color: KesInspectorArtSheet::drawSolidFillButton(art, frame, fit, selected, highlighted); break;
    case KesPaintClass_GradientAxial: KesInspectorArtSheet::drawGradientButton(art, frame, fit, selected, highlighted); break;
    case KesPaintClass_GradientRadial: KesInspectorArtSheet::drawRadialGradientButton(art, frame, fit, selected, highlighted); break;
    case KesPaintClass_GradientAngular: {
        // This drawing has no frame of its own: its 24-point design is scaled to the button.
        art.save();
        // At the default side of 32 the factor is 32 / 24, about 1.33. Width and height scale
        // separately, so a button that is not square stretches this drawing, while the others keep
        // their proportions.
        art.scale(frame.size.width / kDesignSide, frame.size.height / kDesignSide);
        KesInspectorArtSheet::drawAngularGradientButtonWithAngularIconImage(art, KesInspectorArtSheet::angularGradientIconImage(), selected,
                                                                            highlighted);
        art.restore();
        break;
    }
    case KesPaintClass_Image: KesInspectorArtSheet::drawImageFillButton(art, frame, fit, selected, highlighted); break;
    case KesPaintClass_Video: KesInspectorArtSheet::drawMediaFillButton(art, frame, fit, selected, highlighted); break;
    }
    context.endTransparencyLayer();
    context.restoreGState();
}
