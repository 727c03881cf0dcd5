/*
 * Records a keystroke, a character with its modifiers, and shows it as glyphs on a cap at the
 * view's right edge. Recording starts when the view gains focus; finishRecording reports to the
 * delegate and then hands the focus to the superview. In between, the key handlers write
 * m_storedKey and m_storedModifierKeys, and updateLayers redraws from these and the
 * first-responder flag. Focus lost in another way stops the recording without a report. The layers
 * exist only after awakeFromNib; a keystroke stored earlier appears then.
 */
#include "inspector/events/KesKeystrokeEditor.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/layers/CAAnimation.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesKeyGlyphs.h"
#include "platform/ui/NSWindow+WDMAdditions.h"

#include <QtGui/QFocusEvent>
#include <cmath>

KesKeystrokeEditorDelegate::~KesKeystrokeEditorDelegate() = default;

namespace {

const QString pulsing = QStringLiteral("pulsing");

cg::Color layerColor(const KesArtColor &color) { return KesLayerColor(color); }

} // namespace

KesKeystrokeEditor::KesKeystrokeEditor(QWidget *parent) : KesPlatformView(parent), m_host(std::make_unique<KesViewLayerHost>(*this))
{
    setFocusPolicy(Qt::ClickFocus);
    // Tab is a key to record, not a move to the next field.
    setWantsTabKeys(true);
}

KesKeystrokeEditor::~KesKeystrokeEditor() { removeTrackingAreasWithTag(trackingTag); }

void KesKeystrokeEditor::awakeFromNib()
{
    // A repeated call must not attach a second pair of layers.
    if (m_background) return;
    m_background = ca::Layer::make();
    m_background->setBackgroundColor(ca::ColorMakeSRGB(0.5, 0.5, 0.5, 1));
    m_background->setPosition(cg::Point(std::ceil(width()), 0));
    // Anchored at its right end, so the cap grows to the left as the glyphs get wider.
    m_background->setAnchorPoint(cg::Point(1, 0));
    m_background->setCornerRadius(3);
    m_text = ca::TextLayer::make();
    m_text->setFont(KesArtSheetAdditions::inspectorFont());
    m_text->setForegroundColor(layerColor(*KesInspectorArtSheet::accentColor()));
    m_text->setFontSize(12);
    m_text->setAnchorPoint(cg::Point(0, 0));
    m_text->setAlignmentMode(ca::TextAlignment::Center);
    m_background->addSublayer(m_text);
    m_host->layer()->addSublayer(m_background);
    updateLayers();
}

void KesKeystrokeEditor::setStoredKey(char16_t key)
{
    m_storedKey = key;
    updateLayers();
}

void KesKeystrokeEditor::setStoredModifierKeys(std::uint64_t modifiers)
{
    m_storedModifierKeys = modifiers;
    updateLayers();
}

// Sets the keystroke from outside and redraws; the delegate isn't told.
void KesKeystrokeEditor::updateKey(char16_t key, std::uint64_t modifiers)
{
    setStoredKey(key);
    setStoredModifierKeys(modifiers);
}

bool KesKeystrokeEditor::becomeFirstResponder()
{
    m_isFirstResponder = true;
    updateLayers();
    return true;
}

bool KesKeystrokeEditor::resignFirstResponder()
{
    m_isFirstResponder = false;
    updateLayers();
    return true;
}

void KesKeystrokeEditor::focusInEvent(QFocusEvent *event)
{
    KesPlatformView::focusInEvent(event);
    // A new recording starts with nothing held.
    m_pressedKey = 0;
    // If Shift stayed in this set from an earlier recording, pressing it again would not count as
    // added in flagsChanged and would be missed.
    m_previousModifierKeys = 0;
    becomeFirstResponder();
}

void KesKeystrokeEditor::focusOutEvent(QFocusEvent *event)
{
    KesPlatformView::focusOutEvent(event);
    resignFirstResponder();
}

// Keys reach the recorder only while it records: a key still held when the
// recording ended (the Shift of Shift-A) goes on without a second report.
void KesKeystrokeEditor::keyDown(const KesPlatformEvent &event)
{
    if (!m_isFirstResponder) return KesPlatformView::keyDown(event);
    m_pressedKey = event.characterIgnoringAllModifiers;
    m_storedKey = m_pressedKey;
    // Flags outside the mask are dropped, so they neither show nor get stored.
    m_storedModifierKeys = event.modifierFlags & modifierMask;
    updateLayers();
}

void KesKeystrokeEditor::keyUp(const KesPlatformEvent &event)
{
    if (!m_isFirstResponder) return KesPlatformView::keyUp(event);
    m_pressedKey = 0;
    finishRecording();
}

