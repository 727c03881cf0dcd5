/*
 * Exercises the queries a scene answers about itself: the order and lookup of its layers, the time
 * span of its animations, its frame and bounds, the content types it accepts, and the default
 * arguments made from its parameters. Small helpers build layers and wrap them in a scene called
 * "Home", and the tests compare the answers with literal values. Layers and scenes are edited by
 * calls that return a new object, so a test can hold the scene before and after an edit and ask
 * both. A test context stands in where an answer depends on the surroundings, such as the end time
 * of a symbol.
 */
#include "KesTestSceneContext.h"
#include "KesTestSupport.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesContentObject.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

using kes_test_document::layer;
using kes_test_document::numberOf;
using kes_test_document::rect;

namespace {

// The layer with its opacity animated by keyframes at the times.
KesLayerPtr animated(const char *name, std::vector<double> times)
{
    // The key at position i gets the value 0.5 + 0.1 * i, so the times {0.5, 2} carry the values
    // 0.5 and 0.6. Neighbouring keys therefore differ, and the layer really changes over time.
    std::vector<KesValueProviderPtr> values;
    std::vector<KesTimingFunctionPtr> functions;
    for (std::size_t i = 0; i < times.size(); ++i) values.push_back(KesNumber::numberWithValue(0.5 + 0.1 * static_cast<double>(i)));
    // Counting starts at 1 because a timing function belongs to the gap between two keys: n times
    // need n - 1 functions, and {0.5, 2} gets one.
    for (std::size_t i = 1; i < times.size(); ++i) functions.push_back(KesTimingFunction_Linear::timingFunction());
    const auto provider = KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, nullptr, values, times, functions, nullptr, nullptr);
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(provider, QStringLiteral("opacity"));
    return rect(name)->changingAttributes(changes);
}

// The origin is away from zero so that the frame and the bounds, which share a size, can be told
// apart in FramesAndBounds.
const cg::Rect kFrame{cg::Point(200, 300), cg::Size(320, 480)};

// The layers given do not become the scene's top level. They are the sublayers of a root layer
// named "Scene Background" that the scene has on its own.
KesScenePtr scene(KesLayerArray layers) { return KesScene::sceneWithName(QStringLiteral("Home"), kFrame, std::move(layers)); }

} // namespace

TEST(KesSceneQueries, LayersInTheTreeOrder)
{
    // Sublayers A, B, C (C holding D): the root, C, D, B, A.
    const KesScenePtr s = scene({rect("A"), layer(KesLayerKind_Symbol, "B"), rect("C", {layer(KesLayerKind_Symbol, "D")})});
    // A parent comes before its sublayers, and siblings run from last to first. That is why C
    // leads, D follows directly as its child, and A, the first one given, ends the list.
    std::vector<QString> names;
    for (const KesLayerPtr &l : s->allTransitiveLayers()) names.push_back(l->name());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Scene Background"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("A")}));
    // Only the symbol layers remain here. The rectangles C and A drop out, and D and B keep the
    // order they had in the full walk.
    std::vector<QString> symbols;
    for (const KesLayerPtr &l : s->allTransitiveLayersCapableOfReceivingMessage()) symbols.push_back(l->name());
    EXPECT_EQ(symbols, (std::vector<QString>{QStringLiteral("D"), QStringLiteral("B")}));
    EXPECT_EQ(s->layerWithName(QStringLiteral("Scene Background")).get(), s->rootLayer().get());
    // sublayers() keeps the order in which the layers were given, unlike the walk above, so C is
    // at index 2.
    EXPECT_EQ(s->layerWithName(QStringLiteral("D")).get(), s->rootLayer()->sublayers()[2]->sublayers()[0].get());
    EXPECT_EQ(s->layerWithName(QStringLiteral("E")), nullptr);
    // Only the root layer is the scene's own sublayer.
    EXPECT_EQ(s->sublayerWithID(s->rootLayer()->redovovID()).get(), s->rootLayer().get());
    // Layer A exists in the tree but one level too deep: the lookup by ID stops at the root,
    // whereas layerWithName also finds the nested D.
    EXPECT_EQ(s->sublayerWithID(s->rootLayer()->sublayers()[0]->redovovID()), nullptr);
    // Structural equivalence ignores the symbol flag but not the name. The flag is true on a new
    // scene, so setting it to false is a real difference that has to be overlooked.
    EXPECT_TRUE(s->isStructurallyEquivalentTo(*s->replacingCanBeUsedAsSymbol(false)));
    EXPECT_FALSE(s->isStructurallyEquivalentTo(*s->replacingName(QStringLiteral("Other"))));
    EXPECT_TRUE(s->description().contains(QStringLiteral("\u201CHome\u201D"))) << s->description().toStdString();
}

