// What the name, scene time, symbol and video boxes decide without a view.

#include "KesTestDocument.h"
#include "KesTestSupport.h"
#include "inspector/core/KesInspectorArgumentValues.h"
#include "inspector/core/KesInspectorNames.h"
#include "inspector/core/KesInspectorSceneTime.h"
#include "inspector/core/KesInspectorSymbols.h"
#include "inspector/core/KesInspectorVideos.h"
#include "model/KesSymbol.h"
#include "navigators/KesModelNavigator.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"

#include <gtest/gtest.h>

using namespace kes_test_document;

// Exercises the decisions inspector boxes make about a selection, using only models and layers
// built in memory. Most of them fold several selected objects into one answer: a shared value, a
// mixed one or none. The cases concentrate on where folding is delicate, such as empty selections,
// objects of the wrong kind, hidden fills and symbols whose scene is gone. Models and layers are
// changed by making new versions, so a result has to be kept and used in place of the object it
// came from.
TEST(KesInspectorSelectionRulesTest, NamesFoldAndTheTransitionReadsAsTransition)
{
    const KesModelPtr document = model({scene("Home"), scene("Detail")});
    // The selection lives in the returned model, so the checks read that one; the original
    // document is used only to supply the scenes.
    const KesModelPtr both = KesModelNavigator::navigatorWithModel(document)->selectScenes(document->scenes());
    const KesMultivaluePtr names = KesInspectorNames::multiSceneName(both);
    EXPECT_EQ(names->kind(), KesMultivalueKind_Mixed);
    // A mixed name still gives the first scene's text, so the text alone doesn't show that the
    // selection differs; the kind has to be asked as well.
    EXPECT_EQ(KesInspectorNames::text(names), QStringLiteral("Home"));
    EXPECT_EQ(KesInspectorNames::multiLayerName(both)->kind(), KesMultivalueKind_None) << "scenes are no layers";
    EXPECT_EQ(KesInspectorNames::text(KesInspectorNames::multiLayerName(both)), QString());
    EXPECT_EQ(KesInspectorNames::shownSceneName(QStringLiteral("#TRANSITION")), QStringLiteral("Transition"));
    EXPECT_EQ(KesInspectorNames::shownSceneName(QStringLiteral("Home")), QStringLiteral("Home"));
    EXPECT_EQ(KesInspectorNames::notAvailableMessage(QStringLiteral("Box")),
              QStringLiteral("The name \"Box\" is not available. Renamed to the next available name"));
}

TEST(KesInspectorSelectionRulesTest, TheTimelineSpansTheAnimationOrFiveSeconds)
{
    struct Case {
        KesTimeInterval interval;
        double min, max;
    };
    // An interval that is empty, nearly empty, null or reversed is replaced at both ends: {1, 1}
    // becomes 0 to 5, not 1 to 5. A usable one is kept as it is, including a start other than
    // zero, as in {0.5, 4}.
    for (const Case &c : {Case{{0, 2.5}, 0, 2.5}, Case{{1, 1}, 0, 5}, Case{{1, 1.000001}, 0, 5}, Case{KesTimeIntervalNull(), 0, 5},
                          Case{{3, 2}, 0, 5}, Case{{0.5, 4}, 0.5, 4}}) {
        SCOPED_TRACE(c.interval.max);
        const KesTimeInterval shown = KesInspectorSceneTime::shownInterval(c.interval);
        EXPECT_EQ(shown.min, c.min);
        EXPECT_EQ(shown.max, c.max);
    }
    EXPECT_FALSE(KesInspectorSceneTime::hasAnimation(*model({scene("Home")}))) << "no edited scene";
    // Null is accepted by both calls and means a duration of 0 that can't be changed.
    EXPECT_EQ(KesInspectorSceneTime::duration(nullptr), 0);
    EXPECT_FALSE(KesInspectorSceneTime::canChangeDuration(nullptr));
}

TEST(KesInspectorSelectionRulesTest, SymbolsFoldUsabilityModesAndNames)
{
    const KesModelPtr document = model({scene("Badge"), scene("Chip")});
    const auto named = [](const char *name, const char *sceneName, long mode) {
        return layer(KesLayerKind_Symbol, name)
            ->changingAttributes(changes({{"symbolSceneName", ns::str(sceneName)}, {"symbolContentMode", ns::num(mode)}}));
    };
    // The symbols' scene names are Gone, Chip, Chip and fold to Gone, Chip: duplicates go and
    // selection order stays, not alphabetical order. The modes fold in the same way. The plain
    // rectangle adds nothing to either list. The document has only Badge and Chip, so Gone refers
    // to a scene that doesn't exist.
    const KesLayerArray layers = {named("A", "Gone", KesSymbolContentMode_Resize), named("B", "Chip", KesSymbolContentMode_AspectFit),
                                  named("C", "Chip", KesSymbolContentMode_Resize), rect("Plain")};
    EXPECT_EQ(KesInspectorSymbols::contentModes(layers), (std::vector<std::int64_t>{KesSymbolContentMode_Resize, KesSymbolContentMode_AspectFit}));
    const QStringList names = KesInspectorSymbols::sceneNamesOfSelectedSymbols(layers);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Gone"), QStringLiteral("Chip")}));
    EXPECT_EQ(KesInspectorSymbols::displayedSceneName(names, *document).value_or(QString()), QStringLiteral("Chip")) << "the first that exists";
    // With no existing scene to prefer, the missing name is still shown; only an empty list gives
    // no value.
    EXPECT_EQ(KesInspectorSymbols::displayedSceneName({QStringLiteral("Gone")}, *document).value_or(QString()), QStringLiteral("Gone"));
    EXPECT_FALSE(KesInspectorSymbols::displayedSceneName({}, *document));

    struct Case {
        std::vector<bool> usable;
        KesTriState state;
    };
    // No selected scenes is a state of its own, None, and is not the same as Off, where scenes are
    // selected and none is usable.
    for (const Case &c : {Case{{}, KesTriState_None}, Case{{true}, KesTriState_On}, Case{{false, false}, KesTriState_Off},
                          Case{{true, false, true}, KesTriState_Mixed}}) {
        KesSceneArray scenes;
        // The index goes into each name so that the scenes stay distinct: S0, S1, S2.
        for (std::size_t i = 0; i < c.usable.size(); ++i)
            scenes.push_back(scene(QStringLiteral("S%1").arg(i).toUtf8().constData())->replacingCanBeUsedAsSymbol(c.usable[i]));
        const KesModelPtr selected = scenes.empty() ? document : KesModelNavigator::navigatorWithModel(model(scenes))->selectScenes(scenes.size() > 1 ? scenes : scenes);
        EXPECT_EQ(KesInspectorSymbols::usableAsSymbol(*selected), c.state) << c.usable.size();
    }
}

