/*
 * Exercises the two overrides that a symbol instance lays over the scene it shows. Both are built
 * from the scene, a size and the instance, and both place the root layer at the origin with that
 * size. They differ in where the arguments go: one answers parametrized providers by parameter
 * name and leaves default arguments out, the other turns arguments, default ones included, into
 * values for the exposed layer attributes. The helpers build the scene, its arguments and the
 * instance, and wrap the lookups so that a missing answer differs from a number.
 */
#include "KesTestEvaluationContext.h"
#include "KesTestSupport.h"
#include "animation/KesParametrizedValueProvider.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "model/KesSymbolOverride.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Must match the name a scene gives its root layer, since the overrides find layers by name.
const QString kRoot = QStringLiteral("Scene Background");
const QString kCard = QStringLiteral("Card");
// Both sides differ from the scene's own 100 × 50, so an answer taken from the scene's frame would
// show.
const KesSize2D kSize{200, 80};

KesLayerPtr withOpacity(const char *name, double opacity)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(opacity), QStringLiteral("opacity"));
    return KesLayer::layerForKind(KesLayerKind_Rectangle, QString::fromUtf8(name), {}, nullptr)->changingAttributes(changes);
}

KesParameterPtr parameter(const char *name, const QString &layerName, const char *attributeName)
{
    return KesParameter::parameterWithLayerName(layerName, QString::fromUtf8(attributeName), QString::fromUtf8(name));
}

// A symbol scene of 100 × 50 whose "Alpha" and "Shade" expose the opacities of
// its two layers, with whatever further parameters a case adds.
KesScenePtr card(KesParameterArray more = {})
{
    KesParameterArray parameters{parameter("Alpha", QStringLiteral("Button"), "opacity"), parameter("Shade", QStringLiteral("Label"), "opacity")};
    parameters.insert(parameters.end(), more.begin(), more.end());
    // The layers' own opacities, 0.25 and 0.5, differ from the argument values in the cases (0.9,
    // 0.7 and 0.1), so a value read from the scene cannot pass for an argument.
    return KesScene::sceneWithName(kCard, cg::Rect(cg::Point(0, 0), cg::Size(100, 50)), {withOpacity("Button", 0.25), withOpacity("Label", 0.5)})
        ->replacingParameters(parameters);
}

// The symbol's argument for the scene's parameter of the name, holding the value.
KesAttributePtr argument(const KesScene &scene, const char *parameterName, double value)
{
    // The parameter's own name only finds the entry. The argument is named by argumentNameInScene,
    // which ties it to the parameter of this scene.
    for (const KesParameterPtr &p : scene.parameterArray())
        if (p->name() == QString::fromUtf8(parameterName))
            return KesAttribute::attributeWithName(*p->argumentNameInScene(scene), KesNumber::numberWithValue(value), KesAttributeKind_Other,
                                                   KesAttributeGroup_Parameters, true, 0);
    // Reached when no parameter has the name. The failure is recorded without ending the case, and
    // the caller goes on with a null argument, so later failures may stem from this one.
    ADD_FAILURE() << parameterName;
    return nullptr;
}

// An argument counts as default when it is also in the second list. The symbol refers to its scene
// by name only, which is why the overrides are given the scene as well.
KesSymbolPtr symbol(std::vector<KesAttributePtr> arguments, std::vector<KesAttributePtr> defaults)
{
    return KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(kCard), KesSymbolContentMode_Resize,
                                               std::move(arguments), std::move(defaults));
}

// The number an answer holds; nothing for no answer.
std::optional<double> number(const KesValuePtr &value)
{
    if (!value) return std::nullopt;
    const auto n = kes_cast<KesNumber>(value);
    EXPECT_TRUE(n) << value->description().toStdString();
    // An answer that is no number has already failed the expectation above. Answering nothing here
    // avoids following the empty cast.
    return n ? std::optional<double>(n->doubleValue()) : std::nullopt;
}

