/*
 * Tests the editor's context, which binds a model, settings, interfaces, an override and a symbol
 * provider to a cache. Replacing calls answer the receiver itself or a new context, and cache
 * pointers are compared to tell which changes force a rebuild. Later tests follow symbol layers to
 * the scenes they show, with the time, size and override those scenes get, and then evaluate
 * language expressions through the context. Counting fakes record how often interfaces, providers
 * or layers are asked, so skipped work is asserted as well as results.
 */
#include "KesContextTestModels.h"
#include "KesTestSupport.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "language/KesLanguageContext.h"
#include "language/LLNode.h"
#include "language/LLParser.h"
#include "language/LLScanner.h"
#include "language/LLValues.h"
#include "model/KesLayerEvaluationContext.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "values/KesNumber.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// An interface that counts the validity questions and answers as told.
class CountingInterface final : public KesInterface {
public:
    explicit CountingInterface(bool valid = true) : m_valid(valid) {}
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override { return nullptr; }
    bool isValidForModel(const KesModel *) const override
    {
        // Mutable because the question is const. Tests compare the count with an earlier one or
        // with a fixed number to show whether validation ran.
        ++questions;
        return m_valid;
    }
    // Answers itself whatever the model, so this interface survives a move to a new model, where
    // BoundInterface is dropped.
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return std::static_pointer_cast<const KesInterface>(self()); }
    mutable int questions = 0;

private:
    bool m_valid;
};

// An interface of one model only: it has no equivalent in another.
class BoundInterface final : public KesInterface {
public:
    explicit BoundInterface(const KesModel *model) : m_model(model) {}
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override { return nullptr; }
    // Compares addresses, so a clone of the model would be refused as well. The pointer is not
    // followed.
    bool isValidForModel(const KesModel *model) const override { return model == m_model; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return nullptr; }

private:
    const KesModel *m_model;
};

// Answers nothing at all, yet setting it must still give the context a new cache: the presence of
// an override counts, not what it would say.
class NoOverride final : public KesContextOverride {
public:
    KesValuePtr valueForAttribute(const QString &, const QString &, const QString &) const override { return nullptr; }
    KesValuePtr valueForValueProvider(const KesValueProvider *) const override { return nullptr; }
    QSet<QString> affectedSceneNames() const override { return {}; }
};

// Supplies one scene for every name but "none".
class OneSceneProvider final : public KesContextSymbolProvider {
public:
    // Filled in by the test that looks at the scene. Where it stays null, the provider still
    // answers true and hands out a null scene.
    KesScenePtr scene;
    bool getSymbolScene(KesScenePtr *out, KesContextPtr *base, const QString &name, const KesRedovovIDPtr &) const override
    {
        ++questions;
        if (name == "none") return false;
        // Either result may be unwanted and passed as null. The base context is cleared
        // explicitly, so a value the caller held from an earlier question does not linger.
        if (out) *out = scene;
        if (base) *base = nullptr;
        return true;
    }
    // True makes the context leave the symbol's time alone, which the symbol time test sees as
    // NaN.
    bool shouldRespectBaseContextTime() const override { return true; }
    bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const override { return other == this; }
    mutable int questions = 0;
};

KesLayerPtr layer(KesLayerKind kind, const char *name, KesLayerArray sublayers = {}) { return kesLayer(kind, name, std::move(sublayers)); }

// Scene A holds a group with a text layer; scene B is empty.
struct ContextFixture : ::testing::Test {
    // Members are initialised in the order they are declared, and the group below is built from
    // this layer, so it has to stay first.
    KesLayerPtr text = layer(KesLayerKind_Text, "Text");
    // The group is edited and selects the text, so an edited text survives.
    KesLayerPtr group = layer(KesLayerKind_Group, "Group", {text})->replacingSelectedSublayers({text}, nullptr);
    KesModelPtr model;
    KesScenePtr sceneA, sceneB;
    KesLayerPtr rootA;
    std::shared_ptr<const CountingInterface> interface = std::make_shared<const CountingInterface>();
    KesContextPtr context;

    void SetUp() override
    {
        KesScenePtr a = kesScene("A", {group});
        // The group becomes the edited layer of scene A's root, and the model below has A as its
        // edited scene. This chain is what makes the group the deepest edited layer in the tests.
        a = a->replacingRootLayer(a->rootLayer()->replacingSelectedSublayers({group}, group));
        const KesModelPtr plain = kesModel({a, kesScene("B")});
        model = plain->replacingSelectedScenes({plain->scenes()[0]}, plain->scenes()[0], {}, nullptr);
        // Taken from the final model, because the context knows scenes and layers by identity: a
        // scene that merely looks like A is not valid for it.
        sceneA = model->scenes()[0];
        sceneB = model->scenes()[1];
        rootA = sceneA->rootLayer();
        // Scene A gets time 1 and B gets none, so B reads as 0. Creating the context also
        // validates the interface once, which is why later tests note the count instead of
        // expecting zero.
        context = KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings()->replacingTime(1, "A"), kesInterfaces({interface}));
    }
    // Finds the layer in the fixture's model by its identifier, so it must be a layer of that
    // model.
    KesSettingsLayerNavigatorPtr navigatorTo(const KesLayerPtr &layer) const { return KesTestModelLayerNavigator::to(model, *layer->redovovID()); }
};

} // namespace

