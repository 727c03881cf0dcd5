// Copy, cut and paste style, then paste, duplicate and import, through the
// real processor with the in-memory pasteboard and the beep sink.

#include "../KesCommandsTestSupport.h"

#include "KesBeepCounter.h"
#include "KesPathNavigatorFixtures.h"
#include "KesTestPasteboard.h"

#include "commands/clipboard/KesAction_Copy.h"
#include "commands/clipboard/KesAction_Cut.h"
#include "commands/clipboard/KesAction_Duplicate.h"
#include "commands/clipboard/KesAction_Import.h"
#include "commands/clipboard/KesAction_Paste.h"
#include "commands/clipboard/KesAction_PasteStyle.h"
#include "commands/clipboard/KesCommandPasteboard.h"
#include "foundation/KesLinePath.h"
#include "editor/KesInterface_Requests.h"
#include "foundation/KesValueBoxing.h"
#include "model/KesLayerNesting.h"
#include "model/KesSceneImageExporter.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSValue.h"
#include "storage/KesPastePack.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <cmath>

using namespace kes_commands_test;
using kes_navigators::namesOf;
using kes_test_document::group;
using kes_test_document::layer;

namespace {

// Renders every scene as a few bytes, so copied scenes carry an image item.
class KesClipboardTestExporter final : public KesSceneImageExporter {
public:
    // The bytes are just the scene's name in UTF-8, so "Home" yields four of them, and the options
    // and context play no part. The tests look for the presence of an image item, not for what is
    // in it.
    QByteArray singleResourceForScene(const KesScene &scene, const Options &, const KesSceneEvaluationContext &) const override
    {
        return scene.name().toUtf8();
    }
};

// Names come in the model's scene order. The callers compare them with ordered lists such as
// {"Home", "Last"}, so a reordered model fails just as a missing scene does.
QStringList sceneNamesIn(const KesModelPtr &model)
{
    QStringList names;
    for (const KesScenePtr &scene : model->scenes()) names << scene->name();
    return names;
}

// Each name must exist in the model, since the navigator found for it is dereferenced unchecked.
// An empty list of names gives a model with no scene selected. The result is a separate model to
// start from, and the tests keep using the one they passed in.
KesModelPtr withScenesSelected(const KesModelPtr &model, std::initializer_list<const char *> names)
{
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    KesSceneArray scenes;
    for (const char *name : names) scenes.push_back(navigator->navigatorToSceneWithName(QString::fromUtf8(name))->scene());
    return navigator->selectScenes(scenes);
}

// Where the layer's outline lies in its scene.
cg::Rect boxOf(const KesModelPtr &model, const char *sceneName, const QString &name)
{
    // The bytes made by toUtf8() live until the end of this whole expression, so the pointer stays
    // valid during the lookup. Keeping constData() in a variable first would leave it dangling.
    // The layer must exist, as the navigator is dereferenced at once.
    return navigatorTo(model, sceneName, name.toUtf8().constData())->outlinePathInRootParentSpaceInContext(*contextFor(model), 1)->boundingBox();
}

// Only red varies, with green, blue and alpha fixed, so fills made with different arguments, such
// as 0.9 and 0.1, are told apart by sameColourFill through red alone.
KesFillPtr colourFill(double red)
{
    return KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(red, 0.5, 0.25, 1), KesAttributeFillPrefix), true,
                                  KesAttributeFillPrefix);
}

// Fills compare by their paint's colour: each layer gets its own duplicate.
bool sameColourFill(const KesFillPtr &a, const KesFillPtr &b)
{
    // A missing fill, or one whose paint is not a plain colour, gives null here. Two missing fills
    // therefore compare as different, and an EXPECT_TRUE on the result cannot pass just because
    // both sides lost their fill.
    const auto pa = a ? kes_cast<KesPaintColor>(a->paint()) : nullptr;
    const auto pb = b ? kes_cast<KesPaintColor>(b->paint()) : nullptr;
    return pa && pb && a->isVisible() == b->isVisible() && pa->color()->isEqualForAnimationTo(pb->color().get());
}

KesModelPtr editingPath(const KesModelPtr &model, const char *name)
{
    // With the path in edit mode the clipboard commands act on its selected points and no longer
    // on the layer. The scene is fixed to "Home", so the path has to be in a scene of that name.
    return modelOf(navigatorTo(model, "Home", name)->navigatorToPath()->edit());
}

KesLayerPtr squarePath(const char *name, std::uint64_t selection)
{
    using namespace kes_path_navigators;
    // Only the first two corners take the given selection. With 1 passed, two of the four points
    // are selected, which is where the later counts come from: 4 - 2 = 2 after a cut, 4 + 2 = 6
    // after a paste or duplicate.
    return bezier(name, pathOf({contour({pt(0, 0, selection), pt(40, 0, selection), pt(40, 40), pt(0, 40)}, true)}));
}

