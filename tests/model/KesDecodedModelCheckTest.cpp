// Models read back whose scenes are objects already held (as the versions of
// one history share them): what one model learnt of a scene must never
// change what another model that holds it is told.

#include "model/KesDecodedModelCheck.h"

#include "KesLogCapture.h"
#include "KesTestModelCoding.h"
#include "animation/KesAttributeVisit.h"
#include "animation/KesParametrizedValueProvider.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "geometry/KesGeometry.h"
#include "model/KesSymbol.h"
#include "platform/core/KesFormat.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

#include <algorithm>

using kes_test_document::rect;

namespace {

KesScenePtr scene(const char *name, KesLayerArray layers) { return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 200), layers); }

KesLayerPtr withOpacity(const KesLayerPtr &layer, const KesValueProviderPtr &opacity)
{
    KesLayer::Parts parts = layer->parts();
    parts.opacity = opacity;
    return KesLayer::layerWithParts(parts);
}

// Keyframes driven by the opacity of the named layer of the same scene.
KesValueProviderPtr reading(const char *layer)
{
    return KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
        KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QString::fromUtf8(layer), QStringLiteral("opacity")), 0,
        KesNumber::numberWithValue(1));
}

KesModelPtr modelOf(KesSceneArray scenes)
{
    KesModel::Parts parts;
    parts.scenes = std::move(scenes);
    return KesModel::modelWithScenes(std::move(parts));
}

struct Read {
    KesModelPtr model;
    QString refusal;
    QStringList log;
};

// The model written and read back through the cosmos while its scenes stay
// held by the caller, so that the model read holds those very scenes.
Read readBack(KesCosmos &cosmos, KesModelPtr model)
{
    const auto encoded = KesTestEncodeThroughCosmos(cosmos, model);
    const KesCosmosIDPtr id = KesCosmosID::cosmosIDFromStringRepresentation(encoded.front().cosmosID);
    model.reset();
    Read read;
    KesLogCapture log;
    KesError error;
    KesObjectPtr root;
    if (cosmos.importCosmosObjectsFromJSONs(KesTestJSONsOf(encoded), [&] { root = cosmos.cosmosObjectForCosmosID(*id); }, &error))
        read.model = kes_cast<KesModel>(root);
    else
        read.refusal = error.message;
    read.log = log.lines;
    return read;
}

// What the whole walk reports of the model, as decoding logs it.
QStringList wholeWalkLog(const KesModelPtr &model)
{
    KesValidator validator;
    validator.validateChild(model);
    QStringList lines;
    for (const QString &message : validator.errorMessages()) lines << KesFormat("Model validation: %@", message);
    return lines;
}

// The providers a visit of the layer hands out, nil for fields without one.
std::vector<const KesValueProvider *> providersOfVisit(const KesLayer &layer)
{
    std::vector<const KesValueProvider *> providers;
    layer.visitAttributes([&](const KesAttributeView &view) {
        const KesValueProviderPtr *field = view.providerField();
        providers.push_back(field ? field->get() : nullptr);
    });
    return providers;
}

// How many of the model's layers have their providers recorded by their
// check; each recorded list must be what a visit collects, and said to be
// plain values only exactly when each is one.
std::size_t expectRecordedProvidersAsVisited(const KesModelPtr &model)
{
    std::size_t recorded = 0;
    for (const KesScenePtr &scene : model->scenes())
        for (const KesLayerPtr &layer : scene->allTransitiveLayers()) {
            bool allPlain = false;
            const std::vector<const KesValueProvider *> *providers = KesDecodedModelCheck::recordedProvidersOfLayer(*layer, &allPlain);
            if (!providers) continue;
            ++recorded;
            const std::vector<const KesValueProvider *> visited = providersOfVisit(*layer);
            EXPECT_EQ(*providers, visited) << layer->name().toStdString();
            EXPECT_EQ(allPlain, std::all_of(visited.begin(), visited.end(), [](const KesValueProvider *p) { return !p || p->isKesValue(); }))
                << layer->name().toStdString();
        }
    return recorded;
}

} // namespace

