/*
 * Checks how scene time, references and symbol parameters are evaluated, compared for animation
 * and listed with what they contain. Values come from a test context that carries the time and a
 * table of overrides, keyed by the provider object, which take precedence over a provider's own
 * answer. A reference depends wholly on that table and yields null without an entry, whereas a
 * symbol parameter falls back to the provider it wraps. Calls that have no meaning for a provider
 * are expected to stop with an assertion.
 */
#include "animation/KesParametrizedValueProvider.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_SceneTime.h"

#include "KesTestContext.h"
#include "platform/core/NSScalars.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

TEST(KesValueProviders, PlainFunctionsOnAnyObject)
{
    EXPECT_FALSE(KesIsValueProvider(nullptr));
    // A number object of the base library is a valid object but no provider, so the answer depends
    // on the class and not merely on a pointer being present.
    EXPECT_FALSE(KesIsValueProvider(ns::Number::numberWithDouble(1).get()));
    EXPECT_TRUE(KesIsValueProvider(kesNumber(1).get()));
    const auto reference = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("A"), QStringLiteral("x"));
    EXPECT_TRUE(KesIsValueProviderReference(reference.get()));
    EXPECT_FALSE(KesIsValueProviderReference(kesNumber(1).get()));
    EXPECT_FALSE(KesIsOverridableValueProvider(nullptr));
    EXPECT_TRUE(KesIsOverridableValueProvider(KesParametrizedValueProvider::providerWithParameterName(QStringLiteral("p"), kesNumber(1)).get()));
    // With no provider the result is 0 and the null context does no harm.
    EXPECT_EQ(KesValueProviderDoubleValueInContext(nullptr, nullptr), 0);
    KesTestContext c;
    EXPECT_EQ(KesValueProviderDoubleValueInContext(reference.get(), &c), 0); // a reference without a value reads as 0
}

TEST(KesValueProviders, SceneTime)
{
    // Two separate objects, so the equality below cannot rest on identity.
    const auto a = KesValueProvider_SceneTime::sceneTimeProvider();
    const auto b = KesValueProvider_SceneTime::sceneTimeProvider();
    EXPECT_TRUE(a->isEqualForAnimationTo(b.get()));
    // Objects equal for animation must also have equal hashes, or lookups by hash would miss them.
    EXPECT_EQ(a->hashForAnimation(), b->hashForAnimation());
    EXPECT_FALSE(a->isEqualForAnimationTo(kesNumber(2).get()));
    EXPECT_NE(a->duplicate().get(), a.get());
    KesTestContext c;
    c.time = 2.5;
    EXPECT_EQ(kesDouble(a->valueInContext(&c)), 2.5);
    // The key is the address of a, and its entry wins over the context's time of 2.5.
    c.overrides[a.get()] = kesNumber(9);
    EXPECT_EQ(kesDouble(a->valueInContext(&c)), 9);
    // Scene time reads the clock of the context but does not count as a reference.
    EXPECT_TRUE(a->allTransitiveReferencesAndSelf().empty());
    EXPECT_KES_ASSERTION(a->adjustingWithValueProvider(kesNumber(1), &c), "This method should never be called on KesValueProvider_SceneTime");
    EXPECT_KES_ASSERTION(a->providerEvaluatableWithoutContext(), "makes no sense for this value provider");
}

TEST(KesValueProviders, References)
{
    using L = KesValueProvider_LayerAttributeReference;
    const auto a = L::layerAttributeWithLayerName(QStringLiteral("Card"), QStringLiteral("left"));
    const auto b = L::layerAttributeWithLayerName(QStringLiteral("Card"), QStringLiteral("left"));
    // Differs from the first two in the attribute alone, so both names have to take part in the
    // comparison.
    const auto other = L::layerAttributeWithLayerName(QStringLiteral("Card"), QStringLiteral("top"));
    EXPECT_TRUE(a->isEqualForAnimationTo(b.get()));
    EXPECT_EQ(a->hashForAnimation(), b->hashForAnimation());
    EXPECT_FALSE(a->isEqualForAnimationTo(other.get()));
    const auto variable = KesValueProvider_VariableReference::variableReferenceWithName(QStringLiteral("Card"));
    // The names are the same, but a variable and a layer reference are different kinds and never
    // match.
    EXPECT_FALSE(variable->isEqualForAnimationTo(L::layerAttributeWithLayerName(QStringLiteral("Card"), std::nullopt).get()));
    // Two references without any names are equal to each other: a missing name matches a missing
    // name.
    EXPECT_TRUE(L::layerAttributeWithLayerName(std::nullopt, std::nullopt)->isEqualForAnimationTo(L::layerAttributeWithLayerName(std::nullopt, std::nullopt).get()));
    EXPECT_EQ(a->type(), 0);
    // A reference lists itself, which is how a container such as the animation below can report
    // it.
    ASSERT_EQ(a->allTransitiveReferencesAndSelf().size(), 1u);
    EXPECT_EQ(a->allTransitiveReferencesAndSelf()[0].get(), a.get());

    // Only the context's value, and none when the context has none (a missing layer).
    KesTestContext c;
    EXPECT_EQ(a->valueInContext(&c), nullptr);
    // A missing context is allowed here and gives null, while asking for the value without a
    // context asserts.
    EXPECT_EQ(a->valueInContext(nullptr), nullptr);
    c.overrides[a.get()] = kesNumber(4);
    EXPECT_EQ(kesDouble(a->valueInContext(&c)), 4);
    EXPECT_KES_ASSERTION(a->adjustingWithValueProvider(kesNumber(1), &c), "This method should never be called on KesValueProvider_LayerAttributeReference");
    EXPECT_KES_ASSERTION(a->valueWithoutContext(), "doesn't have any value without context.");
    EXPECT_KES_ASSERTION(variable->valueWithoutContext(), "once we start using variables");
    // The reference itself is returned, although it has no value yet; scene time asserts on the
    // same call.
    EXPECT_EQ(a->providerEvaluatableWithoutContext().get(), a.get());

    // A keyframe value that refers to nothing leaves the animation on its other keyframe.
    const auto animation = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
        KesTypeNumber, nullptr, {kesNumber(10), other}, {0, 1}, {KesTimingFunction_Linear::timingFunction()}, nullptr, nullptr);
    // The second keyframe has no override and so no value. Halfway between the two, the result is
    // the remaining 10 rather than a mix.
    c.time = 0.5;
    EXPECT_EQ(kesDouble(animation->valueInContext(&c)), 10);
    // Past the last keyframe only the reference at time 1 counts, so there is nothing to fall back
    // on and the result is null.
    c.time = 2;
    EXPECT_EQ(animation->valueInContext(&c), nullptr);
    EXPECT_EQ(animation->allTransitiveReferencesAndSelf().size(), 1u);
}