// GoogleTest builds a new fixture for each test, so no test sees another's pasteboard. Within one
// test the pasteboard outlasts startOn, which lets a test copy from one model and then paste into
// another.
class KesClipboardCommandsTest : public KesCommandTest {
protected:
    // Sends the command as a single event without data to whatever model was last started on.
    // Without a view of its own it uses the fixture's transformer.
    void run(long command, std::shared_ptr<const KesTestTransformer> view = nullptr)
    {
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, nullptr, origin, view ? view : transformer)));
    }
    // Starts on the model and runs the command.
    void runOn(const KesModelPtr &model, long command, KesModelSettingsPtr settings = nullptr, std::shared_ptr<const KesTestTransformer> view = nullptr)
    {
        // Starting comes first because it sets the model the command acts on. It also begins new
        // records: the expectations after a run list only that run's undo titles and usage events.
        startOn(model, std::move(settings));
        run(command, std::move(view));
    }
    // Only asks the action class whether it would take the event; nothing is executed and the
    // current model is not touched. The mode travels in the context's settings, as that is where
    // the action finds it.
    bool accepts(const KesActionClass &actionClass, long command, const KesModelPtr &model, KesUIMode mode, KesObjectPtr data = nullptr)
    {
        // The context is a temporary handed over as a raw pointer. It lives until the end of this
        // full expression, which covers the call.
        return actionClass.canExecuteEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, data)),
                                                 contextFor(model, KesModelSettings::modelSettings()->replacingUIMode(mode)).get(), processor());
    }
    // Gives the first import request among the interfaces the last run left, or null. Tests use
    // the null to show that a paste was handled without the import.
    std::shared_ptr<const KesInterface_ImportContent> importRequest() const
    {
        for (const KesInterfacePtr &i : *finalInterfaces())
            if (auto found = kes_cast<KesInterface_ImportContent>(i)) return found;
        return nullptr;
    }

    // Has to be declared before the override below, which is initialised from it. Members are
    // destroyed in reverse, so the override goes first and the pasteboard is still there while it
    // does.
    std::shared_ptr<KesTestPasteboard> pasteboard = std::make_shared<KesTestPasteboard>();
    KesInstalled<KesPasteboard>::Override installedPasteboard{pasteboard};
    // Counts over the whole test, not per run, since runOn does not touch it. A count of 1 at the
    // end also says that the earlier runs were silent.
    KesBeepCounter beeps;
};

} // namespace

TEST_F(KesClipboardCommandsTest, CopyWritesTheActiveSelectionOrEmptiesThePasteboard)
{
    // P has its first two corners selected, so editing it gives Copy something to take. The three
    // cases start from the same document and differ in what is selected or edited.
    const KesModelPtr doc = model({scene("Home", {rect("A"), squarePath("P", 1)}), scene("Next")});
    const struct {
        const char *name;
        KesModelPtr start;
        QString packType;
    } cases[] = {
        {"scenes", withScenesSelected(doc, {"Next"}), KesPastePack_Scenes::liveUTI()},
        {"layers", selecting(doc, "Home", {"A"}), KesPastePack_Layers::liveUTI()},
        {"path points", editingPath(doc, "P"), KesPastePack_PathPoints::liveUTI()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runOn(c.start, KesCommand_Copy);
        // An assertion and not an expectation, because front() on an empty list is undefined.
        ASSERT_FALSE(pasteboard->types().isEmpty());
        EXPECT_EQ(pasteboard->types().front(), c.packType);
        EXPECT_EQ(usageEvents.names, QStringList{"copy"});
        // Copy leaves the document alone, so no version reaches the bridge and there is nothing to
        // undo.
        EXPECT_TRUE(bridge->versions.empty());
    }
    // Nothing to copy: the pasteboard is emptied and the beep sounds.
    runOn(KesModelNavigator::navigatorWithModel(doc)->selectScenes({}), KesCommand_Copy);
    // The path points from the last case were still on the pasteboard before this run, so finding
    // it empty shows that Copy cleared it rather than left it.
    EXPECT_TRUE(pasteboard->types().isEmpty());
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_TRUE(usageEvents.names.isEmpty());
    // The transition editor refuses Copy, not Cut.
    EXPECT_FALSE(accepts(KesActionClassOf<KesAction_Copy>(), KesCommand_Copy, doc, KesUIMode_Transition));
    // The same mode and document as the line above, so the differing answers come from the two
    // action classes alone.
    EXPECT_TRUE(accepts(KesActionClassOf<KesAction_Cut>(), KesCommand_Cut, doc, KesUIMode_Transition));
}

TEST_F(KesClipboardCommandsTest, CutRemovesWhatItCopied)
{
    const KesModelPtr doc = model({scene("Home", {layer(KesLayerKind_Oval, "Oval 1"), rect("B"), rect("C"), squarePath("P", 1)}), scene("Next"), scene("Last")});
    const struct {
        const char *name;
        KesModelPtr start;
        QString title, usage, packType;
        // Both lists are checked in each case, so cutting a scene must leave Home's layers alone
        // and cutting layers or points must leave the scenes alone.
        QStringList scenesLeft, layersLeft;
    } cases[] = {
        {"one layer", selecting(doc, "Home", {"Oval 1"}), "Cut \u201COval 1\u201D", "cut_selected_layers", KesPastePack_Layers::liveUTI(),
         {"Home", "Next", "Last"}, {"B", "C", "P"}},
        {"three layers", selecting(doc, "Home", {"Oval 1", "B", "C"}), "Cut 3 Layers", "cut_selected_layers", KesPastePack_Layers::liveUTI(),
         {"Home", "Next", "Last"}, {"P"}},
        {"one scene", withScenesSelected(doc, {"Next"}), "Cut \u201CNext\u201D", "cut_selected_scenes", KesPastePack_Scenes::liveUTI(), {"Home", "Last"},
         {"Oval 1", "B", "C", "P"}},
        {"two scenes", withScenesSelected(doc, {"Next", "Last"}), "Cut 2 Scenes", "cut_selected_scenes", KesPastePack_Scenes::liveUTI(), {"Home"},
         {"Oval 1", "B", "C", "P"}},
        {"path points", editingPath(doc, "P"), "Cut Path Points", "cut_selected_path_points", KesPastePack_PathPoints::liveUTI(), {"Home", "Next", "Last"},
         {"Oval 1", "B", "C", "P"}},
    };
    // The path points case has to stay last: the count after the loop reads the model that this
    // case leaves behind, where four corners less two selected ones makes 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs in transition mode, so the cut is carried out in the very mode that refuses Copy,
        // not merely accepted there.
        runOn(c.start, KesCommand_Cut, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Transition));
        EXPECT_EQ(undoTitles(), QStringList{c.title});
        EXPECT_EQ(usageEvents.names, QStringList{c.usage});
        EXPECT_EQ(pasteboard->types().front(), c.packType);
        EXPECT_EQ(sceneNamesIn(finalModel()), c.scenesLeft);
        // For the path points case P is still in the list: the points go and the layer stays.
        EXPECT_EQ(namesOf(rootOf(finalModel(), "Home")->layer()->sublayers()), c.layersLeft);
    }
    // The two selected corners are gone from the cut path.
    EXPECT_EQ(navigatorTo(finalModel(), "Home", "P")->navigatorToPath()->numberOfPathPointsInAllContours(), 2u);
    // No active selection: nothing at all.
    runOn(KesModelNavigator::navigatorWithModel(doc)->selectScenes({}), KesCommand_Cut);
    EXPECT_TRUE(undoTitles().isEmpty());
    // Unlike Copy, which beeps when nothing is selected, Cut stays silent, and so did the five
    // cuts before it.
    EXPECT_EQ(beeps.beeps, 0);
}

