/*
 * Checks three ways of carrying content about: moving layers to a new parent, importing selected
 * scenes into another model, and reducing a model to its selected scenes for copy and paste. The
 * tests build a model from fixtures, call a navigator on it and inspect the model that comes back,
 * comparing names, positions, selection and identities with the model they started from. Identity
 * is what separates a move from a copy, so the checks compare redovovID values as well as names.
 * Two of the tests also pass a context that does not match the model and expect a failure.
 */
#include "KesEventFixtures.h"
#include "KesTestInteractionEvents.h"

#include "model/KesContentObject.h"
#include "model/KesSceneImageExporter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kes_navigators;

namespace {

KesModelNavigatorPtr navigatorOn(const KesModelPtr &model) { return KesModelNavigator::navigatorWithModel(model); }

// The names are handed to selectScenes in the order given here. Callers list them out of model
// order on purpose, so that the results can show that list order wins over selection order.
KesModelPtr selectingScenes(const KesModelPtr &model, std::initializer_list<const char *> names)
{
    KesSceneArray scenes;
    for (const char *name : names) scenes.push_back(model->sceneWithName(qs(name)));
    return navigatorOn(model)->selectScenes(scenes);
}

QStringList sceneNamesOf(const KesModelPtr &model)
{
    QStringList names;
    for (const KesScenePtr &scene : model->scenes()) names << scene->name();
    return names;
}

// Renders "<scene name> <width>x<height>" at the exporter's scale; a scene named Broken cannot be rendered.
class RecordingExporter final : public KesSceneImageExporter {
public:
    // The bytes spell out the scene name and the scaled size, so a test can compare an image as
    // plain text. The expectations on the options run inside the call and fail the test that
    // triggered it.
    QByteArray singleResourceForScene(const KesScene &scene, const Options &options, const KesSceneEvaluationContext &) const override
    {
        // Empty bytes stand for a failed render, and the copy test counts on such a scene yielding
        // no item.
        if (scene.name() == "Broken") return QByteArray();
        EXPECT_EQ(options.sizeType, 0);
        EXPECT_TRUE(options.suffix.isEmpty());
        // The size comes from the scene's own frame: 100 by 50 with options.size 2 is written as
        // 200x100.
        const cg::Size size = scene.sizeWithoutContext();
        return QStringLiteral("%1 %2x%3").arg(scene.name()).arg(size.width * options.size).arg(size.height * options.size).toUtf8();
    }
};

struct InstalledExporter {
    const KesInstalled<KesSceneImageExporter>::Override installed{std::make_shared<RecordingExporter>()};
};

} // namespace

TEST(ModelNavigatorTransfer, WithinOneSceneLayersKeepTheirIdentities)
{
    // Box begins 100 to the right, so A, at 110 on the canvas, needs an x of about 10 inside Box
    // to stay where it is.
    const KesModelPtr doc = model({scene("Home", {group("Box", {}, {{"left", 100}, {"top", 0}}), rect("A", 110, 10)})});
    KesTestSceneContext context;
    const KesLayerPtr a = layerNamed(doc, "A");
    const KesModelPtr moved = navigatorOn(doc)->transferLayers({a}, layerNamed(doc, "Box"), 0, true, context);
    const KesLayerPtr box = navigatorTo(moved, "Home", "Box")->layer();
    ASSERT_EQ(namesOf(box->sublayers()), QStringList({"A"}));
    // Nothing is duplicated within one scene, so the layer inside Box must still answer to the
    // redovovID that A had before.
    EXPECT_TRUE(box->sublayers()[0]->redovovID()->isEqual(a->redovovID().get()));
    // It keeps its place on the canvas.
    EXPECT_NEAR(navigatorTo(moved, "Home", "A")->positionInRootParentInContext(context).x, 110, 1e-9);

    // Nothing to move: the same model.
    EXPECT_EQ(navigatorOn(doc)->transferLayers({}, layerNamed(doc, "Box"), 0, true, context), doc);
}