TEST(KesContextEmpty, HoldsNoModelTheDefaultSettingsAndAnEmptyCache)
{
    const KesContextPtr empty = KesContext::emptyContext();
    EXPECT_EQ(empty->model(), nullptr);
    EXPECT_EQ(empty->settings()->disclosedSections(), 0x1a7ecu);
    EXPECT_TRUE(empty->interfaces()->empty());
    EXPECT_EQ(empty->override(), nullptr);
    EXPECT_EQ(empty->symbolProvider(), nullptr);
    ASSERT_NE(empty->cache(), nullptr);
    EXPECT_FALSE(empty->cache()->isBuildingCaches());
    // A clone is another object but shares the cache, so copying a context does not build the
    // caches again.
    EXPECT_EQ(empty->clone()->cache(), empty->cache());
    EXPECT_NE(empty->clone().get(), empty.get());
    EXPECT_TRUE(empty->description().contains("NSNull") || empty->description().contains("<null>"));
    // Settings are the part that may not be null. The empty context shows that a null model,
    // override and symbol provider are accepted.
    EXPECT_KES_ASSERTION(KesContext::contextWithModel(nullptr, nullptr, {}, nullptr, nullptr, KesContextCache::emptyCache()), "Settings should never be nil");
}

TEST_F(ContextFixture, TheContextsOwnObjectsAnswerTheReceiverWithoutValidatingInterfaces)
{
    // The interface was already asked when SetUp made the context, so the count is held against
    // this value.
    const int asked = interface->questions;
    const KesContext &c = *context;
    // Each overload is handed the receiver's own parts, in full or with the trailing ones left
    // out, and must answer the very same object. Pointers are compared, since an equal copy would
    // hide the needless work.
    EXPECT_EQ(c.replacingModel(c.model(), c.settings(), c.interfaces(), c.override(), c.symbolProvider()).get(), &c);
    EXPECT_EQ(c.replacingModel(c.model(), c.settings(), c.interfaces(), c.override()).get(), &c);
    EXPECT_EQ(c.replacingModel(c.model(), c.settings(), c.interfaces()).get(), &c);
    EXPECT_EQ(c.replacingSettings(c.settings()).get(), &c);
    EXPECT_EQ(c.replacingModel(c.model()).get(), &c);
    EXPECT_EQ(c.replacingOverride(c.override()).get(), &c);
    EXPECT_EQ(interface->questions, asked);
}

TEST_F(ContextFixture, NewInterfacesAndEvaluationNeutralSettingsShareTheCache)
{
    // A fresh interface starts at zero questions, so a count of 1 below means it was validated
    // exactly once.
    const auto other = std::make_shared<const CountingInterface>();
    const KesContextPtr withOther = context->replacingModel(context->model(), context->settings(), kesInterfaces({other}));
    EXPECT_NE(withOther.get(), context.get());
    EXPECT_EQ(withOther->cache(), context->cache());
    ASSERT_EQ(withOther->interfaces()->size(), 1u);
    EXPECT_EQ((*withOther->interfaces())[0], other);
    EXPECT_EQ(other->questions, 1) << "the new context's interfaces are validated";

    // Neither the tool nor the mode takes part in evaluating a layer, so the model's cache stays
    // usable and the same cache object must come back.
    const KesModelSettingsPtr toolAndMode = context->settings()->replacingTool(KesTool_Oval)->replacingUIMode(KesUIMode_Animation);
    const KesContextPtr neutral = context->replacingSettings(toolAndMode);
    EXPECT_EQ(neutral->cache(), context->cache());
    EXPECT_EQ(neutral->settings()->tool(), KesTool_Oval) << "brought up to date for the model, as every new settings object";
    EXPECT_EQ(neutral->model(), context->model());
}

TEST_F(ContextFixture, WhatEvaluationDependsOnRebuildsTheCache)
{
    // The fixture has A at 1, so 2 is a real change: evaluated values depend on the scene's time
    // and the old cache would hold stale ones.
    EXPECT_NE(context->replacingSettings(context->settings()->replacingTime(2, "A"))->cache(), context->cache()) << "another scene time";
    EXPECT_NE(context->replacingSettings(context->settings()->replacingEditedText(navigatorTo(text)))->cache(), context->cache())
        << "another edited text";
    EXPECT_NE(context->replacingOverride(std::make_shared<const NoOverride>())->cache(), context->cache());
    const auto provider = std::make_shared<const OneSceneProvider>();
    // Model, settings, interfaces and override are the receiver's own, so the new provider alone
    // must account for the new cache.
    const KesContextPtr provided = context->replacingModel(context->model(), context->settings(), context->interfaces(), context->override(), provider);
    EXPECT_NE(provided->cache(), context->cache());
    EXPECT_EQ(provided->symbolProvider(), provider);
}

TEST_F(ContextFixture, ANewModelPassesEvenTheReceiversSettingsThroughTheModel)
{
    // The same scenes under new names: the old scene's time is dropped.
    const KesModelPtr renamed = kesModel({sceneA->replacingName("A2")});
    // No settings are passed, so the receiver's are used, but first fitted to the new model. A no
    // longer exists there, and its time falls from 1 to 0 in a new settings object.
    const KesContextPtr next = context->replacingModel(renamed);
    EXPECT_NE(next->cache(), context->cache());
    EXPECT_NE(next->settings(), context->settings());
    EXPECT_EQ(next->settings()->timeForSceneName("A"), 0);
    EXPECT_EQ(context->settings()->timeForSceneName("A"), 1) << "the receiver is unchanged";
    EXPECT_TRUE(next->isValidForModel(renamed.get()));
    EXPECT_FALSE(next->isValidForModel(model.get()));
    // Validity is a matter of identity: even a clone of the context's own model is refused.
    const KesModelPtr lookalike = renamed->clone();
    EXPECT_FALSE(next->isValidForModel(lookalike.get())) << "equal-looking is not the same model";
}

TEST_F(ContextFixture, AnInterfaceThatRejectsTheModelFails)
{
    // Model and settings are the receiver's own and the interface alone is new, so the assertion
    // can come only from validating that interface. This is what keeps an interface of one model
    // out of a context for another.
    EXPECT_KES_ASSERTION(context->replacingModel(model, context->settings(), kesInterfaces({std::make_shared<const CountingInterface>(false)})),
                         "Interface passed to context with wrong model.");
}

