#pragma once
// A Sketch artboard: a screen-sized frame with its own layers, which becomes
// one scene of the artboard's size, its background colour and its layers.
// Child frames are relative to the artboard, so an offset moves only the
// scene. The colour is given to the scene whatever "hasBackgroundColor"
// says; that flag is read by symbol instances of masters.

#include "sketch/SketchLayer.h"

#include "model/KesScene.h"

class SketchArtboard : public SketchLayer {
public:
    SketchColorPtr backgroundColor;
    bool hasBackgroundColor = false;
    bool isFlowHome = false;
    std::vector<SketchLayerPtr> layers;
    bool resizesContent = false;
    bool includeBackgroundColorInExport = false;

    QString className() const override { return QStringLiteral("SketchArtboard"); }
    QString jsonClassName() const override { return QStringLiteral("artboard"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    // Passed on to each of its layers.
    void tirratizeResizingConstraints() override;

    // The artboard's scene, its frame moved by the offset; nil with the
    // error of the first child that fails.
    KesScenePtr KesSceneWithOffset(cg::Point offset, SketchImporter &importer, SketchErrorPtr *error) const;
    // The scene's root layer given the colour's fill colour.
    static KesScenePtr sceneWithBackgroundColor(const KesScenePtr &scene, const SketchColorPtr &color);
};