void KesKeystrokeEditor::flagsChanged(const KesPlatformEvent &event)
{
    if (!m_isFirstResponder) return KesPlatformView::flagsChanged(event);
    const std::uint64_t held = event.modifierFlags & modifierMask;
    const std::uint64_t previous = m_previousModifierKeys;
    m_previousModifierKeys = held;
    // Only additions are stored, so letting go step by step loses nothing. Press Shift, then
    // Option: both are stored. Release Option: Shift is still held and nothing changes. Release
    // Shift: nothing is held, and the recording ends with Shift and Option.
    if (held & ~previous) {
        // A modifier was added: the whole set held now is the keystroke's.
        m_storedModifierKeys = held;
        // With no key down, the new modifier starts a keystroke of modifiers alone, and the
        // character shown before is dropped. A key that is still down stays part of it.
        if (!m_pressedKey) m_storedKey = 0;
        updateLayers();
    } else if (!held && previous) {
        // Reached when the last modifier is released, even if no character was typed.
        finishRecording();
    }
}

bool KesKeystrokeEditor::performKeyEquivalent(const KesPlatformEvent &event)
{
    // Returning false leaves the shortcut to others while the view isn't recording; returning true
    // below claims it, so that it is recorded instead of carried out.
    if (!m_isFirstResponder) return false;
    m_storedKey = event.characterIgnoringAllModifiers;
    m_storedModifierKeys = event.modifierFlags & modifierMask;
    updateLayers();
    // The keystroke is complete in this one call, so the recording ends without waiting for keyUp.
    finishRecording();
    return true;
}

void KesKeystrokeEditor::finishRecording()
{
    // The delegate is told first, while the stored keystroke is final and the view still has the
    // focus. Losing the focus then brings back the resting look through focusOutEvent.
    if (m_delegate) m_delegate->keystrokeHasChanged(this);
    if (hasWindow()) KesWindowMakeSuperviewFirstResponder(this);
}

void KesKeystrokeEditor::updateLayers()
{
    // Setters may run before awakeFromNib; the values are kept and drawn once the layers exist.
    if (!m_background || !m_text) return;
    const QString glyphs = NSStringFromKesKeyEquivalent(m_storedKey, m_storedModifierKeys);
    m_text->setString(glyphs);
    const ct::FontRef font = KesArtSheetAdditions::inspectorFont()->copyWithSize(12);
    const double textWidth = ct::AttributedStringBoundingSize(ct::AttributedString(glyphs, font), std::numeric_limits<double>::infinity()).width;
    // The cap is the text plus 12, but no wider than the view. In a view 60 wide, text of 14.3
    // gives 26.3, rounded up to 27, so the cap spans 33 to 60; text of 70 gives 60.
    const double capWidth = std::ceil(std::min(textWidth + 12, double(width())));
    const cg::Rect cap(0, 0, capWidth, height());
    m_background->setBounds(cap);
    m_background->setPosition(cg::Point(std::ceil(width()), 0));
    m_text->setBounds(cap);
    if (m_isFirstResponder) {
        m_text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
        // This runs again at each key change during a recording; adding the pulse anew would
        // restart it.
        if (!m_background->animationForKey(pulsing)) {
            const KesArtColorPtr &record = KesArtSheetEditor::recordColor();
            ca::Animation pulse = ca::Animation::animationWithTiming(ca::MediaTimingFunction::easeIn());
            pulse.keyPath = QStringLiteral("backgroundColor");
            pulse.fromValue = layerColor(*record->withAlpha(0.7));
            pulse.toValue = layerColor(*record);
            // With the way back included, one pulse lasts a second, twice the duration.
            pulse.autoreverses = true;
            pulse.repeatCount = ca::Animation::repeatForever;
            pulse.duration = 0.5;
            m_background->addAnimation(pulse, pulsing);
        }
    } else {
        m_text->setForegroundColor(layerColor(*KesInspectorArtSheet::accentColor()));
        m_background->setBackgroundColor(layerColor(*KesInspectorArtSheet::textFieldBackgroundColor()));
        // Also frees the animation's key, so the next recording can add the pulse again.
        m_background->removeAllAnimations();
    }
    update();
}

void KesKeystrokeEditor::updateTrackingAreas()
{
    removeTrackingAreasWithTag(trackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside, trackingTag});
    sendMouseEnteredOrExitedByPointer(trackingTag);
}

void KesKeystrokeEditor::mouseEntered(const KesPlatformEvent &, int tag)
{
    // The hover tint is for the resting cap only; during a recording the pulse has the background
    // colour.
    if (tag != trackingTag || m_isFirstResponder || !m_background) return;
    m_background->setBackgroundColor(layerColor(*KesInspectorArtSheet::textFieldBackgroundColor()->blended(0.2, *KesArtColor::white())));
    update();
}

void KesKeystrokeEditor::mouseExited(const KesPlatformEvent &, int tag)
{
    if (tag != trackingTag || m_isFirstResponder || !m_background) return;
    m_background->setBackgroundColor(layerColor(*KesInspectorArtSheet::textFieldBackgroundColor()));
    update();
}

void KesKeystrokeEditor::paintEvent(QPaintEvent *event)
{
    KesPlatformView::paintEvent(event);
    m_host->paint();
}

void KesKeystrokeEditor::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    // The cap's size and place and the tracking area all depend on the view's bounds, so they are
    // renewed after the layer host's layout.
    m_host->layOut();
    updateLayers();
    updateTrackingAreas();
}

void KesKeystrokeEditor::showEvent(QShowEvent *event)
{
    KesPlatformView::showEvent(event);
    updateTrackingAreas();
}