TEST_F(ContextFixture, AnswersLayerQuestionsFromItsCache)
{
    // Belongs to no scene of the model, so the context's cache cannot know it.
    const KesLayerPtr stranger = layer(KesLayerKind_Oval, "Oval");
    EXPECT_TRUE(context->isValidForLayer(text.get()));
    // The overload for the expression language takes a reference to its own layer type and must
    // agree with the one for pointers.
    EXPECT_TRUE(context->isValidForLayer(static_cast<const KesLanguageLayer &>(*text)));
    EXPECT_FALSE(context->isValidForLayer(stranger.get()));
    EXPECT_TRUE(context->isValidForScene(sceneA.get()));
    EXPECT_FALSE(context->isValidForScene(kesScene("A").get()));
    EXPECT_EQ(context->parentLayerForLayer(text.get()), group);
    // A root layer is known but has no parent, so null is a proper answer. A layer the context
    // does not know must assert instead, or callers would take it for a root.
    EXPECT_EQ(context->parentLayerForLayer(rootA.get()), nullptr);
    EXPECT_KES_ASSERTION(context->parentLayerForLayer(stranger.get()), "This context doesn’t have layer:");
    EXPECT_EQ(context->cache()->layerForRedovovID(*group->redovovID()), group);
    // The three are the scene's root layer, the group and the text: nested layers count, and so
    // does the root.
    EXPECT_EQ(context->cache()->layersForScene(sceneA.get()).size(), 3u);
    EXPECT_EQ(context->deepestEditedLayer(), group.get());

    EXPECT_EQ(context->timeForClient(sceneA.get()), 1);
    EXPECT_EQ(context->timeForClient(sceneB.get()), 0);
    // The opacity holds no scene of its own. The context has to find the scene that uses it, here
    // A, and answer that scene's time of 1.
    EXPECT_EQ(context->timeForClient(text->opacity().get()), 1) << "a provider has the time of its scene";
    // A client that cannot be placed asserts rather than reading as time 0, which would look like
    // a valid answer.
    EXPECT_KES_ASSERTION(context->timeForClient(stranger.get()), "Time client could not be handled by evaluation context:");
    EXPECT_EQ(context->recordingMode(), KesRecordingMode_Basic);
    EXPECT_EQ(context->replacingSettings(context->settings()->replacingUIMode(KesUIMode_Hooks))->timelineMode(), 1);
    EXPECT_EQ(context->evaluationContext(), context.get());

    EXPECT_FALSE(context->isEditingTextOfLayer(text.get()));
    const KesContextPtr editing = context->replacingSettings(context->settings()->replacingEditedText(navigatorTo(text)));
    EXPECT_TRUE(editing->isEditingTextOfLayer(text.get()));
    // Only the text layer itself counts as edited, not the group around it.
    EXPECT_FALSE(editing->isEditingTextOfLayer(group.get()));
}

TEST_F(ContextFixture, SuppliesSymbolScenesFromItsModelOrItsProvider)
{
    KesScenePtr scene;
    KesContextPtr base;
    EXPECT_TRUE(context->getSymbolScene(&scene, &base, "B", nullptr));
    EXPECT_EQ(scene, sceneB);
    // Without a provider the context supplies the scene from its own model and names itself as the
    // base.
    EXPECT_EQ(base, context);
    EXPECT_TRUE(context->isSceneLocallySymbolicatedForName("B"));
    EXPECT_FALSE(context->hasSymbolicableSceneForName("Z"));
    // B exists and answers above, so it is the null name that makes this fail, not the context.
    EXPECT_FALSE(context->getSymbolScene(&scene, &base, QString(), nullptr));

    // Not const, because the scene is set after construction. The context below still receives it
    // as a const provider.
    const auto provider = std::make_shared<OneSceneProvider>();
    provider->scene = kesScene("Elsewhere");
    const KesContextPtr provided = context->replacingModel(context->model(), context->settings(), context->interfaces(), nullptr, provider);
    EXPECT_FALSE(provided->getSymbolScene(&scene, &base, QString(), nullptr));
    EXPECT_EQ(provider->questions, 0) << "a null name never reaches the provider";
    // The model has a scene A too, but a provider takes the place of the model: its scene
    // Elsewhere is answered. The null base shows that a caller may ask for the scene alone.
    EXPECT_TRUE(provided->getSymbolScene(&scene, nullptr, "A", nullptr));
    EXPECT_EQ(scene->name(), "Elsewhere");
    EXPECT_FALSE(provided->hasSymbolicableSceneForName("none"));
    // A is in the model, yet it no longer counts as local, because the provider would supply it.
    EXPECT_FALSE(provided->isSceneLocallySymbolicatedForName("A"));

    // Two contexts can be equal as symbol providers without being one object: the clone matches,
    // while a context over the same model with a provider of its own does not.
    EXPECT_TRUE(context->isEqualToSymbolProvider(context->clone().get()));
    EXPECT_FALSE(context->isEqualToSymbolProvider(provided.get()));
    EXPECT_FALSE(context->shouldRespectBaseContextTime());
}

namespace {

KesLayerPtr symbolShowing(const char *name, const char *sceneName) { return kesSymbolLayer(name, sceneName); }

} // namespace

