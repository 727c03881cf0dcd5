/*
 * Checks the scene that KesSimulationSceneBuilder builds for a magic move from one scene to
 * another. A stub client hands the builder a base model and a separate running scene frozen at a
 * chosen time, and the fixture swaps the builder's random source for a counter so that the
 * suffixes of renamed layers can be predicted. The tests then look up layers in the built scene
 * and evaluate their attribute values at given times, mostly driven by tables of rows. The random
 * source is shared by the whole builder class, so it is installed before each test and cleared
 * after it.
 */
#include "KesSimulatorTestSupport.h"

#include "animation/KesParametrizedValueProvider.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryResizable.h"
#include "model/KesModelSettings.h"
#include "model/KesParameter.h"
#include "simulator/KesSimulationSceneBuilder.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"

#include <QtCore/QRegularExpression>
#include <cmath>
#include <functional>

namespace {

using namespace kes_simulator_test;

// Shows the running scene of its own model at a scene time; the build-out
// copies of the transition on screen are the names it is told.
class MagicMoveClient final : public KesSimulationSceneBuilderClient {
public:
    // The running scene is put into a model of its own, apart from the base model. The two can
    // therefore differ, as they do when an earlier transition is still on screen while the base
    // model holds only the plain scenes.
    MagicMoveClient(const KesModelPtr &base, const KesScenePtr &running, double sceneTime = 0) : m_base(contextOf(base))
    {
        const KesContextPtr context = contextOf(modelWithEvents({running}, {}));
        // The time is filed under the running scene's name, so it has to be the name of the scene
        // that was just put into this model.
        m_running = context->replacingSettings(context->settings()->replacingTime(sceneTime, running->name()));
    }
    KesModelPtr baseModel() const override { return m_base->model(); }
    KesContextPtr baseContext() const override { return m_base; }
    KesModelPtr runningModel() override { return m_running->model(); }
    KesContextPtr runningContext() override { return m_running; }
    // The running model was made from exactly one scene, so the first one is the scene on screen.
    KesScenePtr runningScene() override { return m_running->model()->scenes().front(); }
    KesSize2D runningSceneSize() override { return {320, 480}; }
    // Layers are matched by the name they have on screen. A copy left by an earlier transition
    // must be listed with its suffix, as in "Card(0000beef)".
    bool isLayerBuildingOut(const KesLayerPtr &layer) override { return buildingOut.contains(layer->name()); }
    KesImagePtr makeSnapshotOfScene(const KesScenePtr &, const KesContextPtr &) override { return nullptr; }
    // Filled in by the test after construction and before the build, since the builder asks for it
    // through isLayerBuildingOut.
    QStringList buildingOut;

private:
    KesContextPtr m_base;
    KesContextPtr m_running;
};

// Numbers 0x1a2b, 0x1a2c, … for the build-out suffixes.
class MagicMoveSceneTest : public KesSimulatorTest {
protected:
    void SetUp() override
    {
        KesSimulatorTest::SetUp();
        // The lambda captures this fixture while the source is set through a static method, so it
        // would outlive the test if TearDown did not clear it. The increment comes after the read,
        // so the first number handed out is 0x1a2b itself.
        KesSimulationSceneBuilder::setRandomSource([this] { return next++; });
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, while the fixture that the lambda points to
        // still exists.
        KesSimulationSceneBuilder::setRandomSource(nullptr);
        KesSimulatorTest::TearDown();
    }
    // The magic move from A (on screen at the scene time) to B of the model.
    KesSimulationSceneBuilderPtr build(const KesModelPtr &model, const KesEffectTransition_MagicMovePtr &effect, double sceneTime = 0,
                                       const KesScenePtr &running = nullptr, const QStringList &buildingOut = {})
    {
        // Without an explicit running scene, the model's own scene "A" is taken as the one on
        // screen. Tests whose source scene has another name must pass it in.
        auto client = std::make_shared<MagicMoveClient>(model, running ? running : model->sceneWithName(qs("A")), sceneTime);
        client->buildingOut = buildingOut;
        return KesSimulationSceneBuilder::buildSceneForTransitionEffect(*effect, client);
    }
    // The next number to hand out. It goes on counting from one build to the next within a test,
    // so a test that expects literal suffixes from several builds has to reset it.
    quint32 next = 0x1a2b;
};

// Wraps the scene in a model of its own, so that a built scene, which belongs to no model yet, can
// be evaluated at a time.
KesContextPtr contextAt(const KesScenePtr &scene, double time)
{
    const KesContextPtr context = contextOf(modelWithEvents({scene}, {}));
    return context->replacingSettings(context->settings()->replacingTime(time, scene->name()));
}

// Finds the layer at any depth and evaluates its attribute at the time. The result is null when
// there is no such layer or when the attribute does not hold a value provider.
KesObjectPtr valueAt(const KesScenePtr &scene, const QString &layer, const char *attribute, double time)
{
    const KesLayerPtr found = scene->rootLayer()->sublayerWithName(layer, true);
    const auto provider = found ? kes_cast<KesValueProvider>(found->attributeValueForName(qs(attribute))) : nullptr;
    return provider ? provider->valueInContext(contextAt(scene, time).get()) : nullptr;
}

// Gives the provider itself, for checks on times, velocities and timing functions. It is null for
// an attribute that holds a plain value too, so callers assert on it before use, or expect the
// null.
KesValueProvider_KeyframedPtr keyframedOf(const KesScenePtr &scene, const QString &layer, const char *attribute)
{
    const KesLayerPtr found = scene->rootLayer()->sublayerWithName(layer, true);
    return found ? kes_cast<KesValueProvider_Keyframed>(found->attributeValueForName(qs(attribute))) : nullptr;
}

// The first argument is the value the layer ends on; the other two are the bounds of the build's
// interval in seconds. So (0, 0, 0.4) goes to 0 between 0 and 0.4 s.
KesMagicMoveBuildPtr buildOutTo(double value, double from, double to)
{
    return KesMagicMove_BuildOut::buildWithTimingFunction(KesTimingFunction_EaseInEaseOut::timingFunction(), num(value), {from, to}, 0, false);
}

KesColorPtr colour(double r, double g, double b) { return KesColor::colorWithRed(r, g, b, 1); }

// Width 4 and blue are set even when the stroke is hidden. A hidden stroke thus has a width that
// must not show up: the move to a visible one has to start at 0, not at 4.
KesLayerPtr stroked(const char *name, bool visible)
{
    return with(rect(name), {{"stroke_isVisible", yes(visible)}, {"stroke_width", num(4)}, {"stroke_color", colour(0, 0, 1)}});
}

// The offset of (3, 4) and the blur of 5 are all different from zero, so a plain shadow can be
// told from this one by each of them.
KesLayerPtr shadowed(const char *name, bool visible)
{
    return with(rect(name), {{"outerShadow_isVisible", yes(visible)},
                             {"outerShadow_shadow", KesShadow::shadowWithColor(colour(0, 1, 0), KesVector2D{3, 4}, 5)}});
}

// B's card pinned to both margins of the 320-point scene: 10 on the left, 40 on the right.
KesLayerPtr pinnedToBothMargins(const char *name)
{
    // The frame agrees with the margins set below: 10 + 270 = 280, which leaves 320 - 280 = 40 on
    // the right.
    const KesLayerPtr card = rect(name, 10, 0, 270, 50);
    const auto geometry = std::dynamic_pointer_cast<const KesGeometryResizable>(card->geometry());
    const auto margins = std::make_shared<KesAxisSizableLayout_FixedMargins>(KesAxis_X, num(0), num(10), num(40));
    // Only the horizontal layout is exchanged; the vertical one is handed back as it was.
    return card->replacingGeometry(geometry->replacingAxisLayoutX(margins, geometry->layoutY()));
}

// The speed is constant at (to - from) / duration, which gives the velocity checks an exact
// number: 100 to 200 in 1 s is 100 points per second.
KesValueProvider_KeyframedPtr linearMove(double from, double to, double duration)
{
    return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({num(from), num(to)}, {0, duration}, {KesTimingFunction_Linear::timingFunction()});
}

// A missing or different value gives NaN, which fails the near, greater and less comparisons
// alike, so a lost shadow cannot pass unnoticed.
double shadowBlur(const KesObjectPtr &value)
{
    const auto shadow = kes_cast<KesShadow>(value);
    return shadow ? shadow->blurRadius() : NAN;
}

// Each row builds the move from A to B, reads one attribute at three times and compares the
// values. Layers in both scenes are rebuilt, those only in B are built in and those only in A are
// built out as renamed copies.
TEST_F(MagicMoveSceneTest, EachPairOfLayersMovesAsItsBuildsSay)
{
    using Check = std::function<void(const KesScenePtr &, const KesSimulationSceneBuilder &)>;
    struct Row {
        const char *what;
        KesLayerArray a, b;
        ns::DictionaryPtr builds;
        const char *layer; // in the result; a build-out copy is found by its old name
        const char *attribute;
        double times[3];
        double values[3]; // NaN: strictly between the first and the last
        std::function<double(const KesObjectPtr &)> read = {}; // numbers when empty
        // Further checks on the built scene and its builder, run after the three values have been
        // compared.
        Check more = nullptr;
    };
    // Captures by value because the returned check runs in the loop below, long after these
    // parameters are gone. The provider stores the velocity-adapting form of a timing function, so
    // the expected function is converted before the two are compared.
    const auto keyframes = [](KesTimeInterval interval, const KesTimingFunctionPtr &function) -> Check {
        return [=](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
            const auto provider = keyframedOf(scene, qs("Card"), "left");
            ASSERT_TRUE(provider);
            ASSERT_EQ(provider->times().size(), 2u);
            EXPECT_DOUBLE_EQ(provider->times()[0], interval.min);
            EXPECT_DOUBLE_EQ(provider->times()[1], interval.max);
            EXPECT_TRUE(provider->timingFunctions().front()->isEqual(function->velocityAdaptingFunction().get()));
        };
    };
    // Rows with a null builds table show the defaults: a matched layer moves over {0, 0.3}, while
    // a layer in one scene only keeps its value for the whole time.
    const Row rows[] = {
        {"a layer in both, moved 100 pt, rebuild {0, 0.5}", {rect("Card", 0)}, {rect("Card", 100)},
         buildsTable({{"Card", KesBuildKind_Rebuild, "left", rebuildOver(0, 0.5)}}), "Card", "left", {0, 0.25, 0.5}, {0, NAN, 100}, {},
         keyframes({0, 0.5}, KesTimingFunction_EaseInEaseOut::timingFunction())},
        {"the same without any build: {0, 0.3}, ease-in-ease-out", {rect("Card", 0)}, {rect("Card", 100)}, nullptr, "Card", "left", {0, 0.15, 0.3},
         {0, NAN, 100}, {}, keyframes({0, 0.3}, KesTimingFunction_EaseInEaseOut::timingFunction())},
        {"only in B, built in from opacity 0 over {0, 0.4}", {}, {rect("Card")}, buildsTable({{"Card", KesBuildKind_BuildIn, "opacity", buildInFrom(0, 0, 0.4)}}),
         "Card", "opacity", {0, 0.2, 0.4}, {0, NAN, 1}},
        {"only in B without a build: B's value from the start", {}, {with(rect("Card"), {{"opacity", num(0.7)}})}, nullptr, "Card", "opacity",
         {0, 0.2, 0.4}, {0.7, 0.7, 0.7}},
        {"only in B, built in on left: entering 0, exiting B's velocity", {}, {with(rect("Card"), {{"left", linearMove(100, 200, 1)}})},
         buildsTable({{"Card", KesBuildKind_BuildIn, "left", buildInFrom(0, 0, 0.4)}}), "Card", "left", {0, 0.2, 0.4}, {0, NAN, 100}, {},
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
             const auto provider = keyframedOf(scene, qs("Card"), "left");
             ASSERT_TRUE(provider);
             // The start value is the constant 0, so there is no velocity to take over. The end
             // value comes from a provider going from 100 to 200 in 1 s, so the layer arrives at
             // 100 with B's 100 points per second and can go on without a jerk.
             EXPECT_DOUBLE_EQ(numberOf(provider->enteringVelocity()), 0);
             EXPECT_NEAR(numberOf(provider->exitingVelocity()), 100, 1e-6);
         }},
        {"only in A, built out to opacity 0", {rect("Card")}, {}, buildsTable({{"Card", KesBuildKind_BuildOut, "opacity", buildOutTo(0, 0, 0.4)}}),
         "Card", "opacity", {0, 0.2, 0.4}, {1, NAN, 0}},
        {"only in A without a build: holds its value on screen", {with(rect("Card"), {{"opacity", num(0.6)}})}, {}, nullptr, "Card", "opacity",
         {0, 0.2, 0.4}, {0.6, 0.6, 0.6}},
        {"a build of zero length: the from value throughout", {rect("Card", 0)}, {rect("Card", 100)},
         buildsTable({{"Card", KesBuildKind_Rebuild, "left", rebuildOver(0.2, 0.2)}}), "Card", "left", {0, 0.2, 0.3}, {0, 0, 0}, {},
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
             const auto provider = keyframedOf(scene, qs("Card"), "left");
             ASSERT_TRUE(provider);
             // With no time to move in, a single keyframe is left. The value stays at A's 0 even
             // at 0.3 s, after the interval, and does not reach B's 100.
             EXPECT_EQ(provider->times().size(), 1u);
         }},
        {"same name, other kind in B: A's builds out renamed, B's builds in", {rect("Card", 0)}, {layer(KesLayerKind_Oval, "Card", {{"left", 100}})},
         nullptr, "Card", "left", {0, 0.15, 0.3}, {100, 100, 100}, {},
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &builder) {
             // A's copy comes before B's layer. Its suffix is the first number of the counter,
             // 0x1a2b, padded to eight digits.
             EXPECT_EQ(namesOf(scene->rootLayer()->sublayers()), QStringList({qs("Card(00001a2b)"), qs("Card")}));
             EXPECT_EQ(scene->rootLayer()->sublayers()[0]->kind(), KesLayerKind_Rectangle);
             EXPECT_EQ(scene->rootLayer()->sublayers()[1]->kind(), KesLayerKind_Oval);
             EXPECT_EQ(builder.renamedBuildOutLayerNames().value(qs("Card")), qs("Card(00001a2b)"));
             // The row's three values belong to B's layer, which stays at 100. The copy of A's
             // layer is looked up under its new name and still stands at 0 when the move ends.
             EXPECT_DOUBLE_EQ(numberOf(valueAt(scene, qs("Card(00001a2b)"), "left", 0.3)), 0);
         }},
        {"a counterpart under another parent is not matched", {rect("Card", 0)}, {group("Box", {rect("Card", 100)})}, nullptr, "Card", "left",
         {0, 0.15, 0.3}, {100, 100, 100}, {},
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
             // Layers are matched among siblings of matched parents. "Box" is new in B, so the
             // "Card" inside it is new as well and keeps its name, while A's top-level "Card" goes
             // out as a copy.
             EXPECT_EQ(namesOf(scene->rootLayer()->sublayers()), QStringList({qs("Card(00001a2b)"), qs("Box")}));
             EXPECT_EQ(namesOf(scene->rootLayer()->sublayers()[1]->sublayers()), QStringList({qs("Card")}));
         }},
        {"A's stroke hidden, B's visible: grows from width 0 in B's colour", {stroked("Card", false)}, {stroked("Card", true)}, nullptr, "Card",
         "stroke_width", {0, 0.15, 0.3}, {0, NAN, 4}, {},
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
             // The flag has to be on during the whole move although A's stroke is hidden, or the
             // growth from 0 to 4 could not be seen.
             EXPECT_TRUE(flagOf(scene->layerWithName(qs("Card"))->attributeValueForName(qs("stroke_isVisible"))));
             const auto start = kes_cast<KesColor>(valueAt(scene, qs("Card"), "stroke_color", 0));
             ASSERT_TRUE(start);
             EXPECT_TRUE(start->isEqualForAnimationTo(colour(0, 0, 1).get()));
         }},
        {"A's stroke visible, B's hidden: shrinks to width 0 in A's colour", {with(stroked("Card", true), {{"stroke_color", colour(1, 0, 0)}})},
         {stroked("Card", false)}, nullptr, "Card", "stroke_width", {0, 0.15, 0.3}, {4, NAN, 0}, {},
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
             // The flag stays on although B hides the stroke, because the shrinking has to be
             // visible.
             EXPECT_TRUE(flagOf(scene->layerWithName(qs("Card"))->attributeValueForName(qs("stroke_isVisible"))));
             const auto end = kes_cast<KesColor>(valueAt(scene, qs("Card"), "stroke_color", 0.3));
             ASSERT_TRUE(end);
             // A's stroke is red and B's is blue. The end colour is still red, so a hidden
             // stroke's colour does not bleed into the one that is vanishing.
             EXPECT_TRUE(end->isEqualForAnimationTo(colour(1, 0, 0).get()));
         }},
        {"A's outer shadow visible, B's hidden: fades into a plain shadow of A's colour", {shadowed("Card", true)}, {shadowed("Card", false)}, nullptr,
         "Card", "outerShadow_shadow", {0, 0.15, 0.3}, {5, NAN, 0}, shadowBlur},
        {"neither shows a stroke: both hidden", {stroked("Card", false)}, {stroked("Card", false)}, nullptr, "Card", "stroke_width", {0, 0.15, 0.3},
         {4, 4, 4}, {},
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
             // With no visible side there is nothing to grow or shrink. The flag stays off and the
             // width goes from 4 to 4 without passing through 0.
             EXPECT_FALSE(flagOf(scene->layerWithName(qs("Card"))->attributeValueForName(qs("stroke_isVisible"))));
         }},
        {"A's outer shadow hidden, B's visible: grows from a plain shadow of B's colour", {shadowed("Card", false)}, {shadowed("Card", true)}, nullptr,
         "Card", "outerShadow_shadow", {0, 0.15, 0.3}, {0, NAN, 5}, shadowBlur,
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
             EXPECT_TRUE(flagOf(scene->layerWithName(qs("Card"))->attributeValueForName(qs("outerShadow_isVisible"))));
             const auto start = kes_cast<KesShadow>(valueAt(scene, qs("Card"), "outerShadow_shadow", 0));
             ASSERT_TRUE(start);
             // The start has no offset, no blur and B's green, so the shadow seems to grow out
             // from under the layer to its offset of (3, 4) and blur of 5.
             EXPECT_DOUBLE_EQ(start->offset().x, 0);
             EXPECT_DOUBLE_EQ(start->offset().y, 0);
             EXPECT_TRUE(start->color()->isEqualForAnimationTo(colour(0, 1, 0).get()));
         }},
        {"pinned left in A, to both margins in B: right margin from A's layout", {rect("Card", 10, 0, 50, 50)}, {pinnedToBothMargins("Card")}, nullptr,
         "Card", "rightMargin", {0, 0.15, 0.3}, {260, NAN, 40}, {},
         [](const KesScenePtr &scene, const KesSimulationSceneBuilder &) {
             // No jump: at the start the card has A's frame.
             const KesContextPtr context = contextAt(scene, 0);
             const KesLayerPtr card = scene->layerWithName(qs("Card"));
             // In A the card has a left margin of 10 and a width of 50, which makes its right
             // margin 320 - 10 - 50 = 260. Starting from 260 gives back the width of 50; starting
             // from B's 40 would stretch the card to 270 at once.
             EXPECT_NEAR(card->geometry()->sizeInContext(*context).width, 50, 1e-6);
             EXPECT_NEAR(card->geometry()->valueForAxisAttribute(KesAxisAttribute_LeadingPosition, KesAxis_X, *context), 10, 1e-6);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Rows name suffixes literally, such as "Card(00001a2b)", so each build must start from
        // the same number whatever the rows before it used up.
        next = 0x1a2b;
        const auto effect = row.builds ? magicMoveWithBuilds(row.builds) : KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"));
        const KesModelPtr model = modelWithEvents({scene("A", row.a), scene("B", row.b)}, {});
        const KesSimulationSceneBuilderPtr builder = build(model, effect);
        ASSERT_TRUE(builder->scene());
        EXPECT_TRUE(builder->isTransitionScene());
        // When B has no layers, the layer of A is in the result only as a renamed copy, and the
        // builder's table from old to new names leads to it. Otherwise the layer meant is the one
        // that kept its name.
        const QString name = row.b.empty() ? builder->renamedBuildOutLayerNames().value(qs(row.layer)) : qs(row.layer);
        double values[3];
        // The three values are read before the first comparison, because the check of the middle
        // one needs the last one as well.
        for (int i = 0; i < 3; ++i) {
            const KesObjectPtr value = valueAt(builder->scene(), name, row.attribute, row.times[i]);
            values[i] = row.read ? row.read(value) : numberOf(value);
        }
        for (int i = 0; i < 3; ++i) {
            if (std::isnan(row.values[i])) {
                // Taking the smaller and the larger end lets the same check serve rising and
                // falling moves: for 4 to 0 the middle value must lie strictly between 0 and 4. A
                // value that jumps instead of moving fails.
                EXPECT_GT(values[i], std::min(values[0], values[2])) << "at " << row.times[i];
                EXPECT_LT(values[i], std::max(values[0], values[2])) << "at " << row.times[i];
            } else {
                EXPECT_NEAR(values[i], row.values[i], 1e-6) << "at " << row.times[i];
            }
        }
        if (row.more) row.more(builder->scene(), *builder);
    }
}

