/*
 * Builds small models and checks what the cache of their context answers: which scenes, layers,
 * axis layouts, providers, attributes and identities it knows, and which questions or models it
 * refuses. A model usually goes through contextOf, and replacingModel, replacingOverride or
 * replacingSettings then gives a second context whose cache is compared with the first. Many
 * checks compare pointers or addresses, because the same object coming from two caches shows that
 * it was carried over, while a different one shows that it was renewed. The rebuild tests share a
 * fixture holding one two-scene model and its context. The dictionary test at the top needs no
 * context.
 */
#include "KesContextCacheTestSupport.h"
#include "KesTestSupport.h"

#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_SceneTime.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "animation/KesAttribute.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"
#include "values/KesNumber.h"
#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

namespace kes_context_cache_test {


// Stores five pairs in a dictionary that starts with room for one, then reads them back by key, as
// a key list and by value. Repeated keys are kept as separate pairs instead of being overwritten.
TEST(KesNaiveDictionary, GrowsByDoublingAndKeepsEveryPairInOrder)
{
    const KesValueProviderPtr key = number(1), a = number(2), b = number(3), other = number(4);
    KesNaiveDictionary dictionary(1);
    std::vector<std::uint64_t> capacities;
    for (int i = 0; i < 5; ++i) {
        // The value comes first and the key second. The pairs are a under key, b under other, a
        // under other, b under key, and a under other again.
        dictionary.addObject(i % 2 ? b.get() : a.get(), i == 0 || i == 3 ? key.get() : other.get());
        capacities.push_back(dictionary.capacity());
    }
    // The second add doubles 1 to 2, the third 2 to 4, the fourth still fits, and the fifth
    // doubles 4 to 8.
    EXPECT_EQ(capacities, (std::vector<std::uint64_t>{1, 2, 4, 4, 8}));
    EXPECT_EQ(dictionary.count(), 5u);
    EXPECT_EQ(dictionary.objectForKey(key.get()), a.get()) << "the first pair of a key answers";
    // b was stored only as a value, and values must not be found as keys.
    EXPECT_FALSE(dictionary.hasObjectForKey(b.get()));
    // The list keeps repeats: key appears twice, from the first and fourth pairs, and other three
    // times.
    const std::vector<const KesObject *> keys = dictionary.allKeysMutable();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key.get()), 2);
    std::vector<const KesObject *> keysOfB;
    dictionary.enumerateKeysForValue(b.get(), [&](const KesObject *k) { keysOfB.push_back(k); });
    // b sits in the second and fourth pairs, so its keys come out in the order the pairs were
    // added.
    EXPECT_EQ(keysOfB, (std::vector<const KesObject *>{other.get(), key.get()}));
    EXPECT_EQ(KesNaiveDictionary(1).objectForKey(key.get()), nullptr);
    // A capacity of 0 would stay 0 however often it was doubled.
    EXPECT_KES_ASSERTION(KesNaiveDictionary(0), "Initial capacity of KesNaiveDictionary must be at least 1");
}

TEST(KesContextCache, TheEmptyCacheKnowsNothing)
{
    const KesContextCachePtr empty = KesContextCache::emptyCache();
    const KesLayerPtr oval = kesLayer(KesLayerKind_Oval, "Oval");
    // Membership questions answer false and the lookups below them answer null, so a caller may
    // ask about an object the cache has not met.
    EXPECT_FALSE(empty->hasScene(oval.get()));
    EXPECT_FALSE(empty->hasLayer(oval.get()));
    EXPECT_FALSE(empty->hasAxisLayout(oval->geometry()->axisLayoutForAxis(KesAxis_X).get()));
    EXPECT_FALSE(empty->hasSceneForProvider(oval->opacity().get()));
    EXPECT_EQ(empty->sceneForName("A"), nullptr);
    EXPECT_EQ(empty->visualIDForObject(oval.get()), nullptr);
    EXPECT_EQ(empty->pathIDForLayer(oval.get()), nullptr);
    // These two questions assert instead of returning null, so the caller has to know beforehand
    // that an answer exists.
    EXPECT_KES_ASSERTION(empty->layersForScene(oval.get()), "This context doesn’t have layers for scene:");
    EXPECT_KES_ASSERTION(empty->context(), "Cache stores context only during update.");
}