// Scene Card is shown in List, List in Screen; Start and Screen are one
// transition group; Hidden cannot be used as a symbol.
TEST(KesContextSymbols, FollowTheChainsOfSymbolLayers)
{
    const KesLayerPtr listInScreen = symbolShowing("List", "List");
    // Not part of the first model. It closes the loop in the second one, and is also asked about
    // in the first, where it is a stranger.
    const KesLayerPtr screenInCard = symbolShowing("Back", "Screen");
    const KesModelPtr model = kesModel({kesScene("Card", {}, {30, 40}), kesScene("List", {symbolShowing("Card", "Card")}), kesScene("Screen", {listInScreen}),
                                        kesScene("Start"), kesScene("Hidden")->replacingCanBeUsedAsSymbol(false)},
                                       {KesTestEvent::transition("Start", "Screen")});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const auto scene = [&](std::size_t i) { return model->scenes()[i]; };

    // The effect travels along the chain: List shows Card directly, Screen shows List, so a change
    // in Card reaches both. The result follows the order of the model's scenes.
    EXPECT_EQ(context->scenesAffectedBySymbolicatedScene(scene(0).get()), (KesSceneArray{scene(1), scene(2)}));
    EXPECT_TRUE(context->isSceneUsedAsSymbol(scene(1).get()));
    // Screen shows other scenes but no layer shows it. Being linked to Start by a transition does
    // not make it a symbol.
    EXPECT_FALSE(context->isSceneUsedAsSymbol(scene(2).get()));
    // List and Screen already show Card, so placing either in Card would make it contain itself.
    // With Card and Hidden also out, only Start at index 3 is left.
    EXPECT_EQ(context->scenesEligibleForSymbolicationFromScene(scene(0).get()), (KesSceneArray{scene(3)}))
        << "Card's dependants, itself and unusable scenes are left out";
    // List stays eligible although Screen already shows it, since a scene may be used more than
    // once. Start drops out because of the transition, although it has no symbols.
    EXPECT_EQ(context->scenesEligibleForSymbolicationFromScene(scene(2).get()), (KesSceneArray{scene(0), scene(1)}))
        << "Start shares Screen's transition group";
    // Has the name of a scene in the model but is another object. The questions must answer false
    // or empty for it instead of matching by name.
    const KesScenePtr stranger = kesScene("Card");
    EXPECT_FALSE(context->isSceneUsedAsSymbol(stranger.get()));
    EXPECT_TRUE(context->scenesEligibleForSymbolicationFromScene(stranger.get()).empty());
    EXPECT_TRUE(context->scenesAffectedBySymbolicatedScene(stranger.get()).empty());

    EXPECT_EQ(context->symbolNativeSizeForSceneName("Card").width, 30);
    // NaN stands for no size, both for a scene that may not be used as a symbol and for a name
    // without a scene. A size of 0 would look like a real, empty scene.
    EXPECT_TRUE(std::isnan(context->symbolNativeSizeForSceneName("Hidden").width));
    EXPECT_TRUE(std::isnan(context->symbolNativeSizeForSceneName("Nowhere").height));

    // Screen leads to List and List to Card, which shows nothing, so the chain ends.
    EXPECT_FALSE(context->isSymbolRecursiveForLayer(*listInScreen));
    // Screen shown inside Card, which Screen already shows through List.
    const KesModelPtr looped = kesModel({kesScene("Card", {screenInCard}), kesScene("List", {symbolShowing("Card", "Card")}), kesScene("Screen", {listInScreen})});
    const KesContextPtr loop = KesContext::emptyContext()->replacingModel(looped);
    // Here the chain runs Card, Screen, List and back to Card. The layer asked about sits in Card,
    // so following it returns to the scene that holds it.
    EXPECT_TRUE(loop->isSymbolRecursiveForLayer(*screenInCard));
    EXPECT_FALSE(context->isSymbolRecursiveForLayer(*screenInCard)) << "a layer of another model";
}

TEST(KesContextSymbols, SymbolTimeFollowsTheHoldingSceneUnlessSwitchedOff)
{
    const KesLayerPtr symbol = symbolShowing("Card", "Card");
    const KesModelPtr model = kesModel({kesScene("Card"), kesScene("List", {symbol})});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings()->replacingTime(2.5, "List"), nullptr);
    // Card has no time in the settings. Its symbol takes the time of List, the scene holding the
    // layer, which is 2.5.
    EXPECT_EQ(context->symbolSceneTimeForLayer(*symbol), 2.5);
    // With symbol animations off the symbol rests at its start, whatever the time of List.
    EXPECT_EQ(context->replacingSettings(context->settings()->replacingAllowsSymbolAnimations(false))->symbolSceneTimeForLayer(*symbol), 0);
    const auto provider = std::make_shared<const OneSceneProvider>();
    const KesContextPtr provided = context->replacingModel(model, context->settings(), nullptr, nullptr, provider);
    // The provider answers true to shouldRespectBaseContextTime, so the context imposes no time.
    // NaN says so, where 0 would mean the start.
    EXPECT_TRUE(std::isnan(provided->symbolSceneTimeForLayer(*symbol))) << "the supplier keeps its base context's time";
}

TEST(KesContextSymbols, AnimationEndTimeNeedsAShownSceneAndSymbolAnimations)
{
    const KesLayerPtr symbol = symbolShowing("Card", "Card");
    const KesLayerPtr nowhere = symbolShowing("Gone", "Gone");
    const KesModelPtr model = kesModel({kesScene("Card"), kesScene("List", {symbol, nowhere})});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    // The expected end is asked of the scene itself in the same context, so the layer's answer
    // must agree with what the scene reports.
    EXPECT_EQ(context->symbolAnimationEndTimeForLayer(*symbol), model->scenes()[0]->transitiveAnimationEndTimeInContext(*context));
    EXPECT_EQ(context->symbolAnimationEndTimeForLayer(*nowhere), 0) << "no scene supplied";
    EXPECT_EQ(context->replacingSettings(context->settings()->replacingAllowsSymbolAnimations(false))->symbolAnimationEndTimeForLayer(*symbol), 0);
}