TEST(KesSceneQueries, TimesOfAStillScene)
{
    const KesScenePtr s = scene({rect("A")});
    // With nothing animated the interval is inverted, its min above its max. This marks it as
    // empty, and callers must not read it as a span of time. The end time is given as 0 instead of
    // -1000000.
    const KesTimeInterval interval = s->animationTimeInterval();
    EXPECT_EQ(interval.min, 1000000);
    EXPECT_EQ(interval.max, -1000000);
    EXPECT_EQ(s->animationEndTime(), 0);
    KesTestSceneContext context;
    EXPECT_EQ(s->transitiveAnimationEndTimeInContext(context), 0);
}

TEST(KesSceneQueries, TimesUniteTheLayersAnimations)
{
    // A spans 0.5 to 2 and C, nested in B, spans 1 to 3.5, so the union is 0.5 to 3.5. B has no
    // animation itself and only passes on what C brings.
    const KesScenePtr s = scene({animated("A", {0.5, 2}), rect("B", {animated("C", {1, 3.5})})});
    const KesTimeInterval interval = s->animationTimeInterval();
    EXPECT_EQ(interval.min, 0.5);
    EXPECT_EQ(interval.max, 3.5);
    EXPECT_EQ(s->animationEndTime(), 3.5);
    // The key times of both layers form one list: 0.5, 1, 2, 3.5. The next one after 0.75 is 1,
    // taken from C, and the one before 2.5 is 2, taken from A. Past either end the answer stays at
    // the nearest key, so 0.25 gives 0.5 even when asked for the previous time.
    EXPECT_EQ(s->nextInterestingTimeForTime(0.75), 1);
    EXPECT_EQ(s->nextInterestingTimeForTime(3.5), 3.5);
    EXPECT_EQ(s->previousInterestingTimeForTime(2.5), 2);
    EXPECT_EQ(s->previousInterestingTimeForTime(0.25), 0.5);
    KesTestSceneContext context;
    EXPECT_EQ(s->transitiveAnimationEndTimeInContext(context), 3.5);
    // A symbol inside that plays a longer animation raises the end.
    const KesScenePtr withSymbol = scene({animated("A", {0, 1}), layer(KesLayerKind_Symbol, "S")});
    // The keyframes of A end at 1, so the 7 can only come from the context.
    context.symbolEndTime = 7;
    EXPECT_EQ(withSymbol->transitiveAnimationEndTimeInContext(context), 7);
}

namespace {

// The union of every layer's own interval, from {1e6, −1e6}, over the whole tree.
KesTimeInterval intervalOfEveryLayer(const KesScene &scene)
{
    // Starting from the inverted interval lets the first animated layer set both bounds. If no
    // layer is animated, the result stays inverted, just as a still scene answers.
    KesTimeInterval interval = KesTimeIntervalMake(1000000, -1000000);
    for (const KesLayerPtr &l : scene.allTransitiveLayers()) interval = KesTimeIntervalUnion(interval, l->animationTimeInterval());
    return interval;
}

// The layer with its sublayer at the index replaced (nullptr removes it, an index past the end adds).
KesLayerPtr withSublayer(const KesLayerPtr &parent, std::size_t index, const KesLayerPtr &sublayer)
{
    // The edit is made on a copy of the array, so the parent and the scenes that hold it stay as
    // they were.
    KesLayerArray sublayers = parent->sublayers();
    // The index is tested before the sublayer, so nullptr means removal only for an index that
    // exists.
    if (index >= sublayers.size()) sublayers.push_back(sublayer);
    else if (sublayer) sublayers[index] = sublayer;
    else sublayers.erase(sublayers.begin() + static_cast<std::ptrdiff_t>(index));
    return parent->replacingSublayers(sublayers);
}

} // namespace