// Runs the update by hand, with a callback that sees the cache in the middle of its building, and
// then asks the finished cache about a layer of its model and about a stranger.
TEST(KesContextCache, AnswersEverythingWhileBuildingAndOnlyItsModelAfterwards)
{
    const KesLayerPtr oval = kesLayer(KesLayerKind_Oval, "Oval");
    const KesModelPtr model = kesModel({kesScene("A", {oval})});
    const KesContextPtr empty = KesContext::emptyContext();
    const KesContextPtr next = KesContext::contextWithModel(model, empty->settings(), nullptr, nullptr, nullptr, nullptr);
    // Belongs to no scene of the model: the cache should claim it during the build and deny it
    // afterwards.
    const KesLayerPtr stranger = kesLayer(KesLayerKind_Star, "Star");
    KesContextCachePtr built;
    bool answeredWhileBuilding = false;
    empty->cache()->updateFromContext(*empty, *next, [&](const KesContextCachePtr &cache) {
        built = cache;
        // While building, the cache even says that the stranger is both a layer and a scene.
        // Membership answers given inside the callback therefore prove nothing about the model,
        // and context() can be read at this stage.
        answeredWhileBuilding = cache->isBuildingCaches() && cache->hasLayer(stranger.get()) && cache->hasScene(stranger.get()) && &cache->context() == next.get();
    });
    EXPECT_TRUE(answeredWhileBuilding);
    // Stays null if the callback was not run, and everything below dereferences it.
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->isBuildingCaches());
    const KesScenePtr &scene = model->scenes()[0];
    EXPECT_TRUE(built->hasLayer(oval.get()));
    EXPECT_FALSE(built->hasLayer(stranger.get()));
    EXPECT_TRUE(built->hasAxisLayout(oval->geometry()->axisLayoutForAxis(KesAxis_X).get()));
    EXPECT_FALSE(built->hasAxisLayout(stranger->geometry()->axisLayoutForAxis(KesAxis_X).get()));
    EXPECT_EQ(built->sceneForLayer(oval.get()), scene.get());
    // The scene's root layer counts as the parent of a top-level layer, and the root itself has
    // none.
    EXPECT_EQ(built->parentLayerForLayer(oval.get()), scene->rootLayer());
    EXPECT_EQ(built->parentLayerForLayer(scene->rootLayer().get()), nullptr);
    EXPECT_EQ(built->sceneForName("A"), scene);
    EXPECT_EQ(built->sceneForName("B"), nullptr);
    EXPECT_EQ(built->sceneForProvider(oval->opacity().get()), scene.get());
    // Compares pointers, so an equal copy of the value would fail. The cast brings both sides to
    // the same base type.
    EXPECT_EQ(built->valueForProvider(oval->opacity().get()).get(), static_cast<const KesValue *>(oval->opacity().get()))
        << "a plain value is its own value";
    // A provider counts as dependent on itself, which callers walking dependencies must expect.
    EXPECT_TRUE(built->isValueProviderDependentOnValueProvider(oval->opacity().get(), oval->opacity().get()));
    EXPECT_FALSE(built->attributesForLayer(oval.get()).empty());
    EXPECT_NE(built->visualIDForObject(scene.get()), nullptr);
    EXPECT_NE(built->geometryIDForLayer(oval.get()), nullptr);
    EXPECT_NE(built->pathIDForLayer(oval.get()), nullptr);
    // No layer here was given the scene time provider, so asking for its value asserts instead of
    // returning null.
    EXPECT_KES_ASSERTION(built->valueForProvider(KesValueProvider_SceneTime::sceneTimeProvider().get()),
                         "This context doesn’t have KesValue for this provider:");
    built->validateInContext(next.get());
}

// A model whose trees break what the cache relies on is a programming error
// (documents are refused before a context is made from them).
TEST(KesContextCache, EachLayersAttributesAnswerAsItsOwnDescriptors)
{
    const KesLayerPtr rect = kesLayer(KesLayerKind_Rectangle, "Rect");
    // Mixes layer kinds and styles so that the attribute lists differ from layer to layer.
    // Positions matter: the last check reads the Oval at index 0 and the Group at index 6, and the
    // Inner layer's reference needs a layer named Oval.
    const KesLayerArray layers{
        kesLayer(KesLayerKind_Oval, "Oval"),
        kesLayer(KesLayerKind_Star, "Star"),
        kesLayer(KesLayerKind_Polygon, "Polygon"),
        kesLayer(KesLayerKind_Bezier, "Bezier"),
        kesLayer(KesLayerKind_Text, "Text"),
        kesLayer(KesLayerKind_Scroll, "Scroll"),
        kesLayer(KesLayerKind_Group, "Group", {kesWithOpacity(kesLayer(KesLayerKind_Rectangle, "Inner"), opacityOf("Oval"))}),
        kesLayer(KesLayerKind_Rectangle, "Gradient")
            ->replacingFill(KesFill::defaultFill()->replacingPaint(KesPaintGradientRadial::defaultPaintWithAttributePrefix(KesAttributeFillPrefix))),
        kesLayer(KesLayerKind_Rectangle, "Dashed")->replacingStroke(KesStroke::defaultStroke()->replacingPattern(KesStrokePatternDashed::defaultPattern())),
        kesLayer(KesLayerKind_Rectangle, "Styled")
            ->replacingOuterShadow(KesShadowContainer::defaultOuterShadow())
            ->replacingInnerShadow(KesShadowContainer::defaultInnerShadow())
            ->replacingBlur(KesBlur::blurWithKind(1, 4)),
        rect,
    };
    const KesModelPtr model = kesModel({kesScene("A", layers)});
    const KesContextPtr context = contextOf(model);
    const KesContextCache &cache = *context->cache();
    for (const KesLayerPtr &layer : model->scenes()[0]->allTransitiveLayers()) {
        const std::string where = layer->name().toStdString();
        // The expected list is asked from the layer itself, and the cached one must match it entry
        // by entry in the same order.
        const std::vector<KesAttributePtr> expected = layer->attributes();
        const std::vector<KesAttributePtr> &cached = cache.attributesForLayer(layer.get());
        ASSERT_EQ(cached.size(), expected.size()) << where;
        // Comparing addresses shows that a second call returns the same stored vector, not a new
        // one with equal content.
        EXPECT_EQ(&cache.attributesForLayer(layer.get()), &cached) << "made once: " << where;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const KesAttribute &a = *cached[i], &e = *expected[i];
            const std::string at = where + " " + e.name().toStdString();
            EXPECT_EQ(a.name(), e.name()) << at;
            EXPECT_EQ(a.kind(), e.kind()) << at;
            EXPECT_EQ(a.group(), e.group()) << at;
            EXPECT_EQ(a.isAnimated(), e.isAnimated()) << at;
            EXPECT_EQ(a.effect(), e.effect()) << at;
            // Numbers are compared by kind and value, so the two lists may hold separate number
            // objects; any other value has to be the very same object in both.
            const auto *number = dynamic_cast<const ns::Number *>(e.value().get());
            if (!number) {
                EXPECT_EQ(a.value().get(), e.value().get()) << at;
            } else {
                const auto *seen = dynamic_cast<const ns::Number *>(a.value().get());
                ASSERT_NE(seen, nullptr) << at;
                // Checked apart from equality, so that a number of the same value but another kind
                // does not pass.
                EXPECT_EQ(seen->kind(), number->kind()) << at;
                EXPECT_TRUE(KesIsEqual(a.value(), e.value())) << at;
            }
            // A value that is a provider must also be found by attribute, layer and scene name.
            // The layers listed above have distinct names; a repeated one would answer for the
            // last layer bearing it.
            if (const auto *provider = dynamic_cast<const KesValueProvider *>(e.value().get())) {
                EXPECT_EQ(cache.providerForAttributeName(e.name(), layer->name(), QStringLiteral("A")), provider) << at;
            }
        }
    }
    // The reference in the group reads the oval's opacity through its name.
    EXPECT_TRUE(cache.isValueProviderDependentOnValueProvider(layers[6]->sublayers()[0]->opacity().get(), layers[0]->opacity().get()));
}

