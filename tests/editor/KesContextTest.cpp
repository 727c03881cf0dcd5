#include "KesTestSettingsModel.h"
#include "KesTestSupport.h"
#include "editor/KesContext.h"
#include "model/KesSymbol.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// An interface that counts the validity questions and answers as told.
class CountingInterface final : public KesInterface {
public:
    explicit CountingInterface(bool valid = true) : m_valid(valid) {}
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override { return nullptr; }
    bool isValidForModel(const KesModel *) const override
    {
        ++questions;
        return m_valid;
    }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return std::static_pointer_cast<const KesInterface>(self()); }
    mutable int questions = 0;

private:
    bool m_valid;
};

class NoOverride final : public KesContextOverride {
public:
    KesValuePtr valueForAttribute(const QString &, const QString &, const QString &) const override { return nullptr; }
    KesValuePtr valueForValueProvider(const KesValueProvider *) const override { return nullptr; }
    QSet<QString> affectedSceneNames() const override { return {}; }
};

// Supplies one scene for every name but "none".
class OneSceneProvider final : public KesContextSymbolProvider {
public:
    KesSettingsScene scene;
    bool getSymbolScene(KesSettingsScene *out, KesContextPtr *base, const QString &name, const KesRedovovIDPtr &) const override
    {
        ++questions;
        if (name == "none") return false;
        if (out) *out = scene;
        if (base) *base = nullptr;
        return true;
    }
    bool shouldRespectBaseContextTime() const override { return true; }
    bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const override { return other == this; }
    mutable int questions = 0;
};

KesLayerPtr layer(KesLayerKind kind, const char *name, KesLayerArray sublayers = {})
{
    return KesLayer::layerForKind(kind, QString::fromUtf8(name), sublayers, nullptr);
}

// Scene A holds a group with a text layer; scene B is empty.
struct ContextFixture : ::testing::Test {
    std::shared_ptr<KesTestSettingsModel> model = KesTestSettingsModel::make();
    KesLayerPtr text = layer(KesLayerKind_Text, "Text");
    // The group is edited and selects the text, so an edited text survives.
    KesLayerPtr group = layer(KesLayerKind_Group, "Group", {text})->replacingSelectedSublayers({text}, nullptr);
    KesLayerPtr rootA = layer(KesLayerKind_Group, "root", {group})->replacingSelectedSublayers({group}, group);
    std::shared_ptr<const CountingInterface> interface = std::make_shared<const CountingInterface>();
    KesContextPtr context;

    void SetUp() override
    {
        model->addScene("A", rootA);
        model->addScene("B", layer(KesLayerKind_Group, "root"));
        model->deepestEdited = model->navigatorTo(group);
        context = KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings()->replacingTime(1, "A"), {interface});
    }
};

} // namespace

TEST(KesContextEmpty, HoldsNoModelTheDefaultSettingsAndAnEmptyCache)
{
    const KesContextPtr empty = KesContext::emptyContext();
    EXPECT_EQ(empty->model(), nullptr);
    EXPECT_EQ(empty->settings()->disclosedSections(), 0x1a7ecu);
    EXPECT_TRUE(empty->interfaces().empty());
    EXPECT_EQ(empty->override(), nullptr);
    EXPECT_EQ(empty->symbolProvider(), nullptr);
    ASSERT_NE(empty->cache(), nullptr);
    EXPECT_FALSE(empty->cache()->isBuildingCaches());
    EXPECT_EQ(empty->clone()->cache(), empty->cache());
    EXPECT_NE(empty->clone().get(), empty.get());
    EXPECT_TRUE(empty->description().contains("NSNull") || empty->description().contains("<null>"));
    EXPECT_KES_ASSERTION(KesContext::contextWithModel(nullptr, nullptr, {}, nullptr, nullptr, KesContextCache::emptyCache()), "Settings should never be nil");
}

