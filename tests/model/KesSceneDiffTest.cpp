/*
 * Checks how a change to one scene reaches the symbols that show it in other scenes. The usual
 * set-up is a "Home" scene whose layer "Button" is a symbol naming a second scene, and the
 * parameters of that second scene appear as arguments on the symbol. Tests build a model, pass
 * edited scenes to replacingScenes or edited events to replacingEvents, and read the symbol back
 * from the model returned. Default arguments are expected to follow the shown scene, while
 * overridden ones keep their value. Two tests call the diff directly, for its path prefixes and
 * for the sharing of layer diffs.
 */
#include "model/KesSceneDiff.h"

#include "KesTestEvents.h"
#include "KesTestSupport.h"
#include "model/KesModel.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"

using kes_test_document::numberOf;
using kes_test_document::rect;

namespace {

// A scene "Card" whose layer "Title" exposes its opacity as "Alpha".
KesScenePtr card(const char *name = "Card", const char *parameterName = "Alpha")
{
    const KesScenePtr scene = KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 100), {rect("Title")});
    // The parameter refers to its layer and attribute by name, so "Title" here has to match the
    // layer created above.
    return scene->replacingParameters({KesParameter::parameterWithLayerName(QStringLiteral("Title"), QStringLiteral("opacity"), QString::fromUtf8(parameterName))});
}

KesScenePtr home(const KesLayerPtr &symbolLayer)
{
    return KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(300, 0, 100, 100), {symbolLayer});
}

KesLayerPtr symbolShowing(const char *sceneName, const char *layerName = "Button")
{
    const KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Symbol, QString::fromUtf8(layerName), {}, nullptr);
    // No arguments are set here. The symbol only names its scene, and the arguments the tests read
    // are there once a model has been made from both scenes.
    return layer->replacingSymbol(layer->symbol()->replacingSceneName(QString::fromUtf8(sceneName)));
}

// The same Home scene with its button replaced.
KesScenePtr withButton(const KesScenePtr &scene, const KesLayerPtr &button)
{
    // The button becomes the root's only sublayer. That suits Home as home() builds it, but in a
    // scene with more layers the others would be lost.
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers({button}));
}

KesSymbolPtr symbolOf(const KesModelPtr &model)
{
    // The symbol is looked up anew in the model passed in, because an edit gives a new model and a
    // symbol kept from an earlier one would show the old arguments. The model must have a scene
    // "Home" with a layer "Button".
    return model->sceneWithName(QStringLiteral("Home"))->layerWithName(QStringLiteral("Button"))->symbol();
}

KesScenePtr withTitleOpacity(const KesScenePtr &scene, double opacity)
{
    // Works on a copy of the sublayers and changes the first, so the scene needs at least one
    // layer and Title has to come first. The scene passed in is not altered.
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    const auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(opacity), QStringLiteral("opacity"));
    sublayers[0] = sublayers[0]->changingAttributes(changes);
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}
} // namespace

TEST(KesSceneDiff, PathPrefixes)
{
    // The prefix runs up to and including the last separator, whether that is a slash or a dot.
    // "Flow/Login.Step" is cut after the dot and "a.b/c" after the slash, while a name without a
    // separator has an empty prefix.
    EXPECT_EQ(KesSceneDiff::pathPrefixFromSceneName(QStringLiteral("Flow/Login.Step")), QStringLiteral("Flow/Login."));
    EXPECT_EQ(KesSceneDiff::pathPrefixFromSceneName(QStringLiteral("a.b/c")), QStringLiteral("a.b/"));
    EXPECT_EQ(KesSceneDiff::pathPrefixFromSceneName(QStringLiteral("Home")), QString());
}