TEST_F(MagicMoveSceneTest, SiblingsMergeInTheOrderOfTheLayersMerge)
{
    struct Row {
        const char *what;
        std::vector<const char *> a, b;
        QStringList expected; // "x*" for a build-out copy of x
    };
    // Between two matches A's leftover layers come first, then B's. In the first row "Two" is the
    // match: "One*" and "New" go before it, "Three*" and "Last" after it.
    const Row rows[] = {
        {"a match in the middle", {"One", "Two", "Three"}, {"New", "Two", "Last"}, {"One*", "New", "Two", "Three*", "Last"}},
        {"matches at both ends", {"One", "Two", "Three"}, {"One", "Middle", "Three"}, {"One", "Two*", "Middle", "Three"}},
        {"no match", {"One"}, {"Two", "Three"}, {"One*", "Two", "Three"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        KesLayerArray a, b;
        for (const char *name : row.a) a.push_back(rect(name));
        for (const char *name : row.b) b.push_back(rect(name));
        const KesModelPtr model = modelWithEvents({scene("A", a), scene("B", b)}, {});
        const KesSimulationSceneBuilderPtr builder = build(model, KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")));
        QStringList names;
        for (const KesLayerPtr &layer : builder->scene()->rootLayer()->sublayers()) {
            // Looks the table up backwards, from new name to old. Layers that were not renamed
            // have no entry and are listed under their own name. The counter runs on from row to
            // row here, so the rows use a star instead of a literal suffix.
            const QString old = builder->renamedBuildOutLayerNames().key(layer->name());
            names << (old.isEmpty() ? layer->name() : old + QLatin1Char('*'));
        }
        EXPECT_EQ(names, row.expected);
        // The same order as the layers' own merge.
        EXPECT_EQ(names.size(), qsizetype(KesLayer::mergeOldLayers(a, b).size()));
    }

    // Siblings sharing a key: the last one stands for it, once.
    const KesModelPtr twins = modelWithEvents({scene("A", {rect("Card", 0)}), scene("B", {rect("Card", 50), rect("Card", 100)})}, {});
    const KesSimulationSceneBuilderPtr builder = build(twins, KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")));
    // A's single "Card" and B's two give one layer in the result, neither a second "Card" nor a
    // build-out copy.
    ASSERT_EQ(builder->scene()->rootLayer()->sublayers().size(), 1u);
    // At 1 s the default move of 0.3 s is over. The value is 100, from the second of B's cards;
    // the first would have given 50.
    EXPECT_NEAR(numberOf(valueAt(builder->scene(), qs("Card"), "left", 1)), 100, 1e-6);
}

TEST_F(MagicMoveSceneTest, TheResultIsTheRunningSceneUnderTheTargetsNameWithBothParameterLists)
{
    const KesParameterPtr sourceParameter = KesParameter::parameterWithLayerName(qs("Card"), qs("left"), qs("Position"));
    const KesParameterPtr targetParameter = KesParameter::parameterWithLayerName(qs("Card"), qs("opacity"), qs("Fade"));
    // Covers the symbol layers of a move: "First" is in both scenes, "Inner" goes out nested in a
    // group and "Last" is new in B.
    const KesScenePtr a = scene("A", {rect("Card", 0), symbolLayer("First", "S"), group("Box", {symbolLayer("Inner", "S")})})
                              ->replacingParameters({sourceParameter});
    const KesScenePtr b = scene("B", {rect("Card", 100), symbolLayer("First", "S"), symbolLayer("Last", "S")})->replacingParameters({targetParameter});
    const KesModelPtr model = modelWithEvents({a, b, scene("S")}, {});
    const KesSimulationSceneBuilderPtr builder = build(model, KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")));
    const KesScenePtr result = builder->scene();
    ASSERT_TRUE(result);
    // The identity is that of the scene on screen while the name is already the target's, so the
    // result counts as the same scene moving on to B.
    EXPECT_TRUE(result->redovovID()->isEqual(a->redovovID().get()));
    EXPECT_EQ(result->name(), qs("B"));
    ASSERT_EQ(result->parameters().size(), 2u);
    EXPECT_EQ(result->parameters()[0], sourceParameter);
    EXPECT_EQ(result->parameters()[1], targetParameter);
    // Symbol layers in the reverse of the scene's order.
    QStringList walked;
    // Prepending turns the walk round. The names are read from the result itself because "Inner"
    // carries a suffix by now.
    for (const KesLayerPtr &layer : result->allTransitiveLayers())
        if (layer->symbol()) walked.prepend(layer->name());
    EXPECT_EQ(namesOf(builder->symbolLayers()), walked);
    // The matched "First" is there once, not once per scene, so there are three: "First", "Inner"
    // and "Last".
    EXPECT_EQ(walked.size(), 3);

    // A parameter of the attribute wraps the keyframe values: the source's in the from value.
    const auto left = keyframedOf(result, qs("Card"), "left");
    ASSERT_TRUE(left);
    const auto from = kes_cast<KesParametrizedValueProvider>(left->values()[0]);
    ASSERT_TRUE(from);
    EXPECT_EQ(from->parameterName(), qs("Position"));
    EXPECT_EQ(kes_cast<KesParametrizedValueProvider>(left->values()[1]), nullptr);
    // The mirror case of left: B's list has the parameter for opacity, so the value moved to is
    // wrapped and the one moved from is not.
    const auto opacity = keyframedOf(result, qs("Card"), "opacity");
    ASSERT_TRUE(opacity);
    EXPECT_EQ(kes_cast<KesParametrizedValueProvider>(opacity->values()[0]), nullptr);
    ASSERT_TRUE(kes_cast<KesParametrizedValueProvider>(opacity->values()[1]));
    EXPECT_EQ(kes_cast<KesParametrizedValueProvider>(opacity->values()[1])->parameterName(), qs("Fade"));

    // Only the parameter of that layer's attribute in that scene's list.
    auto client = std::make_shared<MagicMoveClient>(model, a);
    KesSimulationSceneBuilder prepared(client);
    // Must come before the calls below. The builder was made from the client alone and learns from
    // the effect which two scenes the move joins, and so whose parameter lists to search.
    prepared.prepareForMagicMove(*KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")));
    struct Row {
        bool fromSource;
        // No value stands for an attribute without a layer name, which must not match a parameter.
        std::optional<QString> layer;
        const char *attribute;
        const char *parameter; // nullptr: not wrapped
    };
    // After the two hits, the other rows each miss on one point: the parameter is in the other
    // scene's list, the layer has another name, or there is no layer name.
    const Row rows[] = {{true, qs("Card"), "left", "Position"}, {false, qs("Card"), "opacity", "Fade"}, {false, qs("Card"), "left", nullptr},
                        {true, qs("Card"), "opacity", nullptr}, {true, qs("Other"), "left", nullptr}, {true, std::nullopt, "left", nullptr}};
    for (const Row &row : rows) {
        const auto wrapped = kes_cast<KesParametrizedValueProvider>(
            prepared.parametrizedValueProviderIfNeeded(num(1), row.fromSource, row.layer, qs(row.attribute)));
        EXPECT_EQ(wrapped ? wrapped->parameterName() : QString(), row.parameter ? qs(row.parameter) : QString())
            << row.layer.value_or(qs("nil")).toStdString() << " " << row.attribute;
    }
}

TEST_F(MagicMoveSceneTest, BuildOutCopiesAreRenamedDownToTheirLastLayer)
{
    // "Card" and a group's "Card" both go out; the card holds a label.
    const KesModelPtr model =
        modelWithEvents({scene("A", {group("Card", {rect("Label")}), group("Box", {rect("Card")})}), scene("B", {group("Box", {})})}, {});
    // "Box" is in both scenes and stays. The group "Card" with its label, and the "Card" inside
    // the box, have no counterpart in B.
    const KesSimulationSceneBuilderPtr builder = build(model, KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")));
    const KesScenePtr result = builder->scene();
    const KesLayerPtr card = result->rootLayer()->sublayers().front();
    // The label has the first number and the group the second, so sublayers are renamed before the
    // layer that holds them. Changing that order changes the names expected here.
    EXPECT_EQ(card->name(), qs("Card(00001a2c)"));
    EXPECT_EQ(namesOf(card->sublayers()), QStringList({qs("Label(00001a2b)")}));
    const KesLayerPtr inBox = result->layerWithName(qs("Box"))->sublayers().front();
    // Two build-outs of one name: different suffixes.
    EXPECT_TRUE(inBox->name().startsWith(qs("Card(")));
    EXPECT_NE(inBox->name(), card->name());
    // Checked with "Label" because it went out once. Two copies come from "Card", and one lookup
    // by the old name could not tell them apart.
    EXPECT_EQ(builder->renamedBuildOutLayerNames().value(qs("Label")), qs("Label(00001a2b)"));
    // A copy has an identity of its own.
    EXPECT_FALSE(card->redovovID()->isEqual(model->scenes().front()->rootLayer()->sublayers().front()->redovovID().get()));

    // A transition started on the first one's scene renames again: a second suffix.
    auto client = std::make_shared<MagicMoveClient>(modelWithEvents({result, scene("C")}, {}), result, 0.1);
    // The running scene is the first transition's result, named "B", at 0.1 s and so in the middle
    // of its 0.3 s. The copies are reported as building out under the names they have by then.
    client->buildingOut = {card->name(), qs("Label(00001a2b)")};
    const KesSimulationSceneBuilderPtr second =
        KesSimulationSceneBuilder::buildSceneForTransitionEffect(*KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("B"), qs("C")), client);
    ASSERT_TRUE(second->scene());
    // The new suffix is added behind the old one, not put in its place, so the copy's name still
    // shows where it came from.
    EXPECT_TRUE(second->scene()->rootLayer()->sublayers().front()->name().startsWith(qs("Card(00001a2c)(")));

    // The default random source gives eight lower-case hexadecimal digits.
    KesSimulationSceneBuilder::setRandomSource(nullptr);
    const KesSimulationSceneBuilderPtr random = build(model, KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")));
    EXPECT_TRUE(QRegularExpression(qs("^Card\\([0-9a-f]{8}\\)$")).match(random->scene()->rootLayer()->sublayers().front()->name()).hasMatch());
}

TEST_F(MagicMoveSceneTest, ALayerStillBuildingOutGoesOnTowardItsLastValue)
{
    // On screen, the first transition's copy fades from 1 to 0 over {0, 1}.
    const auto fading = KesValueProvider_Keyframed::keyframeProviderWithValueProviders({num(1), num(0)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()});
    // Handed to the builder as the running scene only. The base model's "B" below is empty, so the
    // layer can reach the result from nowhere but the screen.
    const KesScenePtr onScreen = scene("B", {with(rect("Card(0000beef)"), {{"opacity", fading}, {"left", linearMove(0, 100, 1)}})});
    const KesModelPtr model = modelWithEvents({scene("B"), scene("C")}, {});
    // Builds of the new effect are not consulted.
    const auto effect = KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("B"), qs("C"))
                            ->replacingBuilds(buildsTable({{"Card(0000beef)", KesBuildKind_BuildOut, "opacity", buildOutTo(1, 0, 0.5)},
                                                           {"Card(0000beef)", KesBuildKind_Rebuild, "left", rebuildOver(0, 0.4)}}),
                                              ns::Dictionary::dictionary(), qs("B"), qs("C"));
    struct Row {
        const char *what;
        double sceneTime;
        double duration; // of the new keyframes; 0 for a held value
    };
    // The new duration is the lesser of the time left and 0.5 s: at 0.25 s that is min(0.75, 0.5)
    // = 0.5, at 0.8 s it is min(0.2, 0.5) = 0.2. At 1.5 s the fade of 1 s is over and nothing is
    // left to animate.
    const Row rows[] = {
        {"a quarter in: what is left, cut to the new transition's 0.5 s", 0.25, 0.5},
        {"near the end: what is left", 0.8, 0.2},
        {"its build-out had ended: it holds its value", 1.5, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const KesSimulationSceneBuilderPtr builder = build(model, effect, row.sceneTime, onScreen, {qs("Card(0000beef)")});
        ASSERT_TRUE(builder->scene());
        const QString renamed = builder->renamedBuildOutLayerNames().value(qs("Card(0000beef)"));
        EXPECT_TRUE(renamed.startsWith(qs("Card(0000beef)("))) << renamed.toStdString();
        // The fade is linear from 1 to 0 in 1 s, so the opacity on screen is 1 minus the scene
        // time: 0.75, then 0.2. The clamp gives 0 once the fade has ended.
        const double now = std::clamp(1 - row.sceneTime, 0.0, 1.0);
        const KesLayerPtr copy = builder->scene()->layerWithName(renamed);
        ASSERT_TRUE(copy);
        const auto opacity = kes_cast<KesValueProvider_Keyframed>(copy->attributeValueForName(qs("opacity")));
        if (row.duration == 0) {
            // A held value is stored plainly and not as a keyframe provider, which is why this
            // cast is expected to give null.
            EXPECT_EQ(opacity, nullptr);
            EXPECT_NEAR(numberOf(copy->attributeValueForName(qs("opacity"))), 0, 1e-9);
            continue;
        }
        ASSERT_TRUE(opacity);
        EXPECT_DOUBLE_EQ(opacity->times().back(), row.duration);
        // The copy is already in motion, so it gets an ease-out, unlike the ease-in-ease-out of a
        // move that starts from rest.
        EXPECT_TRUE(opacity->timingFunctions().front()->isEqual(KesTimingFunction_EaseOut::timingFunction()->velocityAdaptingFunction().get()));
        // The new animation starts from the value on screen, not from the old start value of 1, so
        // the copy does not flash when the transition is replaced. It still heads for 0, although
        // the new effect's build-out names 1.
        EXPECT_NEAR(numberOf(valueAt(builder->scene(), renamed, "opacity", 0)), now, 1e-9);
        EXPECT_NEAR(numberOf(valueAt(builder->scene(), renamed, "opacity", row.duration)), 0, 1e-9);
        // A velocity-compatible attribute enters with its velocity on screen and stops.
        const auto left = kes_cast<KesValueProvider_Keyframed>(copy->attributeValueForName(qs("left")));
        ASSERT_TRUE(left);
        // Left runs from 0 to 100 in 1 s, so its velocity is 100 in both rows that get this far,
        // whatever the scene time.
        EXPECT_NEAR(numberOf(left->enteringVelocity()), 100, 1e-6);
        EXPECT_DOUBLE_EQ(numberOf(left->exitingVelocity()), 0);
    }
}

TEST_F(MagicMoveSceneTest, AMissingTargetGivesNoSceneAndWrongBuildsFailTheirAssertions)
{
    const KesModelPtr model = modelWithEvents({scene("A", {rect("Card")}), scene("B", {rect("Card")})}, {});
    const KesSimulationSceneBuilderPtr missing = build(model, KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("Nowhere")));
    // An unknown target is reported by a null scene on a builder that does exist, so callers have
    // to test the scene. Nothing has been renamed at that point.
    EXPECT_EQ(missing->scene(), nullptr);
    EXPECT_TRUE(missing->renamedBuildOutLayerNames().isEmpty());

    auto client = std::make_shared<MagicMoveClient>(model, model->scenes().front());
    // Built directly, without preparing a move, because the assertion is about a call with neither
    // a source nor a target layer.
    KesSimulationSceneBuilder builder(client);
    EXPECT_KES_ASSERTION(builder.transitionSourceLayer(nullptr, nullptr), "Transition from nil to nil");
    // An interval with a NaN bound holds the from value as one of no length
    // does: two keyframes at a NaN time would break the keyframes' order.
    const auto ease = KesTimingFunction_EaseInEaseOut::timingFunction();
    for (const KesTimeInterval interval : {KesTimeInterval{0.2, 0.2}, KesTimeInterval{0.2, NAN}, KesTimeInterval{NAN, 0.4}}) {
        const auto held = KesSimulationSceneBuilder::keyframeFrom(num(3), num(1), interval, ease);
        ASSERT_EQ(held->times().size(), 1u) << interval.min << " " << interval.max;
        // The value moved from, 3, is the one kept; the 1 it was to reach is dropped.
        EXPECT_DOUBLE_EQ(numberOf(held->values().front()), 3);
    }
    // The counterpart to the loop above: an interval with a real length gives a start and an end
    // keyframe.
    EXPECT_EQ(KesSimulationSceneBuilder::keyframeFrom(num(3), num(1), {0, 0.4}, ease)->times().size(), 2u);
    struct Row {
        KesBuildKind kind;
        KesLayerArray a, b;
        const char *message;
    };
    // Where the card exists decides which build is looked up: only in B a build-in, only in A a
    // build-out, in both a rebuild.
    const Row rows[] = {
        {KesBuildKind_BuildIn, {}, {rect("Card")}, "[buildIn isKindOfClass: [KesMagicMove_BuildIn class]]"},
        {KesBuildKind_BuildOut, {rect("Card")}, {}, "[buildOut isKindOfClass: [KesMagicMove_BuildOut class]]"},
        {KesBuildKind_Rebuild, {rect("Card")}, {rect("Card")}, "[rebuild isKindOfClass: [KesMagicMove_Rebuild class]]"},
    };
    for (const Row &row : rows) {
        // A build of another kind filed under the row's kind.
        const KesMagicMoveBuildPtr wrong = row.kind == KesBuildKind_BuildIn ? rebuildOver(0, 0.3) : buildInFrom(0, 0, 0.3);
        const auto effect = magicMoveWithBuilds(buildsTable({{"Card", row.kind, "opacity", wrong}}));
        const KesModelPtr two = modelWithEvents({scene("A", row.a), scene("B", row.b)}, {});
        EXPECT_KES_ASSERTION(build(two, effect), row.message);
    }
}

} // namespace
