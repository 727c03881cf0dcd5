// Providers as parts of a document: their values without a context, the
// resources they hold and their step of a validation walk.

#include "animation/KesParametrizedValueProvider.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "animation/KesValueProvider_SceneTime.h"

#include "KesImageFixtures.h"
#include "KesTestContext.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using K = KesValueProvider_Keyframed;
using Ref = KesValueProvider_LayerAttributeReference;

// Builds an animation with keyframes at 0, 1, 2 and so on, joined by linear timing functions.
// There is one function fewer than values: three values give the times 0, 1, 2 and two functions.
// An empty list gives no times and no functions.
KesValueProvider_KeyframedPtr animation(KesType type, K::Values values, K::TimeProvider timeProvider = nullptr)
{
    K::Times times;
    K::TimingFunctions functions;
    for (std::size_t i = 0; i < values.size(); ++i) {
        times.push_back(double(i));
        // The last keyframe has no segment after it. Writing i + 1 avoids subtracting from an
        // unsigned size, which would wrap around for an empty list.
        if (i + 1 < values.size()) functions.push_back(KesTimingFunction_Linear::timingFunction());
    }
    // The lists are moved only here, after the loop has finished reading the size of values.
    return K::keyFrameValueProviderWithType(type, std::move(timeProvider), std::move(values), std::move(times), std::move(functions), nullptr,
                                            nullptr);
}

} // namespace

TEST(KesProviderContainers, ValueWithoutContext)
{
    const auto three = kesNumber(3);
    const auto first = animation(KesTypeNumber, {three, kesNumber(7)});
    const auto wrapped = KesParametrizedValueProvider::providerWithParameterName(QStringLiteral("Size"), first);
    // Neither preview has a build, so each can only answer with the one value it was given.
    const auto in = KesValueProvider_PreviewBuildIn::previewWithType(KesTypeNumber, nullptr, kesNumber(5), false);
    const auto out = KesValueProvider_PreviewBuildOut::previewWithType(KesTypeNumber, nullptr, kesNumber(6), false);
    const auto rebuild = KesValueProvider_PreviewRebuild::previewWithType(KesTypeNumber, nullptr, kesNumber(8), kesNumber(9));
    struct Case { const char *what; KesValueProviderPtr provider; double value; };
    // The second number of a pair, 7 or 9, would show up if the wrong end were taken.
    const Case cases[] = {
        {"number", three, 3},     {"keyframed: its first value", first, 3}, {"symbol parameter: the wrapped animation's", wrapped, 3},
        {"build-in: end", in, 5}, {"build-out: start", out, 6},            {"rebuild: start", rebuild, 8},
    };
    for (const Case &c : cases) {
        const KesValueProvider *provider = c.provider.get();
        EXPECT_EQ(kesDouble(provider->valueWithoutContext()), c.value) << c.what;
    }
    // The keyframe's own object is returned, not an equal copy.
    EXPECT_EQ(first->valueWithoutContext().get(), three.get());

    // Whatever has no value of its own stops, also as the first keyframe of an animation.
    const KesValueProviderPtr sceneTime = KesValueProvider_SceneTime::sceneTimeProvider();
    EXPECT_KES_ASSERTION(sceneTime->valueWithoutContext(), "makes no sense for this value provider");
    // The reference sits at time 0 and the number at 1. Asking without a context goes to the first
    // keyframe and does not fall back to the second.
    const auto hooked = animation(KesTypeNumber, {Ref::layerAttributeWithLayerName(QStringLiteral("Card"), QStringLiteral("left")), three});
    EXPECT_KES_ASSERTION(hooked->valueWithoutContext(), "doesn't have any value without context.");
    // Deleting such an animation where the reference has no value still leaves a plain value.
    KesTestContext empty;
    // The context has no override for the reference, so the result is the other keyframe's own
    // object.
    EXPECT_EQ(hooked->deletingAllKeyframesInContext(&empty).get(), three.get());
}