TEST(KesContextCache, RefusesALayerOrAnIdentityUsedTwice)
{
    const KesLayerPtr oval = kesLayer(KesLayerKind_Oval, "Oval");
    // Using one layer twice also repeats its identity, so the check for the layer has to speak
    // before the check for the identity for this message to appear.
    EXPECT_KES_ASSERTION(contextOf(kesModel({kesScene("A", {oval}), kesScene("B", {oval})})), "The same layer is used on multiple places in model.");
    // A different layer object that carries the oval's identity, which leaves the identity check
    // as the one to refuse it.
    const KesLayerPtr twin = withID(kesLayer(KesLayerKind_Star, "Star"), oval->redovovID());
    EXPECT_KES_ASSERTION(contextOf(kesModel({kesScene("A", {oval}), kesScene("B", {twin})})), "The same redovovID is used for multiple layers in model.");
}

// A first build gathers the layer identities (and the objects) of all its
// scenes in tables of its own before it makes the indexes; with more layers
// than those tables start with, each layer is still found by its identity,
// a rebuild from that cache answers alike, and an identity used twice is
// refused wherever the second use comes.
TEST(KesContextCache, AFirstBuildOfManyLayersFindsEachByItsIdentity)
{
    // Makes layers named "A 0", "A 1" and so on, rectangles at even indexes and ovals at odd ones.
    const auto manyLayers = [](const char *prefix, int count) {
        KesLayerArray layers;
        for (int i = 0; i < count; ++i)
            layers.push_back(kesLayer(i % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, QStringLiteral("%1 %2").arg(QString::fromUtf8(prefix)).arg(i).toUtf8().constData()));
        return layers;
    };
    // Together 1800 layers, all made before the model, so that the lists can be reused for the
    // rebuild and for the clashing models below.
    const KesLayerArray first = manyLayers("A", 900), second = manyLayers("B", 900);
    const KesModelPtr model = kesModel({kesScene("A", first), kesScene("B", second)});
    const KesContextPtr context = contextOf(model);
    const KesContextCache &cache = *context->cache();
    cache.validateInContext(context.get());
    for (const KesLayerArray *layers : {&first, &second})
        for (const KesLayerPtr &layer : *layers) {
            ASSERT_EQ(cache.layerForRedovovID(*layer->redovovID()), layer) << layer->name().toStdString();
            ASSERT_TRUE(cache.hasLayer(layer.get()));
        }
    // Scene B rebuilt without its last layer: the others keep their answers, the dropped one has none.
    const KesLayerArray shorter(second.begin(), second.end() - 1);
    const KesScenePtr b = model->scenes()[1];
    // Scene A stays the same object and only B is replaced, so the new cache must combine what it
    // carries over with what it indexes again.
    const KesContextPtr next = context->replacingModel(kesReplacing(model, b, b->replacingRootLayer(b->rootLayer()->replacingSublayers(shorter))));
    next->cache()->validateInContext(next.get());
    // An identity no longer in the model answers null; the previous cache must not show through.
    EXPECT_EQ(next->cache()->layerForRedovovID(*second.back()->redovovID()), nullptr);
    for (const KesLayerArray *layers : {&first, &shorter})
        for (const KesLayerPtr &layer : *layers) ASSERT_EQ(next->cache()->layerForRedovovID(*layer->redovovID()), layer) << layer->name().toStdString();

    // The identity of a layer at either end of the first scene, repeated
    // in that scene or in the next: whichever end is indexed first, one
    // repeat comes after the tables have grown.
    const struct {
        const char *name;
        // The layer at index "at" of the chosen scene, 0 for A and 1 for B, takes the identity of
        // the first scene's layer "from". The last row, 899, 1, 850, gives B's layer 850 the
        // identity of A's layer 899.
        std::size_t from, scene, at;
    } twins[] = {{"the same scene, its first and second layers", 0, 0, 1},
                 {"the same scene, its first and last layers", 0, 0, 899},
                 {"the next scene, after the first scene's first layer", 0, 1, 850},
                 {"the next scene, after the first scene's last layer", 899, 1, 850}};
    for (const auto &twin : twins) {
        SCOPED_TRACE(twin.name);
        // Fresh copies for each case, so a clash made by one row cannot be what the next row is
        // refused for.
        KesLayerArray a = first, c = second;
        KesLayerArray &target = twin.scene == 0 ? a : c;
        // The identity is read from the untouched first list, and the layer otherwise remains the
        // one already at that place.
        target[twin.at] = withID(target[twin.at], first[twin.from]->redovovID());
        EXPECT_KES_ASSERTION(contextOf(kesModel({kesScene("A", a), kesScene("B", c)})), "The same redovovID is used for multiple layers in model.");
    }
}

