/*
 * Reads a page with its child layers and turns it into scenes. Each artboard gives its own scene,
 * and all other top-level layers share one further scene to the right of the artboards. Reading
 * comes first, then the optional normalising of resizing constraints, which changes the children
 * in place, and then the conversion, which leaves the records as they are.
 */
#include "sketch/SketchPage.h"

#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchArtboard.h"
#include "sketch/SketchSymbolMaster.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"

SketchPagePtr SketchPage::pageFromURL(const QString &path, SketchImporter &importer, SketchErrorPtr *error)
{
    const KesObjectPtr json = importer.jsonObjectForURL(path, error);
    if (!json) return nullptr;
    // The page is made directly and not through the "_class" dispatch; readRecord still checks
    // that the JSON is of the page's class.
    auto page = std::make_shared<SketchPage>();
    if (!readRecord(*page, json, importer, error)) return nullptr;
    return page;
}

bool SketchPage::initWithJSON(SketchRecordReader &r)
{
    if (!SketchLayer::initWithJSON(r)) return false;
    r.readIgnored(QStringLiteral("horizontalRulerData"));
    r.readIgnored(QStringLiteral("includeInCloudUpload"));
    r.readIgnored(QStringLiteral("hasClickThrough"));
    const ns::Array *children = nullptr;
    // Each child goes through the dispatch with this record's importer and error, so a failing
    // child reports to the same place as the page.
    if (r.readArray(QStringLiteral("layers"), &children))
        r.parseEach(*children, &layers, [&r](const KesObjectPtr &json) { return SketchLayer::newWithJSON(json, r.importer(), r.error()); });
    r.readIgnored(QStringLiteral("verticalRulerData"));
    return r.ok();
}

void SketchPage::tirratizeResizingConstraints()
{
    for (const auto &layer : layers) layer->tirratizeResizingConstraints();
}

// Only direct children of the page are searched; nothing nested in a group or artboard is looked
// at.
std::vector<SketchSymbolMasterPtr> SketchPage::allSymbolsMasters() const
{
    std::vector<SketchSymbolMasterPtr> masters;
    for (const auto &layer : layers)
        if (auto master = std::dynamic_pointer_cast<SketchSymbolMaster>(layer)) masters.push_back(std::move(master));
    return masters;
}

KesSceneArray SketchPage::KesScenesWithOrigin(cg::Point pageOrigin, SketchImporter &importer, SketchErrorPtr *error) const
{
    KES_ASSERT_TEXT(KesIsReal(pageOrigin.x) && KesIsReal(pageOrigin.y), "KesIsReal(pageOrigin.x) && KesIsReal(pageOrigin.y)");
    std::vector<SketchLayerPtr> artboards, others;
    // The cast also accepts classes derived from SketchArtboard. Both groups keep the page's
    // order.
    for (const auto &layer : layers) (std::dynamic_pointer_cast<SketchArtboard>(layer) ? artboards : others).push_back(layer);
    // An empty group gives a zero rectangle, not the null one, so that the arithmetic below stays
    // usable: without artboards the offset is just the page origin.
    const auto boundsOf = [](const std::vector<SketchLayerPtr> &group) { return group.empty() ? cg::Rect::zero() : boundsOfLayers(group); };
    const cg::Rect artboardBounds = boundsOf(artboards);
    const cg::Rect otherBounds = boundsOf(others);
    // Moves the top left corner of all artboards to the page origin. With the origin at (0, 0) and
    // artboard bounds starting at (-200, 100), the offset is (200, -100).
    const cg::Point offset(pageOrigin.x - artboardBounds.origin.x, pageOrigin.y - artboardBounds.origin.y);

    KesSceneArray scenes;
    for (const auto &layer : artboards) {
        // A fresh error per artboard shows a failure even if the caller passed no error pointer. A
        // failure throws away the scenes made so far, while a null scene without an error is
        // merely left out.
        SketchErrorPtr artboardError;
        KesScenePtr scene = std::static_pointer_cast<SketchArtboard>(layer)->KesSceneWithOffset(offset, importer, &artboardError);
        if (artboardError) {
            if (error) *error = artboardError;
            return {};
        }
        if (scene) scenes.push_back(std::move(scene));
    }
    // Loose layers whose bounds have no width or no height give no scene and are not converted at
    // all.
    if (!others.empty() && KesMore(otherBounds.size.width, 0) && KesMore(otherBounds.size.height, 0)) {
        const QString sceneName = importer.availableSceneNameForProposedSceneName(name);
        KesLayerArray sceneLayers;
        for (const auto &layer : others) {
            SketchErrorPtr layerError;
            // The layers are shifted so that their common top left corner becomes the scene's (0,
            // 0), and the size of their bounds serves as the parent size. No overrides apply at
            // page level.
            KesLayerArray converted = layer->KesLayersMaybeRenderedBySketchWithOffset(cg::Point(-otherBounds.origin.x, -otherBounds.origin.y), sceneName,
                                                                                     otherBounds.size, {}, importer, &layerError);
            if (layerError) {
                if (error) *error = layerError;
                return {};
            }
            for (auto &converted1 : converted) sceneLayers.push_back(std::move(converted1));
        }
        // The scene stands 50 to the right of the artboards: with the page origin at x 0 and
        // artboards 375 wide it starts at 425, and without artboards at 50.
        const cg::Rect frame(pageOrigin.x + artboardBounds.size.width + 50, pageOrigin.y, otherBounds.size.width, otherBounds.size.height);
        scenes.push_back(KesScene::sceneWithName(sceneName, frame, sceneLayers));
    }
    return scenes;
}
