/*
 * Tests the transition that animates layers by separate builds. Builds sit in two nested
 * dictionaries: a key of layer name and build kind leads to a dictionary from attribute name to
 * build. The duration of the transition follows from the intervals of its builds, and the default
 * interval serves when there are none. Edits answer the receiver when nothing changes and
 * otherwise a new object that keeps the remaining values. The helpers build the dictionaries in
 * short form, and the tests go from timing through merging and queries to the stored text.
 */
#include "interaction/KesEffectTransition_MagicMove.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "interaction/KesInteractionRegistry.h"
#include "interaction/KesMagicMove_Build.h"
#include "model/KesLayer.h"
#include "values/KesNumber.h"

#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

namespace {

using MagicMove = KesEffectTransition_MagicMove;

const QString home = QStringLiteral("Home");
const QString details = QStringLiteral("Details");

// A linear rebuild in which the interval is the one thing a test chooses.
KesMagicMoveBuildPtr rebuild(KesTimeInterval i)
{
    return KesMagicMove_Rebuild::buildWithTimingFunction(KesTimingFunction_Linear::timingFunction(), i, 0, false);
}

// Unlike a rebuild, a build-in carries a start value, which the query test looks for among the
// value providers.
KesMagicMoveBuildPtr buildIn(KesTimeInterval i, double start = 0)
{
    return KesMagicMove_BuildIn::buildWithTimingFunction(KesTimingFunction_Linear::timingFunction(), KesNumber::numberWithValue(start), i, 0, false);
}

KesMagicMoveLayerKeyPtr key(const char *name, KesBuildKind kind) { return KesMagicMoveLayerKey::keyWithLayerName(QString::fromUtf8(name), kind); }

// The inner dictionary, from attribute name to build. An empty list gives an empty dictionary,
// which stands for a layer that takes part without builds.
ns::DictionaryPtr attributes(std::initializer_list<std::pair<const char *, KesMagicMoveBuildPtr>> list)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[name, build] : list) d->setObject(build, QString::fromUtf8(name));
    return d;
}

// The outer dictionary, from layer key to the attributes of that layer.
ns::DictionaryPtr builds(std::initializer_list<std::pair<KesMagicMoveLayerKeyPtr, ns::DictionaryPtr>> list)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[k, v] : list) d->setObject(v, k);
    return d;
}

// Starts from a new transition, so the default interval is {0, 0.3} unless a test replaces it.
KesEffectTransition_MagicMovePtr withBuilds(const ns::DictionaryPtr &b)
{
    return MagicMove::transitionFromSceneNamed(home, details)->replacingBuilds(b);
}

// Looks up the interval of a single build. A transition of another class and a missing build both
// give the null interval, so callers can compare the result without testing pointers first.
KesTimeInterval buildInterval(const KesEffectTransitionPtr &t, const char *layer, KesBuildKind kind, const char *attribute)
{
    const auto magic = std::dynamic_pointer_cast<const MagicMove>(t);
    const KesMagicMoveBuildPtr build = magic ? magic->magicBuildForLayerName(QString::fromUtf8(layer), kind, QString::fromUtf8(attribute)) : nullptr;
    return build ? build->timeInterval() : KesTimeIntervalNull();
}

} // namespace

TEST(KesEffectTransitionMagicMove, ANewEffectHasNoBuildsAndLastsItsDefaultInterval)
{
    const auto magic = MagicMove::transitionFromSceneNamed(home, details);
    EXPECT_TRUE(magic->builds()->isEmpty());
    EXPECT_TRUE(magic->layerAnimationGroups()->isEmpty());
    // Without builds there is nothing to measure, so the default interval is the answer.
    EXPECT_TRUE(kesNear(magic->calculateTimeInterval(), {0, 0.3}));
    EXPECT_EQ(magic->animationGroupBuildOut()->buildKind(), KesBuildKind_BuildOut);
    EXPECT_TRUE(magic->animationGroupRebuild()->isExpanded());
    EXPECT_EQ(magic->inspectorTitle(), QStringLiteral("Magic Move"));
    EXPECT_EQ(magic->transitionDescription(), QStringLiteral("MagicMove"));
    EXPECT_TRUE(magic->canChangeDuration());

    const auto longer = std::dynamic_pointer_cast<const MagicMove>(magic->changingDuration(2));
    ASSERT_TRUE(longer);
    EXPECT_TRUE(kesNear(longer->defaultTransitionInterval(), {0, 2}));
    EXPECT_TRUE(longer->builds()->isEmpty());
    // A negative duration counts as 0 rather than inverting the interval.
    EXPECT_TRUE(kesNear(std::dynamic_pointer_cast<const MagicMove>(magic->changingDuration(-1))->defaultTransitionInterval(), {0, 0}));

    // A key without attributes is a participating layer with no builds.
    EXPECT_TRUE(kesNear(withBuilds(builds({{key("Card", KesBuildKind_Rebuild), attributes({})}}))->calculateTimeInterval(), {0, 0.3}));
    // The interval from 1 to 0.5 has a duration of -0.5. Setting an interval directly asserts on
    // this, whereas changingDuration above turns a negative duration into 0.
    EXPECT_KES_ASSERTION(magic->replacingDefaultTransitionInterval({1, 0.5}), "KesTimeIntervalDuration(defaultTransitionInterval) >= 0");
    // A difference of 0.000001 counts as no change, so the receiver comes back.
    EXPECT_EQ(magic->replacingDefaultTransitionInterval({0, 0.300001}).get(), magic.get());
}