TEST_F(KesClipboardCommandsTest, PasteStyleLendsTheCopiedStyle)
{
    // A scene whose background is red-ish; two rectangles with their own stroke.
    const KesFillPtr sceneFill = colourFill(0.9);
    const KesScenePtr red = scene("Red", {rect("Source")});
    // A scene's background is the fill of its root layer, so that layer is replaced. The red scene
    // built first is not used again.
    const KesScenePtr coloured = red->replacingRootLayer(red->rootLayer()->replacingFill(sceneFill));
    const KesModelPtr doc = model({scene("Home", {rect("A", 0, 0), rect("B", 60, 0), rect("C", 120, 0)}), coloured});
    runOn(withScenesSelected(doc, {"Red"}), KesCommand_Copy);
    // A and B are selected and C is not, so C serves below as the check that the style does not
    // spread to the rest of the scene.
    runOn(selecting(doc, "Home", {"A", "B"}), KesCommand_PasteStyle);
    for (const char *name : {"A", "B"}) {
        SCOPED_TRACE(name);
        const KesLayerPtr layer = navigatorTo(finalModel(), "Home", name)->layer();
        EXPECT_TRUE(sameColourFill(layer->fill(), sceneFill));
        // Nothing but the fill: the stroke, shadow and blur stay the rectangle's own.
        const KesLayerPtr before = navigatorTo(doc, "Home", name)->layer();
        // Compared by value with isEqual, since the pasted-on layer need not share the stroke
        // object of the layer it came from.
        EXPECT_TRUE(layer->stroke()->isEqual(before->stroke().get()));
        // Compares only whether a shadow is there, not its settings; a style that added or removed
        // one would fail.
        EXPECT_EQ(layer->outerShadow() == nullptr, before->outerShadow() == nullptr);
    }
    EXPECT_FALSE(sameColourFill(navigatorTo(finalModel(), "Home", "C")->layer()->fill(), sceneFill));
    EXPECT_EQ(undoTitles(), QStringList{"Paste Style"});
    // Paste Style reports under the same usage name as an ordinary paste of layers; the undo title
    // is what tells the two apart.
    EXPECT_EQ(usageEvents.names, QStringList{"paste_layers"});

    // A copied layer's fill onto a selected scene's background.
    const KesModelPtr withSource = modelOf(rootOf(selecting(doc, "Home", {"C"}), "Home")->applyFillOnSelectedSublayers(colourFill(0.1)));
    // C was first given a fill with red 0.1. The scene's own background has 0.9, so the check
    // below can only pass if the fill really came from the layer.
    runOn(selecting(withSource, "Home", {"C"}), KesCommand_Copy);
    runOn(withScenesSelected(withSource, {"Red"}), KesCommand_PasteStyle);
    EXPECT_TRUE(sameColourFill(KesModelNavigator::navigatorWithModel(finalModel())->navigatorToSceneWithName("Red")->scene()->rootLayer()->fill(),
                               colourFill(0.1)));

    // No pack: no step, the usage event all the same.
    pasteboard->clearContents();
    // The pasteboard was cleared just before, as it would otherwise still hold C's layers and the
    // fill would be applied.
    runOn(selecting(doc, "Home", {"A"}), KesCommand_PasteStyle);
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(usageEvents.names, QStringList{"paste_layers"});
    EXPECT_FALSE(accepts(KesActionClassOf<KesAction_PasteStyle>(), KesCommand_PasteStyle, doc, KesUIMode_Transition));
}