// A plain value may sit in several scenes; the first scene given it answers
// for it, whichever scene is asked about first and before or after a rebuild.
TEST(KesContextCache, APlainValueInSeveralScenesBelongsToTheFirstSceneGivenIt)
{
    // One value object is handed to a layer in A and to a layer in B, while the other value goes
    // to B alone.
    const KesValueProviderPtr shared = number(0.5);
    const KesValueProviderPtr onlyInB = number(0.75);
    const KesLayerPtr a = kesWithOpacity(kesLayer(KesLayerKind_Oval, "Oval"), shared);
    const KesLayerPtr b = kesWithOpacity(kesLayer(KesLayerKind_Star, "Star"), shared);
    const KesLayerPtr c = kesWithOpacity(kesLayer(KesLayerKind_Text, "Text"), onlyInB);
    const KesModelPtr model = kesModel({kesScene("A", {a}), kesScene("B", {b, c}), kesScene("C")});
    const KesContextPtr context = contextOf(model);
    const KesContextCache &cache = *context->cache();
    const KesValueProviderPtr stranger = number(0.25);
    // The order of the questions matters: a cache that gathered providers only as far as this
    // answer needed must still give the shared value to A on the next line.
    EXPECT_EQ(cache.sceneForProvider(onlyInB.get()), model->scenes()[1].get()) << "asked first about the second scene's value";
    EXPECT_EQ(cache.sceneForProvider(shared.get()), model->scenes()[0].get());
    EXPECT_TRUE(cache.hasSceneForProvider(shared.get()));
    EXPECT_FALSE(cache.hasSceneForProvider(stranger.get()));
    // Null is accepted here and answers false.
    EXPECT_FALSE(cache.hasSceneForProvider(nullptr));
    // The has question answers false for a stranger, while the lookup itself asserts, so callers
    // that are unsure ask first.
    EXPECT_KES_ASSERTION(cache.sceneForProvider(stranger.get()), "This context doesn’t have KesScene for this provider:");

    // Scene A rebuilt without the value: B, carried over, answers for it now.
    const KesLayerPtr replaced = kesWithOpacity(kesLayer(KesLayerKind_Oval, "Oval"), number(1));
    // B and C are passed on as the same scene objects, and only A is new.
    const KesModelPtr next = kesModel({kesScene("A", {replaced}), model->scenes()[1], model->scenes()[2]});
    const KesContextPtr rebuilt = context->replacingModel(next);
    // The owner changes although B was not rebuilt, so B's own claim to the value must have
    // survived while A was answering for it.
    EXPECT_EQ(rebuilt->cache()->sceneForProvider(shared.get()), model->scenes()[1].get());
    EXPECT_EQ(rebuilt->cache()->sceneForProvider(replaced->opacity().get()), next->scenes()[0].get());
}

// Chains Text to Star to Oval and reads the number through it, then tries a loop and a reference
// to a layer that does not exist.
TEST(KesContextCache, ReferencesAreEvaluatedAfterTheirTargetsAndLoopsFail)
{
    const KesLayerPtr oval = kesWithOpacity(kesLayer(KesLayerKind_Oval, "Oval"), number(0.25));
    const KesLayerPtr star = kesWithOpacity(kesLayer(KesLayerKind_Star, "Star"), opacityOf("Oval"));
    const KesLayerPtr text = kesWithOpacity(kesLayer(KesLayerKind_Text, "Text"), opacityOf("Star"));
    // Text comes first and its targets after it, so evaluating simply in the order given here
    // would reach a reference before its value was known.
    const KesContextPtr context = contextOf(kesModel({kesScene("A", {text, star, oval})}));
    // The static cast holds because each opacity asked about here evaluates to a number.
    const auto numberOf = [&](const KesLayerPtr &layer) { return std::static_pointer_cast<const KesNumber>(context->valueForProvider(layer->opacity().get()))->doubleValue(); };
    EXPECT_EQ(numberOf(text), 0.25) << "through two references";
    // The reference yields the same value object as its target, not just an equal number.
    EXPECT_EQ(context->cache()->valueForAttributeName("opacity", "Star", "A"), context->valueForProvider(oval->opacity().get()));
    // If Oval read Text's opacity, the chain would run Oval, Text, Star and back to Oval.
    EXPECT_TRUE(context->isAttributeCyclicalIfAddedToValueProvider("opacity", "Text", *context->model()->scenes()[0], oval->opacity().get()))
        << "Text reads Oval through Star";
    // The other direction closes no loop, since Oval holds a plain number and reads nothing.
    EXPECT_FALSE(context->isAttributeCyclicalIfAddedToValueProvider("opacity", "Oval", *context->model()->scenes()[0], text->opacity().get()));
    EXPECT_KES_ASSERTION(context->cache()->providerForAttributeName("nothing", "Star", "A"), "The attribute nothing for layer Star for scene A is not present in cache");

    const KesLayerPtr a = kesWithOpacity(kesLayer(KesLayerKind_Oval, "Oval"), opacityOf("Star"));
    const KesLayerPtr b = kesWithOpacity(kesLayer(KesLayerKind_Star, "Star"), opacityOf("Oval"));
    // Both failures below come while the context is being made, so no context exists afterwards
    // that holds an unresolved reference.
    EXPECT_KES_ASSERTION(contextOf(kesModel({kesScene("A", {a, b})})), "Leaving one provider in stack twice, which indicates a loop in references.");
    const KesLayerPtr lost = kesWithOpacity(kesLayer(KesLayerKind_Oval, "Oval"), opacityOf("Gone"));
    EXPECT_KES_ASSERTION(contextOf(kesModel({kesScene("A", {lost})})), "The attribute opacity for layer Gone for scene A is not present in cache");
}