TEST(KesEffectTransitionMagicMove, ChangingTheDurationRetimesEveryBuildFromZero)
{
    // The interval of the whole runs from the earliest start to the latest end: {0.1, 0.4} and
    // {0.2, 0.6} give {0.1, 0.6}.
    const auto magic = withBuilds(builds({{key("Card", KesBuildKind_Rebuild), attributes({{"left", rebuild({0.1, 0.4})}, {"top", rebuild({0.2, 0.6})}})}}));
    EXPECT_TRUE(kesNear(magic->calculateTimeInterval(), {0.1, 0.6}));
    // Times are scaled by new end over old end, 1.2 / 0.6 = 2, measured from zero and not from the
    // first start at 0.1. So {0.1, 0.4} becomes {0.2, 0.8}, and {0.2, 0.6} becomes {0.4, 1.2}.
    const KesEffectTransitionPtr longer = magic->changingDuration(1.2);
    EXPECT_TRUE(kesNear(buildInterval(longer, "Card", KesBuildKind_Rebuild, "left"), {0.2, 0.8}));
    EXPECT_TRUE(kesNear(buildInterval(longer, "Card", KesBuildKind_Rebuild, "top"), {0.4, 1.2}));
    // The present end is 0.6, and 0.600004 is close enough to count as the same duration.
    EXPECT_EQ(magic->changingDuration(0.600004).get(), magic.get());

    // A build that ends at 0 has no length to scale, since the factor would divide by zero. It is
    // stretched over the new duration instead and becomes {0, 0.7}.
    const auto instantaneous = withBuilds(builds({{key("Card", KesBuildKind_BuildIn), attributes({{"opacity", buildIn({0, 0})}})}}));
    EXPECT_TRUE(kesNear(buildInterval(instantaneous->changingDuration(0.7), "Card", KesBuildKind_BuildIn, "opacity"), {0, 0.7}));
}