TEST_F(KesClipboardCommandsTest, PastedLayersStepDiagonallyOverTheSelection)
{
    const KesModelPtr doc = model({scene("Home", {rect("A", 100, 100, 50, 50), rect("B", 200, 100, 30, 30)})});
    runOn(selecting(doc, "Home", {"A"}), KesCommand_Copy);
    // The copy is centred over the selected A and then moved by 10 both ways: A's centre (125,
    // 125) becomes (135, 135), which puts the 50 by 50 copy's corner at (110, 110).
    runOn(selecting(doc, "Home", {"A"}), KesCommand_Paste);
    EXPECT_EQ(undoTitles(), QStringList{"Paste \u201CA\u201D"});
    EXPECT_EQ(usageEvents.names, QStringList{"paste_layers"});
    const QStringList first = selectionNamesOf(finalModel(), "Home");
    ASSERT_EQ(first.size(), 1);
    // The name A is taken in this scene, so the copy gets another one. The undo title above still
    // uses the copied layer's name.
    EXPECT_NE(first.front(), "A");
    EXPECT_EQ(boxOf(finalModel(), "Home", first.front()), cg::Rect(110, 110, 50, 50));
    // The first copy still selected: the second lands 10 further on.
    const KesModelPtr once = finalModel();
    // The pasteboard still holds A at (100, 100). The position follows the selection, which is now
    // the first copy at (110, 110), so the second copy lands at (120, 120) and not on top of the
    // first.
    runOn(once, KesCommand_Paste);
    const QStringList second = selectionNamesOf(finalModel(), "Home");
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(boxOf(finalModel(), "Home", second.front()), cg::Rect(120, 120, 50, 50));
    // A, B and the two copies: the second paste adds to the model that already had the first.
    EXPECT_EQ(namesOf(rootOf(finalModel(), "Home")->layer()->sublayers()).size(), 4);

    // Two copied layers over another selection: their common centre over its centre.
    runOn(selecting(doc, "Home", {"A", "B"}), KesCommand_Copy);
    runOn(selecting(doc, "Home", {"B"}), KesCommand_Paste);
    EXPECT_EQ(undoTitles(), QStringList{"Paste 2 Layers"});
    const QStringList pair = selectionNamesOf(finalModel(), "Home");
    ASSERT_EQ(pair.size(), 2);
    // The pair spans (100..230) × (100..150); B's centre is (215, 115).
    const cg::Rect spanned = boxOf(finalModel(), "Home", pair[0]).unionWith(boxOf(finalModel(), "Home", pair[1]));
    // The copied pair's centre is (165, 125) and the target is B's centre plus 10, (225, 125). The
    // pair thus moves as one by (60, 0), which keeps the distance between its two layers.
    EXPECT_DOUBLE_EQ(spanned.midX(), 215 + 10);
    EXPECT_DOUBLE_EQ(spanned.midY(), 115 + 10);
}

TEST_F(KesClipboardCommandsTest, LayersPastedIntoAGroupLoseTheirMaskFlag)
{
    // M is a mask directly in the scene. The same copied layer is pasted twice, so only the
    // destination can explain a different flag.
    const KesModelPtr doc = model({scene("Home", {rect("M", 10, 10, 20, 20)->replacingIsMask(true), group("G", {rect("Inside", 0, 0, 80, 80)})})});
    runOn(selecting(doc, "Home", {"M"}), KesCommand_Copy);
    const struct {
        const char *name;
        KesModelPtr start;
        bool mask;
    } cases[] = {
        {"into the scene", selecting(doc, "Home", {}), true},
        {"into a group", modelOf(navigatorTo(doc, "Home", "G")->editAllParentsAndSelectSublayers({})), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runOn(c.start, KesCommand_Paste);
        // The deepest edited layer is the one that received the paste: the scene's root in the
        // first case, G in the second. One lookup thus serves both.
        const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(finalModel())->navigatorToDeepestEditedLayer();
        const KesLayerArray pasted = edited->layer()->orderedSelectedSublayers();
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted.front()->isMask(), c.mask);
    }
}

