#include "storage/KesPersonalizator.h"

#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

using kes_test_document::rect;

namespace {

KesLayerPtr line(const char *name, double length)
{
    return KesLayer::layerForKind(KesLayerKind_Bezier, QString::fromUtf8(name))
        ->changingAttributes(ns::Dictionary::dictionaryWithPairs({{ns::str("path"), KesPath::pathWithLineFromPoint({0, 0}, {length, 0})}}));
}

KesPathPtr pathOf(const KesLayerPtr &layer) { return kes_cast<KesPath>(layer->attributeValueForName(QStringLiteral("path"))); }

KesScenePtr scene(const char *name, const KesLayerArray &layers)
{
    return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 100), layers);
}

const KesLayerPtr &sublayer(const KesScenePtr &scene, std::size_t i) { return scene->rootLayer()->sublayers().at(i); }

KesScenePtr withRootSelection(const KesScenePtr &scene, const KesLayerArray &selected, const KesLayerPtr &edited)
{
    return scene->replacingRootLayer(scene->rootLayer()->replacingSelectedSublayers(selected, edited));
}

KesScenePtr withSublayer(const KesScenePtr &scene, std::size_t i, const KesLayerPtr &layer)
{
    KesLayerArray layers = scene->rootLayer()->sublayers();
    layers.at(i) = layer;
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(layers));
}

// The document both versions come from: Home (a rectangle and a line),
// Detail (two rectangles) and Old.
struct Versions {
    KesModelPtr base, user, focused;
};

Versions versions()
{
    const KesScenePtr home = scene("Home", {rect("Card"), line("Line", 10)});
    const KesScenePtr detail = scene("Detail", {rect("Title"), rect("Body")});
    const KesScenePtr old = scene("Old", {rect("Note")});
    Versions v;
    v.base = KesModel::modelWithScenes({home, detail, old}, {});

    // On screen: Detail and Old selected, Old edited, Body selected inside
    // Detail, the line being extended in Home.
    const KesScenePtr userDetail = withRootSelection(detail, {sublayer(detail, 1)}, nullptr);
    const KesLayerPtr userLine = sublayer(home, 1)->changingAttributes(
        ns::Dictionary::dictionaryWithPairs({{ns::str("path"), pathOf(sublayer(home, 1))->replacingIsEdited(true, true)}}));
    const KesScenePtr userHome = withSublayer(home, 1, userLine);
    const KesModelPtr user = v.base->replacingScenes({userHome, userDetail, old});
    v.user = user->replacingSelectedScenes({user->scenes()[1], user->scenes()[2]}, user->scenes()[2], {}, nullptr);

    // The newly focused version: Detail first, Body renamed, Old deleted, a
    // longer line, a new scene with its own stored selection, Home selected.
    const KesScenePtr newDetail = withSublayer(detail, 1, sublayer(detail, 1)->replacingName(QStringLiteral("Text")));
    const KesScenePtr newHome = withSublayer(home, 1, sublayer(home, 1)->changingAttributes(ns::Dictionary::dictionaryWithPairs(
                                                          {{ns::str("path"), KesPath::pathWithLineFromPoint({0, 0}, {40, 0})}})));
    const KesScenePtr added = scene("Added", {rect("Badge")});
    const KesScenePtr addedSelecting = withRootSelection(added, {sublayer(added, 0)}, nullptr);
    const KesModelPtr focused = v.base->replacingScenes({newDetail, newHome, addedSelecting});
    v.focused = focused->replacingSelectedScenes({focused->scenes()[1]}, nullptr, {}, nullptr);
    return v;
}

TEST(KesPersonalizatorTest, TheNewContentKeepsTheUsersEditingState)
{
    const Versions v = versions();
    const KesModelPtr shown = KesPersonalizator::personalizeModel(v.focused, v.user);
    ASSERT_EQ(shown->scenes().size(), 3u);
    const KesScenePtr &detail = shown->scenes()[0];
    const KesScenePtr &home = shown->scenes()[1];
    const KesScenePtr &added = shown->scenes()[2];
    // Order and content from the new version.
    EXPECT_EQ(detail->name(), QStringLiteral("Detail"));
    EXPECT_EQ(sublayer(detail, 1)->name(), QStringLiteral("Text"));
    EXPECT_EQ(home->name(), QStringLiteral("Home"));
    EXPECT_EQ(added->name(), QStringLiteral("Added"));
    // The selection follows identities: Old is gone, so nothing is edited.
    EXPECT_EQ(shown->selectedScenes(), KesSceneArray{detail});
    EXPECT_EQ(shown->editedScene(), nullptr);
    // Body (now Text) stays selected inside Detail.
    EXPECT_EQ(detail->rootLayer()->selectedSublayers(), KesLayerArray{sublayer(detail, 1)});
    // The new line with the user's editing flags.
    const KesPathPtr path = pathOf(sublayer(home, 1));
    EXPECT_TRUE(path->isEdited());
    EXPECT_TRUE(path->isBeingExtended());
    EXPECT_EQ(path->bounds().size.width, 40);
    // A scene the user never had keeps its stored state.
    EXPECT_EQ(added->rootLayer()->selectedSublayers(), KesLayerArray{sublayer(added, 0)});
}

TEST(KesPersonalizatorTest, NothingToCarryOverAnswersTheNewObject)
{
    const Versions v = versions();
    EXPECT_EQ(KesPersonalizator::personalizeModel(v.focused, nullptr), v.focused);
    EXPECT_EQ(KesPersonalizator::personalizeModel(v.focused, v.focused), v.focused);
    EXPECT_EQ(KesPersonalizator::personalizeModel(nullptr, v.user), nullptr);
    EXPECT_EQ(KesPersonalizator::personalizeScene(v.focused->scenes()[0], nullptr), v.focused->scenes()[0]);
    EXPECT_EQ(KesPersonalizator::personalizeLayer(nullptr, sublayer(v.user->scenes()[0], 0)), nullptr);
    EXPECT_EQ(KesPersonalizator::personalizePath(nullptr, KesPath::pathWithLineFromPoint({0, 0}, {1, 1})), nullptr);
}

TEST(KesPersonalizatorTest, LookupsKeepTheLaterObjectOfAnIdentity)
{
    const KesLayerPtr card = rect("Card");
    const KesLayerPtr renamed = card->replacingName(QStringLiteral("Renamed"));
    const auto lookup = KesPersonalizator::layersByIDs({card, renamed});
    ASSERT_EQ(lookup.size(), 1u);
    EXPECT_EQ(lookup.begin()->second, renamed);
    EXPECT_EQ(KesPersonalizator::updateEditedLayer(card, lookup), renamed);
    EXPECT_EQ(KesPersonalizator::updateEditedLayer(rect("Other"), lookup), nullptr);
    EXPECT_EQ(KesPersonalizator::updateSelectedLayers({rect("Other"), card}, lookup), KesLayerArray{renamed});
}

} // namespace
