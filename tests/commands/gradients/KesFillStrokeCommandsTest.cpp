// The inspector's fill and stroke edits (commands 50 and 51): targets,
// continuous series, removal, and the refusals.

#include "../KesCommandsTestSupport.h"

#include "KesPathNavigatorFixtures.h"

#include "commands/gradients/KesAction_ApplyFill.h"
#include "commands/gradients/KesAction_ApplyStroke.h"
#include "navigators/KesPathNavigator.h"
#include "styles/KesFill.h"
#include "styles/KesPaint.h"
#include "styles/KesPaintColor.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

using namespace kes_commands_test;

namespace {

// Every stroke made here is visible, red and has a miter limit of 10, so the width alone tells two
// of them apart. That is why the tests read widths back to learn which stroke a layer received.
KesStrokePtr strokeOfWidth(double width)
{
    KesStroke::Parts parts;
    parts.paint = KesPaintColor::paintColorWithColor(KesColor::red(), "stroke_");
    parts.width = KesNumber::numberWithValue(width);
    parts.miterLimit = KesNumber::numberWithValue(10);
    parts.isVisible = true;
    return KesStroke::strokeWithPaint(parts);
}

// The colour's hue is what fillHueOf later reads back, so fills in one test need colours of
// different hue.
KesFillPtr fillOf(const KesColorPtr &color) { return KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(color, "fill_"), true, "fill_"); }

// A braced list gives the compiler nothing to deduce T from, so callers have to name it, as in
// arrayOf<KesStroke>({...}). An array of the wrong class can be built the same way, which the
// refusal test uses.
template <class T>
ns::ArrayPtr arrayOf(const std::vector<std::shared_ptr<const T>> &values)
{
    ns::Array::Storage objects(values.begin(), values.end());
    return ns::Array::arrayWithObjects(std::move(objects));
}

// Gives -1 for a layer without a stroke, a width no test stroke has. An EXPECT_NE against it
// therefore passes both for a different stroke and for none, while the scene and layer names must
// exist in the model.
double strokeWidthOf(const KesModelPtr &model, const char *scene, const char *name)
{
    const KesStrokePtr stroke = navigatorTo(model, scene, name)->layer()->stroke();
    return stroke ? stroke->width()->doubleValueInContext(nullptr) : -1;
}

// Removing a stroke may leave the stroke object in place with nothing visible to paint, so a
// missing stroke and one whose paint kind is None both count as unpainted.
bool hasStrokePaint(const KesModelPtr &model, const char *scene, const char *name)
{
    const KesStrokePtr stroke = navigatorTo(model, scene, name)->layer()->stroke();
    return stroke && stroke->visiblePaintKind() != KesPaintKind_None;
}

// Hues run from 0 to 1 round the colour circle: red 0, green 1/3, blue 2/3. A layer with no fill,
// with a paint that isn't a plain colour, or with no resolvable colour gives -1, which matches
// none of them.
double fillHueOf(const KesLayerPtr &layer)
{
    const auto paint = layer->fill() ? std::dynamic_pointer_cast<const KesPaintColor>(layer->fill()->paint()) : nullptr;
    const auto color = paint ? kes_cast<KesColor>(paint->color()) : nullptr;
    return color ? color->hue() : -1;
}

// Two ways to reach an action: send runs a command through the processor and leaves its results in
// the published models, undo titles and usage names, while takes only asks one action class
// whether it would accept the event. A test calls startOn before either, as both rely on the
// processor it sets up.
class KesFillStrokeCommandsTest : public KesCommandTest {
protected:
    // A continuous event is an interim step of a series, like one tick of a slider. A series has
    // to end with an event sent without the flag, since that one records the undo step.
    void send(long command, const KesObjectPtr &data, bool continuous = false)
    {
        auto event = KesSystemEvent::eventWithCommand(command, data);
        event->setIsContinuous(continuous);
        process(KesSingleEventStream::eventStreamWithEvent(event));
    }
    // The context is a temporary whose raw pointer stays valid until the end of this expression,
    // so it must not be kept beyond the call.
    bool takes(const KesActionClass &actionClass, const KesModelPtr &model, long command, const KesObjectPtr &data)
    {
        return actionClass.canExecuteEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, data)),
                                                 contextFor(model).get(), processor());
    }
};

} // namespace