// Groups pasted into a deep group nest as deep as a document holds, and one
// level more is refused in words with the model left as it was.
TEST_F(KesClipboardCommandsTest, PastingPastTheDeepestNestingIsRefused)
{
    // Pasting Pair into Deep adds two levels, Pair and its rectangle. With the limit of 250 from
    // the message, a Deep at level 248 ends at exactly 250 and fits, while one at 249 would reach
    // 251.
    for (const std::size_t deepGroup : {KesLayerNesting::maximumDepth - 2, KesLayerNesting::maximumDepth - 1}) {
        SCOPED_TRACE(deepGroup);
        KesLayerPtr chain = group("Deep", {rect("Bottom", 0, 0, 10, 10)});
        // Wraps from the inside out, so Level 1 ends up outermost and Deep sits at level
        // deepGroup. The counter is unsigned, and stopping at 1 keeps it from wrapping round below
        // zero.
        for (std::size_t level = deepGroup - 1; level >= 1; --level) chain = group(("Level " + std::to_string(level)).c_str(), {chain});
        const KesModelPtr doc = model({scene("Home", {chain, group("Pair", {rect("Inside", 0, 0, 20, 20)})})});
        runOn(selecting(doc, "Home", {"Pair"}), KesCommand_Copy);
        // Deep is being edited with nothing selected in it, so the paste goes inside Deep and not
        // beside it.
        const KesModelPtr start = modelOf(navigatorTo(doc, "Home", "Deep")->editAllParentsAndSelectSublayers({}));
        runOn(start, KesCommand_Paste);
        if (deepGroup + 2 <= KesLayerNesting::maximumDepth) {
            EXPECT_EQ(KesLayerNesting::depthOfModel(*finalModel()), KesLayerNesting::maximumDepth);
            continue;
        }
        // Compares the pointers: the refused paste must leave the very model it started from, not
        // an equal copy of it.
        EXPECT_EQ(finalModel(), start);
        // Gathers all error messages before comparing, so a second message would fail the test as
        // surely as a missing one.
        QStringList shown;
        for (const KesInterfacePtr &interface : *finalInterfaces())
            if (const auto error = kes_cast<KesInterface_Error>(interface)) shown << error->message();
        EXPECT_EQ(shown, QStringList{"Layers can be nested at most 250 levels deep."});
    }
}

