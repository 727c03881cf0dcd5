/*
 * Shows a time value as a playhead made of layers instead of a knob, and lets a hovering pointer
 * change that value for a while. awakeFromNib builds the two lines and their handles; until then
 * the layers are null, and the methods that move or colour them check for it. Entering the
 * tracking area saves the value and the playhead's frame, each move sends a new value through
 * propagateValue, and leaving sends the saved one again. A press replaces the saved pair with its
 * own result.
 */
#include "controls/transport/KesSliderTimeline.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtCore/QEvent>
#include <cmath>

namespace {
constexpr int kesTimelineTrackingTag = 0x7c;

// The actions of every playhead part: showing, hiding and moving them never animates.
const ca::ActionTable &kesPlayheadActions()
{
    static const ca::ActionTable actions{{QStringLiteral("hidden"), std::nullopt}, {QStringLiteral("position"), std::nullopt}};
    return actions;
}

// The anchor at (0, 0) makes the position the line's own origin, so placePlayhead can move it by
// handing over a rectangle's origin. It is set before the frame, whose position depends on it.
ca::LayerRef kesTimelineLine(ca::Layer &parent, const cg::Rect &frame, bool hidden)
{
    auto line = ca::Layer::make();
    line->setActions(kesPlayheadActions());
    line->setAnchorPoint(cg::Point(0, 0));
    line->setFrame(frame);
    line->setHidden(hidden);
    parent.addSublayer(line);
    return line;
}

ca::LayerRef kesTimelineHandle(ca::Layer &line)
{
    auto handle = ca::Layer::make();
    handle->setActions(kesPlayheadActions());
    handle->setFrame(cg::Rect(-3, line.bounds().height() - 4, 7, 4));
    handle->setCornerRadius(1);
    line.addSublayer(handle);
    return handle;
}
} // namespace

KesSliderTimeline::KesSliderTimeline(QWidget *parent) : KesSlider(parent), m_host(std::make_unique<KesViewLayerHost>(*this)) {}

KesSliderTimeline::~KesSliderTimeline() { removeTrackingAreasWithTag(kesTimelineTrackingTag); }

const ca::LayerRef &KesSliderTimeline::layer() const { return m_host->layer(); }

KesArtColorPtr KesSliderTimeline::shadowWithLevel(const KesArtColor &color, double level)
{
    return color.blended(level, *KesArtColor::black());
}

void KesSliderTimeline::awakeFromNib()
{
    m_host->layOut();
    const cg::Rect line = playheadRectForKnobRect(knobRect());
    // The ghost goes in first, so the playhead covers it where both stand at the same place.
    m_ghostPlayhead = kesTimelineLine(*layer(), line, true);
    m_ghostPlayheadHandle = kesTimelineHandle(*m_ghostPlayhead);
    m_playhead = kesTimelineLine(*layer(), line, false);
    m_playheadHandle = kesTimelineHandle(*m_playhead);
    // Settings given before the layers existed coloured nothing, so they are applied once more.
    setSettings(m_settings);
}

KesArtColorPtr KesSliderTimeline::playheadColor() const
{
    // Without settings the mode is the normal one, so the animation branch below can read the
    // recording mode without a check.
    const KesUIMode mode = m_settings ? m_settings->uiMode() : KesUIMode_Normal;
    if (mode == KesUIMode_Animation)
        return m_settings->recordingMode() != 0 ? KesArtSheetEditor::recordColor() : KesArtSheetEditor::brightNeutralColor();
    if (mode == KesUIMode_Transition) return KesArtSheetEditor::timeColor();
    return KesArtSheetEditor::brightNeutralColor();
}

KesArtColorPtr KesSliderTimeline::ghostPlayheadColor() const { return shadowWithLevel(*playheadColor(), 0.4); }