// An optional is needed because 0 is a real answer for "left" and "top" and must not be confused
// with no answer.
std::optional<double> attribute(const KesContextOverride &o, const QString &layer, const char *name, const QString &scene = kCard)
{
    return number(o.valueForAttribute(QString::fromUtf8(name), layer, scene));
}

KesValuePtr forParameter(const KesContextOverride &o, const char *name)
{
    // A new provider is made for each lookup, so a match can only come from the parameter's name,
    // not from a known object. No case expects its value of -1.
    const auto provider = KesParametrizedValueProvider::providerWithParameterName(QString::fromUtf8(name), KesNumber::numberWithValue(-1));
    return o.valueForValueProvider(provider.get());
}

} // namespace

TEST(KesSymbolOverride, AllDefaultArgumentsLeaveTheProvidersToTheSceneButStillForceTheAttributes)
{
    const KesScenePtr scene = card();
    const KesAttributePtr alpha = argument(*scene, "Alpha", 0.9), shade = argument(*scene, "Shade", 0.1);
    // The same arguments stand in both lists, so both count as default.
    const KesSymbolPtr instance = symbol({alpha, shade}, {alpha, shade});

    const auto providers = KesSymbolOverrideForValueProviders::overrideForScene(*scene, kSize, *instance, nullptr);
    const auto attributes = KesSymbolOverrideForAttributes::overrideForScene(*scene, kSize, *instance, nullptr);
    EXPECT_TRUE(providers->valuesForParameters()->isEmpty());
    EXPECT_EQ(forParameter(*providers, "Alpha"), nullptr);
    EXPECT_EQ(attribute(*providers, QStringLiteral("Button"), "opacity"), std::nullopt);
    // The forced 0.9 replaces the layer's 0.25 although the argument is a default one, whereas the
    // other override gives no answer for the same attribute.
    EXPECT_EQ(attribute(*attributes, QStringLiteral("Button"), "opacity"), 0.9);
    EXPECT_EQ(attribute(*attributes, QStringLiteral("Label"), "opacity"), 0.1);

    // Both place the root layer at the origin with the size given, and no other layer.
    for (const KesContextOverride *o : {static_cast<const KesContextOverride *>(providers.get()), static_cast<const KesContextOverride *>(attributes.get())}) {
        // The casts above give both pointers one common type, which the braced list needs.
        SCOPED_TRACE(o->className().toStdString());
        EXPECT_EQ(attribute(*o, kRoot, "left"), 0);
        EXPECT_EQ(attribute(*o, kRoot, "top"), 0);
        EXPECT_EQ(attribute(*o, kRoot, "width"), 200);
        EXPECT_EQ(attribute(*o, kRoot, "height"), 80);
        EXPECT_EQ(attribute(*o, kRoot, "opacity"), std::nullopt);
        for (const char *name : {"left", "top", "width", "height"}) EXPECT_EQ(attribute(*o, QStringLiteral("Button"), name), std::nullopt) << name;
        EXPECT_EQ(o->affectedSceneNames(), QSet<QString>{kCard});
        EXPECT_TRUE(o->description().contains(kCard));
    }
}