// Two layers of one name: a reference reads the last of them in the
// scene's layer order, before and after the scene is carried over.
TEST(KesContextCache, AReferenceToARepeatedNameReadsTheLastLayerOfIt)
{
    const KesLayerPtr first = kesWithOpacity(kesLayer(KesLayerKind_Oval, "Twin"), number(0.2));
    const KesLayerPtr second = kesWithOpacity(kesLayer(KesLayerKind_Star, "Twin"), number(0.3));
    // Sits between the two twins in the scene, and their opacities differ, so taking the first or
    // the nearest one by mistake could be told from taking the last.
    const KesLayerPtr reader = kesWithOpacity(kesLayer(KesLayerKind_Text, "Reader"), opacityOf("Twin"));
    const KesModelPtr model = kesModel({kesScene("A", {first, reader, second}), kesScene("B")});
    const KesLayerPtr *last = nullptr;
    // Held in a local array because last points into it and is used until the end of the test.
    const KesLayerArray layers = model->scenes()[0]->allTransitiveLayers();
    // Runs to the end without stopping at a match, so the last layer of that name wins. The order
    // is asked from the scene instead of being assumed from the list above.
    for (const KesLayerPtr &layer : layers)
        if (layer->name() == "Twin") last = &layer;
    ASSERT_NE(last, nullptr);
    const KesContextPtr context = contextOf(model);
    EXPECT_EQ(context->cache()->providerForAttributeName("opacity", "Twin", "A"), (*last)->opacity().get());
    EXPECT_EQ(context->valueForProvider(reader->opacity().get()).get(), static_cast<const KesValue *>((*last)->opacity().get()));
    // Scene A is the same object while B gives way to C, so a new cache is made and A's names have
    // to be carried into it.
    const KesContextPtr next = context->replacingModel(kesModel({model->scenes()[0], kesScene("C")}));
    EXPECT_EQ(next->cache()->providerForAttributeName("opacity", "Twin", "A"), (*last)->opacity().get()) << "A carried over";
}

TEST(KesContextCache, OverridesReplaceValuesBeforeEvaluation)
{
    const KesLayerPtr oval = kesLayer(KesLayerKind_Oval, "Oval");
    const KesLayerPtr star = kesWithOpacity(kesLayer(KesLayerKind_Star, "Star"), opacityOf("Oval"));
    const KesContextPtr context = contextOf(kesModel({kesScene("A", {oval, star}), kesScene("B")}));
    // The override names scene A, layer Oval and the value 0.5; the model itself does not change.
    const KesContextPtr overridden = context->replacingOverride(std::make_shared<const OpacityOverride>("A", "Oval", 0.5));
    const auto value = [](const KesContextPtr &c, const KesLayerPtr &layer) { return std::static_pointer_cast<const KesNumber>(c->valueForProvider(layer->opacity().get()))->doubleValue(); };
    EXPECT_EQ(value(overridden, oval), 0.5) << "an overridden plain value answers the override";
    EXPECT_EQ(value(overridden, star), 0.5) << "and what reads it follows";
    // The first context still answers the oval's own opacity, 1, after the second one was made
    // from it.
    EXPECT_EQ(value(context, oval), 1);
    const KesScenePtr &b = context->model()->scenes()[1];
    // No override touches B, so its visual ID must be the very same object in both caches.
    EXPECT_EQ(overridden->cache()->visualIDForObject(b.get()), context->cache()->visualIDForObject(b.get())) << "B is recycled";
    // An unchanged scene object is therefore not enough for recycling: the overrides that apply to
    // the scene count too.
    EXPECT_NE(overridden->cache()->visualIDForObject(oval.get()), context->cache()->visualIDForObject(oval.get()))
        << "A is rebuilt though the same scene object";
}

// One scene holds a group of two layers; its neighbour holds one layer.
struct KesContextCacheRebuild : ::testing::Test {
    // The fields are initialised from top to bottom and build on one another: group takes oval and
    // star, model takes group and other, and context takes model. Moving one above what it uses
    // would read it before it is set.
    KesLayerPtr oval = kesLayer(KesLayerKind_Oval, "Oval");
    KesLayerPtr star = kesLayer(KesLayerKind_Star, "Star");
    KesLayerPtr group = kesLayer(KesLayerKind_Group, "Group", {oval, star});
    KesLayerPtr other = kesLayer(KesLayerKind_Rectangle, "Other");
    KesModelPtr model = kesModel({kesScene("A", {group}), kesScene("B", {other})});
    KesContextPtr context = contextOf(model);
    // Both accessors give scenes of the first model. A rebuilt scene has to be read from the new
    // context's model or from the variable that holds it.
    const KesScenePtr &a() const { return model->scenes()[0]; }
    const KesScenePtr &b() const { return model->scenes()[1]; }
};