TEST(KesSceneDiff, SymbolArgumentsFollowTheParametersOfTheShownScene)
{
    const KesModelPtr model = KesModel::modelWithScenes({home(symbolShowing("Card")), card()}, {});
    // Taken from the model so that the edits below start from the very scene the model holds.
    const KesScenePtr cardScene = model->sceneWithName(QStringLiteral("Card"));
    const QString alpha = *cardScene->parameters()[0]->argumentNameInScene(*cardScene);

    // A new parameter gains a default argument.
    ASSERT_EQ(symbolOf(model)->arguments().size(), 1u);
    EXPECT_EQ(symbolOf(model)->arguments()[0]->name(), alpha);
    EXPECT_TRUE(symbolOf(model)->isDefaultArgument(symbolOf(model)->arguments()[0].get()));

    // A default argument takes the new value of the attribute.
    const KesModelPtr faded = model->replacingScenes({model->scenes()[0], withTitleOpacity(cardScene, 0.25)});
    // Home was passed back unchanged, so the 0.25 can only have come from the change to Card.
    EXPECT_DOUBLE_EQ(numberOf(symbolOf(faded)->arguments()[0]), 0.25);

    // A renamed parameter renames an overridden argument, keeping its value.
    const KesAttributePtr overridden = symbolOf(model)->arguments()[0]->attributeByReplacingValue(KesNumber::numberWithValue(0.5));
    const KesLayerPtr button = model->scenes()[0]->layerWithName(QStringLiteral("Button"));
    // The override is given with an empty second list, and from then on the argument no longer
    // counts as a default. This is what protects its 0.5 when Card changes.
    const KesLayerPtr custom = button->replacingSymbol(button->symbol()->replacingArguments({overridden}, {}));
    const KesModelPtr customised = model->replacingScenes({withButton(model->scenes()[0], custom), cardScene});
    // The new parameter is derived from the existing one, since a rename is what is tested here,
    // not a removal together with an addition.
    const KesScenePtr renamedParameter =
        cardScene->replacingParameters({cardScene->parameters()[0]->replacingName(QStringLiteral("Fade"))});
    // The change has to start from the customised model, because the first model still has the
    // default argument and no 0.5 to preserve.
    const KesModelPtr after = customised->replacingScenes({customised->scenes()[0], renamedParameter});
    const QString fade = *renamedParameter->parameters()[0]->argumentNameInScene(*renamedParameter);
    ASSERT_EQ(symbolOf(after)->arguments().size(), 1u);
    EXPECT_EQ(symbolOf(after)->arguments()[0]->name(), fade);
    EXPECT_DOUBLE_EQ(numberOf(symbolOf(after)->arguments()[0]), 0.5);
    // The rename must not turn the override back into a default, or a later change of Title's
    // opacity would overwrite the 0.5.
    EXPECT_FALSE(symbolOf(after)->isDefaultArgument(symbolOf(after)->arguments()[0].get()));
}

TEST(KesSceneDiff, OverriddenArgumentsSurviveWhenTheShownSceneIsRenamedToMatchItsGroup)
{
    // The slash in the name gives this scene the prefix "Flow/", which Card lacks until the two
    // are linked.
    const KesScenePtr start = KesScene::sceneWithName(QStringLiteral("Flow/Start"), cg::Rect(600, 0, 100, 100), {});
    const KesModelPtr model = KesModel::modelWithScenes({home(symbolShowing("Card")), start, card()}, {});
    const KesScenePtr cardScene = model->sceneWithName(QStringLiteral("Card"));
    const KesAttributePtr overridden = symbolOf(model)->arguments()[0]->attributeByReplacingValue(KesNumber::numberWithValue(0.5));
    const KesLayerPtr button = model->scenes()[0]->layerWithName(QStringLiteral("Button"));
    // replacingScenes takes the complete list of scenes, so the two that do not change are passed
    // along too. One that is left out counts as deleted.
    const KesModelPtr customised =
        model->replacingScenes({withButton(model->scenes()[0], button->replacingSymbol(button->symbol()->replacingArguments({overridden}, {}))),
                                model->scenes()[1], cardScene});
    // Makes sure the override is in place before the link. Without this, a failure further down
    // could come from the set-up as well as from the rename.
    ASSERT_DOUBLE_EQ(numberOf(symbolOf(customised)->arguments()[0]), 0.5);

    // Linking Start to Card renames Card to "Flow/Card" in the same change.
    const KesModelPtr linked = customised->replacingEvents({KesTestEvent::transition(QStringLiteral("Flow/Start"), QStringLiteral("Card"))});
    ASSERT_TRUE(linked->sceneWithName(QStringLiteral("Flow/Card")));
    // Home takes no part in the new event, yet its symbol has to follow Card to the new name and
    // still hold the same single argument.
    EXPECT_EQ(symbolOf(linked)->sceneName(), QStringLiteral("Flow/Card"));
    ASSERT_EQ(symbolOf(linked)->arguments().size(), 1u);
    EXPECT_DOUBLE_EQ(numberOf(symbolOf(linked)->arguments()[0]), 0.5);
    EXPECT_FALSE(symbolOf(linked)->isDefaultArgument(symbolOf(linked)->arguments()[0].get()));
}

