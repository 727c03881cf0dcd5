#include "KesTestSettingsModel.h"
#include "KesTestSupport.h"
#include "editor/KesContext.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"

#include <gtest/gtest.h>

namespace {

KesLayerPtr layer(KesLayerKind kind, const char *name, KesLayerArray sublayers = {})
{
    return KesLayer::layerForKind(kind, QString::fromUtf8(name), sublayers, nullptr);
}

KesLayerPtr withID(const KesLayerPtr &layer, const KesRedovovIDPtr &id)
{
    KesLayer::Parts parts = layer->parts();
    parts.redovovID = id;
    return KesLayer::layerWithParts(parts);
}

} // namespace

TEST(KesContextCache, AnswersEverythingWhileBuildingAndOnlyItsModelAfterwards)
{
    const auto model = KesTestSettingsModel::make();
    const KesLayerPtr oval = layer(KesLayerKind_Oval, "Oval");
    model->addScene("A", layer(KesLayerKind_Group, "root", {oval}));
    const KesContextPtr empty = KesContext::emptyContext();
    const KesContextPtr next = KesContext::contextWithModel(model, empty->settings(), {}, nullptr, nullptr, nullptr);
    const KesLayerPtr stranger = layer(KesLayerKind_Star, "Star");
    KesContextCachePtr built;
    bool answeredWhileBuilding = false;
    empty->cache()->updateFromContext(*empty, *next, [&](const KesContextCachePtr &cache) {
        built = cache;
        answeredWhileBuilding = cache->isBuildingCaches() && cache->hasLayer(stranger.get()) && cache->hasScene(stranger.get());
    });
    EXPECT_TRUE(answeredWhileBuilding);
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->isBuildingCaches());
    EXPECT_TRUE(built->hasLayer(oval.get()));
    EXPECT_FALSE(built->hasLayer(stranger.get()));
    EXPECT_TRUE(built->hasAxisLayout(oval->geometry()->axisLayoutForAxis(KesAxis_X).get()));
    EXPECT_FALSE(built->hasAxisLayout(stranger->geometry()->axisLayoutForAxis(KesAxis_X).get()));
    EXPECT_EQ(built->sceneForLayer(oval.get()), model->scenes[0].scene.get());
    EXPECT_NE(built->sceneForName("A"), nullptr);
    EXPECT_EQ(built->sceneForName("B"), nullptr);
}

// A model whose trees break what the cache relies on is a programming error
// (documents are refused before a context is made from them).
TEST(KesContextCache, RefusesALayerOrAnIdentityUsedTwice)
{
    const KesLayerPtr oval = layer(KesLayerKind_Oval, "Oval");
    const auto shared = KesTestSettingsModel::make();
    shared->addScene("A", layer(KesLayerKind_Group, "root", {oval}));
    shared->addScene("B", layer(KesLayerKind_Group, "root", {oval}));
    EXPECT_KES_ASSERTION(KesContext::emptyContext()->replacingModel(shared), "The same layer is used on multiple places in model.");

    const auto twins = KesTestSettingsModel::make();
    twins->addScene("A", layer(KesLayerKind_Group, "root", {oval, withID(layer(KesLayerKind_Star, "Star"), oval->redovovID())}));
    EXPECT_KES_ASSERTION(KesContext::emptyContext()->replacingModel(twins), "The same redovovID is used for multiple layers in model.");
}