TEST(KesDecodedModelCheck, ADamagedSceneIsRefusedInEveryModelThatHoldsIt)
{
    const KesScenePtr other = scene("B", {rect("Three")}), third = scene("C", {rect("Four")});
    struct Case {
        const char *what;
        KesScenePtr damaged;
        QString message;
    };
    const KesScenePtr missing = scene("A", {withOpacity(rect("One"), reading("Gone"))});
    const Case cases[] = {
        {"a reference without its layer", missing, KesModel::evaluationProblemOfScenes({missing})},
        {"two layers of one name", scene("A", {rect("One"), rect("One")}), QStringLiteral("Scene 'A' has two layers named 'One'")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.message.isEmpty());
        KesCosmos cosmos;
        for (const KesScenePtr &companion : {other, third, other}) {
            const Read read = readBack(cosmos, modelOf({c.damaged, companion}));
            EXPECT_FALSE(read.model);
            EXPECT_EQ(read.refusal, c.message);
        }
        // The sound scenes were not marked by the damaged one.
        EXPECT_TRUE(readBack(cosmos, modelOf({other, third})).model);
    }
}

TEST(KesDecodedModelCheck, ADuplicateAcrossScenesIsCaughtWhenEachSceneAloneIsSound)
{
    const KesLayerPtr one = rect("One");
    const KesScenePtr alone = scene("C", {rect("Five")});
    struct Case {
        const char *what;
        KesScenePtr first, second;
        QString message;
    };
    const KesScenePtr a = scene("A", {one, rect("Two")});
    const KesScenePtr sameLayer = scene("B", {rect("Three"), one});
    const KesScenePtr sameIdentity = scene("B", {one->clone()});
    const Case cases[] = {
        {"one layer in two scenes", a, sameLayer, QStringLiteral("The layer 'One' is used on multiple places in the model")},
        {"one layer identity in two scenes", a, sameIdentity,
         KesFormat("Layers 'One' and 'One' have the same identifier %@", one->redovovID()->stringRepresentation())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KesCosmos cosmos;
        // Each scene is sound with another: what is learnt of it is kept.
        ASSERT_TRUE(readBack(cosmos, modelOf({c.first, alone})).model);
        ASSERT_TRUE(readBack(cosmos, modelOf({c.second, alone})).model);
        const Read together = readBack(cosmos, modelOf({c.first, c.second}));
        EXPECT_FALSE(together.model);
        EXPECT_EQ(together.refusal, c.message);
        EXPECT_EQ(KesModel::evaluationProblemOfScenes({c.first, c.second}), c.message);
    }
}

// Reports that only the whole model shows: each model logs what a whole walk
// over it reports, whatever models were read before it.
TEST(KesDecodedModelCheck, EveryModelLogsWhatTheWholeWalkReports)
{
    const KesValueProviderPtr keyframes = reading("Two");
    const KesScenePtr animated = scene("A", {withOpacity(rect("One"), keyframes), rect("Two")});
    const KesScenePtr sharingKeyframes = scene("B", {withOpacity(rect("Three"), keyframes), rect("Two")});
    const KesScenePtr plain = scene("C", {rect("Five")});

    const KesLayerPtr symbolLayer = KesLayer::layerForKind(KesLayerKind_Symbol, QStringLiteral("Button"), {}, nullptr);
    const KesScenePtr showingC =
        scene("D", {symbolLayer->replacingSymbol(symbolLayer->symbol()->replacingSceneName(QStringLiteral("C")))});

    KesScene::Parts parts = plain->parts();
    parts.name = QStringLiteral("E");
    parts.redovovID = animated->rootLayer()->sublayers().front()->redovovID();
    const KesScenePtr identityOfALayer = KesScene::sceneWithParts(parts);

    struct Case {
        const char *what;
        KesSceneArray scenes;
        bool reports;
    };
    const Case cases[] = {
        {"plain scenes", {animated, plain}, false},
        {"one keyframed value named in two scenes", {animated, sharingKeyframes}, true},
        {"a symbol showing a scene of the model", {showingC, plain}, false},
        {"a symbol showing a scene the model lacks", {showingC, animated}, true},
        {"a scene with the identifier of a layer", {animated, identityOfALayer}, true},
        {"the same scenes again", {animated, plain}, false},
    };
    KesCosmos cosmos;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = readBack(cosmos, modelOf(c.scenes));
        ASSERT_TRUE(read.model) << read.refusal.toStdString();
        const QStringList expected = wholeWalkLog(read.model);
        EXPECT_EQ(read.log, expected);
        EXPECT_EQ(!expected.isEmpty(), c.reports) << expected.join('\n').toStdString();
    }
}