TEST_F(KesContextCacheRebuild, AnAttributeChangeRenewsTheLayerAndItsAncestorsOnly)
{
    const KesLayerPtr changed = kesWithOpacity(oval, number(0.5));
    // Replacing gives a new object, so a changed leaf needs a new group, a new root layer, a new
    // scene and a new model around it.
    const KesLayerPtr newGroup = group->replacingSublayers({changed, star});
    const KesScenePtr newA = a()->replacingRootLayer(a()->rootLayer()->replacingSublayers({newGroup}));
    const KesContextPtr next = context->replacingModel(kesReplacing(model, a(), newA));
    const KesScenePtr &b2 = next->model()->scenes()[1];
    // Makes sure that the edit left B as the same object; without that, the recycling checks below
    // would mean nothing.
    ASSERT_EQ(b2, b());
    // Equal addresses mean that both caches give out one and the same layer list for B.
    EXPECT_EQ(&next->cache()->layersForScene(b().get()), &context->cache()->layersForScene(b().get())) << "B recycled by reference";
    const IDs oldOther = idsOf(*context, other.get()), newOther = idsOf(*next, other.get());
    EXPECT_EQ(newOther.visual, oldOther.visual);
    EXPECT_EQ(newOther.path, oldOther.path);
    EXPECT_EQ(newOther.geometry, oldOther.geometry);
    EXPECT_EQ(next->cache()->visualIDForObject(b().get()), context->cache()->visualIDForObject(b().get()));

    EXPECT_NE(next->cache()->visualIDForObject(newA.get()), context->cache()->visualIDForObject(a().get()));
    // The changed layer, its group and the root are compared by value, so a new ID object with
    // equal content would also fail.
    for (const auto &[before, after] : {std::pair{oval, changed}, {group, newGroup}, {a()->rootLayer(), newA->rootLayer()}})
        EXPECT_FALSE(KesIsEqual(next->cache()->visualIDForObject(after.get()), context->cache()->visualIDForObject(before.get()))) << after->name().toStdString();
    EXPECT_EQ(next->cache()->visualIDForObject(star.get()), context->cache()->visualIDForObject(star.get())) << "the sibling keeps its ID";
    EXPECT_EQ(idsOf(*next, changed.get()).path, idsOf(*context, oval.get()).path) << "opacity shapes no path";
    EXPECT_EQ(idsOf(*next, changed.get()).geometry, idsOf(*context, oval.get()).geometry);
    // Only the scene built anew is listed as refreshed; a scene carried over is not.
    EXPECT_EQ(next->cache()->refreshedScenes()->count(newA.get()), 1u);
    EXPECT_EQ(next->cache()->refreshedScenes()->count(b().get()), 0u);
    next->cache()->validateInContext(next.get());
}

// Scenes are filed under their names as they are when the cache is built.
TEST_F(KesContextCacheRebuild, ARenamedSceneIsFoundUnderItsNewNameOnly)
{
    EXPECT_EQ(KesContextCacheSceneNameFunction(a()), QStringLiteral("A"));
    // The inner edit renames B to C and the outer one bars A from use as a symbol. A is still the
    // same object after the first edit, so the second can find it.
    const KesModelPtr renamed = kesReplacing(kesReplacing(model, b(), b()->replacingName(QStringLiteral("C"))), a(), a()->replacingCanBeUsedAsSymbol(false));
    const KesContextPtr next = context->replacingModel(renamed);
    EXPECT_EQ(next->cache()->sceneForName(QStringLiteral("C")), next->model()->scenes()[1]);
    EXPECT_EQ(next->cache()->symbolSceneForName(QStringLiteral("C")), next->model()->scenes()[1]);
    EXPECT_EQ(next->cache()->sceneForName(QStringLiteral("B")), nullptr);
    // A keeps its name, so it is found as a scene but no longer as a symbol; the two lookups must
    // not share one answer.
    EXPECT_EQ(next->cache()->sceneForName(QStringLiteral("A")), next->model()->scenes()[0]);
    EXPECT_EQ(next->cache()->symbolSceneForName(QStringLiteral("A")), nullptr);
}

// A layer resized where it stands: reading the new layer's layouts and
// identities in the new context, even many times, never vouches for the old
// layer or its layouts there (a geometry read of a stale layout is refused),
// and the old context, asked in between, still reads only its own.
TEST_F(KesContextCacheRebuild, AStaleLayerOrLayoutIsRefusedRightAfterItsReplacementWasRead)
{
    // Takes over the oval's parts and swaps the geometry alone, whose width is set to 70.
    KesLayer::Parts parts = oval->parts();
    parts.geometry = kes_test_document::layer(KesLayerKind_Oval, "Sized", {{"width", 70}})->geometry();
    const KesLayerPtr resized = KesLayer::layerWithParts(parts);
    const KesLayerPtr newGroup = group->replacingSublayers({resized, star});
    const KesScenePtr newA = a()->replacingRootLayer(a()->rootLayer()->replacingSublayers({newGroup}));
    const KesContextPtr next = context->replacingModel(kesReplacing(model, a(), newA));
    for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
        SCOPED_TRACE(axis);
        const KesAxisLayoutPtr fresh = resized->geometry()->axisLayoutForAxis(axis), stale = oval->geometry()->axisLayoutForAxis(axis);
        // Both axes get new layout objects, although only the width was given, so the old Y layout
        // is stale as well.
        ASSERT_NE(fresh, stale);
        for (int i = 0; i < 3; ++i) {
            // X must read the new width, 70. Y is expected to equal the old layout's value, which
            // is read in the old context and so puts a question to that cache between the reads of
            // the new one.
            EXPECT_EQ(fresh->valueForAxisAttribute(KesAxisAttribute_Dimension, *next), axis == KesAxis_X ? 70 : stale->valueForAxisAttribute(KesAxisAttribute_Dimension, *context));
            EXPECT_TRUE(next->visualIDForLayer(resized.get()));
        }
        // Comes straight after three reads of the replacement: a remembered last answer must not
        // be given for another layout of the same layer.
        EXPECT_FALSE(next->cache()->hasAxisLayout(stale.get()));
        EXPECT_KES_ASSERTION(stale->valueForAxisAttribute(KesAxisAttribute_Dimension, *next), "Sending wrong context to this KesAxisLayout.");
        EXPECT_FALSE(next->cache()->hasLayer(oval.get()));
        // The same rule the other way round: the old cache must not accept the new layout or the
        // new layer.
        EXPECT_FALSE(context->cache()->hasAxisLayout(fresh.get()));
        EXPECT_FALSE(context->cache()->hasLayer(resized.get()));
        EXPECT_KES_ASSERTION(fresh->valueForAxisAttribute(KesAxisAttribute_Dimension, *context), "Sending wrong context to this KesAxisLayout.");
        EXPECT_TRUE(next->cache()->hasAxisLayout(star->geometry()->axisLayoutForAxis(axis).get())) << "the sibling is kept";
        EXPECT_FALSE(next->cache()->hasAxisLayout(stale.get())) << "nor after a layout kept was found";
    }
}