TEST(KesSymbolOverride, ExplicitArgumentsAreEvaluatedInTheOuterContext)
{
    const KesScenePtr scene = card();
    const KesAttributePtr alpha = argument(*scene, "Alpha", 0.9), shade = argument(*scene, "Shade", 0.1);
    // Only "Shade" is listed as a default, so "Alpha" is explicit.
    const KesSymbolPtr instance = symbol({alpha, shade}, {shade});
    // The outer context overrides the argument's value, as an animated or driven argument would evaluate.
    KesTestContext outer;
    // The context finds its overrides by the provider's address, so the key has to be the very
    // number the argument holds. An equal new number would not match, and "Alpha" would stay at
    // 0.9 instead of becoming 0.7.
    outer.overrides[static_cast<const KesValueProvider *>(kes_cast<KesNumber>(alpha->value()).get())] = KesNumber::numberWithValue(0.7);

    const auto providers = KesSymbolOverrideForValueProviders::overrideForScene(*scene, kSize, *instance, &outer);
    EXPECT_EQ(providers->sceneName(), kCard);
    EXPECT_EQ(providers->valuesForParameters()->count(), 1u);
    EXPECT_EQ(number(forParameter(*providers, "Alpha")), 0.7);
    EXPECT_EQ(forParameter(*providers, "Shade"), nullptr); // a default argument
    EXPECT_EQ(forParameter(*providers, "Other"), nullptr);
    // Only parametrized providers are answered, whatever their value.
    EXPECT_EQ(providers->valueForValueProvider(kes_cast<KesNumber>(alpha->value()).get()), nullptr);
    // A null provider is allowed and gets no answer.
    EXPECT_EQ(providers->valueForValueProvider(nullptr), nullptr);

    const auto attributes = KesSymbolOverrideForAttributes::overrideForScene(*scene, kSize, *instance, &outer);
    EXPECT_EQ(attribute(*attributes, QStringLiteral("Button"), "opacity"), 0.7);
    // The outer context overrides nothing for "Shade", so its argument keeps its own 0.1.
    EXPECT_EQ(attribute(*attributes, QStringLiteral("Label"), "opacity"), 0.1);
    // Arguments reach this override's answers as layer attributes, so it leaves parametrized
    // providers unanswered.
    EXPECT_EQ(forParameter(*attributes, "Alpha"), nullptr);
}

TEST(KesSymbolOverride, MissingArgumentsContributeNothingAndParametersOnTheRootComeLast)
{
    // "Wide" exposes the root layer's width: its argument replaces the placement's; "Tall" has no argument and removes it.
    const KesScenePtr scene = card({parameter("Wide", kRoot, "width"), parameter("Tall", kRoot, "height")});
    const KesAttributePtr alpha = argument(*scene, "Alpha", 0.9), wide = argument(*scene, "Wide", 640);
    const KesSymbolPtr instance = symbol({alpha, wide}, {});

    const auto providers = KesSymbolOverrideForValueProviders::overrideForScene(*scene, kSize, *instance, nullptr);
    // The scene has four parameters but the instance only two arguments, so "Shade" and "Tall"
    // have no entry in the table.
    EXPECT_EQ(providers->valuesForParameters()->count(), 2u);
    EXPECT_EQ(number(forParameter(*providers, "Wide")), 640);
    EXPECT_EQ(forParameter(*providers, "Shade"), nullptr);
    EXPECT_EQ(attribute(*providers, kRoot, "width"), 200); // the parameter's value enters through its provider
    EXPECT_EQ(attribute(*providers, kRoot, "height"), 80);

    const auto attributes = KesSymbolOverrideForAttributes::overrideForScene(*scene, kSize, *instance, nullptr);
    EXPECT_EQ(attribute(*attributes, kRoot, "width"), 640);
    // No answer, not 80, because the parameters are applied after the placement and one without an
    // argument clears what stood there. With the placement applied last, this would be 80 and the
    // width above 200.
    EXPECT_EQ(attribute(*attributes, kRoot, "height"), std::nullopt);
    EXPECT_EQ(attribute(*attributes, kRoot, "left"), 0);
    EXPECT_EQ(attribute(*attributes, QStringLiteral("Label"), "opacity"), std::nullopt);
    // The layer has an entry, though an empty one. The lookup above cannot tell that from a
    // missing entry, so the table itself is read.
    const auto label = kes_cast<ns::Dictionary>(attributes->layerAttributeValues()->objectForKey(QStringLiteral("Label")));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isEmpty());
}

