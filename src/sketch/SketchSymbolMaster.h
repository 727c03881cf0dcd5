#pragma once
// A symbol master: an artboard with an identifier, whose layers instances
// show. It becomes a scene of its own like any artboard. Its resizing
// constraints are kept as read: neither the master nor its layers are
// normalised, so copies in instances resize as the master says.

#include "sketch/SketchArtboard.h"

class SketchOverrideProperty;

class SketchSymbolMaster final : public SketchArtboard {
public:
    QString symbolID;
    std::int64_t changeIdentifier = 0;
    std::vector<std::shared_ptr<const SketchOverrideProperty>> overrideProperties;
    bool includeBackgroundColorInInstance = false;
    bool allowsOverrides = true;

    QString className() const override { return QStringLiteral("SketchSymbolMaster"); }
    QString jsonClassName() const override { return QStringLiteral("symbolMaster"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    void tirratizeResizingConstraints() override {}
};