TEST_F(ContextFixture, TheContextsOwnObjectsAnswerTheReceiverWithoutValidatingInterfaces)
{
    const int asked = interface->questions;
    const KesContext &c = *context;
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
    const auto other = std::make_shared<const CountingInterface>();
    const KesContextPtr withOther = context->replacingModel(context->model(), context->settings(), {other});
    EXPECT_NE(withOther.get(), context.get());
    EXPECT_EQ(withOther->cache(), context->cache());
    ASSERT_EQ(withOther->interfaces().size(), 1u);
    EXPECT_EQ(withOther->interfaces()[0], other);
    EXPECT_EQ(other->questions, 1) << "the new context's interfaces are validated";

    const KesModelSettingsPtr toolAndMode = context->settings()->replacingTool(KesTool_Oval)->replacingUIMode(KesUIMode_Animation);
    const KesContextPtr neutral = context->replacingSettings(toolAndMode);
    EXPECT_EQ(neutral->cache(), context->cache());
    EXPECT_EQ(neutral->settings()->tool(), KesTool_Oval) << "brought up to date for the model, as every new settings object";
    EXPECT_EQ(neutral->model(), context->model());
}

TEST_F(ContextFixture, WhatEvaluationDependsOnRebuildsTheCache)
{
    EXPECT_NE(context->replacingSettings(context->settings()->replacingTime(2, "A"))->cache(), context->cache()) << "another scene time";
    EXPECT_NE(context->replacingSettings(context->settings()->replacingEditedText(model->navigatorTo(text)))->cache(), context->cache())
        << "another edited text";
    EXPECT_NE(context->replacingOverride(std::make_shared<const NoOverride>())->cache(), context->cache());
    const auto provider = std::make_shared<const OneSceneProvider>();
    const KesContextPtr provided = context->replacingModel(context->model(), context->settings(), context->interfaces(), context->override(), provider);
    EXPECT_NE(provided->cache(), context->cache());
    EXPECT_EQ(provided->symbolProvider(), provider);
}

TEST_F(ContextFixture, ANewModelPassesEvenTheReceiversSettingsThroughTheModel)
{
    // The same scenes under new names: the old scene's time is dropped.
    const auto renamed = KesTestSettingsModel::make();
    renamed->addScene("A2", rootA);
    const KesContextPtr next = context->replacingModel(renamed);
    EXPECT_NE(next->cache(), context->cache());
    EXPECT_NE(next->settings(), context->settings());
    EXPECT_EQ(next->settings()->timeForSceneName("A"), 0);
    EXPECT_EQ(context->settings()->timeForSceneName("A"), 1) << "the receiver is unchanged";
    EXPECT_TRUE(next->isValidForModel(renamed.get()));
    EXPECT_FALSE(next->isValidForModel(model.get()));
    const auto lookalike = KesTestSettingsModel::make();
    lookalike->addScene("A2", rootA);
    EXPECT_FALSE(next->isValidForModel(lookalike.get())) << "equal-looking is not the same model";
}

TEST_F(ContextFixture, AnInterfaceThatRejectsTheModelFails)
{
    EXPECT_KES_ASSERTION(context->replacingModel(model, context->settings(), {std::make_shared<const CountingInterface>(false)}),
                         "Interface passed to context with wrong model.");
}

TEST_F(ContextFixture, AnswersLayerQuestionsFromItsCache)
{
    const KesLayerPtr stranger = layer(KesLayerKind_Oval, "Oval");
    EXPECT_TRUE(context->isValidForLayer(text.get()));
    EXPECT_TRUE(context->isValidForLayer(static_cast<const KesLanguageLayer &>(*text)));
    EXPECT_FALSE(context->isValidForLayer(stranger.get()));
    EXPECT_TRUE(context->isValidForScene(model->scenes[0].scene.get()));
    EXPECT_FALSE(context->isValidForScene(KesTestSettingsModel::make().get()));
    EXPECT_EQ(context->parentLayerForLayer(text.get()), group);
    EXPECT_EQ(context->parentLayerForLayer(rootA.get()), nullptr);
    EXPECT_KES_ASSERTION(context->parentLayerForLayer(stranger.get()), "This context doesn’t have layer:");
    EXPECT_EQ(context->cache()->layerForRedovovID(*group->redovovID()), group);
    EXPECT_EQ(context->cache()->layersForScene(model->scenes[0].scene.get()).size(), 3u);

    EXPECT_EQ(context->timeForClient(model->scenes[0].scene.get()), 1);
    EXPECT_EQ(context->timeForClient(model->scenes[1].scene.get()), 0);
    EXPECT_KES_ASSERTION(context->timeForClient(stranger.get()), "Time client could not be handled by evaluation context:");
    EXPECT_EQ(context->recordingMode(), KesRecordingMode_Basic);
    EXPECT_EQ(context->replacingSettings(context->settings()->replacingUIMode(KesUIMode_Hooks))->timelineMode(), 1);
    EXPECT_EQ(context->evaluationContext(), context.get());

    EXPECT_FALSE(context->isEditingTextOfLayer(text.get()));
    const KesContextPtr editing = context->replacingSettings(context->settings()->replacingEditedText(model->navigatorTo(text)));
    EXPECT_TRUE(editing->isEditingTextOfLayer(text.get()));
    EXPECT_FALSE(editing->isEditingTextOfLayer(group.get()));
}

