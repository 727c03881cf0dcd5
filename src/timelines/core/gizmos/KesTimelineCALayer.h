#pragma once
// The layer an attribute row draws while hovered: a plain layer of its own
// class, so that the row's line is told apart from every other layer.

#include "platform/layers/CALayer.h"

class KesTimelineCALayer;
using KesTimelineCALayerRef = std::shared_ptr<KesTimelineCALayer>;

class KesTimelineCALayer : public ca::Layer {
public:
    static KesTimelineCALayerRef layer() { return std::make_shared<KesTimelineCALayer>(); }
    QString className() const override { return QStringLiteral("KesTimelineCALayer"); }
};