TEST(ModelNavigatorTransfer, IntoAnotherSceneLayersArriveAsFreeNamedDuplicates)
{
    // Detail already has a layer called A, which forces the arriving A to become "A 2". No C
    // exists there, so C keeps its name.
    const KesModelPtr doc = model({scene("Home", {rect("A", 10, 20), rect("B"), rect("C")}), scene("Detail", {rect("A"), group("Box", {rect("Z")})})});
    KesTestSceneContext context;
    // This has to be the A of Home: the checks below expect Home to lose it and its copy to sit at
    // 10, 20.
    const KesLayerPtr a = layerNamed(doc, "A"), c = doc->sceneWithName("Home")->layerWithName("C");
    for (const bool select : {true, false}) {
        SCOPED_TRACE(select);
        // An index below zero counts as the front, so -3 puts both layers before Z, in the order
        // they were passed.
        const KesModelPtr moved = navigatorOn(doc)->transferLayers({a, c}, doc->sceneWithName("Detail")->layerWithName("Box"), -3, select, context);
        // The root layer of Home is reached under the name "Scene Background". With only B left in
        // it, the layers were taken out of Home and not merely copied.
        EXPECT_EQ(namesOf(navigatorTo(moved, "Home", "Scene Background")->layer()->sublayers()), QStringList({"B"}));
        const KesLayerPtr box = moved->sceneWithName("Detail")->layerWithName("Box");
        ASSERT_EQ(namesOf(box->sublayers()), QStringList({"A 2", "C", "Z"}));
        EXPECT_FALSE(box->sublayers()[0]->redovovID()->isEqual(a->redovovID().get()));
        EXPECT_FALSE(box->sublayers()[1]->redovovID()->isEqual(c->redovovID().get()));
        // Geometry values travel as they are.
        EXPECT_DOUBLE_EQ(box->sublayers()[0]->positionInContext(context).x, 10);
        EXPECT_DOUBLE_EQ(box->sublayers()[0]->positionInContext(context).y, 20);
        // The flag changes the selection and nothing else: both rounds expect the same sublayers,
        // but without it Box has none selected.
        EXPECT_EQ(namesOf(box->orderedSelectedSublayers()), select ? QStringList({"A 2", "C"}) : QStringList());
    }

    // This context lists Home alone while the model also has Detail, and that mismatch is enough
    // for the transfer to be refused.
    KesTestSceneContext wrong;
    wrong.scenes = {doc->scenes()[0].get()};
    EXPECT_EQ(failureOf([&] { navigatorOn(doc)->transferLayers({a}, layerNamed(doc, "Box"), 0, true, wrong); }).find("Sending wrong context to this navigator.") !=
                  std::string::npos,
              true);
}