TEST(KesEffectTransitionMagicMove, ReplacingAndMergingBuilds)
{
    const KesMagicMoveBuildPtr left = rebuild({0, 0.3});
    const auto cardBuilds = builds({{key("Card", KesBuildKind_Rebuild), attributes({{"left", left}})}});
    const auto magic = withBuilds(cardBuilds)->replacingDefaultTransitionInterval({0, 0.5});
    // The dictionaries and the key are new objects but the build is the same one. The receiver
    // comes back, so keys are matched by layer name and kind and not by identity.
    EXPECT_EQ(magic->replacingBuilds(builds({{key("Card", KesBuildKind_Rebuild), attributes({{"left", left}})}})).get(), magic.get());

    // Replacing with an empty dictionary removes the builds, while names, groups and the default
    // interval of 0.5 stay.
    const auto other = magic->replacingBuilds(builds({}));
    EXPECT_NE(other.get(), magic.get());
    EXPECT_EQ(other->sourceSceneName(), home);
    EXPECT_EQ(other->animationGroupTransition().get(), magic->animationGroupTransition().get());
    EXPECT_TRUE(kesNear(other->defaultTransitionInterval(), {0, 0.5}));

    // Merging adds an attribute to a key and keeps the key's others.
    const KesMagicMoveBuildPtr top = rebuild({0.1, 0.2});
    // Only "top" is passed in; "left" must survive from the receiver. In contrast, replacingBuilds
    // would have dropped it.
    const auto merged = magic->changingBuilds(builds({{key("Card", KesBuildKind_Rebuild), attributes({{"top", top}})}}), nullptr,
                                              magic->animationGroupTransition(), magic->animationGroupBuildIn(), magic->animationGroupBuildOut(),
                                              magic->animationGroupRebuild());
    EXPECT_EQ(merged->magicBuildForLayerName(QStringLiteral("Card"), KesBuildKind_Rebuild, QStringLiteral("left")).get(), left.get());
    EXPECT_EQ(merged->magicBuildForLayerName(QStringLiteral("Card"), KesBuildKind_Rebuild, QStringLiteral("top")).get(), top.get());
    // Both attributes are already there with the same builds, so this merge changes nothing and
    // must answer the receiver.
    EXPECT_EQ(merged->changingBuilds(builds({{key("Card", KesBuildKind_Rebuild), attributes({{"left", left}, {"top", top}})}}), nullptr,
                                     merged->animationGroupTransition(), merged->animationGroupBuildIn(), merged->animationGroupBuildOut(),
                                     merged->animationGroupRebuild())
                  .get(),
              merged.get());

    const auto collapsed = KesAnimationGroup::animationGroupWithSelection(0, false, KesBuildKind_Rebuild);
    auto groups = ns::MutableDictionary::dictionary();
    groups->setObject(collapsed, key("Card", KesBuildKind_Rebuild));
    const auto grouped = magic->replacingBuildsAndGroups(magic->builds(), groups, magic->animationGroupTransition(), magic->animationGroupBuildIn(),
                                                         magic->animationGroupBuildOut(), magic->animationGroupRebuild());
    const KesLayerPtr card = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Card"), {}, nullptr);
    // The group is found by the name of the layer together with the build kind, so the same layer
    // gives nothing for BuildIn on the next line.
    EXPECT_EQ(grouped->animationGroupForLayer(*card, KesBuildKind_Rebuild).get(), collapsed.get());
    EXPECT_FALSE(grouped->animationGroupForLayer(*card, KesBuildKind_BuildIn));

    // Edits of the caller's dictionaries after the fact do not reach the effect.
    groups->removeAllObjects();
    // The caller's dictionary is empty by now, yet the effect still counts one group, because it
    // holds a dictionary of its own.
    EXPECT_EQ(grouped->layerAnimationGroups()->count(), 1u);
}

TEST(KesEffectTransitionMagicMove, QueriesOverTheBuilds)
{
    const KesMagicMoveBuildPtr fade = buildIn({0.1, 0.3}, 0.5);
    const KesMagicMoveBuildPtr move = rebuild({0.2, 0.5});
    const auto magic = withBuilds(builds({{key("Badge", KesBuildKind_BuildIn), attributes({{"opacity", fade}})},
                                          {key("Card", KesBuildKind_Rebuild), attributes({{"left", move}})},
                                          {key("Gone", KesBuildKind_BuildOut), attributes({})}}));
    // Goes from a build back to the key that holds it. The match is by identity: a second rebuild
    // with the same interval finds no key.
    const auto keys = magic->layerKeysThatBelongToBuilds({move});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->layerName(), QStringLiteral("Card"));
    EXPECT_TRUE(magic->layerKeysThatBelongToBuilds({rebuild({0.2, 0.5})}).empty());
    // Of the two builds only the build-in has a start value, and that very object is the one
    // provider reported.
    ASSERT_EQ(magic->allTransitiveValueProviders().size(), 1u);
    EXPECT_EQ(magic->allTransitiveValueProviders()[0].get(), kes_cast<KesMagicMove_BuildIn>(fade)->startValue().get());
    // A key without builds of its own is offered the span of the existing ones: {0.1, 0.3} and
    // {0.2, 0.5} together give {0.1, 0.5}.
    EXPECT_TRUE(kesNear(magic->defaultTimeIntervalProvider().defaultTimeIntervalForMagicMoveKey(*key("New", KesBuildKind_BuildOut)), {0.1, 0.5}));
    // Layer and attribute exist, but under Rebuild. The kind is part of the key, so the lookup
    // finds nothing.
    EXPECT_FALSE(magic->magicBuildForLayerName(QStringLiteral("Card"), KesBuildKind_BuildIn, QStringLiteral("left")));
    EXPECT_TRUE(magic->description().contains(QStringLiteral("“Card” Rebuild: left"))) << magic->description().toStdString();
    // The key for "Gone" has no attributes, so the description has nothing to list for it.
    EXPECT_FALSE(magic->description().contains(QStringLiteral("Gone")));

    // A duplicate shares no keys, builds or groups with the original.
    const auto duplicate = kes_cast<MagicMove>(magic->duplicate());
    ASSERT_TRUE(duplicate);
    // Because this search goes by identity, an empty result shows that the duplicate holds new
    // build objects. Its timing below is still the same.
    EXPECT_TRUE(duplicate->layerKeysThatBelongToBuilds({fade, move}).empty());
    EXPECT_NE(duplicate->animationGroupBuildIn().get(), magic->animationGroupBuildIn().get());
    EXPECT_NE(duplicate->builds()->allKeys()[0].get(), magic->builds()->allKeys()[0].get());
    EXPECT_TRUE(kesNear(duplicate->calculateTimeInterval(), {0.1, 0.5}));
}