TEST_F(KesFillStrokeCommandsTest, AContinuousStrokeSeriesIsOneStepAndTheFirstStrokeGoesBackMost)
{
    // "A" is behind "B" in the sublayers; selected front first.
    const KesModelPtr start = selecting(model({scene("Home", {rect("A"), rect("B", 100), rect("C", 200)})}), "Home", {"B", "A"});
    startOn(start);
    // Each event carries one stroke per selected layer. The selection was named B first, yet A
    // gets the first stroke and B the second, so the order comes from the sublayers: the last
    // event gives A width 4 and B width 14.
    for (double w : {1.0, 2.0, 3.0}) send(KesCommand_ApplyStroke, arrayOf<KesStroke>({strokeOfWidth(w), strokeOfWidth(w + 10)}), true);
    send(KesCommand_ApplyStroke, arrayOf<KesStroke>({strokeOfWidth(4), strokeOfWidth(14)}));
    // Three interim events and the closing one each publish a model, 3 + 1 = 4, but together they
    // leave one undo title and one usage name.
    EXPECT_EQ(publishedModels().size(), 4u);
    EXPECT_EQ(undoTitles(), QStringList{"Change Stroke"});
    EXPECT_EQ(usageEvents.names, QStringList{"change_stroke"});
    EXPECT_DOUBLE_EQ(strokeWidthOf(finalModel(), "Home", "A"), 4);
    EXPECT_DOUBLE_EQ(strokeWidthOf(finalModel(), "Home", "B"), 14);
    EXPECT_NE(strokeWidthOf(finalModel(), "Home", "C"), 4);

    // Null data asks for removal and applies to the whole selection, so no count has to match.
    send(KesCommand_ApplyStroke, nullptr);
    EXPECT_FALSE(hasStrokePaint(finalModel(), "Home", "A"));
    EXPECT_FALSE(hasStrokePaint(finalModel(), "Home", "B"));
    // Removal takes the paint and keeps the width, so A still reports 4 from the last change.
    EXPECT_DOUBLE_EQ(strokeWidthOf(finalModel(), "Home", "A"), 4);
    EXPECT_EQ(undoTitles(), (QStringList{"Change Stroke", "Remove Stroke"}));
    EXPECT_EQ(usageEvents.names, (QStringList{"change_stroke", "remove_stroke"}));

    // A stroke count unlike the selection's.
    EXPECT_KES_ASSERTION(send(KesCommand_ApplyStroke, arrayOf<KesStroke>({strokeOfWidth(1)})),
                         "Changed strokes (1) for different count of selected layers (2)");
}

TEST_F(KesFillStrokeCommandsTest, StrokesAreRefusedForOtherDataOrWithoutAnEditedScene)
{
    const KesModelPtr edited = selecting(model({scene("Home", {rect("A")})}), "Home", {"A"});
    // With no scene selected there is no edited layer to search for targets, although "A" was
    // selected inside "Home".
    const KesModelPtr noScene = KesModelNavigator::navigatorWithModel(edited)->selectScenes({});
    const KesActionClass &apply = KesActionClassOf<KesAction_ApplyStroke>();
    startOn(edited);
    // Null is valid data because it means removal, so it must be accepted just as an array of
    // strokes is.
    EXPECT_TRUE(takes(apply, edited, KesCommand_ApplyStroke, nullptr));
    EXPECT_TRUE(takes(apply, edited, KesCommand_ApplyStroke, arrayOf<KesStroke>({strokeOfWidth(1)})));
    EXPECT_FALSE(takes(apply, edited, KesCommand_ApplyStroke, ns::Dictionary::dictionary()));
    // Proves the precondition first; otherwise the refusal below could have some other cause.
    ASSERT_EQ(KesModelNavigator::navigatorWithModel(noScene)->navigatorToDeepestEditedLayer(), nullptr);
    EXPECT_FALSE(takes(apply, noScene, KesCommand_ApplyStroke, nullptr));
    // An array of something else is an invariant failure.
    EXPECT_KES_ASSERTION(send(KesCommand_ApplyStroke, arrayOf<KesFill>({fillOf(KesColor::red())})), "containsOnlyInstancesOfClass: KesStroke.class");
}