namespace {

// Answers every attribute of every layer with one number.
class EveryAttribute final : public KesContextOverride {
public:
    explicit EveryAttribute(double value) : m_value(KesNumber::numberWithValue(value)) {}
    // Ignores the attribute, layer and scene, so it would also answer the sizes a symbol sets.
    // That makes the order of asking visible.
    KesValuePtr valueForAttribute(const QString &, const QString &, const QString &) const override { return m_value; }
    KesValuePtr valueForValueProvider(const KesValueProvider *) const override { return nullptr; }
    QSet<QString> affectedSceneNames() const override { return {QStringLiteral("Card")}; }

private:
    KesValuePtr m_value;
};

// Asks about the root layer of Card, where a symbol's size is applied. A missing answer becomes
// NaN, which equals no number, so the comparisons fail.
double numberIn(const KesContextOverridePtr &override, const char *attribute)
{
    const auto number = std::dynamic_pointer_cast<const KesNumber>(override->valueForAttribute(QString::fromUtf8(attribute), KesSceneRootLayerName, "Card"));
    return number ? number->doubleValue() : std::nan("");
}

} // namespace

TEST(KesContextSymbols, ASymbolLayersContextIsItsScenesAtItsTimeAndSize)
{
    // Made without a content mode, so this layer takes the default one and serves as the contrast
    // to Resize below.
    const KesLayerPtr fitted = symbolShowing("Fitted", "Card");
    const KesLayerPtr resized = kesSymbolLayer("Resized", "Card", KesSymbolContentMode_Resize);
    const KesModelPtr model = kesModel({kesScene("Card", {}, {100, 50}), kesScene("List", {fitted, resized})});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings()->replacingTime(0.75, "List"), nullptr);

    KesScenePtr scene;
    KesContextPtr inner;
    // The layer's size of 40 by 20 differs from Card's 100 by 50, so each expected number shows
    // which of the two was used.
    ASSERT_TRUE(context->getSymbolScene(&scene, &inner, *resized, KesSize2D{40, 20}));
    EXPECT_EQ(scene, model->scenes()[0]);
    EXPECT_EQ(inner->model(), model);
    // The inner context has the same model but settings of its own: List's 0.75 becomes the time
    // of Card, although no time was set for Card outside.
    EXPECT_EQ(inner->settings()->timeForSceneName("Card"), 0.75) << "the symbol plays in step with List";
    // The outer context's interfaces are for editing and are not carried into a symbol's content.
    EXPECT_TRUE(inner->interfaces()->empty());
    EXPECT_EQ(numberIn(inner->override(), "width"), 40) << "Resize sizes the scene to the layer";
    // The scene's root is moved to the origin as well as sized, so the content starts at the
    // layer's corner.
    EXPECT_EQ(numberIn(inner->override(), "left"), 0);
    // The scene is not asked for here, which must be allowed. The inner context from the step
    // before is replaced.
    ASSERT_TRUE(context->getSymbolScene(nullptr, &inner, *fitted, KesSize2D{40, 20}));
    EXPECT_EQ(numberIn(inner->override(), "height"), 50) << "other modes keep the scene's own size";
    // A layer that is no symbol and a symbol whose scene does not exist both answer false, so
    // callers need no test of the layer's kind beforehand.
    EXPECT_FALSE(context->getSymbolScene(&scene, &inner, *kesLayer(KesLayerKind_Oval, "Oval"), KesSize2D{1, 1}));
    EXPECT_FALSE(context->getSymbolScene(&scene, &inner, *symbolShowing("Gone", "Gone"), KesSize2D{1, 1}));

    // The base context's own override answers after the symbol's.
    const KesContextPtr overridden = context->replacingOverride(std::make_shared<const EveryAttribute>(7));
    ASSERT_TRUE(overridden->getSymbolScene(nullptr, &inner, *resized, KesSize2D{40, 20}));
    // The other override would answer 7 here too. The symbol's 40 must win, or the size of the
    // surrounding document would leak into the symbol, while opacity, which the symbol leaves
    // open, falls through to 7.
    EXPECT_EQ(numberIn(inner->override(), "width"), 40);
    EXPECT_EQ(numberIn(inner->override(), "opacity"), 7);
}

// A ray cast into a symbol's content asks the context for the size of the
// symbol's scene: the editing context answers it.
TEST(KesContextSymbols, RayCastsIntoASymbolsContentUseTheSceneSize)
{
    const KesModelPtr model = kesModel({kesScene("Card", {}, {30, 40}), kesScene("List", {symbolShowing("Shown", "Card")})});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    // Seen through the narrow interface for sizes, which must give the editing context's answer
    // and not a default.
    const KesSymbolSizeContext *sizes = context.get();
    EXPECT_EQ(sizes->symbolNativeSizeForSceneName("Card").height, 40);

    const KesLayerNavigatorPtr shown =
        KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName("List")->navigatorToLayerWithName("Shown");
    // The same ray is cast twice, once into the layer's space and once into its content, so the
    // two points differ only by the content transform.
    const KesPoint3D onLayer = shown->intersectionPointWithRayCastThroughRootParentSpacePoint({20, 10, 0}, KesLayerSpace_Layer, *context);
    const KesPoint3D inContent = shown->intersectionPointWithRayCastThroughRootParentSpacePoint({20, 10, 0}, KesLayerSpace_SymbolContent, *context);
    const KesLayer &layer = *shown->layer();
    // Rebuilds that transform from the 30 by 40 scene and the layer's bounds. It leads from
    // content to layer, so it is inverted below to carry the layer point into the content.
    const ca::Transform3D content =
        KesSymbolContentModeGetTransform(layer.symbol()->contentMode(), cg::Size(30, 40), layer.contentBoundsInContext(*context, 1));
    const KesPoint3D expected = KesPoint3DApplyTransform(onLayer, content.inverted());
    EXPECT_NEAR(inContent.x, expected.x, 1e-9);
    EXPECT_NEAR(inContent.y, expected.y, 1e-9);
    EXPECT_FALSE(std::isnan(inContent.x));
}