TEST(KesInspectorSelectionRulesTest, VideosShowByKindAndSideAndSwitchKeepingTheirVideo)
{
    const KesPaintPtr automatic = KesPaintVideo::defaultPaintWithAttributePrefix(QStringLiteral("fill_"));
    // Derived from the automatic paint, so the two start from the same video and mode and differ
    // in kind.
    const KesPaintPtr manual = std::dynamic_pointer_cast<const KesPaintVideo>(automatic)->changingVideoKind(KesVideoKind_Manual);
    const auto filled = [](const char *name, const KesPaintPtr &paint, bool visible) {
        const KesLayerPtr base = rect(name);
        return base->replacingFill(base->fill()->replacingPaint(paint)->replacingIsVisible(visible));
    };
    const KesLayerPtr a = filled("A", automatic, true), m = filled("M", manual, true), hidden = filled("H", manual, false);
    // The flag picks the side: true looks at the fill, false at the stroke.
    EXPECT_TRUE(KesInspectorVideos::showsKind(a, true));
    EXPECT_FALSE(KesInspectorVideos::showsKind(a, false)) << "the stroke is no video";
    // A hidden fill counts as no video, even though its paint is one.
    EXPECT_FALSE(KesInspectorVideos::showsKind(hidden, true));
    EXPECT_TRUE(KesInspectorVideos::showsVideoOfKind(m, true, KesVideoKind_Manual));
    EXPECT_FALSE(KesInspectorVideos::showsVideoOfKind(m, true, KesVideoKind_Automatic));
    EXPECT_FALSE(KesInspectorVideos::showsVideoOfKind(hidden, true, KesVideoKind_Manual));
    EXPECT_FALSE(KesInspectorVideos::showsVideoOfKind(ns::str("text"), true, KesVideoKind_Manual)) << "neither layer nor scene";
    EXPECT_EQ(KesInspectorVideos::kinds({a, m}, true)->kind(), KesMultivalueKind_Mixed);
    EXPECT_EQ(KesInspectorVideos::kinds({rect("Plain")}, true)->kind(), KesMultivalueKind_None);

    // One style comes back for each layer, in the order given, so index 0 belongs to A and index 1
    // to M.
    const std::vector<KesObjectPtr> switched = KesInspectorVideos::stylesSwitchedToKind({a, m}, true, KesVideoKind_Manual);
    ASSERT_EQ(switched.size(), 2u);
    for (const KesObjectPtr &style : switched) {
        // The cast holds only if the paint's class changed along with its kind.
        const auto paint = kes_cast<KesPaintVideoManual>(kes_cast<KesFill>(style)->paint());
        ASSERT_TRUE(paint);
        EXPECT_TRUE(paint->video()) << "the video goes along";
        EXPECT_EQ(paint->mode(), std::dynamic_pointer_cast<const KesPaintVideo>(automatic)->mode());
    }
    // Comparing shared pointers compares identity: M's paint must be the very same object, not an
    // equal copy.
    EXPECT_EQ(kes_cast<KesFill>(switched[1])->paint(), manual) << "a paint of the kind already stays";
    EXPECT_EQ(KesInspectorVideos::attributeName(false, QStringLiteral("videoTime")), QStringLiteral("stroke_videoTime"));
}

TEST(KesInspectorSelectionRulesTest, AnArgumentNotInTheSelectionIsAProgrammingError)
{
    // Asking for an argument that no selected layer has is an error by the caller and doesn't
    // return an empty value.
    EXPECT_KES_ASSERTION(KesInspectorArgumentValues::someAttribute({rect("Plain")}, QStringLiteral("argument_color_Tint")),
                         "This inspector refers to argument that is not in any of the selected layers.");
    // The number 3 selects the "color" part of the attribute name.
    EXPECT_EQ(KesInspectorArgumentValues::argumentName(QStringLiteral("Tint"), 3), QStringLiteral("argument_color_Tint"));
    // A layer without arguments also counts as all defaults, so true here doesn't mean that there
    // are arguments.
    EXPECT_TRUE(KesInspectorArgumentValues::allDefaults({rect("Plain")}));
}
