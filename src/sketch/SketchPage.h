#pragma once
// One page file of a Sketch document: a layer record of the class "page"
// holding its top-level layers in file order.

#include "sketch/SketchLayer.h"

#include "model/KesScene.h"

class SketchPage final : public SketchLayer {
public:
    // The page file at the path inside the archive, read through the layer
    // rules; a record of another class is refused.
    static SketchPagePtr pageFromURL(const QString &path, SketchImporter &importer, SketchErrorPtr *error);

    std::vector<SketchLayerPtr> layers;

    QString className() const override { return QStringLiteral("SketchPage"); }
    QString jsonClassName() const override { return QStringLiteral("page"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    // Passed on to each top-level layer; the page's own mask stays.
    void tirratizeResizingConstraints() override;

    // The page's scenes: one per artboard (symbol masters included), their
    // common top-left corner on the origin and their arrangement kept, and
    // one more named after the page for the layers beside them, 50 points to
    // the right of the artboards. Empty with the error of a failing child.
    KesSceneArray KesScenesWithOrigin(cg::Point pageOrigin, SketchImporter &importer, SketchErrorPtr *error) const;
    // The top-level symbol masters.
    std::vector<SketchSymbolMasterPtr> allSymbolsMasters() const;
};