TEST_F(ContextFixture, NavigatorEditsReadTheSettingsAndGetTheContextForTheModelTheyMade)
{
    // Navigators see the context through its base interfaces, so the settings are read through one
    // here and the model is replaced through another below.
    const KesModelSettingsContext &withSettings = *context;
    EXPECT_EQ(withSettings.settings(), context->settings());

    // The interfaces follow to the new model; one without an equivalent there is dropped.
    const KesContextPtr withBound =
        context->replacingModel(model, context->settings(), kesInterfaces({interface, std::make_shared<const BoundInterface>(model.get())}));
    // Scene B is gone, but A is the same object as before, which is why it stays valid in the new
    // context and keeps its time of 1.
    const KesModelPtr next = model->replacingScenes({sceneA});
    const KesModelReplacingContext &replacing = *withBound;
    // The interface answers a general navigator context, so it is cast back to look at the whole
    // result.
    const auto replaced = std::dynamic_pointer_cast<const KesContext>(replacing.navigatorContextReplacingModel(next));
    ASSERT_NE(replaced, nullptr);
    EXPECT_TRUE(replaced->isValidForModel(next.get()));
    EXPECT_TRUE(replaced->isValidForScene(sceneA.get()));
    EXPECT_FALSE(replaced->isValidForScene(sceneB.get()));
    EXPECT_DOUBLE_EQ(replaced->settings()->timeForSceneName(QStringLiteral("A")), 1);
    // Of the two interfaces the counting one names itself as its equivalent and stays. The bound
    // one answers null and is left out, since keeping it would fail the validation for the new
    // model.
    ASSERT_EQ(replaced->interfaces()->size(), 1u);
    EXPECT_EQ(replaced->interfaces()->front(), interface);
}

// An expression over a scene of a real document, read in the editor's
// context: the layers' numbers are the document's numbers, not 0.
TEST(KesContextLanguage, ExpressionsReadALayersNumbersAsTheirValues)
{
    const KesLayerPtr card = kes_test_document::layer(KesLayerKind_Rectangle, "Card", {{"left", 10}, {"width", 80}, {"height", 30}, {"opacity", 0.5}});
    const KesModelPtr model = kesModel({kesScene("Home", {card})});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings(), kesInterfaces({}));
    const KesLanguageContextPtr language = KesLanguageContext::contextWithModel(model, model->scenes()[0], context);
    // The layer is called Card and the variable card: expressions use the name with a small first
    // letter.
    ASSERT_EQ(language->typeForVariable(QStringLiteral("card")), LLTypeLayer);

    // Runs the stages in the order they depend on each other: tokens, tree, structure, types,
    // value. A failure at any stage is reported with the text and ends in null, so a broken tree
    // is not evaluated.
    const auto evaluate = [&](const char *text) -> KesObjectPtr {
        LLError error;
        const auto tokens = LLScanner::tokensByScanningCode(QString::fromUtf8(text), nullptr, false, false, &error);
        const LLNodePtr node = tokens ? LLParser::nodeByParsingTokens(*tokens, &error) : nullptr;
        EXPECT_TRUE(node) << text << ": " << error.message().toStdString();
        if (!node) return nullptr;
        auto failure = node->checkStructureInContext(*language);
        // Types are checked only once the structure holds, so the first error is the one reported.
        if (!failure) failure = node->checkTypesInContext(*language);
        EXPECT_FALSE(failure) << text << ": " << (failure ? failure->message().toStdString() : std::string());
        return failure ? nullptr : node->evaluateInContext(*language);
    };
    // Two of these mix reading with arithmetic: 80 / 2 + 30 is 70, and max(80, 100) - 20 is 80.
    // Had the layer's numbers read as 0, they would give 0 and 80, so the plain reads are needed
    // beside them.
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"card.width", 80}, {"card.height", 30}, {"card.opacity", 0.5}, {"card.width / 2 + card.height", 70}, {"max(card.width, 100) - 20", 80},
        {"card.width == 80 ? 1 : 0", 1},
    };
    for (const auto &c : cases) {
        // The result must be the language's number type. The model's KesNumber is looked for only
        // in the last check, which reads the layer directly.
        const auto number = kes_cast<ns::Number>(evaluate(c.text));
        ASSERT_TRUE(number) << c.text;
        EXPECT_DOUBLE_EQ(number->doubleValue(), c.value) << c.text;
    }
    // The model's own reading still answers the model's number.
    EXPECT_TRUE(kes_cast<KesNumber>(card->valueForAttribute(QStringLiteral("width"), *context)));
}

