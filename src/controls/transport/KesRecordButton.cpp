/*
 * Adds two dots to the transport button and switches them between rest and recording. awakeFromNib
 * has to run first: until it has made the dots, setState and the hover handlers leave them alone.
 * State 1 starts the pulse through addGroup, which animates the lower dot and also moves its model
 * values, so leaving state 1 has to put scale and opacity back by hand. m_isAnimating keeps a
 * repeated state from restarting the pulse.
 */
#include "controls/transport/KesRecordButton.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesViewLayerHost.h"

namespace {
// The dot's share of the symbol space: 7.5 of 25 points.
constexpr double kesRecordDotScale = 0.3;

ca::Animation kesRecordStep(const QString &keyPath, const ca::AnimationValue &from, const ca::AnimationValue &to, double duration,
                            const ca::MediaTimingFunction &timing)
{
    ca::Animation step = ca::Animation::animationWithTiming(timing);
    step.keyPath = keyPath;
    step.fromValue = from;
    step.toValue = to;
    step.duration = duration;
    return step;
}

// A group of one second, eased out, named, of the steps.
ca::AnimationGroup kesRecordGroup(const QString &name, std::vector<ca::Animation> steps, double repeatCount)
{
    // The one-second length and the ease-out apply to the group as a whole, on top of the timing
    // of its steps. A repeat count of 0 plays the group once.
    ca::AnimationGroup group;
    group.duration = 1;
    group.timingFunction = ca::MediaTimingFunction::easeOut();
    group.repeatCount = repeatCount;
    group.setValueForKey(QStringLiteral("name"), name);
    for (ca::Animation &step : steps) group.animations.push_back(std::make_shared<ca::Animation>(std::move(step)));
    return group;
}
} // namespace

void KesRecordButton::awakeFromNib()
{
    KesTransportButton::awakeFromNib();
    // Set before the loop, because the dots take their fill from color().
    setColor(KesArtSheetEditor::recordColor());
    m_isAnimating = false;
    std::shared_ptr<ca::ShapeLayer> dots[2];
    // Both dots are full-size ellipses scaled down to 0.3, so the pulse can grow through its
    // transform without a new path. The second is added later and so covers the first.
    for (auto &dot : dots) {
        dot = ca::ShapeLayer::make();
        dot->setBounds(baseRect());
        centre(*dot);
        dot->setPath(cg::Path::makeEllipseInRect(baseRect()));
        dot->setLineWidth(0);
        dot->setFillColor(KesLayerColor(*color()));
        dot->setTransform(ca::Transform3D::makeScale(kesRecordDotScale, kesRecordDotScale, kesRecordDotScale));
        layer()->addSublayer(dot);
    }
    setCenterLayer(dots[0]);
    m_centerSolidLayer = dots[1];
}

void KesRecordButton::setDotColor(const KesArtColorPtr &dotColor)
{
    // This layer is stored last in awakeFromNib, so testing it also vouches for the pulse layer
    // used next.
    if (!m_centerSolidLayer) return;
    pulseLayer().setFillColor(KesLayerColor(*dotColor));
    m_centerSolidLayer->setFillColor(KesLayerColor(*dotColor));
}

void KesRecordButton::mouseEntered(const KesPlatformEvent &event, int trackingTag)
{
    KesTransportButton::mouseEntered(event, trackingTag);
    // In state 1 the dot wears the background colour, which hovering must not replace.
    if (state() != 1) setDotColor(hoverColor());
}

void KesRecordButton::mouseExited(const KesPlatformEvent &event, int trackingTag)
{
    KesTransportButton::mouseExited(event, trackingTag);
    if (state() != 1) setDotColor(color());
}

void KesRecordButton::setState(int state)
{
    KesTransportButton::setState(state);
    if (!m_centerSolidLayer) return;
    if (state == 1 && !m_isAnimating) {
        setDotColor(bkgColor());
        m_isAnimating = true;
        animatationLead();
        animatation();
    } else if (state != 1 && m_isAnimating) {
        setColor(color());
        m_centerSolidLayer->setFillColor(KesLayerColor(*color()));
        // The pulse left the model at scale 0.7 and opacity 0. Once the animations are gone the
        // model shows, so without these two resets the dot would stay large and invisible.
        pulseLayer().setTransform(ca::Transform3D::makeScale(kesRecordDotScale, kesRecordDotScale, kesRecordDotScale));
        pulseLayer().setOpacity(1);
        pulseLayer().removeAllAnimations();
        m_groups.clear();
        m_isAnimating = false;
    }
}

void KesRecordButton::addGroup(ca::AnimationGroup group)
{
    // Each target is the model's value too.
    for (const ca::AnimationBaseRef &child : group.animations) {
        // The cast holds because kesRecordGroup fills its groups with ca::Animation objects;
        // another kind of child would break it.
        const auto &step = static_cast<const ca::Animation &>(*child);
        pulseLayer().setValueForKeyPath(step.keyPath, step.toValue);
    }
    pulseLayer().addAnimation(group);
    m_groups.push_back(std::move(group));
}

void KesRecordButton::animatationLead()
{
    // The start values come from the presentation, so the step begins at what is on screen. They
    // are read before addGroup overwrites the model.
    const QString scale = QStringLiteral("transform.scale"), opacity = QStringLiteral("opacity");
    addGroup(kesRecordGroup(QStringLiteral("RecordAnimationLead"),
                            {kesRecordStep(scale, pulseLayer().presentationValueForKeyPath(scale), kesRecordDotScale, 1,
                                           ca::MediaTimingFunction::defaultFunction()),
                             kesRecordStep(opacity, pulseLayer().presentationValueForKeyPath(opacity), 1.0, 0, ca::MediaTimingFunction::linear())},
                            0));
}

void KesRecordButton::animatation()
{
    addGroup(kesRecordGroup(QStringLiteral("RecordAnimation"),
                            {kesRecordStep(QStringLiteral("transform.scale"), kesRecordDotScale, 0.7, 1, ca::MediaTimingFunction::defaultFunction()),
                             kesRecordStep(QStringLiteral("opacity"), 1.0, 0.0, 1, ca::MediaTimingFunction::linear())},
                            ca::Animation::repeatForever));
}
