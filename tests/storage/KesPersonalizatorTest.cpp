/*
 * Checks how the editing state a user has on screen (selected and edited scenes and layers, path
 * editing flags) is carried into another version of the same document. Fixed cases build a base
 * model and derive from it a user side and a newly focused side, so that objects on both sides can
 * be matched by identity although their contents differ. A randomised case then compares the
 * result with a plain reference implementation that works from identity tables alone. The model
 * objects are changed through calls that answer a new object, so the tests can tell by pointer
 * whether something was rebuilt or handed back as it was.
 */
#include "storage/KesPersonalizator.h"

#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using kes_test_document::rect;

namespace {

// The line runs from the origin along the x axis, so its bounds are exactly as wide as the given
// length. The tests use that width to tell whose geometry a personalised path has.
KesLayerPtr line(const char *name, double length)
{
    return KesLayer::layerForKind(KesLayerKind_Bezier, QString::fromUtf8(name))
        ->changingAttributes(ns::Dictionary::dictionaryWithPairs({{ns::str("path"), KesPath::pathWithLineFromPoint({0, 0}, {length, 0})}}));
}

// The cast is of an optional attribute: callers test the result for null, since not every layer
// has a path.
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
    // Works on a copy of the array, so the scene passed in keeps its own sublayers and can still
    // serve as the start of another version. An index past the end throws instead of writing out
    // of bounds.
    KesLayerArray layers = scene->rootLayer()->sublayers();
    layers.at(i) = layer;
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(layers));
}

// The document both versions come from: Home (a rectangle and a line),
// Detail (two rectangles) and Old.
struct Versions {
    // Both user and focused are derived from base, which is what gives their scenes and layers
    // common identities. Scenes built separately for each side would have nothing to match.
    KesModelPtr base, user, focused;
};

Versions versions()
{
    const KesScenePtr home = scene("Home", {rect("Card"), line("Line", 10)});
    const KesScenePtr detail = scene("Detail", {rect("Title"), rect("Body")});
    const KesScenePtr old = scene("Old", {rect("Note")});
    Versions v;
    // The base order is Home 0, Detail 1, Old 2; the indexes used for the user's selection below
    // depend on it.
    v.base = KesModel::modelWithScenes({home, detail, old}, {});

    // On screen: Detail and Old selected, Old edited, Body selected inside
    // Detail, the line being extended in Home.
    const KesScenePtr userDetail = withRootSelection(detail, {sublayer(detail, 1)}, nullptr);
    // The two flags are the edited and the being extended state of the path. The geometry stays 10
    // long, so a result 40 wide with both flags set can only be a mix of the two sides.
    const KesLayerPtr userLine = sublayer(home, 1)->changingAttributes(
        ns::Dictionary::dictionaryWithPairs({{ns::str("path"), pathOf(sublayer(home, 1))->replacingIsEdited(true, true)}}));
    const KesScenePtr userHome = withSublayer(home, 1, userLine);
    const KesModelPtr user = v.base->replacingScenes({userHome, userDetail, old});
    // The selection is made of the scenes taken back out of the model, in base order: index 1 is
    // Detail and index 2 is Old, which is also the edited scene.
    v.user = user->replacingSelectedScenes({user->scenes()[1], user->scenes()[2]}, user->scenes()[2], {}, nullptr);

    // The newly focused version: Detail first, Body renamed, Old deleted, a
    // longer line, a new scene with its own stored selection, Home selected.
    const KesScenePtr newDetail = withSublayer(detail, 1, sublayer(detail, 1)->replacingName(QStringLiteral("Text")));
    // Starts from the base scene and not from userHome, so the focused side has none of the user's
    // path flags.
    const KesScenePtr newHome = withSublayer(home, 1, sublayer(home, 1)->changingAttributes(ns::Dictionary::dictionaryWithPairs(
                                                          {{ns::str("path"), KesPath::pathWithLineFromPoint({0, 0}, {40, 0})}})));
    const KesScenePtr added = scene("Added", {rect("Badge")});
    const KesScenePtr addedSelecting = withRootSelection(added, {sublayer(added, 0)}, nullptr);
    const KesModelPtr focused = v.base->replacingScenes({newDetail, newHome, addedSelecting});
    // Index 1 is Home in this order. Selecting it gives the focused version a selection that
    // differs from the user's, so the test can see which of the two survives.
    v.focused = focused->replacingSelectedScenes({focused->scenes()[1]}, nullptr, {}, nullptr);
    return v;
}