TEST_F(KesClipboardCommandsTest, PastedLayersWithoutASelectionKeepTheirPlaceOrComeIntoView)
{
    const KesModelPtr doc = model({scene("Home", {rect("A", 0, 0, 40, 40)})});
    runOn(selecting(doc, "Home", {"A"}), KesCommand_Copy);
    const struct {
        const char *name;
        cg::Rect visible;
        // A copy that has to move is centred without the extra 10 that a paste over a selection
        // gets. For the third case the part in view is (300..320) × (400..480) with its centre at
        // (310, 440), and half of 40 taken off gives (290, 420).
        cg::Rect expected;
    } cases[] = {
        {"in view", cg::Rect(-1000, -1000, 2000, 2000), cg::Rect(0, 0, 40, 40)},
        // The centre of the part of the scene in view: (250, 350).
        {"out of view", cg::Rect(200, 300, 100, 100), cg::Rect(230, 330, 40, 40)},
        {"partly outside the scene", cg::Rect(300, 400, 100, 200), cg::Rect(290, 420, 40, 40)},
        // The view does not meet the scene at all: the copy stays where it was.
        {"the scene out of view", cg::Rect(1000, 1000, 100, 100), cg::Rect(0, 0, 40, 40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first two transformer arguments are the same in all cases, so the different results
        // come from the visible rectangle alone.
        runOn(selecting(doc, "Home", {}), KesCommand_Paste, nullptr, std::make_shared<KesTestTransformer>(2, KesVector2D{10, 20}, c.visible));
        const QStringList pasted = selectionNamesOf(finalModel(), "Home");
        ASSERT_EQ(pasted.size(), 1);
        EXPECT_EQ(boxOf(finalModel(), "Home", pasted.front()), c.expected);
    }
}

TEST_F(KesClipboardCommandsTest, ScenesPasteBesideTheSelectionAndBeforeAnyImage)
{
    // The override has to be a named local. It stays in force until the end of the test, so the
    // later copies of scenes carry an image too.
    const KesInstalled<KesSceneImageExporter>::Override exporter(std::make_shared<KesClipboardTestExporter>());
    const KesModelPtr doc = model({scene("Home"), scene("Next", {}, cg::Rect(400, 0, 320, 480))});
    runOn(withScenesSelected(doc, {"Home"}), KesCommand_Copy);
    // The pack brought its image along.
    EXPECT_TRUE(pasteboard->types().contains(QStringLiteral("public.png")));
    runOn(withScenesSelected(doc, {"Home"}), KesCommand_Paste);
    EXPECT_EQ(undoTitles(), QStringList{"Paste \u201CHome\u201D"});
    EXPECT_EQ(usageEvents.names, QStringList{"paste_scenes"});
    // The pasteboard holds both the scenes and an image. No import request means that the scenes
    // pack was taken and the image ignored.
    EXPECT_FALSE(importRequest());
    ASSERT_EQ(finalModel()->scenes().size(), 3u);
    // Right after the selected scene, named afresh, where no scene is.
    const KesScenePtr copy = finalModel()->scenes()[1];
    EXPECT_NE(copy->name(), "Home");
    // The copy alone is selected afterwards, so a further paste would go after it.
    EXPECT_EQ(finalModel()->selectedScenes(), KesSceneArray{copy});
    const cg::Rect frame = copy->frameWithoutContext();
    for (const KesScenePtr &other : {finalModel()->scenes()[0], finalModel()->scenes()[2]})
        EXPECT_FALSE(frame.intersects(other->frameWithoutContext())) << other->name().toStdString();
    // The request to move the view is expected last among the interfaces. Being only if needed, it
    // should not move a view that already shows the copy.
    const auto camera = kes_cast<KesInterface_CameraFocusRect>(finalInterfaces()->back());
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->onlyIfNeeded());

    // Duplicating a scene names the copy in the title.
    runOn(withScenesSelected(doc, {"Next"}), KesCommand_Duplicate);
    ASSERT_EQ(finalModel()->scenes().size(), 3u);
    // The title has to be built from the resulting model, because it names the copy, found right
    // after the original at index 2. Paste differs: its title above names the copied scene.
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Duplicate \u201C%1\u201D").arg(finalModel()->scenes()[2]->name())});
    EXPECT_NE(finalModel()->scenes()[2]->name(), "Next");
    EXPECT_EQ(usageEvents.names, QStringList{"duplicate_scenes"});
    runOn(withScenesSelected(doc, {"Home", "Next"}), KesCommand_Duplicate);
    EXPECT_EQ(undoTitles(), QStringList{"Duplicate 2 Scenes"});
    runOn(withScenesSelected(doc, {"Home", "Next"}), KesCommand_Copy);
    runOn(withScenesSelected(doc, {"Home"}), KesCommand_Paste);
    EXPECT_EQ(undoTitles(), QStringList{"Paste 2 Scenes"});
    // The copies' names, in the copied order, after the selected scene.
    EXPECT_EQ(finalModel()->scenes().size(), 4u);
    // Copies get new names, so this is the original Next, moved from index 1 to 3. Both copies
    // therefore went in directly after Home.
    EXPECT_EQ(finalModel()->scenes()[3]->name(), "Next");
}

TEST_F(KesClipboardCommandsTest, DuplicatesStepUnlessShiftIsHeld)
{
    const KesModelPtr doc = model({scene("Home", {rect("A", 100, 100, 50, 50), rect("B", 200, 100, 30, 30), squarePath("P", 1)})});
    const struct {
        const char *name;
        KesModelPtr start;
        bool shift;
        double step;
        // Empty means the title names the copy. That name is not known until the command has run,
        // so the expectation is put together in the loop.
        QString title;
    } cases[] = {
        {"one layer", selecting(doc, "Home", {"A"}), false, 10, ""},
        {"one layer with Shift", selecting(doc, "Home", {"A"}), true, 0, ""},
        {"two layers", selecting(doc, "Home", {"A", "B"}), false, 10, "Duplicate 2 Layers"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The flags are set before the run, since that is when the command reads them. They stay
        // set from one case to the next, so each case writes them, zero included.
        input->setModifierFlags(c.shift ? kShift : 0);
        runOn(c.start, KesCommand_Duplicate);
        const QStringList copies = selectionNamesOf(finalModel(), "Home");
        const QStringList originals = selectionNamesOf(c.start, "Home");
        // The loop below pairs copies and originals by index, so their numbers have to match
        // first. The pairing also requires the copies to keep the originals' order.
        ASSERT_EQ(copies.size(), originals.size());
        for (int i = 0; i < copies.size(); ++i)
            EXPECT_EQ(boxOf(finalModel(), "Home", copies[i]), boxOf(c.start, "Home", originals[i]).offsetBy(c.step, c.step));
        EXPECT_EQ(undoTitles(), QStringList{c.title.isEmpty() ? QStringLiteral("Duplicate \u201C%1\u201D").arg(copies.front()) : c.title});
        EXPECT_EQ(usageEvents.names, QStringList{"duplicate_layers"});
    }
    // Puts the modifiers back, so that the runs after the loop do not depend on which case came
    // last.
    input->setModifierFlags(0);
    // Points: copies of the two selected corners, 10 on.
    runOn(editingPath(doc, "P"), KesCommand_Duplicate);
    EXPECT_EQ(navigatorTo(finalModel(), "Home", "P")->navigatorToPath()->numberOfPathPointsInAllContours(), 6u);
    EXPECT_EQ(undoTitles(), QStringList{"Duplicate Path Points"});
    EXPECT_EQ(usageEvents.names, QStringList{"duplicate_path_points"});
    // Refused in the transition editor, and Paste with data.
    EXPECT_FALSE(accepts(KesActionClassOf<KesAction_Duplicate>(), KesCommand_Duplicate, doc, KesUIMode_Transition));
    EXPECT_FALSE(accepts(KesActionClassOf<KesAction_Paste>(), KesCommand_Paste, doc, KesUIMode_Transition));
    // The same mode, model and command as the line after it, apart from the data: Paste takes the
    // event only when it carries none.
    EXPECT_FALSE(accepts(KesActionClassOf<KesAction_Paste>(), KesCommand_Paste, doc, KesUIMode_Normal, ns::String::string("x")));
    EXPECT_TRUE(accepts(KesActionClassOf<KesAction_Paste>(), KesCommand_Paste, doc, KesUIMode_Normal));
}

TEST_F(KesClipboardCommandsTest, PathPointsPasteIntoTheEditedPathOrAsABezierLayer)
{
    const KesModelPtr doc = model({scene("Home", {squarePath("P", 1), rect("R", 100, 100, 20, 20)})});
    runOn(editingPath(doc, "P"), KesCommand_Copy);

    runOn(editingPath(doc, "P"), KesCommand_Paste);
    // Four points of its own and the two pasted ones. They join the edited path, so no new layer
    // is made.
    EXPECT_EQ(navigatorTo(finalModel(), "Home", "P")->navigatorToPath()->numberOfPathPointsInAllContours(), 6u);
    EXPECT_EQ(undoTitles(), QStringList{"Paste Path Points"});
    EXPECT_EQ(usageEvents.names, QStringList{"paste_path_points"});

    // No path edited: a new Bezier layer, over the selection plus (10, 10), without a usage event.
    runOn(selecting(doc, "Home", {"R"}), KesCommand_Paste);
    EXPECT_EQ(undoTitles(), QStringList{"Paste Bezier Layer"});
    EXPECT_TRUE(usageEvents.names.isEmpty());
    const QStringList made = selectionNamesOf(finalModel(), "Home");
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(navigatorTo(finalModel(), "Home", made.front().toUtf8().constData())->layer()->kind(), KesLayerKind_Bezier);
    const cg::Rect box = boxOf(finalModel(), "Home", made.front());
    // R runs from 100 to 120 both ways, so its centre is (110, 110), and the step of 10 puts the
    // new layer's centre at (120, 120).
    EXPECT_DOUBLE_EQ(box.midX(), 120);
    EXPECT_DOUBLE_EQ(box.midY(), 120);

    // Without an edited layer the paste beeps.
    const KesContextPtr noScene = contextFor(KesModelNavigator::navigatorWithModel(doc)->selectScenes({}));
    // The points copied at the start are still there, as pasting does not use up the pasteboard.
    const auto pack = KesPastePack_PathPoints::readFromPasteboard(*pasteboard);
    ASSERT_TRUE(pack);
    startOn(noScene->model());
    // Calls the paste step directly with a context that has no selected scene. The rectangle is
    // zero because no place is needed when there is no layer to paste into.
    KesAction_Paste::pastePathPointPack(*pack, *noScene, cg::Rect::zero(), processor());
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_TRUE(undoTitles().isEmpty());
}

TEST_F(KesClipboardCommandsTest, ForeignContentBecomesAnImportRequest)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.png"));
    {
        // The block closes the file at its end, which flushes the bytes to disk before the
        // pasteboard reads the path.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\x89PNG\r\n\x1a\n");
    }
    // A URI list has CRLF line ends, and lines starting with # are comments. Of these three lines
    // only the middle one is a local file, hence the single item below.
    const QByteArray list = "# copied\r\n" + QUrl::fromLocalFile(file).toEncoded() + "\r\nhttps://example.invalid/remote.png\r\n";
    const QString urlType = KesPasteboard::typeForFormat(QStringLiteral("text/uri-list"));
    pasteboard->takeOverWithData({{urlType, list}});
    const std::vector<kes::KesPasteboardItem> items = kes_clipboard::pasteboardItems(pasteboard);
    ASSERT_EQ(items.size(), 1u); // the remote URL is no local file
    EXPECT_EQ(items[0].types, QStringList{"public.file-url"});
    EXPECT_EQ(QUrl::fromEncoded(items[0].dataForType(QStringLiteral("public.file-url"))).toLocalFile(), file);

    const KesModelPtr doc = model({scene("Home", {rect("A")}), scene("Next")});
    // A single selected scene becomes the target of the request. With two selected, further down,
    // there is no one scene to aim at and the navigator is null.
    runOn(withScenesSelected(doc, {"Next"}), KesCommand_Paste);
    auto request = importRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->contentObjects().size(), 1u);
    EXPECT_EQ(request->contentObjects()[0]->contentType(), KesContentType_Image);
    ASSERT_TRUE(request->sceneNavigator());
    // NaN says that the paste gives no point. It is not equal even to itself, so it has to be
    // tested with isnan.
    EXPECT_TRUE(std::isnan(request->point().x));
    // Paste only asks for the import; the document changes later, when the Import command comes
    // with the result.
    EXPECT_TRUE(bridge->versions.empty());

    // Other data is one item of all its types; two scenes selected aim at none.
    pasteboard->takeOverWithData({{QStringLiteral("public.png"), QByteArray("\x89PNG\r\n\x1a\n", 8)}, {QStringLiteral("public.utf8-plain-text"), "x"}});
    EXPECT_EQ(kes_clipboard::pasteboardItems(pasteboard).size(), 1u);
    runOn(withScenesSelected(doc, {"Home", "Next"}), KesCommand_Paste);
    request = importRequest();
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->sceneNavigator());

    // A layers pack without an edited scene hands its extra items (the texts) to the import.
    const KesModelPtr texts = model({scene("Home", {layer(KesLayerKind_Text, "T")}), scene("Next")});
    // Copying a text layer puts its text on the pasteboard next to the layers pack. That extra
    // item is what remains usable when the layers have nowhere to go.
    runOn(selecting(texts, "Home", {"T"}), KesCommand_Copy);
    runOn(KesModelNavigator::navigatorWithModel(texts)->selectScenes({}), KesCommand_Paste);
    EXPECT_TRUE(undoTitles().isEmpty());
    request = importRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->contentObjects().size(), 1u);
    EXPECT_EQ(request->contentObjects()[0]->contentType(), KesContentType_Text);

    // An empty pasteboard: nothing at all.
    pasteboard->clearContents();
    runOn(doc, KesCommand_Paste);
    EXPECT_FALSE(importRequest());
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