TEST_F(ContextFixture, SuppliesSymbolScenesFromItsModelOrItsProvider)
{
    KesSettingsScene scene;
    KesContextPtr base;
    EXPECT_TRUE(context->getSymbolScene(&scene, &base, "B", nullptr));
    EXPECT_EQ(scene.name, "B");
    EXPECT_EQ(base, context);
    EXPECT_TRUE(context->isSceneLocallySymbolicatedForName("B"));
    EXPECT_FALSE(context->hasSymbolicableSceneForName("Z"));
    EXPECT_FALSE(context->getSymbolScene(&scene, &base, QString(), nullptr));

    const auto provider = std::make_shared<OneSceneProvider>();
    provider->scene.name = "Elsewhere";
    const KesContextPtr provided = context->replacingModel(context->model(), context->settings(), context->interfaces(), nullptr, provider);
    EXPECT_FALSE(provided->getSymbolScene(&scene, &base, QString(), nullptr));
    EXPECT_EQ(provider->questions, 0) << "a null name never reaches the provider";
    EXPECT_TRUE(provided->getSymbolScene(&scene, nullptr, "A", nullptr));
    EXPECT_EQ(scene.name, "Elsewhere");
    EXPECT_FALSE(provided->hasSymbolicableSceneForName("none"));
    EXPECT_FALSE(provided->isSceneLocallySymbolicatedForName("A"));

    EXPECT_TRUE(context->isEqualToSymbolProvider(context->clone().get()));
    EXPECT_FALSE(context->isEqualToSymbolProvider(provided.get()));
    EXPECT_FALSE(context->shouldRespectBaseContextTime());
}

namespace {

KesLayerPtr symbolShowing(const char *name, const char *sceneName)
{
    const KesSymbolPtr symbol = KesSymbol::symbolWithSceneReference(
        KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QString::fromUtf8(sceneName)), KesSymbolContentMode_AspectFit, {}, {});
    return layer(KesLayerKind_Symbol, name)->replacingSymbol(symbol);
}

} // namespace