TEST(KesSceneQueries, TheKeptIntervalFollowsEachEdit)
{
    // A: 0.5–2, B holding C: 1–3.5 and D, still. Each edit makes new layers on
    // the way to what it changed and shares the rest with the scene before.
    using Edit = std::function<KesLayerPtr(const KesLayerPtr &root)>;
    // B must still be at index 1 of the root, which holds only until the row that removes A. The
    // inner lambda captures by value because it is called after inB has returned.
    const auto inB = [](std::size_t index, KesLayerPtr sublayer) {
        return [index, sublayer](const KesLayerPtr &root) { return withSublayer(root, 1, withSublayer(root->sublayers()[1], index, sublayer)); };
    };
    // The rows build on each other: each is applied to the tree left by the row before, so their
    // order and their indices belong together. Once A is gone, B moves to index 0 and F is added
    // at index 1. G then takes B's place at index 0, and the last row removes F at index 1. The
    // min and max are the interval expected after the row.
    const struct {
        const char *edit;
        Edit apply;
        double min, max;
    } edits[] = {
        {"a nested layer animates later", inB(0, animated("C", {1, 6})), 0.5, 6},
        {"a nested still layer is renamed", [](const KesLayerPtr &root) { return withSublayer(root, 1, withSublayer(root->sublayers()[1], 1, rect("E"))); }, 0.5, 6},
        {"the earliest layer goes", [](const KesLayerPtr &root) { return withSublayer(root, 0, nullptr); }, 1, 6},
        {"a layer animating earlier comes", [](const KesLayerPtr &root) { return withSublayer(root, 99, animated("F", {0.25, 0.75})); }, 0.25, 6},
        {"the group moves into a new group", [](const KesLayerPtr &root) { return withSublayer(root, 0, rect("G", {root->sublayers()[0]})); }, 0.25, 6},
        {"the latest layer stops animating", [](const KesLayerPtr &root) {
             // The way down is root, G, B, C. Every layer on it has to be made anew, from the
             // inside out, for the change to reach the root. Only F is still animated afterwards,
             // which leaves 0.25 to 0.75.
             const KesLayerPtr group = root->sublayers()[0], b = group->sublayers()[0];
             return withSublayer(root, 0, withSublayer(group, 0, withSublayer(b, 0, rect("C"))));
         }, 0.25, 0.75},
        {"the last animation goes", [](const KesLayerPtr &root) { return withSublayer(root, 1, nullptr); }, 1000000, -1000000},
    };
    KesScenePtr before = scene({animated("A", {0.5, 2}), rect("B", {animated("C", {1, 3.5}), rect("D")})});
    // The first scene is asked before any edit, so that layers shared with the next scene have
    // already answered once.
    KesTimeInterval answeredBefore = before->animationTimeInterval();
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.edit);
        const KesScenePtr after = before->replacingRootLayer(edit.apply(before->rootLayer()));
        ASSERT_NE(after.get(), before.get());
        // The answer is checked twice: against a fresh walk over all layers, and against the
        // literal numbers of the row, which would also expose an error common to both
        // computations.
        const KesTimeInterval answered = after->animationTimeInterval(), walked = intervalOfEveryLayer(*after);
        EXPECT_EQ(answered.min, walked.min);
        EXPECT_EQ(answered.max, walked.max);
        EXPECT_EQ(answered.min, edit.min);
        EXPECT_EQ(answered.max, edit.max);
        // The scene before keeps its own answer.
        EXPECT_EQ(before->animationTimeInterval().min, answeredBefore.min);
        EXPECT_EQ(before->animationTimeInterval().max, answeredBefore.max);
        before = after;
        answeredBefore = answered;
    }
    // A subtree one scene was asked through, shared by another scene.
    const KesLayerPtr shared = rect("H", {animated("I", {2, 4})});
    const KesScenePtr first = scene({shared, rect("J")});
    const KesScenePtr second = scene({rect("K"), shared, animated("L", {3, 9})});
    // The first scene is asked before the second, so the subtree under H has already been queried
    // when the second scene uses it. There its 2 to 4 has to be united with the 3 to 9 of L,
    // giving 2 to 9.
    EXPECT_EQ(first->animationTimeInterval().min, 2);
    EXPECT_EQ(second->animationTimeInterval().min, intervalOfEveryLayer(*second).min);
    EXPECT_EQ(second->animationTimeInterval().max, 9);
}

TEST(KesSceneQueries, FramesAndBounds)
{
    const KesScenePtr s = scene({});
    KesTestSceneContext context;
    EXPECT_EQ(s->frameWithoutContext(), kFrame);
    EXPECT_EQ(s->sizeWithoutContext(), kFrame.size);
    EXPECT_EQ(s->frameInContext(context), kFrame);
    // The bounds keep the size of the frame and drop its origin (200, 300).
    EXPECT_EQ(s->boundsInContext(context), cg::Rect(cg::Point(0, 0), kFrame.size));
    KesTestSceneContext other;
    other.scenes.insert(scene({}).get());
    // A context that lists another scene is refused by both queries, even though that scene is
    // built in the same way as this one.
    EXPECT_KES_ASSERTION(s->frameInContext(other), "Sending wrong context to this scene.");
    EXPECT_KES_ASSERTION(s->valueForAttribute(QStringLiteral("canBeUsedAsSymbol"), other), "Sending wrong context to this scene.");
    EXPECT_TRUE(kes_cast<ns::Number>(s->valueForAttribute(QStringLiteral("canBeUsedAsSymbol"), context))->boolValue());
    EXPECT_EQ(s->subgeometryTransformInContext(context), ca::Transform3D::identity());
    EXPECT_FALSE(s->flattens3DContent());
}