// The tables of a rebuilt scene replace the old ones in the new cache only:
// the previous cache still answers for its own layers, the new one forgets
// the replaced layers and finds moved and kept ones under their new parents.
TEST_F(KesContextCacheRebuild, EachCacheAnswersForItsOwnModelAfterARebuild)
{
    const KesLayerPtr changed = kesWithOpacity(oval, number(0.5));
    const KesLayerPtr newGroup = group->replacingSublayers({changed, star, other});
    const KesScenePtr newA = a()->replacingRootLayer(a()->rootLayer()->replacingSublayers({newGroup}));
    const KesScenePtr emptyB = b()->replacingRootLayer(b()->rootLayer()->replacingSublayers({}));
    // Both scenes change in one model, as "other" goes into A and out of B. A context made with
    // only the first edit would hold that layer twice and be refused.
    const KesModelPtr moved = kesReplacing(kesReplacing(model, a(), newA), b(), emptyB);
    const KesContextPtr next = context->replacingModel(moved);
    const KesScenePtr &a2 = next->model()->scenes()[0];
    const KesScenePtr &b2 = next->model()->scenes()[1];

    EXPECT_FALSE(next->cache()->hasLayer(oval.get()));
    // The changed layer keeps the oval's identity, so the identity now leads to the new object
    // while the old object is unknown.
    EXPECT_EQ(next->cache()->layerForRedovovID(*oval->redovovID()), changed);
    EXPECT_EQ(next->cache()->sceneForLayer(other.get()), a2.get()) << "moved from B into A";
    EXPECT_EQ(next->cache()->parentLayerForLayer(star.get()), newGroup);
    // An emptied scene still lists one layer, its root.
    EXPECT_EQ(next->cache()->layersForScene(b2.get()).size(), 1u);
    next->cache()->validateInContext(next.get());

    // Repeats the questions to the first cache after the rebuild, which shows that building the
    // second did not write into tables the first still reads.
    EXPECT_TRUE(context->cache()->hasLayer(oval.get()));
    EXPECT_EQ(context->cache()->layerForRedovovID(*oval->redovovID()), oval);
    EXPECT_EQ(context->cache()->sceneForLayer(other.get()), b().get());
    EXPECT_EQ(context->cache()->parentLayerForLayer(star.get()), group);
    context->cache()->validateInContext(context.get());

    // Back to the first model: A and B are indexed afresh from the second cache.
    const KesContextPtr back = next->replacingModel(model);
    EXPECT_EQ(back->cache()->sceneForLayer(other.get()), b().get());
    EXPECT_EQ(back->cache()->layerForRedovovID(*oval->redovovID()), oval);
    back->cache()->validateInContext(back.get());
}