namespace {

// The keys must be spelt as the Import command reads them. The destination may be a scene
// navigator, to merge layers into that scene, or a model navigator, to bring the scenes in as new
// ones.
ns::DictionaryPtr importData(const KesModelPtr &source, const KesObjectPtr &destination, KesPoint3D point, bool deleteInitial)
{
    return ns::Dictionary::dictionaryWithPairs({
        {ns::str("sourceModel"), source},
        {ns::str("destinationNavigator"), destination},
        {ns::str("point"), kes::valueWithKesPoint3D(point)},
        {ns::str("shouldDeleteInitialScene"), ns::Number::numberWithBool(deleteInitial)},
    });
}

constexpr KesPoint3D kNoPoint{NAN, NAN, NAN};

} // namespace

TEST_F(KesClipboardCommandsTest, ImportMergesLayersIntoTheSceneAndScenesBesideTheOthers)
{
    // What the import front end made: a first scene of layers (selected), and a second scene.
    const KesModelPtr withLogo = selecting(model({scene("Imported", {rect("Logo", 20, 30, 10, 10)}), scene("Extra", {rect("E")})}), "Imported", {"Logo"});
    // Passing both scenes here is what makes Extra come along on import. The last import below
    // uses withLogo directly: it holds Extra too, yet brings in only Logo.
    const KesModelPtr source =
        KesModelNavigator::navigatorWithModel(withLogo)->replaceSelectedScenes({withLogo->scenes()[0], withLogo->scenes()[1]}, nullptr, {}, nullptr, false);
    const KesModelPtr doc = model({scene("Home", {rect("A")}, cg::Rect(100, 200, 320, 480))});
    // Made from doc and used again below with other starting models, which is how the test
    // imitates a destination that has gone out of date.
    const KesSceneNavigatorPtr home = KesModelNavigator::navigatorWithModel(doc)->navigatorToSceneWithName("Home");

    // Takes the starting model apart from the data, so the model being edited and the one the
    // destination came from can differ.
    const auto runImport = [&](const KesModelPtr &start, const ns::DictionaryPtr &data) {
        startOn(start);
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_Import, data)));
    };

    // Into a scene with no point: the layers keep their place relative to the scene; Extra becomes a scene.
    runImport(doc, importData(source, home, kNoPoint, false));
    EXPECT_EQ(sceneNamesIn(finalModel()).size(), 2);
    EXPECT_EQ(namesOf(rootOf(finalModel(), "Home")->layer()->sublayers()), (QStringList{"A", "Logo"}));
    EXPECT_EQ(navigatorTo(finalModel(), "Home", "Logo")->positionInRootLayerInContext(*contextFor(finalModel())).x,
              navigatorTo(source, "Imported", "Logo")->positionInRootLayerInContext(*contextFor(source)).x);
    // Home's own frame must not move: the frame is at (100, 200), and neither the merged layers
    // nor the added scene may shift it.
    EXPECT_EQ(finalModel()->scenes()[0]->frameWithoutContext(), cg::Rect(100, 200, 320, 480));
    EXPECT_EQ(undoTitles(), QStringList{"Import"});
    EXPECT_EQ(usageEvents.names, QStringList{"import"});

    // At a point: the first scene's origin lands there.
    runImport(doc, importData(source, home, {50, 60, 0}, false));
    // The point's x of 50 is added to the place Logo had in its own scene, so the layers keep
    // their arrangement around the point.
    EXPECT_EQ(navigatorTo(finalModel(), "Home", "Logo")->positionInRootLayerInContext(*contextFor(finalModel())).x,
              navigatorTo(source, "Imported", "Logo")->positionInRootLayerInContext(*contextFor(source)).x + 50);

    // Changes made while the import ran stay: the destination is found in the current model.
    const KesModelPtr meanwhile = modelOf(rootOf(doc, "Home")->addNewSublayer(rect("Later")));
    // The destination still refers to doc, which has no Later. Later surviving beside Logo shows
    // that the import was applied to the current model and not to the destination's old one.
    runImport(meanwhile, importData(source, home, kNoPoint, false));
    EXPECT_EQ(namesOf(rootOf(finalModel(), "Home")->layer()->sublayers()), (QStringList{"A", "Later", "Logo"}));
    // Its scene gone: imported as into the model, every scene becoming a new one.
    const KesModelPtr renamed = model({scene("Other")});
    runImport(renamed, importData(source, home, kNoPoint, false));
    // Other stays, and both Imported and Extra arrive as scenes: 1 + 2 = 3. With Home gone there
    // is nothing to merge the first scene's layers into.
    EXPECT_EQ(sceneNamesIn(finalModel()).size(), 3);

    // Into the model, deleting the initial scene once the imported ones exist.
    runImport(doc, importData(source, KesModelNavigator::navigatorWithModel(doc), kNoPoint, true));
    EXPECT_EQ(sceneNamesIn(finalModel()), (QStringList{"Imported", "Extra"}));
    // Only layers into the scene: the single scene stays.
    runImport(withScenesSelected(doc, {"Home"}), importData(withLogo, home, kNoPoint, true));
    // Deleting the initial scene was asked for here as well, but it is skipped when no scene came
    // in; otherwise the scene that had just received Logo would go.
    EXPECT_EQ(sceneNamesIn(finalModel()), QStringList{"Home"});
    // No scene came in, so none is placed: the destination stays where it is.
    EXPECT_EQ(finalModel()->scenes()[0]->frameWithoutContext(), cg::Rect(100, 200, 320, 480));
    EXPECT_EQ(namesOf(rootOf(finalModel(), "Home")->layer()->sublayers()), (QStringList{"A", "Logo"}));
}
