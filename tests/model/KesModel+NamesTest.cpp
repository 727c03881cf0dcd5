/*
 * Checks how scenes and layers get unique names. A proposed name is kept when it is free;
 * otherwise its trailing digits and spaces are stripped and the stem is numbered from 2 until a
 * free name turns up. Scene names first lose a fixed set of characters, layer names do not. The
 * static functions work on a set of taken names that the caller passes in and that grows with each
 * answer, while the model's own methods collect the taken names from its scenes and layers.
 */
#include "model/KesModel.h"

#include "model/KesLayer.h"

#include "KesTestSupport.h"

namespace {
QSet<QString> names(std::initializer_list<const char *> texts)
{
    QSet<QString> result;
    for (const char *text : texts) result.insert(QString::fromUtf8(text));
    return result;
}
}

TEST(KesModelNames, AnAvailableNameNumbersTheStemFromTwoUntilItIsFree)
{
    // One row: the proposal, the names already in use, and the name that must come out.
    struct Case {
        const char *proposed;
        QSet<QString> taken;
        const char *expected;
    };
    // The last row shows the search: "Scene 2" is taken, its stem is "Scene", the numbers 2, 3 and
    // 4 are in use, so the result is "Scene 5".
    const Case cases[] = {
        {"Scene 7", {}, "Scene 7"},                                   // free: kept whatever it ends with
        {"Scene", names({"Scene"}), "Scene 2"},
        {"Scene", names({"Scene", "Scene 2"}), "Scene 3"},
        {"Scene 5", names({"Scene 5"}), "Scene 2"},                   // numbering starts at 2
        {"Scene2", names({"Scene2"}), "Scene 2"},                     // digits without a space are stripped too
        {"Scene 1 2 ", names({"Scene 1 2 "}), "Scene 2"},             // digits and spaces in any mix
        {"7", names({"7"}), " 2"},                                    // the stem may be empty
        {"scene", names({"Scene"}), "scene"},                         // letter case counts
        {"Oval٣", names({"Oval٣"}), "Oval٣ 2"},                       // only ASCII digits are a number
        {"Scene 2", names({"Scene 2", "Scene 3", "Scene 4"}), "Scene 5"},
    };
    for (const Case &c : cases) {
        // Adds the proposal to a failure message, as the rows share one assertion.
        SCOPED_TRACE(c.proposed);
        EXPECT_EQ(KesModel::availableNameForProposedName(QString::fromUtf8(c.proposed), c.taken), QString::fromUtf8(c.expected));
    }
}

TEST(KesModelNames, SceneNamesLoseTheNineCharactersAndNothingElse)
{
    // The characters are removed, not replaced, so the space after the colon stays and becomes the
    // only gap.
    EXPECT_EQ(KesModel::sanitizedSceneNameForName(QStringLiteral("Home: Menu?")), QStringLiteral("Home Menu"));
    // Puts one of the nine characters between each pair of neighbouring letters, so one that slips
    // through is easy to spot.
    EXPECT_EQ(KesModel::sanitizedSceneNameForName(QStringLiteral("a\\b?c%d*e|f\"g<h>i:j")), QStringLiteral("abcdefghij"));
    // Slash, hyphen, dot, underscore, brackets and accented letters must survive.
    EXPECT_EQ(KesModel::sanitizedSceneNameForName(QStringLiteral("Flows/Log-in.Step_1 (é)")), QStringLiteral("Flows/Log-in.Step_1 (é)"));
}

