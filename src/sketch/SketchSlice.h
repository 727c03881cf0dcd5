#pragma once
// A Sketch slice (an export area): read, validated and left out of the result.

#include "sketch/SketchLayer.h"

class SketchSlice final : public SketchLayer {
public:
    SketchColorPtr backgroundColor;
    bool hasBackgroundColor = false;

    QString className() const override { return QStringLiteral("SketchSlice"); }
    QString jsonClassName() const override { return QStringLiteral("slice"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    void tirratizeResizingConstraints() override { normalizeOwnResizingConstraint(); }
};