TEST(KesProviderContainers, KeyframedImagesGatherAndShareResources)
{
    // The two reds are equal in content but separate objects, which is what the two counting modes
    // tell apart.
    const auto red = kesResource(Qt::red), redTwin = kesResource(Qt::red), blue = kesResource(Qt::blue);
    const auto timeProvider = Ref::layerAttributeWithLayerName(QStringLiteral("Slider"), QStringLiteral("left"));
    // The time provider plays no part in the resources; it is passed in to show that it survives
    // the rebuilding further down.
    const auto images = animation(KesTypeImage, {kesImage(red), kesImage(redTwin), kesImage(blue)}, timeProvider);

    EXPECT_EQ(images->allTransitiveResourcesWithMode(KesResourceSetMode_Identity)->count(), 3u);
    // This set then serves as the pool from which reusingTransitiveResources picks its
    // replacements.
    const ns::MutableSetPtr shared = images->allTransitiveResourcesWithMode(KesResourceSetMode_Animation);
    EXPECT_EQ(shared->count(), 2u);
    EXPECT_TRUE(KesAsResourceContainer(images.get()));

    const auto reused = kes_cast<K>(images->reusingTransitiveResources(*shared));
    ASSERT_TRUE(reused);
    // At least one red has to be exchanged for the pooled one, so a new animation is needed;
    // previews, by contrast, return themselves.
    ASSERT_NE(reused.get(), images.get());
    // Expects an image at keyframe i and looks at its first resource. Pointers are compared, since
    // equal content would also hold without any sharing.
    const auto resourceOf = [&](std::size_t i) { return std::dynamic_pointer_cast<const KesImage>(reused->values()[i])->resources()[0].get(); };
    EXPECT_EQ(resourceOf(0), resourceOf(1));
    // The pool is asked for its own instance equal to red, so the check holds whichever of the
    // twins it kept.
    EXPECT_EQ(resourceOf(0), shared->member(red.get()).get());
    EXPECT_EQ(resourceOf(2), shared->member(blue.get()).get());
    // Everything apart from the resources has to carry over into the new animation.
    EXPECT_EQ(reused->timeProvider().get(), timeProvider.get());
    EXPECT_EQ(reused->times(), images->times());

    // Other types hold no resources: an empty set, and the receiver itself.
    const auto numbers = animation(KesTypeNumber, {kesNumber(1), kesNumber(2)});
    EXPECT_TRUE(numbers->allTransitiveResourcesWithMode(KesResourceSetMode_Animation)->isEmpty());
    EXPECT_EQ(numbers->reusingTransitiveResources(*shared).get(), numbers.get());
}

TEST(KesProviderContainers, KeyframedValidation)
{
    const auto timeProvider = Ref::layerAttributeWithLayerName(QStringLiteral("Slider"), QStringLiteral("left"));
    const auto velocity = kesNumber(2);
    // Uses the full constructor function because a velocity is wanted as well; the walk must reach
    // it and the time provider, not just the keyframe values.
    const auto good = K::make(KesTypeNumber, timeProvider, {kesNumber(1), kesNumber(4)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()},
                              nullptr, nullptr, velocity, nullptr);
    KesValidator validator;
    validator.validateChild(good);
    EXPECT_TRUE(validator.isValid()) << validator.errorMessages().join(QLatin1Char('\n')).toStdString();
    // Every object entered during the walk has been left again, so the stack ends empty.
    EXPECT_TRUE(validator.stackOfObjects().empty());
    // The description is the path of class names from the root, which shows that the velocity was
    // visited as a child of the animation.
    EXPECT_EQ(validator.descriptionOfObject(velocity.get()), QStringLiteral("KesValueProvider_Keyframed.KesNumber"));
    EXPECT_EQ(validator.descriptionOfObject(timeProvider.get()), QStringLiteral("KesValueProvider_Keyframed.KesValueProvider_LayerAttributeReference"));

    // Every keyframe value is handed on: a symbol wrapper has no place in a stored document.
    const auto wrapper = KesParametrizedValueProvider::providerWithParameterName(QStringLiteral("Size"), kesNumber(1));
    KesValidator strict;
    // The wrapper is the second value, so the error also proves that the walk goes on past the
    // first keyframe.
    strict.validateChild(animation(KesTypeNumber, {kesNumber(0), wrapper}));
    // Comparing the whole list shows that the valid number before it adds no message of its own.
    EXPECT_EQ(strict.errorMessages(), QStringList{QStringLiteral("KesValueProvider_Keyframed: Unexpected class passed for validation: KesParametrizedValueProvider")});
}