TEST(KesPersonalizatorTest, TheNewContentKeepsTheUsersEditingState)
{
    const Versions v = versions();
    const KesModelPtr shown = KesPersonalizator::personalizeModel(v.focused, v.user);
    // Stops the test here on a wrong count, because the lines below index the scenes directly.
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
    // The user was editing Old, which the focused version lacks; an edited scene without a
    // counterpart becomes null and is not replaced by another one.
    EXPECT_EQ(shown->editedScene(), nullptr);
    // Body (now Text) stays selected inside Detail.
    EXPECT_EQ(detail->rootLayer()->selectedSublayers(), KesLayerArray{sublayer(detail, 1)});
    // The new line with the user's editing flags.
    const KesPathPtr path = pathOf(sublayer(home, 1));
    EXPECT_TRUE(path->isEdited());
    EXPECT_TRUE(path->isBeingExtended());
    // 40 is the focused version's length; the user's own line would give 10.
    EXPECT_EQ(path->bounds().size.width, 40);
    // A scene the user never had keeps its stored state.
    EXPECT_EQ(added->rootLayer()->selectedSublayers(), KesLayerArray{sublayer(added, 0)});
}

TEST(KesPersonalizatorTest, NothingToCarryOverAnswersTheNewObject)
{
    const Versions v = versions();
    EXPECT_EQ(KesPersonalizator::personalizeModel(v.focused, nullptr), v.focused);
    // Passing the same object on both sides is the shortcut case: there is nothing to merge, and
    // the object comes back as it is.
    EXPECT_EQ(KesPersonalizator::personalizeModel(v.focused, v.focused), v.focused);
    EXPECT_EQ(KesPersonalizator::personalizeModel(nullptr, v.user), nullptr);
    EXPECT_EQ(KesPersonalizator::personalizeScene(v.focused->scenes()[0], nullptr), v.focused->scenes()[0]);
    EXPECT_EQ(KesPersonalizator::personalizeLayer(nullptr, sublayer(v.user->scenes()[0], 0)), nullptr);
    EXPECT_EQ(KesPersonalizator::personalizePath(nullptr, KesPath::pathWithLineFromPoint({0, 0}, {1, 1})), nullptr);
}

TEST(KesPersonalizatorTest, LookupsKeepTheLaterObjectOfAnIdentity)
{
    const KesLayerPtr card = rect("Card");
    // Renaming keeps the identity, so card and renamed compete for one entry in the table, and the
    // one later in the array wins.
    const KesLayerPtr renamed = card->replacingName(QStringLiteral("Renamed"));
    const auto lookup = KesPersonalizator::layersByIDs({card, renamed});
    ASSERT_EQ(lookup.size(), 1u);
    EXPECT_EQ(lookup.begin()->second, renamed);
    EXPECT_EQ(KesPersonalizator::updateEditedLayer(card, lookup), renamed);
    EXPECT_EQ(KesPersonalizator::updateEditedLayer(rect("Other"), lookup), nullptr);
    // The unknown layer is dropped without leaving a gap, and card is exchanged for the object the
    // table holds: two layers go in, one comes out.
    EXPECT_EQ(KesPersonalizator::updateSelectedLayers({rect("Other"), card}, lookup), KesLayerArray{renamed});
}

// The editing state carried into a new layer by the tables of identities
// alone (the user's sublayers by identity, the final ones by identity), as
// every personalisation once went: what the shorter roads must answer.
KesLayerPtr personalizedByTables(const KesLayerPtr &layer, const KesLayerPtr &usingLayer)
{
    // Also ends the recursion for a sublayer the user does not have: it comes with a null
    // usingLayer and is answered unchanged, with its own stored selection.
    if (!layer || !usingLayer || layer == usingLayer) return layer;
    KesLayerPtr result = layer;
    const KesPathPtr newPath = pathOf(layer);
    // The attribute is written only when the path really became another object. Writing it
    // regardless could rebuild a layer that has nothing to carry over, and the random test
    // compares exactly that.
    if (const KesPathPtr personal = KesPersonalizator::personalizePath(newPath, pathOf(usingLayer)); personal && personal != newPath)
        result = result->changingAttributes(ns::Dictionary::dictionaryWithPairs({{ns::str("path"), personal}}));
    const auto users = KesPersonalizator::layersByIDs(usingLayer->sublayers());
    KesLayerArray finalSublayers;
    for (const KesLayerPtr &sublayer : layer->sublayers()) {
        // Matches by identity and not by position, so layers moved, added or removed on either
        // side still find their counterpart.
        const auto found = users.find(sublayer->redovovID()->id());
        finalSublayers.push_back(personalizedByTables(sublayer, found == users.end() ? nullptr : found->second));
    }
    // Built after the recursion, so that the selection set below points to the finished sublayers
    // and not to the user's objects or the ones before personalising.
    const auto lookup = KesPersonalizator::layersByIDs(finalSublayers);
    return result->replacingSublayers(finalSublayers)
        ->replacingSelectedSublayers(KesPersonalizator::updateSelectedLayers(usingLayer->selectedSublayers(), lookup),
                                     KesPersonalizator::updateEditedLayer(usingLayer->editedSublayer(), lookup))
        ->replacingAnimationGroup(usingLayer->animationGroup());
}