TEST(KesSceneQueries, AcceptsImagesVideosTextAndDocuments)
{
    const KesScenePtr s = scene({});
    const std::pair<long, bool> table[] = {{KesContentType_Other, false}, {KesContentType_Image, true}, {KesContentType_Video, true},
                                           {KesContentType_Movie, false}, {KesContentType_Text, true},  {KesContentType_Document, true}};
    for (const auto &[type, accepted] : table) EXPECT_EQ(s->acceptsContentObjectOfType(type), accepted) << type;
    // A value outside the enum raises an assertion instead of being answered with false, so a new
    // content type has to be handled explicitly.
    EXPECT_KES_ASSERTION(s->acceptsContentObjectOfType(6), "type: Unexpected enum KesContentType value of 6.");
}

namespace {
KesParameterPtr parameter(const char *name, const char *layerName, const char *attributeName)
{
    // The order of the arguments changes here: the helper takes the parameter's name first, the
    // factory takes it last. All three are strings, so the compiler would not notice a swap.
    return KesParameter::parameterWithLayerName(QString::fromUtf8(layerName), QString::fromUtf8(attributeName), QString::fromUtf8(name));
}
KesLayerPtr withOpacity(const char *name, double opacity)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(opacity), QStringLiteral("opacity"));
    return rect(name)->changingAttributes(changes);
}
} // namespace

TEST(KesSceneQueries, DefaultArgumentsComeFromTheExposedAttributes)
{
    const KesScenePtr s = scene({withOpacity("Button", 0.25), withOpacity("Card", 0.75)})
                              ->replacingParameters({parameter("Alpha", "Button", "opacity"), parameter("Alpha", "Card", "opacity"),
                                                     parameter("Tint", "Card", "fill_color")});
    // An argument name combines the type of the exposed attribute with the parameter's name. Alpha
    // exposes a number, so the same name with "color" finds nothing. Two parameters are called
    // Alpha, and lookups return the first, the one on Button.
    const QString alpha = QStringLiteral("argument_number_Alpha");
    EXPECT_EQ(s->parameterForArgumentName(alpha).get(), s->parameterArray()[0].get());
    EXPECT_EQ(s->parameterForArgumentName(QStringLiteral("argument_color_Alpha")), nullptr);
    EXPECT_EQ(s->parameterWithName(QStringLiteral("Alpha"), KesTypeNumber).get(), s->parameterArray()[0].get());

    const KesAttributePtr argument = s->defaultArgumentForParameter(s->parameterArray()[0], nullptr);
    EXPECT_EQ(argument->name(), alpha);
    EXPECT_EQ(argument->group(), KesAttributeGroup_Parameters);
    EXPECT_EQ(numberOf(argument), 0.25);
    const KesAttributePtr exposed = s->layerWithName(QStringLiteral("Button"))->attributeForName(QStringLiteral("opacity"));
    // The pointers must differ although the values agree: the argument owns its value and does not
    // share it with the layer's attribute.
    EXPECT_NE(argument->value().get(), exposed->value().get()); // a duplicate
    EXPECT_EQ(argument->isAnimated(), exposed->isAnimated());
    KesTestSceneContext context;
    EXPECT_EQ(numberOf(s->defaultArgumentForParameter(s->parameterArray()[0], &context)), 0.25);

    // Two parameters of one argument name give one argument, from the first.
    const std::vector<KesAttributePtr> all = s->defaultArgumentsInContext(nullptr);
    // Three parameters yield two arguments. The second Alpha, with Card's 0.75, is left out, and
    // the remaining argument is the one for Tint.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(numberOf(all[0]), 0.25);
    EXPECT_NE(all[1]->name(), alpha);

    // Across a group: the preferred scene when it has the parameter, else the first scene that has it.
    const KesScenePtr plain = scene({rect("Button")});
    const KesScenePtr other = scene({withOpacity("Card", 0.5)})->replacingParameters({parameter("Alpha", "Card", "opacity")});
    // The preferred scene wins although it is last in the list, giving 0.25. In the next call the
    // preferred scene has no such parameter, so the list is searched in order and the 0.5 of the
    // second scene is found before the 0.25 of the third. If no scene has the parameter, an
    // assertion is raised.
    EXPECT_EQ(numberOf(KesScene::defaultArgumentForScenes({plain, other, s}, s, alpha, nullptr)), 0.25);
    EXPECT_EQ(numberOf(KesScene::defaultArgumentForScenes({plain, other, s}, plain, alpha, nullptr)), 0.5);
    EXPECT_KES_ASSERTION(KesScene::defaultArgumentForScenes({plain}, plain, alpha, nullptr), "parameter != nullptr");
}
