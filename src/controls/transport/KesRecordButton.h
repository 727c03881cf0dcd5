#pragma once
// The record button: a record-coloured ring around a black disc with a
// record-coloured dot. While recording the disc fills with the record
// colour, the dot turns black, and a copy of the dot under it pulses:
// it grows from 7.5 to 17.5 points and fades out once a second.

#include "controls/transport/KesTransportButton.h"

#include "platform/layers/CAAnimationGroup+Kestor.h"

#include <vector>

class KesRecordButton : public KesTransportButton {
public:
    using KesTransportButton::KesTransportButton;

    void awakeFromNib() override;
    void setState(int state) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;

    // The pulse (centerLayer) and the steady dot above it.
    ca::ShapeLayer &pulseLayer() const { return static_cast<ca::ShapeLayer &>(*centerLayer()); }
    const std::shared_ptr<ca::ShapeLayer> &centerSolidLayer() const { return m_centerSolidLayer; }
    bool isAnimating() const { return m_isAnimating; }
    // The groups added to the pulse layer (without a key) since it last
    // stopped, in order, as they were added.
    const std::vector<ca::AnimationGroup> &animationGroups() const { return m_groups; }

    // The dot shrinks back to 0.3 and shows fully ("RecordAnimationLead").
    void animatationLead();
    // The endless pulse ("RecordAnimation").
    void animatation();

private:
    void addGroup(ca::AnimationGroup group);
    void setDotColor(const KesArtColorPtr &color);

    std::shared_ptr<ca::ShapeLayer> m_centerSolidLayer;
    bool m_isAnimating = false;
    std::vector<ca::AnimationGroup> m_groups;
};