void KesSliderTimeline::setSettings(KesModelSettingsPtr settings)
{
    m_settings = std::move(settings);
    if (m_playhead) {
        const cg::Color playhead = KesLayerColor(*playheadColor()), ghost = KesLayerColor(*ghostPlayheadColor());
        m_ghostPlayhead->setBackgroundColor(ghost);
        m_ghostPlayheadHandle->setBackgroundColor(ghost);
        m_playhead->setBackgroundColor(playhead);
        m_playheadHandle->setBackgroundColor(playhead);
    }
    setNeedsDisplay();
}

cg::Rect KesSliderTimeline::playheadRectForKnobRect(const cg::Rect &knob) const
{
    // A 13-point knob at x 10 has its middle at 16.5, which puts the line at 17.
    return cg::Rect(std::ceil(knob.midX()), 0, 1, bounds().height());
}

void KesSliderTimeline::placePlayhead(const cg::Rect &knob)
{
    if (m_playhead) m_playhead->setPosition(playheadRectForKnobRect(knob).origin);
}

void KesSliderTimeline::drawGhostPlayheadAtPosition(cg::Point position)
{
    if (m_ghostPlayhead) m_ghostPlayhead->setPosition(position);
}

void KesSliderTimeline::setDoubleValue(double value)
{
    KesSlider::setDoubleValue(value);
    placePlayhead(knobRect());
}

void KesSliderTimeline::propagateValue(double value)
{
    setDoubleValue(value);
    notifyTarget();
}

void KesSliderTimeline::drawRect(cg::Context &context, const cg::Rect &dirtyRect)
{
    KesSlider::drawRect(context, dirtyRect);
    if (!isTracking()) drawGhostPlayheadAtPosition(m_lastPlayheadRect.origin);
}

void KesSliderTimeline::drawKnobInRect(cg::Context &, const cg::Rect &rect) { placePlayhead(rect); }

void KesSliderTimeline::mouseEntered(const KesPlatformEvent &, int)
{
    if (!m_playhead) return;
    m_lastPlayheadRect = m_playhead->frame();
    m_ghostPlayhead->setHidden(false);
    m_oldValue = doubleValue();
    m_isHovering = true;
}

void KesSliderTimeline::mouseMovedInArea(const KesPlatformEvent &event, int)
{
    propagateValue(valueForMouseTrackPosition(KesEventMouseLocationInView(event, this)));
    setNeedsDisplay();
}

void KesSliderTimeline::mouseExited(const KesPlatformEvent &, int)
{
    if (m_ghostPlayhead) m_ghostPlayhead->setHidden(true);
    if (!m_isHovering) return;
    // With the flag cleared, a second exit in a row restores nothing.
    m_isHovering = false;
    propagateValue(m_oldValue);
}

void KesSliderTimeline::mouseDown(const KesPlatformEvent &event)
{
    if (m_ghostPlayhead) m_ghostPlayhead->setHidden(true);
    // The base handles the press while the ghost is hidden; the frame and value saved below are
    // those it left behind.
    KesSlider::mouseDown(event);
    if (!m_playhead) return;
    m_lastPlayheadRect = m_playhead->frame();
    // The pressed time stays when the pointer leaves later.
    m_oldValue = doubleValue();
    m_ghostPlayhead->setHidden(false);
}

void KesSliderTimeline::updateTrackingAreas()
{
    // Both showEvent and changeEvent come here: a slider disabled when first shown gets its area
    // once it is enabled, and the flag keeps later calls from adding another.
    if (!isEnabled() || m_hasTrackingArea) return;
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesTimelineTrackingTag});
    m_hasTrackingArea = true;
}

void KesSliderTimeline::paintEvent(QPaintEvent *event)
{
    KesSlider::paintEvent(event);
    m_host->paint();
}

void KesSliderTimeline::resizeEvent(QResizeEvent *event)
{
    KesSlider::resizeEvent(event);
    m_host->layOut();
}

void KesSliderTimeline::showEvent(QShowEvent *event)
{
    KesSlider::showEvent(event);
    updateTrackingAreas();
}

void KesSliderTimeline::changeEvent(QEvent *event)
{
    KesSlider::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) updateTrackingAreas();
}