TEST(KesEffectTransitionMagicMove, StoredFormAndTheFormsOfOlderDocuments)
{
    KesRegisterInteractionClasses();
    // Both builds end before the default interval does, and the interval texts differ, so the edit
    // of [0.0,0.8] further down leaves the build intervals alone.
    const auto magic = withBuilds(builds({{key("Card", KesBuildKind_Rebuild), attributes({{"left", rebuild({0.1, 0.4})}})},
                                          {key("Badge", KesBuildKind_BuildIn), attributes({{"opacity", buildIn({0, 0.2})}})}}))
                           ->replacingDefaultTransitionInterval({0, 0.8});
    const auto back = kes_cast<MagicMove>(KesTestExpectStableRoundTrip(magic));
    ASSERT_TRUE(back);
    EXPECT_TRUE(kesNear(buildInterval(back, "Card", KesBuildKind_Rebuild, "left"), {0.1, 0.4}));
    EXPECT_TRUE(kesNear(back->defaultTransitionInterval(), {0, 0.8}));
    // The group read back is a different object, so it is compared by its stored content and not
    // by pointer.
    EXPECT_TRUE(back->animationGroupBuildIn()->isEqualForCoding(magic->animationGroupBuildIn().get()));

    // The four default groups are left out of the text.
    KesCosmos cosmos;
    const QByteArray text = KesTestEncodeThroughCosmos(cosmos, magic).front().json;
    EXPECT_FALSE(text.contains("animationGroupBuildIn")) << text.toStdString();
    // With a selection of 4 the build-in group no longer equals its default, so it has to be
    // written, and the selection must survive the round trip.
    const auto selected = magic->replacingBuildsAndGroups(magic->builds(), magic->layerAnimationGroups(), magic->animationGroupTransition(),
                                                          magic->animationGroupBuildIn()->replacingSelection(4), magic->animationGroupBuildOut(),
                                                          magic->animationGroupRebuild());
    const auto selectedBack = kes_cast<MagicMove>(KesTestExpectStableRoundTrip(selected));
    ASSERT_TRUE(selectedBack);
    EXPECT_EQ(selectedBack->animationGroupBuildIn()->selection(), 4u);

    // An edit of the stored text and whether reading must then fail.
    struct Case {
        const char *name;
        std::function<QByteArray(QByteArray)> edit;
        bool refused;
    };
    // Returns a function that replaces one piece of text by another. It captures both arrays by
    // value, because they are parameters that are gone by the time the edit runs.
    const auto replaced = [](QByteArray from, QByteArray to) { return [=](QByteArray json) { return json.replace(from, to); }; };
    // Renaming a key to "retired" makes its value absent for the reader while the text stays
    // valid. The last row uses this too: "builds" becomes the number 7, and the old dictionary
    // moves under the unused key. The interval [0.8,0.2] has a duration of -0.6 and is refused.
    const Case cases[] = {
        {"older class name", replaced("\"KesEffectTransition_MagicMove\"", "\"KesEffectTransition\""), false},
        {"builds under their older key", replaced("\"builds\"", "\"transitions\""), false},
        {"no default interval", replaced("\"defaultTransitionInterval\"", "\"retired\""), false},
        {"a default interval of negative duration", replaced("[0.0,0.8]", "[0.8,0.2]"), true},
        {"builds that are not a dictionary", replaced("\"builds\":{", "\"builds\":7,\"retired\":{"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesError error;
        const auto read = kes_cast<MagicMove>(KesTestDecodeEdited(magic, c.edit, &error));
        // A refusal must give both no object and a message; the checks after this block need an
        // object, so the loop moves on.
        if (c.refused) {
            EXPECT_FALSE(read);
            EXPECT_FALSE(error.message.isEmpty());
            continue;
        }
        ASSERT_TRUE(read) << error.message.toStdString();
        // Finding the build of "Badge" shows that the builds were read, including from the older
        // class name and the older key.
        EXPECT_TRUE(kesNear(buildInterval(read, "Badge", KesBuildKind_BuildIn, "opacity"), {0, 0.2}));
        if (std::string(c.name) == "no default interval") {
            // The stored 0.8 is out of reach under its new key, so the transition falls back to
            // the interval of a new one.
            EXPECT_TRUE(kesNear(read->defaultTransitionInterval(), {0, 0.3}));
        }
    }
}