namespace {

// The editor's context, counting how often a layer's value is read through it.
class CountingEvaluationContext final : public KesLayerEvaluationContext {
public:
    explicit CountingEvaluationContext(KesContextPtr context) : m_context(std::move(context)) {}
    bool isValidForLayer(const KesLanguageLayer &layer) const override
    {
        // The validity question stands for a read of the layer: a value taken from a slot does not
        // ask it, so a count of zero means that no layer was read.
        ++questions;
        return m_context->isValidForLayer(layer);
    }
    // Hands out the wrapped context's own evaluation context, so what is evaluated through it goes
    // uncounted and gives the usual values.
    const KesEvaluationContext *evaluationContext() const override { return m_context->evaluationContext(); }
    const KesLayoutContext &layoutContext() const override { return m_context->layoutContext(); }
    mutable int questions = 0;

private:
    KesContextPtr m_context;
};

// Answers null when scanning or parsing fails and drops the error, so a text must be known to
// parse before its tree is used.
LLNodePtr parsedExpression(const QString &text)
{
    LLError error;
    const auto tokens = LLScanner::tokensByScanningCode(text, nullptr, false, false, &error);
    return tokens ? LLParser::nodeByParsingTokens(*tokens, &error) : nullptr;
}

// The error of the checks, or an empty text.
QString checkError(const LLNode &node, const LLContext &context)
{
    std::optional<LLError> error = node.checkStructureInContext(context);
    if (!error) error = node.checkTypesInContext(context);
    return error ? error->message() : QString();
}

// The same value, bit for bit (any NaN is one).
bool sameValue(const KesObjectPtr &a, const KesObjectPtr &b)
{
    // Descriptions settle values that are not numbers, such as text and points. Numbers must also
    // pass the stricter comparison below, since a description may not show each bit.
    if (KesDescribe(a) != KesDescribe(b)) return false;
    const auto x = kes_cast<ns::Number>(a), y = kes_cast<ns::Number>(b);
    // One number against something else is a difference. Two values that are both not numbers have
    // already matched by description.
    if (!x || !y) return !x && !y;
    const double u = x->doubleValue(), v = y->doubleValue();
    // Comparing bytes tells 0 from -0, which == would not. NaN is accepted apart, because its bits
    // may differ without meaning anything. The kind must match too, so an integer does not pass
    // for a double of the same value.
    return x->kind() == y->kind() && (std::memcmp(&u, &v, sizeof u) == 0 || (std::isnan(u) && std::isnan(v)));
}

// The three belong together: the context is built on the model and the model holds the scene.
// Mixing parts of two documents gives a context that refuses the layers.
struct LanguageDocument {
    KesScenePtr scene;
    KesModelPtr model;
    KesContextPtr context;
};

// Card and Other with plain numbers, Moving with keyframed widths (50 at 0
// to 150 at 1 s); `cardWidth` is Card's width, `withOther` keeps Other.
LanguageDocument languageDocument(double cardWidth, bool withOther = true)
{
    using kes_test_document::layer;
    KesLayerArray layers = {layer(KesLayerKind_Rectangle, "Card", {{"left", 10}, {"width", cardWidth}, {"height", 30}, {"opacity", 0.5}})};
    if (withOther) layers.push_back(layer(KesLayerKind_Oval, "Other", {{"width", 7}, {"height", 2.25}, {"rotationZ", 45}}));
    // A number that depends on the time cannot be kept in a slot, so expressions using this width
    // must go on reading the layer.
    const auto keys = KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
        {KesNumber::numberWithValue(50), KesNumber::numberWithValue(150)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()});
    layers.push_back(layer(KesLayerKind_Rectangle, "Moving")->changingAttributes(kes_test_document::changes({{"width", keys}})));
    // Each call makes new layers, so two documents built with the same numbers still count as
    // different versions.
    LanguageDocument document;
    document.scene = kesScene("Home", layers);
    document.model = kesModel({document.scene, kesScene("Second")});
    document.context = KesContext::emptyContext()->replacingModel(document.model);
    return document;
}

} // namespace