// A cache built from the previous one answers for every layer, axis layout,
// identity and provider exactly as a cache built from nothing for the same
// model, after each step of a chain of edits that keep, move, drop and
// rename what the rebuilt scenes held.
TEST_F(KesContextCacheRebuild, EachRebuildAnswersAsABuildFromNothing)
{
    // Returns the first scene of that name, or null if there is none; the edits below ask only for
    // names present at their step.
    const auto sceneNamed = [](const KesModelPtr &m, const char *name) {
        for (const KesScenePtr &scene : m->scenes())
            if (scene->name() == QString::fromUtf8(name)) return scene;
        return KesScenePtr();
    };
    const auto withLayers = [&](const KesModelPtr &m, const char *name, const KesLayerArray &layers) {
        const KesScenePtr scene = sceneNamed(m, name);
        return kesReplacing(m, scene, scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(layers)));
    };
    const auto renamed = [&](const KesModelPtr &m, const char *name, const char *to) {
        const KesScenePtr scene = sceneNamed(m, name);
        return kesReplacing(m, scene, scene->replacingName(QString::fromUtf8(to)));
    };
    const KesLayerPtr changed = kesWithOpacity(oval, number(0.5));
    // Stands in for the star with an opacity that reads the oval by name, which puts a dependency
    // into the rebuilt scene.
    const KesLayerPtr following = kesWithOpacity(star, opacityOf("Oval"));
    const KesLayerPtr group2 = group->replacingSublayers({changed, following});
    struct Step {
        const char *name;
        std::function<KesModelPtr(const KesModelPtr &)> edit;
    };
    // Each edit starts from the model the step before it left. The rename goes through X, because
    // with two scenes called A at once the lookup by name would return the first. After that step,
    // B holds group2 and other, and A is empty.
    const Step steps[] = {
        {"an attribute changes", [&](const KesModelPtr &m) { return withLayers(m, "A", {group->replacingSublayers({changed, star})}); }},
        {"a reference is added", [&](const KesModelPtr &m) { return withLayers(m, "A", {group2}); }},
        {"a layer moves between two rebuilt scenes",
         [&](const KesModelPtr &m) { return withLayers(withLayers(m, "A", {group2, other}), "B", {}); }},
        {"the scenes swap names", [&](const KesModelPtr &m) { return renamed(renamed(renamed(m, "A", "X"), "B", "A"), "X", "B"); }},
        {"a layer moves out and the reference goes",
         [&](const KesModelPtr &m) { return withLayers(withLayers(m, "B", {group->replacingSublayers({changed})}), "A", {star, other}); }},
        {"a scene is dropped", [&](const KesModelPtr &m) { return kesModel({sceneNamed(m, "A")}); }},
        {"the first model again", [&](const KesModelPtr &) { return model; }},
    };
    // Collects the layers of all models so far and drops none, so layers that have left are asked
    // about too and must be unknown to both caches.
    std::vector<KesLayerPtr> seen;
    const auto see = [&](const KesModelPtr &m) {
        for (const KesScenePtr &scene : m->scenes())
            for (const KesLayerPtr &layer : scene->allTransitiveLayers()) seen.push_back(layer);
    };
    see(model);
    KesContextPtr built = context;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const KesModelPtr edited = step.edit(built->model());
        see(edited);
        // The rebuilt cache descends from all earlier steps, while scratch is made anew from the
        // same model and supplies the expected answers.
        built = built->replacingModel(edited);
        const KesContextPtr scratch = contextOf(edited);
        const KesContextCache &n = *built->cache(), &s = *scratch->cache();
        n.validateInContext(built.get());
        for (const KesLayerPtr &layer : seen) {
            SCOPED_TRACE(layer->name().toStdString());
            const KesObject *l = layer.get();
            // An ASSERT, because the early exit below looks at the scratch cache alone and takes
            // the rebuilt one to agree.
            ASSERT_EQ(n.hasLayer(l), s.hasLayer(l));
            EXPECT_EQ(n.layerForRedovovID(*layer->redovovID()), s.layerForRedovovID(*layer->redovovID()));
            for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
                // A layer without a geometry gives a null layout here and is passed over.
                if (const KesAxisLayoutPtr layout = layer->geometry() ? layer->geometry()->axisLayoutForAxis(axis) : nullptr) {
                    EXPECT_EQ(n.hasAxisLayout(layout.get()), s.hasAxisLayout(layout.get()));
                }
            }
            // Layers outside the model have been checked for absence by now; the remaining lookups
            // are put only to layers that both caches know.
            if (!s.hasLayer(l)) continue;
            EXPECT_EQ(n.sceneForLayer(l), s.sceneForLayer(l));
            EXPECT_EQ(n.parentLayerForLayer(l), s.parentLayerForLayer(l));
            const std::vector<KesAttributePtr> &na = n.attributesForLayer(l), &sa = s.attributesForLayer(l);
            ASSERT_EQ(na.size(), sa.size());
            for (std::size_t i = 0; i < na.size(); ++i) {
                EXPECT_EQ(na[i]->name(), sa[i]->name());
                // The two caches may hold separate objects for one attribute, so the values are
                // compared by content.
                EXPECT_TRUE(KesIsEqual(na[i]->value(), sa[i]->value()));
                const auto *provider = dynamic_cast<const KesValueProvider *>(na[i]->value().get());
                if (!provider) continue;
                EXPECT_TRUE(KesIsEqual(n.valueForProvider(provider), s.valueForProvider(provider)));
                // A plain value may be shared, and goes to the first scene in the order given.
                if (!provider->isKesValue()) {
                    EXPECT_EQ(n.sceneForProvider(provider), s.sceneForProvider(provider));
                }
            }
        }
        // Dropped layers are included. One of them may share its opacity object with a layer still
        // present, so the expected answer comes from the scratch cache and not from whether the
        // layer is known.
        for (const KesLayerPtr &layer : seen) {
            if (const KesValueProvider *provider = layer->opacity().get()) {
                EXPECT_EQ(n.hasSceneForProvider(provider), s.hasSceneForProvider(provider)) << layer->name().toStdString();
            }
        }
    }
}

// A layer identity shared between a rebuilt scene and a recycled one is
// still found, though the recycled scene's identities are not added again.
TEST_F(KesContextCacheRebuild, AnIdentityTakenByARecycledSceneIsRefused)
{
    // A new layer for A with the identity of the layer in B, so that the clash runs between a
    // rebuilt scene and a recycled one.
    const KesLayerPtr twin = withID(kesLayer(KesLayerKind_Oval, "Twin"), other->redovovID());
    const KesScenePtr newA = a()->replacingRootLayer(a()->rootLayer()->replacingSublayers({group, twin}));
    const KesModelPtr clashing = kesReplacing(model, a(), newA);
    // B must be the same object, or it would be indexed again and the clash found the ordinary
    // way.
    ASSERT_EQ(clashing->scenes()[1], b());
    EXPECT_KES_ASSERTION(context->replacingModel(clashing), "The same redovovID is used for multiple layers in model.");
}

TEST_F(KesContextCacheRebuild, AnotherTimeRebuildsOnlyThatSceneAndOnlyWhatFollowsTime)
{
    // The only layer here that is made to read the scene time; star and other keep their
    // opacities.
    const KesLayerPtr timed = kesWithOpacity(oval, KesValueProvider_SceneTime::sceneTimeProvider());
    const KesModelPtr timedModel = kesReplacing(model, a(), a()->replacingRootLayer(a()->rootLayer()->replacingSublayers({group->replacingSublayers({timed, star})})));
    const KesContextPtr at0 = contextOf(timedModel);
    // The model stays the same object and only the time of scene A moves to 0.5, so a comparison
    // of scene objects alone would find nothing to rebuild.
    const KesContextPtr at1 = at0->replacingSettings(at0->settings()->replacingTime(0.5, "A"));
    ASSERT_NE(at1->cache(), at0->cache());
    const KesScenePtr &a2 = timedModel->scenes()[0];
    // The timed layer gets a new ID and so does the scene that holds it, while the star beside it
    // keeps its own.
    EXPECT_NE(at1->cache()->visualIDForObject(timed.get()), at0->cache()->visualIDForObject(timed.get()));
    EXPECT_EQ(at1->cache()->visualIDForObject(star.get()), at0->cache()->visualIDForObject(star.get()));
    EXPECT_NE(at1->cache()->visualIDForObject(a2.get()), at0->cache()->visualIDForObject(a2.get()));
    EXPECT_EQ(at1->cache()->visualIDForObject(other.get()), at0->cache()->visualIDForObject(other.get()));
    // One refreshed scene, A: B has no part in the time that changed.
    EXPECT_EQ(at1->cache()->refreshedScenes()->size(), 1u);
}

} // namespace kes_context_cache_test