// A scene edited from one read before is checked from the layers the edit
// replaced; whatever those layers bring that the earlier scene did not have
// gets what the whole checks give: the same refusal or the same reports as
// when it is read alone.
TEST(KesDecodedModelCheck, AnEditedSceneGetsWhatTheWholeChecksGive)
{
    const KesLayerPtr inner = rect("Inner");
    const KesLayerPtr group = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Group"), {inner}, nullptr);
    const KesScenePtr base = scene("A", {rect("One"), group, rect("Three")});
    const KesScenePtr plain = scene("C", {rect("Five")});
    // Made from parts: a damaged edit would trip the replacing diffs.
    const auto withSublayers = [](const KesLayerPtr &layer, KesLayerArray sublayers) {
        KesLayer::Parts parts = layer->parts();
        parts.sublayers = std::move(sublayers);
        return KesLayer::layerWithParts(parts);
    };
    // The base scene with its top layer at `index`, or the group's sublayer, replaced.
    const auto edited = [&](std::size_t index, const std::function<KesLayerPtr(const KesLayerPtr &)> &edit) {
        KesLayerArray layers = base->rootLayer()->sublayers();
        if (index == 1) layers[1] = withSublayers(group, {edit(inner)});
        else layers[index] = edit(layers[index]);
        KesScene::Parts parts = base->parts();
        parts.rootLayer = withSublayers(base->rootLayer(), layers);
        return KesScene::sceneWithParts(parts);
    };
    const KesLayerPtr one = base->rootLayer()->sublayers()[0];
    // The base scene with the group holding, selecting and editing a new inner layer.
    const auto withGroupSelecting = [&] {
        const KesLayerPtr newInner = withOpacity(inner, KesNumber::numberWithValue(0.5));
        KesLayer::Parts groupParts = group->parts();
        groupParts.sublayers = {newInner};
        groupParts.selectedSublayers = {newInner};
        groupParts.editedSublayer = newInner;
        KesLayerArray layers = base->rootLayer()->sublayers();
        layers[1] = KesLayer::layerWithParts(groupParts);
        KesScene::Parts parts = base->parts();
        parts.rootLayer = withSublayers(base->rootLayer(), layers);
        return KesScene::sceneWithParts(parts);
    };
    struct Case {
        const char *what;
        KesScenePtr scene;
        bool refused;
    };
    // Each edit keeps the base scene's identity and the identities of the layers it keeps.
    const Case cases[] = {
        {"an opacity edit", edited(2, [](const KesLayerPtr &l) { return withOpacity(l, KesNumber::numberWithValue(0.5)); }), false},
        {"a nested opacity edit", edited(1, [](const KesLayerPtr &l) { return withOpacity(l, KesNumber::numberWithValue(0.5)); }), false},
        {"a layer renamed to another's name", edited(2, [](const KesLayerPtr &l) { return l->replacingName(QStringLiteral("One")); }), true},
        {"a nested layer renamed to another's name", edited(1, [](const KesLayerPtr &l) { return l->replacingName(QStringLiteral("Group")); }), true},
        {"one layer in two places", edited(2, [&](const KesLayerPtr &) { return one; }), true},
        {"a layer taking another's identity", edited(1, [&](const KesLayerPtr &l) {
             KesLayer::Parts parts = l->parts();
             parts.redovovID = one->redovovID();
             return KesLayer::layerWithParts(parts);
         }), true},
        {"a reference without its layer", edited(1, [](const KesLayerPtr &l) { return withOpacity(l, reading("Gone")); }), true},
        {"a reference to a layer of the scene", edited(1, [](const KesLayerPtr &l) { return withOpacity(l, reading("Three")); }), false},
        {"a layer given sublayers", edited(2, [&](const KesLayerPtr &l) { return withSublayers(l, {rect("New")}); }), false},
        {"a group selecting and editing its new sublayer", withGroupSelecting(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Read alone, the edited scene takes the whole checks.
        KesCosmos fresh;
        const Read whole = readBack(fresh, modelOf({c.scene, plain}));
        EXPECT_EQ(!whole.model, c.refused) << whole.refusal.toStdString();
        KesCosmos cosmos;
        const Read earlier = readBack(cosmos, modelOf({base, plain}));
        ASSERT_TRUE(earlier.model) << earlier.refusal.toStdString();
        const Read read = readBack(cosmos, modelOf({c.scene, plain}));
        EXPECT_EQ(read.refusal, whole.refusal);
        EXPECT_EQ(read.log, whole.log);
        if (read.model) {
            EXPECT_EQ(read.log, wholeWalkLog(read.model));
        }
    }
}

// A model whose one scene was edited from the scene of the model read just
// before meets the other scenes as the whole checks say: what the edit put in
// is looked for in every other scene.
TEST(KesDecodedModelCheck, AnEditedSceneMeetsTheOtherScenesAsTheWholeChecksSay)
{
    const KesScenePtr base = scene("A", {rect("One"), rect("Two"), rect("Three")});
    const KesScenePtr second = scene("C", {rect("Five")}), third = scene("D", {rect("Six")});
    const KesLayerPtr one = base->rootLayer()->sublayers()[0];
    const KesLayerPtr five = second->rootLayer()->sublayers()[0], six = third->rootLayer()->sublayers()[0];
    ASSERT_TRUE(five->fill() && six->fill());
    const auto withGeometryOf = [](const KesLayerPtr &layer, const KesLayerPtr &from) {
        KesLayer::Parts parts = layer->parts();
        parts.geometry = from->geometry();
        return KesLayer::layerWithParts(parts);
    };
    const auto withFillOf = [](const KesLayerPtr &layer, const KesLayerPtr &from) {
        KesLayer::Parts parts = layer->parts();
        parts.fill = from->fill();
        return KesLayer::layerWithParts(parts);
    };
    struct Case {
        const char *what;
        std::function<KesLayerPtr(const KesLayerPtr &)> edit;
        bool refused, reports;
    };
    const Case cases[] = {
        {"an opacity edit", [](const KesLayerPtr &l) { return withOpacity(l, KesNumber::numberWithValue(0.5)); }, false, false},
        {"the geometry of a layer of the next scene", [&](const KesLayerPtr &l) { return withGeometryOf(l, five); }, true, false},
        {"the geometry of a layer of the last scene", [&](const KesLayerPtr &l) { return withGeometryOf(l, six); }, true, false},
        {"the geometry of another layer of the scene", [&](const KesLayerPtr &l) { return withGeometryOf(l, one); }, true, false},
        {"the fill of a layer of the next scene", [&](const KesLayerPtr &l) { return withFillOf(l, five); }, false, false},
        {"the fill of a layer of the last scene", [&](const KesLayerPtr &l) { return withFillOf(l, six); }, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A scene object of its own, first checked from the base scene.
        KesLayerArray layers = base->rootLayer()->sublayers();
        layers[2] = c.edit(layers[2]);
        KesLayer::Parts root = base->rootLayer()->parts();
        root.sublayers = layers;
        KesScene::Parts parts = base->parts();
        parts.rootLayer = KesLayer::layerWithParts(root);
        const KesScenePtr edited = KesScene::sceneWithParts(parts);

        KesCosmos cosmos;
        ASSERT_TRUE(readBack(cosmos, modelOf({base, second, third})).model);
        const Read read = readBack(cosmos, modelOf({edited, second, third}));
        EXPECT_EQ(read.refusal, KesModel::evaluationProblemOfScenes({edited, second, third}));
        EXPECT_EQ(!read.model, c.refused) << read.refusal.toStdString();
        if (read.model) {
            const QStringList expected = wholeWalkLog(read.model);
            EXPECT_EQ(read.log, expected);
            EXPECT_EQ(!expected.isEmpty(), c.reports) << expected.join('\n').toStdString();
        }
    }
}

// A layer's own walk is judged without the validator when all its values are
// plain; whatever a layer holds, sound or damaged, each model that holds it
// gets what the whole checks give: the refusal the whole checks give, and
// the reports of the whole walk. Each layer is read in a scene of its own and
// as the edit of a scene read before, which judges only the layers it replaced.
TEST(KesDecodedModelCheck, EveryLayerGetsWhatTheWholeChecksGive)
{
    const KesLayerPtr one = rect("One");
    const KesLayerPtr sibling = rect("Two");
    const auto withFill = [](const KesLayerPtr &layer, const KesFillPtr &fill) { return layer->replacingFill(fill); };
    const auto withStroke = [](const KesLayerPtr &layer, const KesStrokePtr &stroke) { return layer->replacingStroke(stroke); };
    const auto withShadows = [](const KesLayerPtr &layer, const KesShadowContainerPtr &outer, const KesShadowContainerPtr &inner) {
        return layer->replacingOuterShadow(outer)->replacingInnerShadow(inner);
    };
    const auto paintedUnder = [](const auto &style, const QString &prefix) { return style->replacingPaint(style->paint()->replacingAttributePrefix(prefix)); };
    const auto kind = [](KesLayerKind kind, const char *name, KesLayerArray sublayers = {}) {
        return KesLayer::layerForKind(kind, QString::fromUtf8(name), sublayers, nullptr);
    };
    const auto selecting = [](const KesLayerPtr &layer, KesLayerArray selected, KesLayerPtr edited) {
        KesLayer::Parts parts = layer->parts();
        parts.selectedSublayers = std::move(selected);
        parts.editedSublayer = std::move(edited);
        return KesLayer::layerWithParts(parts);
    };
    // A provider of the layer that is no plain value, as a symbol's parameter wraps one.
    const KesValueProviderPtr wrapped = KesParametrizedValueProvider::providerWithParameterName(QStringLiteral("Alpha"), one->opacity());
    // A value of the stroke, also held elsewhere on the layer.
    const KesValueProviderPtr strokeWidth = one->stroke()->parts().width;
    ASSERT_TRUE(strokeWidth);
    const KesShadowContainerPtr outer = one->outerShadow();
    ASSERT_TRUE(outer && one->innerShadow() && one->fill());
    const KesLayerPtr inner = rect("Inner");

    const auto withGeometry = [](const KesLayerPtr &layer, const KesGeometryPtr &geometry) {
        KesLayer::Parts parts = layer->parts();
        parts.geometry = geometry;
        return KesLayer::layerWithParts(parts);
    };
    const auto sharedGeometry = std::dynamic_pointer_cast<const KesGeometry>(one->geometry()->duplicate());
    ASSERT_TRUE(sharedGeometry);

    struct Case {
        const char *what;
        KesLayerPtr layer;
        bool reports;
        // When set, the second layer's replacement.
        KesLayerPtr second = nullptr;
    };
    const Case cases[] = {
        {"a rectangle", rect("Layer"), false},
        {"an oval", kind(KesLayerKind_Oval, "Layer"), false},
        {"a star", kind(KesLayerKind_Star, "Layer"), false},
        {"a polygon", kind(KesLayerKind_Polygon, "Layer"), false},
        {"a bezier", kind(KesLayerKind_Bezier, "Layer"), false},
        {"a text", kind(KesLayerKind_Text, "Layer"), false},
        {"a scroll layer", kind(KesLayerKind_Scroll, "Layer", {inner}), false},
        {"a group", kind(KesLayerKind_Group, "Layer", {inner}), false},
        {"a group selecting and editing its sublayer", selecting(kind(KesLayerKind_Group, "Layer", {inner}), {inner}, inner), false},
        {"a fill painted under the stroke's prefix", withFill(one, paintedUnder(one->fill(), one->stroke()->attributePrefix())), true},
        {"a stroke painted under the fill's prefix", withStroke(one, paintedUnder(one->stroke(), one->fill()->attributePrefix())), true},
        {"a fill and a stroke painted without prefixes",
         withStroke(withFill(one, paintedUnder(one->fill(), QString())), paintedUnder(one->stroke(), QString())), true},
        {"a fill painted without a prefix", withFill(one, paintedUnder(one->fill(), QString())), false},
        {"two shadows of one prefix",
         withShadows(one, outer, KesShadowContainer::containerWithShadow(one->innerShadow()->shadow(), true, outer->attributePrefix())), true},
        {"one shadow object as both shadows", withShadows(one, outer, outer), false},
        {"the stroke's width as the opacity", withOpacity(one, strokeWidth), false},
        {"an opacity the walk does not expect", withOpacity(one, wrapped), true},
        {"keyframes reading a layer of the scene", withOpacity(one, reading("Two")), false},
        {"keyframes reading a layer the scene lacks", withOpacity(one, reading("Gone")), true},
        {"two layers given one new geometry", withGeometry(one, sharedGeometry), false, withGeometry(sibling, sharedGeometry)},
    };
    const KesScenePtr plain = scene("C", {rect("Five")});
    const KesScenePtr base = scene("A", {one, sibling});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const KesScenePtr alone = scene("A", {c.layer, c.second ? c.second : rect("Two")});
        // The base scene with its layers replaced, made from parts to keep identities.
        KesLayer::Parts root = base->rootLayer()->parts();
        root.sublayers = {c.layer, c.second ? c.second : sibling};
        KesScene::Parts parts = base->parts();
        parts.rootLayer = KesLayer::layerWithParts(root);
        const KesScenePtr edited = KesScene::sceneWithParts(parts);

        KesCosmos fresh;
        const Read whole = readBack(fresh, modelOf({alone, plain}));
        KesCosmos cosmos;
        ASSERT_TRUE(readBack(cosmos, modelOf({base, plain})).model);
        const Read followed = readBack(cosmos, modelOf({edited, plain}));
        for (const auto &[read, scenes] : {std::pair{&whole, KesSceneArray{alone, plain}}, std::pair{&followed, KesSceneArray{edited, plain}}}) {
            EXPECT_EQ(read->refusal, KesModel::evaluationProblemOfScenes(scenes));
            if (!read->model) continue;
            const QStringList expected = wholeWalkLog(read->model);
            EXPECT_EQ(read->log, expected);
            EXPECT_EQ(!expected.isEmpty(), c.reports) << expected.join('\n').toStdString();
            // The plain scene's rectangle is checked without the validator, so it records its providers.
            EXPECT_GE(expectRecordedProvidersAsVisited(read->model), 1u);
        }
    }
}

// A layer read again with only other shadows or another opacity (an edit of
// its opacity; default shadows and opacities, duplicated for each layer
// read) takes the earlier layer's check with the new providers put in when
// each is of its old one's class, under the same names; whatever they are,
// the model gets what the whole checks give, and the providers recorded are
// those a visit hands. Each case is read from a layer without shadows (every
// other part is read back as the very object the earlier version holds),
// from one with the default shadows and from one whose opacity reads another
// layer.
TEST(KesDecodedModelCheck, ALayerGivenOtherShadowsOrOpacityGetsWhatTheWholeChecksGive)
{
    const auto bare = [](const KesLayerPtr &layer) { return layer->replacingOuterShadow(nullptr)->replacingInnerShadow(nullptr); };
    const KesLayerPtr shadowed = rect("One");
    ASSERT_TRUE(shadowed->outerShadow() && shadowed->innerShadow() && shadowed->stroke() && shadowed->stroke()->parts().width);
    const KesShadowContainerPtr outer = shadowed->outerShadow(), inner = shadowed->innerShadow();
    const auto shadows = [](const KesLayerPtr &layer, const KesShadowContainerPtr &o, const KesShadowContainerPtr &i) {
        return layer->replacingOuterShadow(o)->replacingInnerShadow(i);
    };
    const KesValueProviderPtr wrapped = KesParametrizedValueProvider::providerWithParameterName(QStringLiteral("Alpha"), shadowed->opacity());
    // A shadow that is no plain value, as a symbol's parameter wraps one.
    const KesValueProviderPtr wrappedShadow = KesParametrizedValueProvider::providerWithParameterName(QStringLiteral("Beta"), outer->shadow());
    const auto container = &KesShadowContainer::containerWithShadow;
    struct Case {
        const char *what;
        std::function<KesLayerPtr(const KesLayerPtr &)> edit;
        bool reports;
    };
    const Case cases[] = {
        {"nothing changed", [](const KesLayerPtr &l) { return l; }, false},
        {"another number", [](const KesLayerPtr &l) { return withOpacity(l, KesNumber::numberWithValue(0.5)); }, false},
        {"a number equal to the old one", [](const KesLayerPtr &l) { return withOpacity(l, KesNumber::numberWithValue(1)); }, false},
        {"the stroke's width", [](const KesLayerPtr &l) { return withOpacity(l, l->stroke()->parts().width); }, false},
        {"an opacity the walk does not expect", [&](const KesLayerPtr &l) { return withOpacity(l, wrapped); }, true},
        {"keyframes reading a layer of the scene", [](const KesLayerPtr &l) { return withOpacity(l, reading("Two")); }, false},
        {"default shadows", [&](const KesLayerPtr &l) { return shadows(l, outer, inner); }, false},
        {"a visible outer shadow", [&](const KesLayerPtr &l) { return shadows(l, container(outer->shadow(), true, outer->attributePrefix()), inner); }, false},
        {"two shadows of one prefix",
         [&](const KesLayerPtr &l) { return shadows(l, outer, container(inner->shadow(), false, outer->attributePrefix())); }, true},
        {"one shadow object as both shadows", [&](const KesLayerPtr &l) { return shadows(l, outer, outer); }, false},
        {"one shadow value in both shadows",
         [&](const KesLayerPtr &l) { return shadows(l, outer, container(outer->shadow(), false, inner->attributePrefix())); }, false},
        {"a shadow the walk does not expect",
         [&](const KesLayerPtr &l) { return shadows(l, container(wrappedShadow, false, outer->attributePrefix()), inner); }, true},
        {"default shadows and another opacity",
         [&](const KesLayerPtr &l) { return withOpacity(shadows(l, outer, inner), KesNumber::numberWithValue(0.25)); }, false},
    };
    const KesScenePtr plain = scene("C", {rect("Five")});
    // The last is checked by the validator's walk: its check is never taken with other providers.
    const KesLayerPtr driven = withOpacity(shadowed, reading("Two"));
    for (const KesLayerPtr &one : {bare(shadowed), shadowed, driven}) {
        const KesLayerPtr sibling = one->outerShadow() ? rect("Two") : bare(rect("Two"));
        const KesScenePtr base = scene("A", {one, sibling});
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(one == driven ? "from a driven layer" : one->outerShadow() ? "from a layer with shadows" : "from a layer without shadows");
            // The base scene with its first layer edited, made from parts to keep identities.
            const KesLayerPtr edited = c.edit(one);
            KesLayer::Parts root = base->rootLayer()->parts();
            root.sublayers = {edited, sibling};
            KesScene::Parts parts = base->parts();
            parts.rootLayer = KesLayer::layerWithParts(root);
            const KesScenePtr followedScene = KesScene::sceneWithParts(parts);

            KesCosmos cosmos;
            const Read first = readBack(cosmos, modelOf({base, plain}));
            ASSERT_TRUE(first.model);
            EXPECT_TRUE(first.log.isEmpty()) << first.log.join('\n').toStdString();
            const Read followed = readBack(cosmos, modelOf({followedScene, plain}));
            EXPECT_EQ(followed.refusal, KesModel::evaluationProblemOfScenes({followedScene, plain}));
            if (!followed.model) continue;
            const QStringList expected = wholeWalkLog(followed.model);
            EXPECT_EQ(followed.log, expected);
            EXPECT_EQ(!expected.isEmpty(), c.reports) << expected.join('\n').toStdString();
            EXPECT_GE(expectRecordedProvidersAsVisited(followed.model), 1u);
            // The edited layer is read with the earlier version's geometry and stroke.
            const KesLayerPtr read = followed.model->scenes().front()->rootLayer()->sublayers().front();
            const KesLayerPtr earlier = first.model->scenes().front()->rootLayer()->sublayers().front();
            ASSERT_EQ(read->name(), QStringLiteral("One"));
            EXPECT_EQ(read->geometry(), earlier->geometry());
            EXPECT_EQ(read->stroke(), earlier->stroke());
        }
    }
}