TEST(KesSceneDiff, NestedDefaultsResolveAShownSceneRenamedInTheSameChange)
{
    // "Mid" shows Card in its layer "Inner" and exposes that symbol's Alpha
    // argument as its own parameter "Depth"; Home shows Mid.
    const KesModelPtr cards = KesModel::modelWithScenes(
        {KesScene::sceneWithName(QStringLiteral("Mid"), cg::Rect(600, 0, 100, 100), {symbolShowing("Card", "Inner")}), card()}, {});
    // Mid is built in two steps. The symbol in "Inner" has its Alpha argument only after the first
    // model is made, and the name of that argument is needed to define the parameter "Depth".
    const KesScenePtr inner = cards->sceneWithName(QStringLiteral("Mid"));
    // The attribute exposed here is itself an argument of the inner symbol. That chains the
    // values: Title's opacity feeds Card's Alpha, which feeds Mid's Depth, which feeds the
    // argument on Home's button.
    const KesScenePtr mid = inner->replacingParameters({KesParameter::parameterWithLayerName(
        QStringLiteral("Inner"), inner->layerWithName(QStringLiteral("Inner"))->symbol()->arguments().at(0)->name(), QStringLiteral("Depth"))});
    const KesModelPtr model = cards->replacingScenes({home(symbolShowing("Mid")), mid, cards->sceneWithName(QStringLiteral("Card"))});
    ASSERT_EQ(symbolOf(model)->arguments().size(), 1u);
    ASSERT_TRUE(symbolOf(model)->isDefaultArgument(symbolOf(model)->arguments()[0].get()));
    // The value must not be 0.25 yet, otherwise the last check of this test would pass even if
    // nothing had been refreshed.
    ASSERT_NE(numberOf(symbolOf(model)->arguments()[0]), 0.25);

    // Card is renamed and faded in one change: Mid's inner symbol still names
    // "Card" while Home's default is refreshed, and is resolved through the diff.
    const KesScenePtr faded = withTitleOpacity(model->sceneWithName(QStringLiteral("Card")), 0.25)->replacingName(QStringLiteral("Card 2"));
    // The order is Home, Mid, Card, as in the model, and only the third entry differs. Both the
    // new name and the new opacity arrive in this one call.
    const KesModelPtr after = model->replacingScenes({model->scenes()[0], model->scenes()[1], faded});
    // Mid was passed in unchanged, so the new name in its inner symbol is the work of the model.
    EXPECT_EQ(after->sceneWithName(QStringLiteral("Mid"))->layerWithName(QStringLiteral("Inner"))->symbol()->sceneName(), QStringLiteral("Card 2"));
    ASSERT_EQ(symbolOf(after)->arguments().size(), 1u);
    EXPECT_TRUE(symbolOf(after)->isDefaultArgument(symbolOf(after)->arguments()[0].get()));
    // The 0.25 has passed through two levels, from Card by way of Mid to Home, although neither
    // Mid nor Home was edited.
    EXPECT_DOUBLE_EQ(numberOf(symbolOf(after)->arguments()[0]), 0.25);
}

TEST(KesSceneDiff, ANestedDefaultWhoseSceneIsGoneKeepsItsCurrentValue)
{
    // Home shows Mid, whose parameter "Depth" exposes the Alpha of the Card
    // symbol it shows in "Inner"; Home's Depth follows that default.
    const KesModelPtr cards = KesModel::modelWithScenes(
        {KesScene::sceneWithName(QStringLiteral("Mid"), cg::Rect(600, 0, 100, 100), {symbolShowing("Card", "Inner")}), card()}, {});
    const KesScenePtr inner = cards->sceneWithName(QStringLiteral("Mid"));
    const KesScenePtr mid = inner->replacingParameters({KesParameter::parameterWithLayerName(
        QStringLiteral("Inner"), inner->layerWithName(QStringLiteral("Inner"))->symbol()->arguments().at(0)->name(), QStringLiteral("Depth"))});
    // Home joins only now, because its button shows Mid and should get its default from the Mid
    // that already has the parameter "Depth".
    const KesModelPtr model = cards->replacingScenes({home(symbolShowing("Mid")), mid, cards->sceneWithName(QStringLiteral("Card"))});
    ASSERT_EQ(symbolOf(model)->arguments().size(), 1u);
    // Kept from the model before the deletion, as the reference for the name and value compared at
    // the end.
    const KesAttributePtr before = symbolOf(model)->arguments()[0];

    // Card is deleted: the nested default can no longer be looked up, so
    // Home's Depth stays as it was.
    const KesModelPtr after = model->replacingScenes({model->scenes()[0], model->scenes()[1]});
    // Confirms that leaving Card out of the list really deleted it, which the checks below depend
    // on.
    ASSERT_EQ(after->scenes().size(), 2u);
    ASSERT_EQ(symbolOf(after)->arguments().size(), 1u);
    EXPECT_EQ(symbolOf(after)->arguments()[0]->name(), before->name());
    EXPECT_DOUBLE_EQ(numberOf(symbolOf(after)->arguments()[0]), numberOf(before));
}