TEST(ModelNavigatorTransfer, ImportedScenesGetFreeNamesAndTheirEvents)
{
    // Detail is named before Home, yet the imports are expected as Home, then Detail, as in the
    // source's scene list. Unused is not selected, so neither it nor its beep event may arrive.
    const KesModelPtr source = selectingScenes(modelWithEvents({scene("Home", {rect("Button")}), scene("Detail"), scene("Unused")},
                                                               {kes_test::jumpEvent("Home", "Detail"), kes_test::beepEvent("Unused")}),
                                               {"Detail", "Home"});
    // The target's own Home takes that name, so the imported one must become "Home 2".
    const KesModelPtr target = modelWithEvents({scene("Start"), scene("Home")}, {kes_test::beepEvent("Start")});

    const struct {
        std::size_t index;
        QStringList names;
    } cases[] = {{1, {"Start", "Home 2", "Detail", "Home"}}, {7, {"Start", "Home", "Home 2", "Detail"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        const KesModelPtr imported = navigatorOn(target)->importSelectedScenesFromModelNavigator(*navigatorOn(source), c.index, true);
        EXPECT_EQ(sceneNamesOf(imported), c.names);
        // Copies with identities of their own, selected, nothing edited.
        EXPECT_EQ(imported->sceneWithName("Home 2")->redovovID()->isEqual(source->sceneWithName("Home")->redovovID().get()), false);
        EXPECT_EQ(imported->sceneWithName("Home 2")->rootLayer()->sublayers()[0]->redovovID()->isEqual(layerNamed(source, "Button")->redovovID().get()),
                  false);
        ASSERT_EQ(imported->selectedScenes().size(), 2u);
        EXPECT_EQ(imported->editedScene(), nullptr);
        // The target's event, then the copied jump between the new names; the event of the scene left behind is not copied.
        ASSERT_EQ(imported->events().size(), 2u);
        const auto jump = std::static_pointer_cast<const KesEvent>(imported->events()[1]);
        // The source event led from Home to Detail. Its scene name has to follow the rename to
        // "Home 2", or the copied jump would belong to the target's own Home; Detail was free, so
        // the jump's destination reads the same as before.
        EXPECT_EQ(jump->sceneName(), "Home 2");
        EXPECT_EQ(std::static_pointer_cast<const KesEffectTransition>(jump->effect())->targetSceneName(), "Detail");
        EXPECT_FALSE(jump->redovovID()->isEqual(source->events()[0]->redovovID().get()));
    }

    // Without selecting, the target's selection stays.
    const KesModelPtr kept = navigatorOn(selectingScenes(target, {"Start"}))->importSelectedScenesFromModelNavigator(*navigatorOn(source), 0, false);
    ASSERT_EQ(kept->selectedScenes().size(), 1u);
    EXPECT_EQ(kept->selectedScenes()[0]->name(), "Start");
}

TEST(ModelNavigatorTransfer, CopyingScenesKeepsTheSelectedScenesAndAddsTheirImages)
{
    // The selection runs against list order and skips Left. The two frames differ, so each
    // expected image text can belong to one scene only.
    const KesModelPtr doc = selectingScenes(modelWithEvents({scene("One", {}, cg::Rect(0, 0, 100, 50)), scene("Broken"), scene("Two", {}, cg::Rect(0, 0, 20, 10)),
                                                             scene("Left")},
                                                            {kes_test::beepEvent("Two"), kes_test::beepEvent("Left")}),
                                            {"Two", "Broken", "One"});
    const KesModelNavigatorPtr navigator = navigatorOn(doc);
    // Copying needs selected scenes: the same question to a model without a selection is answered
    // with no.
    ASSERT_TRUE(navigator->canBeCopyPasted());
    EXPECT_FALSE(navigatorOn(model({scene("One")}))->canBeCopyPasted());

    // The selected scenes in list order; the event of the scene left behind goes.
    const auto reduced = std::dynamic_pointer_cast<const KesModelNavigator>(navigator->navigatorForCopyPaste());
    ASSERT_TRUE(reduced);
    EXPECT_EQ(sceneNamesOf(reduced->model()), QStringList({"One", "Broken", "Two"}));
    ASSERT_EQ(reduced->model()->events().size(), 1u);
    EXPECT_EQ(reduced->model()->events()[0]->sceneName(), "Two");
    // A navigator that is already reduced returns itself, the very same object, when asked for its
    // copy and paste form.
    EXPECT_EQ(reduced->copyPasteNavigatorObject(), reduced);

    KesTestSceneContext context;
    EXPECT_TRUE(navigator->additionalCopyPasteItemsInContext(context).empty()) << "no exporter installed";
    // The exporter must be installed after the empty check above and before the next call, because
    // the navigator looks for it when the items are requested.
    const InstalledExporter exporter;
    // One image per scene that renders, in list order, at twice the size; the broken scene is copied without one.
    const std::vector<KesContentObjectPtr> items = navigator->additionalCopyPasteItemsInContext(context);
    // Three scenes are selected but Broken renders to nothing, which leaves two items. The size is
    // asserted first because the lines below index into the list.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->UTI(), "public.png");
    EXPECT_EQ(items[0]->dataProvider()(), QByteArray("One 200x100"));
    EXPECT_EQ(items[1]->dataProvider()(), QByteArray("Two 40x20"));
    // With an exporter in place, a model without selected scenes still gives no items.
    EXPECT_TRUE(navigatorOn(model({scene("One")}))->additionalCopyPasteItemsInContext(context).empty());

    // Only One is listed here, though the model has four scenes, so the request fails instead of
    // returning a partial list.
    KesTestSceneContext wrong;
    wrong.scenes = {doc->scenes()[0].get()};
    EXPECT_NE(failureOf([&] { navigator->additionalCopyPasteItemsInContext(wrong); }).find("Sending wrong context to this navigator."), std::string::npos);
}