TEST(KesSymbolOverride, AnswersOnlyForItsOwnScene)
{
    const KesScenePtr scene = card();
    const KesSymbolPtr instance = symbol({argument(*scene, "Alpha", 0.9)}, {});
    const auto providers = KesSymbolOverrideForValueProviders::overrideForScene(*scene, kSize, *instance, nullptr);
    const auto attributes = KesSymbolOverrideForAttributes::overrideForScene(*scene, kSize, *instance, nullptr);
    // A null string and an empty one are both tried, as neither may be taken for "Card" or for any
    // scene at all.
    for (const QString &other : {QStringLiteral("Nested"), QString(), QStringLiteral("")}) {
        SCOPED_TRACE(other.isNull() ? "no name" : other.toStdString());
        EXPECT_EQ(attribute(*providers, kRoot, "width", other), std::nullopt);
        EXPECT_EQ(attribute(*attributes, kRoot, "width", other), std::nullopt);
        EXPECT_EQ(attribute(*attributes, QStringLiteral("Button"), "opacity", other), std::nullopt);
    }
    // With no scene name on either side the value-provider override still answers; the attribute override never does.
    const KesSymbolOverrideForValueProviders unnamed(QString(), providers->valuesForSceneAttributes(), nullptr);
    // A null name matches the null name asked for, so the placement's 200 is answered. Asking for
    // "Card" no longer matches.
    EXPECT_EQ(attribute(unnamed, kRoot, "width", QString()), 200);
    EXPECT_EQ(attribute(unnamed, kRoot, "width"), std::nullopt);
    EXPECT_TRUE(unnamed.affectedSceneNames().isEmpty());
    // The parameter table was given as null and reads as an empty table.
    EXPECT_TRUE(unnamed.valuesForParameters()->isEmpty());
    KesSymbolOverrideForAttributes unnamedAttributes(QString(), attributes->layerAttributeValues());
    // Null against null is no match here, so this override needs a scene name before it answers
    // anything.
    EXPECT_EQ(attribute(unnamedAttributes, kRoot, "width", QString()), std::nullopt);
}

TEST(KesSymbolOverride, ValueProviderTablesAreCopiedAndTheAttributeTableIsKept)
{
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(3), QStringLiteral("left"));
    auto parameters = ns::MutableDictionary::dictionary();
    parameters->setObject(KesNumber::numberWithValue(4), QStringLiteral("Alpha"));
    const KesSymbolOverrideForValueProviders providers(kCard, values, parameters);
    // The sources change after the override was built. The copies still hold 3 and 4, where shared
    // tables would give 5 and nothing.
    values->setObject(KesNumber::numberWithValue(5), QStringLiteral("left"));
    parameters->removeAllObjects();
    EXPECT_EQ(attribute(providers, kRoot, "left"), 3);
    EXPECT_EQ(number(forParameter(providers, "Alpha")), 4);

    auto table = ns::MutableDictionary::dictionary();
    // The dictionary from above serves as the attributes of "Button" and by now holds 5 for
    // "left".
    table->setObject(values, QStringLiteral("Button"));
    const KesScenePtr scene = card();
    KesSymbolOverrideForAttributes attributes(*scene, table);
    // The table is the same object, so a later change to it would show in the override's answers.
    EXPECT_EQ(attributes.layerAttributeValues().get(), table.get());
    EXPECT_EQ(attribute(attributes, QStringLiteral("Button"), "left"), 5);
    // Only the name changes and the table stays, so the same values now answer for "Other" and no
    // longer for "Card".
    attributes.setSymbolScene(QStringLiteral("Other"));
    EXPECT_EQ(attribute(attributes, QStringLiteral("Button"), "left"), std::nullopt);
    EXPECT_EQ(attribute(attributes, QStringLiteral("Button"), "left", QStringLiteral("Other")), 5);
    EXPECT_EQ(attributes.affectedSceneNames(), QSet<QString>{QStringLiteral("Other")});
    // An empty table takes the answers away, even though the scene name still matches.
    attributes.setLayerAttributeValues(ns::Dictionary::dictionary());
    EXPECT_EQ(attribute(attributes, QStringLiteral("Button"), "left", QStringLiteral("Other")), std::nullopt);
}