TEST(KesSceneDiff, PresentArgumentsAreNotAddedAgainAsDefaults)
{
    // Card exposes Title's opacity as Alpha; the change adds Badge's as Beta.
    const KesScenePtr cardScene = KesScene::sceneWithName(QStringLiteral("Card"), cg::Rect(0, 0, 100, 100), {rect("Title"), rect("Badge")})
                                      ->replacingParameters({KesParameter::parameterWithLayerName(QStringLiteral("Title"), QStringLiteral("opacity"),
                                                                                                  QStringLiteral("Alpha"))});
    const KesModelPtr model = KesModel::modelWithScenes({home(symbolShowing("Card")), cardScene}, {});
    // The value 0.5 marks the override, so that it can be recognised after the second parameter
    // has been added.
    const KesAttributePtr overridden = symbolOf(model)->arguments()[0]->attributeByReplacingValue(KesNumber::numberWithValue(0.5));
    const KesLayerPtr button = model->scenes()[0]->layerWithName(QStringLiteral("Button"));
    const KesModelPtr customised = model->replacingScenes(
        {withButton(model->scenes()[0], button->replacingSymbol(button->symbol()->replacingArguments({overridden}, {}))), model->scenes()[1]});

    const KesScenePtr current = customised->sceneWithName(QStringLiteral("Card"));
    // Alpha keeps its place at index 0 and Beta follows. The arguments are expected in the same
    // order as the parameters, which is why the checks below can go by index.
    const KesParameterArray parameters{current->parameters()[0],
                                       KesParameter::parameterWithLayerName(QStringLiteral("Badge"), QStringLiteral("opacity"), QStringLiteral("Beta"))};
    const KesScenePtr extended = current->replacingParameters(parameters);
    const KesModelPtr after = customised->replacingScenes({customised->scenes()[0], extended});

    // The overridden Alpha stays the only Alpha; Beta is added as a default.
    const KesSymbolPtr symbol = symbolOf(after);
    ASSERT_EQ(symbol->arguments().size(), 2u);
    EXPECT_EQ(symbol->arguments()[0]->name(), *parameters[0]->argumentNameInScene(*extended));
    EXPECT_DOUBLE_EQ(numberOf(symbol->arguments()[0]), 0.5);
    EXPECT_FALSE(symbol->isDefaultArgument(symbol->arguments()[0].get()));
    EXPECT_EQ(symbol->arguments()[1]->name(), *parameters[1]->argumentNameInScene(*extended));
    EXPECT_TRUE(symbol->isDefaultArgument(symbol->arguments()[1].get()));
    // Of the two arguments only Beta is a default. A count of 2 would mean that Alpha had been
    // entered as a default as well, next to its override.
    EXPECT_EQ(symbol->defaultArguments().size(), 1u);
}

TEST(KesSceneDiff, EventsOfOneSceneShareOneLayerDiffUntilReferencesAreAttached)
{
    const KesSceneArray before = {KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(0, 0, 100, 100), {rect("Button")}),
                                  KesScene::sceneWithName(QStringLiteral("Card"), cg::Rect(200, 0, 100, 100), {rect("Title")})};
    // Home is renamed while Card stays the same object. The events below still use the name
    // "Home", which exists only among the old scenes.
    const KesSceneArray after = {before[0]->replacingName(QStringLiteral("Start")), before[1]};
    const KesSceneDiffPtr diff = KesSceneDiff::diffFromOldScenes(before, after);
    // Two separate event objects with the same ends, so a shared result cannot be explained by
    // passing the same event twice. The third event starts from Card and must get a layer diff of
    // its own.
    const auto first = KesTestEvent::transition(QStringLiteral("Home"), QStringLiteral("Card"));
    const auto second = KesTestEvent::transition(QStringLiteral("Home"), QStringLiteral("Card"));
    const auto other = KesTestEvent::transition(QStringLiteral("Card"), QStringLiteral("Home"));
    // Holding on to this result also keeps the first layer diff alive, so a later one cannot reuse
    // its address and the pointer comparisons stay meaningful.
    const auto shared = diff->layerDiffForEvent(*first);
    EXPECT_EQ(diff->layerDiffForEvent(*second).get(), shared.get());
    EXPECT_NE(diff->layerDiffForEvent(*other).get(), shared.get());
    // Attached references change what a layer diff resolves: it is made anew.
    diff->setCauseReferenceIDs(ns::Dictionary::dictionary());
    // Even an empty dictionary of references is enough for a new layer diff to be made. References
    // should therefore be attached before layer diffs are handed out, as those obtained earlier
    // are not the ones returned afterwards.
    EXPECT_NE(diff->layerDiffForEvent(*first).get(), shared.get());
}
