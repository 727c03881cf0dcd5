/*
 * Reads an artboard from its JSON record and turns it into a scene. Reading goes through the base
 * layer first, then the artboard's own keys, with child layers created by
 * SketchLayer::newWithJSON. Conversion reserves a scene name, converts the children in order into
 * one flat list, builds the scene from it and finally colours the root layer.
 */
#include "sketch/SketchArtboard.h"

#include "sketch/SketchColor.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchRect.h"

#include "platform/core/NSScalars.h"

#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"

bool SketchArtboard::initWithJSON(SketchRecordReader &r)
{
    if (!SketchLayer::initWithJSON(r)) return false;
    r.readRecord(QStringLiteral("backgroundColor"), &backgroundColor);
    r.readBool(QStringLiteral("hasBackgroundColor"), &hasBackgroundColor);
    r.readIgnored(QStringLiteral("hasClickThrough"));
    r.readIgnored(QStringLiteral("horizontalRulerData"));
    r.readIgnored(QStringLiteral("includeInCloudUpload"));
    r.readBool(QStringLiteral("isFlowHome"), &isFlowHome);
    const ns::Array *children = nullptr;
    if (r.readArray(QStringLiteral("layers"), &children))
        r.parseEach(*children, &layers, [&r](const KesObjectPtr &json) { return SketchLayer::newWithJSON(json, r.importer(), r.error()); });
    r.readOptionalIgnored(QStringLiteral("presetDictionary"));
    r.readBool(QStringLiteral("resizesContent"), &resizesContent);
    r.readBool(QStringLiteral("includeBackgroundColorInExport"), &includeBackgroundColorInExport);
    r.readIgnored(QStringLiteral("verticalRulerData"));
    // The reads above are not checked one by one; the reader remembers a failure, and this single
    // answer covers them together.
    return r.ok();
}

void SketchArtboard::tirratizeResizingConstraints()
{
    for (const auto &layer : layers) layer->tirratizeResizingConstraints();
}

KesScenePtr SketchArtboard::sceneWithBackgroundColor(const KesScenePtr &scene, const SketchColorPtr &color)
{
    const KesLayerNavigatorPtr root = KesSceneNavigator::navigatorWithScene(scene, nullptr)->navigatorToRootLayer();
    ns::DictionaryPtr changes = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("fill_color")), color->KesColor()}});
    // The scene passed in is not the result: changing the root layer through its navigator yields
    // the scene to use, which the cast recovers. The colour is dereferenced, so it must not be
    // null.
    return kes_cast<KesScene>(root->changeAttributes(changes));
}

KesScenePtr SketchArtboard::KesSceneWithOffset(cg::Point offset, SketchImporter &importer, SketchErrorPtr *error) const
{
    // Asked for before the children are converted, because each of them is given the final scene
    // name, which may differ from the artboard's own.
    const QString sceneName = importer.availableSceneNameForProposedSceneName(name);
    const cg::Rect f = frame ? frame->CGRect() : cg::Rect::zero();
    KesLayerArray sceneLayers;
    for (const SketchLayerPtr &child : layers) {
        SketchErrorPtr childError;
        // Children get a zero offset because their frames are relative to the artboard. For an
        // artboard at 100, 50 and an offset of 20, 10 the scene lands at 120, 60, while a child at
        // 5, 5 stays at 5, 5.
        KesLayerArray converted = child->KesLayersMaybeRenderedBySketchWithOffset(cg::Point(0, 0), sceneName, f.size, {}, importer, &childError);
        // Failure is told by the error, not by an empty list, so a child that yields no layers is
        // simply skipped. The caller may pass no error pointer and then just gets null.
        if (childError) {
            if (error) *error = childError;
            return nullptr;
        }
        for (auto &layer : converted) sceneLayers.push_back(std::move(layer));
    }
    const cg::Rect sceneFrame(f.origin.x + offset.x, f.origin.y + offset.y, f.size.width, f.size.height);
    return sceneWithBackgroundColor(KesScene::sceneWithName(sceneName, sceneFrame, sceneLayers), backgroundColor);
}