// A layer's expression checked in the application's context reads the
// layers' plain numbers from slots bound once: every class of operation and
// function gives the value of the same tree evaluated node by node, bit for
// bit, without reading a layer at each evaluation; a number resolved anew in
// each context (keyframes) is read as before; the checks' errors are
// today's; and once the context's scene, model or evaluation context is set
// again the tree binds its slots anew, or goes by name while a name has none.
TEST(KesContextLanguage, ALayersExpressionReadsItsNumbersFromSlots)
{
    const LanguageDocument document = languageDocument(80);
    // Goes between the language and the real context, so reads can be counted without changing the
    // answers.
    const auto counting = std::make_shared<CountingEvaluationContext>(document.context);
    const KesLanguageContextPtr language = KesLanguageContext::contextWithModel(document.model, document.scene, counting);

    struct Case {
        const char *text;
        bool readsNoLayer; // every property a plain number held in a slot
    };
    // Some cases aim at the edges: other.width - 7 is 0, so one divides by zero, another takes a
    // remainder by zero, and sqrt(-2.25) has no real result. These must match evaluation by name
    // as well. Comparisons, text and points are marked false, as they still read their layers.
    const Case cases[] = {
        {"(card.width + other.width) * card.height - card.opacity / other.height + card.width % 7 - -other.width", true},
        {"max(card.width, other.width) + min(card.opacity, other.height) + atan2(other.height, card.width)", true},
        {"floor(-other.height) + ceil(-other.height) + round(-other.height) + frac(-other.height) + abs(-other.height)", true},
        {"sin(other.rotationZ) + cos(other.rotationZ) + tan(other.rotationZ) + sqrt(card.width) + asin(card.opacity) + acos(card.opacity)", true},
        {"card.width / (other.width - 7)", true}, {"(0 - card.width) % 0", true}, {"sqrt(-other.height)", true},
        {"card.width + 1", true}, {"PI * card.height", true}, {"card.height", true}, {"-card.opacity", true},
        {"card.width > other.width ? card.width : other.width", false}, {"(card.width >= 80 ? 1 : 0) + card.height", false},
        {"card.width < other.width", false},
        {"card.width == 80 && other.width != 7 || !(card.height > 1)", false}, {"stringFromNumber(card.width) + 'px'", false},
        {"stringFromNumber(card.width).length * other.width", false}, {"makePoint(card.width, other.width) == makePoint(80, 7)", false},
        {"card.width + moving.width", false}, {"moving.width * 2", false},
        // Properties the layer has no value for read as nothing, by name.
        {"card.x + card.width", false}, {"card.x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const LLNodePtr checked = parsedExpression(QString::fromUtf8(c.text));
        ASSERT_TRUE(checked);
        ASSERT_EQ(checkError(*checked, *language), QString());
        // Parsed again and deliberately not checked, so this tree has no slots and gives the value
        // by name to compare with.
        const LLNodePtr unchecked = parsedExpression(QString::fromUtf8(c.text));
        const KesObjectPtr byName = unchecked->evaluateInContext(*language);
        EXPECT_TRUE(sameValue(checked->evaluateInContext(*language), byName)) << KesDescribe(byName).toStdString();
        // The first evaluation may still do work that is needed once, so the count starts only
        // before the second.
        counting->questions = 0;
        EXPECT_TRUE(sameValue(checked->evaluateInContext(*language), byName));
        // Tested both ways: a case marked false must really read a layer, or the table would no
        // longer describe which expressions use slots.
        EXPECT_EQ(counting->questions == 0, c.readsNoLayer) << counting->questions;
    }

    // The checks answer as they did: a name missing, or of the wrong kind.
    const struct {
        const char *text;
        const char *error;
    } errors[] = {
        {"nobody.width + 1", "Unknown variable 'nobody'"}, {"card + 1", "This expression should be a Number or String, but it is a Layer"},
        {"card.width + card", "This expression should be a Number, but it is a Layer"}, {"card.colour * 2", "This value doesn't have 'colour' property."},
        {"max.width", "'max' is a function, you cannot use it as a variable"}, {"card.width.length", "This value doesn't have 'length' property."},
    };
    for (const auto &e : errors) EXPECT_EQ(checkError(*parsedExpression(QString::fromUtf8(e.text)), *language), QString::fromUtf8(e.error)) << e.text;
    // In a model's context the variables are scenes, which have no properties.
    const KesLanguageContextPtr scenes = KesLanguageContext::contextWithModel(document.model, nullptr, counting);
    EXPECT_EQ(checkError(*parsedExpression(QStringLiteral("home.width")), *scenes), QStringLiteral("This value doesn't have 'width' property."));

    // The records change after the tree is bound.
    const QString text = QStringLiteral("(card.width + other.width) * card.height - other.height");
    const LLNodePtr tree = parsedExpression(text);
    // The check is what prepares this tree for slots. It is checked once and then kept through the
    // changes below, where it has to notice by itself that its slots are out of date.
    ASSERT_EQ(checkError(*tree, *language), QString());
    // The tree's value is the tree's by name; the layers' reads it took.
    const auto expectByName = [&](const char *step, const CountingEvaluationContext &reads) {
        SCOPED_TRACE(step);
        // Evaluated before the count is reset, because this unchecked tree reads its layers
        // through the same context and would add to the number returned.
        const KesObjectPtr byName = parsedExpression(text)->evaluateInContext(*language);
        reads.questions = 0;
        const KesObjectPtr value = tree->evaluateInContext(*language);
        EXPECT_TRUE(sameValue(value, byName)) << KesDescribe(value).toStdString() << " vs " << KesDescribe(byName).toStdString();
        return reads.questions;
    };
    EXPECT_DOUBLE_EQ(LLDoubleValue(tree->evaluateInContext(*language)), (80 + 7) * 30 - 2.25);
    // An edit: the scene of the next version, then its model and context.
    const LanguageDocument edited = languageDocument(120);
    // Scene, model and context are all replaced before the tree is evaluated again, so it does not
    // meet the layers of one version with the context of another.
    language->setScene(edited.scene);
    language->setModel(edited.model);
    const auto editedCounting = std::make_shared<CountingEvaluationContext>(edited.context);
    language->setEvaluationContext(editedCounting);
    counting->questions = 0;
    // Card's width is now 120, so the value goes from 87 * 30 - 2.25 = 2607.75 to 127 * 30 - 2.25
    // = 3807.75. A slot left from the old version would still give the first.
    EXPECT_DOUBLE_EQ(LLDoubleValue(tree->evaluateInContext(*language)), (120 + 7) * 30 - 2.25);
    EXPECT_GT(editedCounting->questions, 0); // the slots bound again, once
    editedCounting->questions = 0;
    EXPECT_DOUBLE_EQ(LLDoubleValue(tree->evaluateInContext(*language)), (120 + 7) * 30 - 2.25);
    // Binding happened in the evaluation before, so this one takes its numbers from the new slots
    // alone.
    EXPECT_EQ(editedCounting->questions, 0);
    // A layer of the tree removed: by name, as the tree evaluated node by node does.
    const LanguageDocument without = languageDocument(80, false);
    const auto withoutCounting = std::make_shared<CountingEvaluationContext>(without.context);
    // Set in the reverse order of the edit above: the outcome must not depend on which of the
    // three comes last.
    language->setEvaluationContext(withoutCounting);
    language->setModel(without.model);
    language->setScene(without.scene);
    // Card could still have slots, but other has none, so the expression goes by name and Card's
    // layer is read again.
    EXPECT_GT(expectByName("Other removed", *withoutCounting), 0);
    // No scene: the names are the model's scenes, Card is none of them.
    language->setScene(nullptr);
    // No layer is found under these names, so none is read and the count stays at 0.
    EXPECT_EQ(expectByName("no scene", *withoutCounting), 0);
    // An evaluation context the layers do not belong to: no slot; the layer
    // is not read with it either, since the context cannot answer for it.
    language->setScene(document.scene);
    language->setModel(document.model);
    const auto foreign = std::make_shared<CountingEvaluationContext>(edited.context);
    language->setEvaluationContext(foreign);
    // The name card does lead to a layer of this scene, but the context belongs to the edited
    // version and refuses it. A slot bound here would hold a number the context cannot vouch for.
    EXPECT_FALSE(language->numberSlotForPropertyOfVariable(QStringLiteral("width"), QStringLiteral("card")));
    // Back in the first version: slots again, the first values.
    language->setEvaluationContext(counting);
    // The number of reads is ignored, since this evaluation may bind the slots again. The next one
    // must do without reads.
    expectByName("first version again", *counting);
    counting->questions = 0;
    EXPECT_DOUBLE_EQ(LLDoubleValue(tree->evaluateInContext(*language)), (80 + 7) * 30 - 2.25);
    EXPECT_EQ(counting->questions, 0);
}