TEST_F(KesFillStrokeCommandsTest, WhileAPathIsInPointEditingTheSelectionBesideItIsMeant)
{
    using namespace kes_path_navigators;
    const KesPathPtr path = pathOf({contour({pt(0, 0, 1), pt(50, 0), pt(50, 50)})}, true);
    const KesModelPtr doc = selecting(model({scene("Home", {bezier("Shape", path), rect("A", 100)})}), "Home", {"Shape"});
    // Editing the path gives a navigator into a changed tree, and modelOf takes the whole model
    // from it. The document `doc` itself stays as it was.
    const KesModelPtr start = modelOf(navigatorTo(doc, "Home", "Shape")->navigatorToPath()->edit());
    // Both conditions have to hold for the test to mean anything: the shape's content is being
    // edited, and the shape is still the selected sublayer of its scene.
    ASSERT_TRUE(navigatorTo(start, "Home", "Shape")->layer()->isContentEdited());
    ASSERT_EQ(kes_navigators::namesOf(rootOf(start, "Home")->layer()->orderedSelectedSublayers()), QStringList{"Shape"});
    // The path itself has no selected sublayers: one stroke fits only the selection it stands in.
    startOn(start);
    send(KesCommand_ApplyStroke, arrayOf<KesStroke>({strokeOfWidth(5)}));
    EXPECT_DOUBLE_EQ(strokeWidthOf(finalModel(), "Home", "Shape"), 5);
    EXPECT_NE(strokeWidthOf(finalModel(), "Home", "A"), 5);
    send(KesCommand_ApplyStroke, nullptr);
    EXPECT_FALSE(hasStrokePaint(finalModel(), "Home", "Shape"));
    EXPECT_EQ(undoTitles(), (QStringList{"Change Stroke", "Remove Stroke"}));

    // Fills must find the same target as strokes did, again with one fill for the one selected
    // shape.
    send(KesCommand_ApplyFill, arrayOf<KesFill>({fillOf(KesColor::blue())}));
    EXPECT_NEAR(fillHueOf(navigatorTo(finalModel(), "Home", "Shape")->layer()), 2.0 / 3, 1e-6);
    EXPECT_NE(fillHueOf(navigatorTo(finalModel(), "Home", "A")->layer()), 2.0 / 3);
}

TEST_F(KesFillStrokeCommandsTest, FillsGoToTheSelectionElseToTheSelectedScenesBackgrounds)
{
    const KesModelPtr doc = model({scene("Home", {rect("A"), rect("B", 100)}), scene("Next", {rect("N")})});
    // Only "B" is selected, so "A" serves as the untouched neighbour in the checks below.
    const KesModelPtr layers = selecting(doc, "Home", {"B"});
    // Nothing selected inside the edited scene; both scenes selected.
    const KesModelPtr scenes = KesModelNavigator::navigatorWithModel(selecting(doc, "Home", {}))
                                   ->selectScenes({KesModelNavigator::navigatorWithModel(doc)->navigatorToSceneWithName("Next")->scene(),
                                                   KesModelNavigator::navigatorWithModel(doc)->navigatorToSceneWithName("Home")->scene()});
    startOn(layers);
    // An interim fill records neither an undo title nor a usage name; both appear once the blue
    // fill closes the series.
    send(KesCommand_ApplyFill, arrayOf<KesFill>({fillOf(KesColor::green())}), true);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
    send(KesCommand_ApplyFill, arrayOf<KesFill>({fillOf(KesColor::blue())}));
    EXPECT_NEAR(fillHueOf(navigatorTo(finalModel(), "Home", "B")->layer()), 2.0 / 3, 1e-6);
    EXPECT_NE(fillHueOf(navigatorTo(finalModel(), "Home", "A")->layer()), 2.0 / 3);
    send(KesCommand_ApplyFill, nullptr);
    const KesLayerPtr b = navigatorTo(finalModel(), "Home", "B")->layer();
    // Either form of removal will do: no fill at all, or a fill that paints nothing.
    EXPECT_TRUE(!b->fill() || b->fill()->visiblePaintKind() == KesPaintKind_None);
    EXPECT_EQ(undoTitles(), (QStringList{"Change Fill", "Remove Fill"}));
    EXPECT_EQ(usageEvents.names, (QStringList{"change_fill", "remove_fill"}));

    startOn(scenes);
    send(KesCommand_ApplyFill, arrayOf<KesFill>({fillOf(KesColor::green()), fillOf(KesColor::blue())}));
    // One fill per scene in the selection's order.
    const KesSceneArray order = scenes->orderedSelectedScenes();
    ASSERT_EQ(order.size(), 2u);
    // The scenes were passed as Next, Home, but the fills follow the order the model reports, so
    // names are read from `order` and not assumed. The first scene there turns green, 1/3, and the
    // second blue, 2/3.
    EXPECT_NEAR(fillHueOf(rootOf(finalModel(), order[0]->name().toUtf8().constData())->layer()), 1.0 / 3, 1e-6);
    EXPECT_NEAR(fillHueOf(rootOf(finalModel(), order[1]->name().toUtf8().constData())->layer()), 2.0 / 3, 1e-6);
    // The fill lands on the scene's own background and must not spread to the layers inside it.
    EXPECT_NE(fillHueOf(navigatorTo(finalModel(), "Home", "A")->layer()), 1.0 / 3);
    EXPECT_FALSE(takes(KesActionClassOf<KesAction_ApplyFill>(), doc, KesCommand_ApplyFill, ns::Dictionary::dictionary()));
}