// What a personalised leaf carries: its identity, name and path state.
QString summary(const KesLayerPtr &layer)
{
    const KesPathPtr path = pathOf(layer);
    return KesIDGetStringRepresentation(layer->redovovID()->id()) + QLatin1Char(' ') + layer->name()
        + (path ? QStringLiteral(" %1%2").arg(path->isEdited()).arg(path->isBeingExtended()) : QString());
}

QStringList identities(const KesLayerArray &layers)
{
    QStringList ids;
    // A null layer becomes a dash, so that "no edited layer" can be compared like an identity.
    for (const KesLayerPtr &layer : layers) ids << (layer ? KesIDGetStringRepresentation(layer->redovovID()->id()) : QStringLiteral("-"));
    return ids;
}

// Random versions of one group of layers (lines being extended, selections,
// an edited layer, layers changed, renamed, moved, removed or added on either
// side): the personalised layer is the one the tables give, and a sublayer
// with nothing to carry over is the new object itself.
TEST(KesPersonalizatorTest, PersonalisingAnswersAsTheTablesOfIdentities)
{
    // The fixed seed repeats the same 300 cases on every run, and the trace names the failing one.
    // Adding or removing a draw changes all cases after it.
    std::mt19937 random(110);
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        // Gives 1 to 12 layers, never none, so the removal below has a layer to pick from.
        const int count = 1 + static_cast<int>(random() % 12);
        KesLayerArray base;
        for (int i = 0; i < count; ++i) {
            const QByteArray name = "Layer " + QByteArray::number(i);
            base.push_back(random() % 3 == 0 ? line(name.constData(), 10 + i) : rect(name.constData()));
        }
        // Takes the array by value: base stays untouched and is varied separately for the user's
        // side and the focused side.
        const auto changed = [&](KesLayerArray layers) {
            for (KesLayerPtr &layer : layers) {
                if (random() % 4 == 0) layer = layer->replacingName(layer->name() + QStringLiteral("'"));
                else if (random() % 4 == 0 && pathOf(layer)) layer = layer->changingAttributes(ns::Dictionary::dictionaryWithPairs({{ns::str("path"), pathOf(layer)->replacingIsEdited(true, random() % 2 == 0)}}));
            }
            if (random() % 4 == 0 && layers.size() > 1) std::swap(layers.front(), layers.back());
            if (random() % 5 == 0) layers.erase(layers.begin() + static_cast<long>(random() % layers.size()));
            // The size plus one allows a place after the last layer, and keeps the modulus above
            // zero when the removal has just emptied the array.
            if (random() % 5 == 0) layers.insert(layers.begin() + static_cast<long>(random() % (layers.size() + 1)), rect("Added"));
            return layers;
        };
        const KesLayerPtr group = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Group"), base, nullptr);
        KesLayerPtr user = group->replacingSublayers(changed(base));
        // The user's side can be empty, when its single layer was removed and none added; picking
        // an edited layer would then take a remainder by zero.
        if (!user->sublayers().empty()) {
            KesLayerArray selection;
            for (const KesLayerPtr &layer : user->sublayers())
                if (random() % 3 == 0) selection.push_back(layer);
            const KesLayerPtr edited = random() % 3 == 0 ? user->sublayers()[random() % user->sublayers().size()] : nullptr;
            // Keeps the edited layer among the selected ones when the random picks left it out.
            if (edited && std::find(selection.begin(), selection.end(), edited) == selection.end()) selection.push_back(edited);
            user = user->replacingSelectedSublayers(selection, edited);
        }
        const KesLayerPtr focused = group->replacingSublayers(changed(base));
        const KesLayerPtr got = KesPersonalizator::personalizeLayer(focused, user);
        const KesLayerPtr want = personalizedByTables(focused, user);
        // The loop indexes both arrays by the expected size, so a different count has to end the
        // test first.
        ASSERT_EQ(got->sublayers().size(), want->sublayers().size());
        for (std::size_t i = 0; i < want->sublayers().size(); ++i) {
            const KesLayerPtr &g = got->sublayers()[i], &w = want->sublayers()[i];
            EXPECT_EQ(summary(g), summary(w)) << i;
            // Both results are built separately and cannot be compared by pointer with each other.
            // Instead each is compared with the focused sublayer: either both kept that object or
            // both replaced it.
            EXPECT_EQ(g == focused->sublayers()[i], w == focused->sublayers()[i]) << i;
        }
        EXPECT_EQ(identities(got->selectedSublayers()), identities(want->selectedSublayers()));
        // Each edited layer is wrapped in an array of one, so a null on one side only shows up as
        // a difference.
        EXPECT_EQ(identities({got->editedSublayer()}), identities({want->editedSublayer()}));
    }
}

} // namespace