TEST(KesModelNames, OneCallNamesItsProposalsApartAndHandsTheNamesToTheTakenSet)
{
    QSet<QString> taken;
    // The first X goes into the taken set before the second is looked up; that is why the second
    // becomes "X 2".
    EXPECT_EQ(KesModel::availableLayerNamesForProposedNames({QStringLiteral("X"), QStringLiteral("X")}, taken),
              (QStringList{QStringLiteral("X"), QStringLiteral("X 2")}));
    EXPECT_EQ(taken, names({"X", "X 2"}));

    // Layer names keep what scene names lose.
    QSet<QString> layerTaken;
    EXPECT_EQ(KesModel::availableLayerNamesForProposedNames({QStringLiteral("Home: Menu?")}, layerTaken),
              QStringList{QStringLiteral("Home: Menu?")});
    QSet<QString> sceneTaken = names({"Home Menu"});
    // Sanitising comes before the lookup: "Home: Menu?" turns into "Home Menu", which is taken, so
    // it gets 2. The second proposal then finds 2 in use and gets 3.
    EXPECT_EQ(KesModel::availableSceneNamesForProposedNames({QStringLiteral("Home: Menu?"), QStringLiteral("Home Menu")}, sceneTaken),
              (QStringList{QStringLiteral("Home Menu 2"), QStringLiteral("Home Menu 3")}));
    EXPECT_EQ(sceneTaken, names({"Home Menu", "Home Menu 2", "Home Menu 3"}));
}

TEST(KesModelNames, ASceneNameThatSanitisesToNothingIsNumberedFromSceneOne)
{
    // An empty scene name is refused by every scene, so an imported "???"
    // must never come out empty.
    QSet<QString> taken = names({"Scene 1"});
    // An empty result is replaced by "Scene 1". That is taken here, so the three proposals move on
    // to 2, 3 and 4; the null string is treated like the others.
    EXPECT_EQ(KesModel::availableSceneNamesForProposedNames({QStringLiteral("???"), QStringLiteral(":"), QString()}, taken),
              (QStringList{QStringLiteral("Scene 2"), QStringLiteral("Scene 3"), QStringLiteral("Scene 4")}));
    QSet<QString> none;
    // With nothing taken the replacement name is used as it is.
    EXPECT_EQ(KesModel::availableSceneNamesForProposedNames({QStringLiteral("???")}, none), QStringList{QStringLiteral("Scene 1")});
}

namespace {
// Makes a scene whose rectangle layers carry the given names, as only the names matter here.
KesScenePtr sceneWith(const char *name, std::initializer_list<const char *> layerNames)
{
    KesLayerArray layers;
    for (const char *layer : layerNames) layers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QString::fromUtf8(layer), {}, nullptr));
    return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 100), layers);
}
} // namespace

TEST(KesModelNames, TheModelTakesItsOwnSceneAndLayerNames)
{
    const KesScenePtr first = sceneWith("Home", {"Rectangle 1"});
    const KesScenePtr second = sceneWith("Menu", {"Oval"});
    const KesModelPtr model = KesModel::modelWithScenes({first, second}, {});

    EXPECT_EQ(model->availableSceneNameForProposedName(QStringLiteral("Home")), QStringLiteral("Home 2"));
    // After sanitising, "Home Menu" equals neither "Home" nor "Menu", so it needs no number.
    EXPECT_EQ(model->availableSceneNameForProposedName(QStringLiteral("Home: Menu?")), QStringLiteral("Home Menu"));
    // Proposals in one call must also differ from each other, not just from the model's scenes.
    EXPECT_EQ(model->availableSceneNamesForProposedNames({QStringLiteral("Menu"), QStringLiteral("Menu")}),
              (QStringList{QStringLiteral("Menu 2"), QStringLiteral("Menu 3")}));

    // A new layer must be free in the whole document, a renamed one in its scene.
    EXPECT_EQ(model->availableLayerNameForProposedName(QStringLiteral("Rectangle 1"), second, true), QStringLiteral("Rectangle 2"));
    // The other "Rectangle 1" is in Home, so within Menu the name is free.
    EXPECT_EQ(model->availableLayerNameForProposedName(QStringLiteral("Rectangle 1"), second, false), QStringLiteral("Rectangle 1"));
    // The test gave Menu no layer of this name, yet it counts as taken in the scene.
    EXPECT_EQ(model->availableLayerNameForProposedName(QStringLiteral("Scene Background"), second, false), QStringLiteral("Scene Background 2"));
}
