#pragma once
// A symbol instance: one rectangle layer holding converted copies of its
// master's visible layers, the instance's overrides travelling down to them
// as a map from override names to values. An override under the instance's
// own symbol override name swaps the master; names the master locks are
// never handed down, and an outer override reaches a nested instance only
// for names that instance overrides itself. An instance whose master is not
// known, or whose copies leave no layer, gives none.
//
// Instances name their masters by identifier, so a document can nest them
// without end or multiply them past any memory: an instance whose master is
// already being expanded on the way down gives no layers (the warning
// "Symbol “%@” contains itself; the inner instance is left out."), more
// than 64 nested instances fail the import, and so does an import that
// expands into more than 250,000 layers (SketchImporter).

#include "sketch/SketchLayer.h"

class SketchOverrideValue;

class SketchSymbolInstance final : public SketchLayer {
public:
    QString symbolID;
    SketchFlowPtr flow;
    double horizontalSpacing = 0;
    std::vector<std::shared_ptr<const SketchOverrideValue>> overrideValues;
    double scale = 1;
    double verticalSpacing = 0;

    QString className() const override { return QStringLiteral("SketchSymbolInstance"); }
    QString jsonClassName() const override { return QStringLiteral("symbolInstance"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    void tirratizeResizingConstraints() override { normalizeOwnResizingConstraint(); }
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
};