// Scene Card is shown in List, List in Screen; Start and Screen are one
// transition group; Hidden cannot be used as a symbol.
TEST(KesContextSymbols, FollowTheChainsOfSymbolLayers)
{
    const auto model = KesTestSettingsModel::make();
    const KesLayerPtr listInScreen = symbolShowing("List", "List");
    const KesLayerPtr screenInCard = symbolShowing("Back", "Screen");
    model->addScene("Card", layer(KesLayerKind_Group, "root"));
    model->addScene("List", layer(KesLayerKind_Group, "root", {symbolShowing("Card", "Card")}));
    model->addScene("Screen", layer(KesLayerKind_Group, "root", {listInScreen}));
    model->addScene("Start", layer(KesLayerKind_Group, "root"));
    model->addScene("Hidden", layer(KesLayerKind_Group, "root"));
    model->scenes[3].transitionGroup = model->scenes[2].transitionGroup;
    model->scenes[4].canBeUsedAsSymbol = false;
    model->scenes[0].size = {30, 40};
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const auto scene = [&](std::size_t i) { return model->scenes[i].scene; };

    EXPECT_EQ(context->scenesAffectedBySymbolicatedScene(scene(0).get()), (std::vector<KesObjectPtr>{scene(1), scene(2)}));
    EXPECT_TRUE(context->isSceneUsedAsSymbol(scene(1).get()));
    EXPECT_FALSE(context->isSceneUsedAsSymbol(scene(2).get()));
    EXPECT_EQ(context->scenesEligibleForSymbolicationFromScene(scene(0).get()), (std::vector<KesObjectPtr>{scene(3)}))
        << "Card's dependants, itself and unusable scenes are left out";
    EXPECT_EQ(context->scenesEligibleForSymbolicationFromScene(scene(2).get()), (std::vector<KesObjectPtr>{scene(0), scene(1)}))
        << "Start shares Screen's transition group";
    const auto stranger = std::make_shared<const KesTestScene>("Card");
    EXPECT_FALSE(context->isSceneUsedAsSymbol(stranger.get()));
    EXPECT_TRUE(context->scenesEligibleForSymbolicationFromScene(stranger.get()).empty());
    EXPECT_TRUE(context->scenesAffectedBySymbolicatedScene(stranger.get()).empty());

    EXPECT_EQ(context->symbolNativeSizeForSceneName("Card").width, 30);
    EXPECT_TRUE(std::isnan(context->symbolNativeSizeForSceneName("Hidden").width));
    EXPECT_TRUE(std::isnan(context->symbolNativeSizeForSceneName("Nowhere").height));

    EXPECT_FALSE(context->isSymbolRecursiveForLayer(*listInScreen));
    // Screen shown inside Card, which Screen already shows through List.
    const auto looped = KesTestSettingsModel::make();
    looped->addScene("Card", layer(KesLayerKind_Group, "root", {screenInCard}));
    looped->addScene("List", layer(KesLayerKind_Group, "root", {symbolShowing("Card", "Card")}));
    looped->addScene("Screen", layer(KesLayerKind_Group, "root", {listInScreen}));
    const KesContextPtr loop = KesContext::emptyContext()->replacingModel(looped);
    EXPECT_TRUE(loop->isSymbolRecursiveForLayer(*screenInCard));
    EXPECT_FALSE(context->isSymbolRecursiveForLayer(*screenInCard)) << "a layer of another model";
}

TEST(KesContextSymbols, SymbolTimeFollowsTheHoldingSceneUnlessSwitchedOff)
{
    const auto model = KesTestSettingsModel::make();
    const KesLayerPtr symbol = symbolShowing("Card", "Card");
    model->addScene("Card", layer(KesLayerKind_Group, "root"));
    model->addScene("List", layer(KesLayerKind_Group, "root", {symbol}));
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings()->replacingTime(2.5, "List"), {});
    EXPECT_EQ(context->symbolSceneTimeForLayer(*symbol), 2.5);
    EXPECT_EQ(context->replacingSettings(context->settings()->replacingAllowsSymbolAnimations(false))->symbolSceneTimeForLayer(*symbol), 0);
    const auto provider = std::make_shared<const OneSceneProvider>();
    const KesContextPtr provided = context->replacingModel(model, context->settings(), {}, nullptr, provider);
    EXPECT_TRUE(std::isnan(provided->symbolSceneTimeForLayer(*symbol))) << "the supplier keeps its base context's time";
}

TEST(KesContextSymbols, AnimationEndTimeIsTheShownScenesInItsBaseContext)
{
    const auto model = KesTestSettingsModel::make();
    const KesLayerPtr symbol = symbolShowing("Card", "Card");
    const KesLayerPtr nowhere = symbolShowing("Gone", "Gone");
    model->addScene("Card", layer(KesLayerKind_Group, "root"));
    model->addScene("List", layer(KesLayerKind_Group, "root", {symbol, nowhere}));
    model->animationEndTimes["Card"] = 1.75;
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    EXPECT_EQ(context->symbolAnimationEndTimeForLayer(*symbol), 1.75);
    EXPECT_EQ(model->askedContext, context.get()) << "the base context of a local symbol is the context itself";
    EXPECT_EQ(context->symbolAnimationEndTimeForLayer(*nowhere), 0) << "no scene supplied";
    EXPECT_EQ(context->replacingSettings(context->settings()->replacingAllowsSymbolAnimations(false))->symbolAnimationEndTimeForLayer(*symbol), 0);
}
