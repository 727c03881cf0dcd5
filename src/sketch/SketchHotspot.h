#pragma once
// A Sketch hotspot (a prototype link area): read with its flow, validated
// and left out of the result.

#include "sketch/SketchLayer.h"

class SketchHotspot final : public SketchLayer {
public:
    SketchFlowPtr flow;

    QString className() const override { return QStringLiteral("SketchHotspot"); }
    QString jsonClassName() const override { return QStringLiteral("MSImmutableHotspotLayer"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    void tirratizeResizingConstraints() override { normalizeOwnResizingConstraint(); }
};