TEST(KesValueProviders, SymbolParameters)
{
    using P = KesParametrizedValueProvider;
    // An animation with the single keyframe 3 at time 0, which gives 3 at any time.
    const auto animation = KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(nullptr, 0, kesNumber(3));
    const auto wrapper = P::providerWithParameterName(QStringLiteral("Title size"), animation);
    KesTestContext c;
    EXPECT_EQ(kesDouble(wrapper->valueInContext(&c)), 3);
    // The override is set on the wrapper, not on the animation inside, and hides the wrapped
    // value.
    c.overrides[wrapper.get()] = kesNumber(8);
    EXPECT_EQ(kesDouble(wrapper->valueInContext(&c)), 8);
    // The type is that of the wrapped provider.
    EXPECT_EQ(wrapper->type(), KesTypeNumber);

    // The animation is duplicated so that equality has to compare its content and not its address.
    const auto same = P::providerWithParameterName(QStringLiteral("Title size"), std::dynamic_pointer_cast<const KesValueProvider>(animation->duplicate()));
    EXPECT_TRUE(wrapper->isEqualForAnimationTo(same.get()));
    EXPECT_EQ(wrapper->hashForAnimation(), same->hashForAnimation());
    // The same animation under another name is a different parameter.
    EXPECT_FALSE(wrapper->isEqualForAnimationTo(P::providerWithParameterName(QStringLiteral("Other"), animation).get()));

    const auto providers = wrapper->allTransitiveValueProvidersAndSelf();
    // Contained providers come before their container: the number 3, the animation, then the
    // wrapper.
    ASSERT_EQ(providers.size(), 3u);
    EXPECT_EQ(providers[1].get(), animation.get());
    EXPECT_EQ(providers[2].get(), wrapper.get());
    // A mapping that returns every old object changes nothing, so the wrapper itself comes back
    // without a copy.
    EXPECT_EQ(wrapper->replacingObjectsByTransitiveMapping([](const KesObjectPtr &, const KesObjectPtr &old) { return old; }, nullptr).get(),
              wrapper.get());
    // This mapping turns whatever it is given into the number 1. The wrapper is rebuilt around the
    // result and keeps its name.
    const auto replaced = std::dynamic_pointer_cast<const P>(
        wrapper->replacingObjectsByTransitiveMapping([](const KesObjectPtr &, const KesObjectPtr &) { return kesNumber(1); }, nullptr));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->parameterName(), QStringLiteral("Title size"));
    EXPECT_KES_ASSERTION(P::providerWithParameterName(QString(), kesNumber(1)), "parameterName.length > 0");

    // Stored and read back, also around a number (written as a plain JSON number).
    KesRegisterAnimationClasses();
    // The number and the animation are stored in different forms, so the wrapper has to read back
    // both.
    for (const KesValueProviderPtr &inner : {KesValueProviderPtr(kesNumber(2.5)), KesValueProviderPtr(animation)}) {
        const auto stored = P::providerWithParameterName(QStringLiteral("Title size"), inner);
        KesError error;
        // On failure the result is null and the error holds the reason, which the check below
        // prints.
        const auto back = kesRoundTrip<P>(stored, &error);
        ASSERT_TRUE(back) << error.message.toStdString();
        // Reading back creates new objects, so equality for animation is compared instead of
        // pointers.
        EXPECT_TRUE(back->isEqualForAnimationTo(stored.get()));
    }
    EXPECT_KES_ASSERTION(wrapper->adjustingWithValueProvider(kesNumber(1), &c), "too lazy");
}
