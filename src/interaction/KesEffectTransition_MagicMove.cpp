/*
 * Implements the magic move as an immutable value: an edit takes the current fields through
 * parts(), changes some of them and constructs a new effect. The replacing methods compare first
 * and hand back the receiver when they find no difference. Each path ends in the one constructor,
 * which freezes the dictionaries and fills in absent summary groups, so the other methods read
 * those fields without null checks. The queries walk the two-level builds dictionary and step over
 * entries of an unexpected type. Decoding is stricter: it checks shapes and the default interval
 * and reports a coding error before an effect is constructed.
 */
#include "interaction/KesEffectTransition_MagicMove.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesStringAdditions.h"
#include "interaction/KesMagicMoveSceneDiffUpdater.h"
#include "interaction/KesMagicMove_Build.h"
#include "model/KesLayer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/NSScalars.h"

#include <cmath>
#include <unordered_set>

namespace {

// These texts are keys of the stored form, so changing one would leave data saved under the old
// text unread.
const QString kBuilds = QStringLiteral("builds");
// Read only when the "builds" key is absent, and never written.
const QString kOlderBuilds = QStringLiteral("transitions");
const QString kLayerAnimationGroups = QStringLiteral("layerAnimationGroups");
const QString kDefaultTransitionInterval = QStringLiteral("defaultTransitionInterval");
// The index 0 to 3 means the same row in kGroupKeys, kGroupKinds, groupOf and m_groups:
// transition, build-in, build-out, rebuild. A change of order must be made in all four places, or
// groups would be stored under each other's keys.
const QString kGroupKeys[4] = {QStringLiteral("animationGroupTransition"), QStringLiteral("animationGroupBuildIn"),
                               QStringLiteral("animationGroupBuildOut"), QStringLiteral("animationGroupRebuild")};
constexpr KesBuildKind kGroupKinds[4] = {KesBuildKind_None, KesBuildKind_BuildIn, KesBuildKind_BuildOut, KesBuildKind_Rebuild};

// Gives loops over the four rows write access to the separately named fields of Parts. The index
// must be 0 to 3; the default branch stands for 3 and would also catch any other number.
KesAnimationGroupPtr &groupOf(KesEffectTransition_MagicMove::Parts &p, int i)
{
    switch (i) {
    case 0: return p.animationGroupTransition;
    case 1: return p.animationGroupBuildIn;
    case 2: return p.animationGroupBuildOut;
    default: return p.animationGroupRebuild;
    }
}

void assertDefaultInterval(KesTimeInterval interval)
{
    // A length of exactly 0 passes, which changingDuration needs because it turns negative
    // durations into 0.
    KES_ASSERT_TEXT(!(KesTimeIntervalDuration(interval) < 0), "KesTimeIntervalDuration(defaultTransitionInterval) >= 0");
}

// An immutable dictionary of the same entries (and immutable attribute
// dictionaries inside, for the builds), so later edits of the caller's
// dictionaries cannot reach the effect.
ns::DictionaryPtr frozen(const ns::DictionaryPtr &dictionary, bool nested)
{
    // A missing dictionary becomes an empty one, so m_builds and m_layerAnimationGroups are never
    // null and can be walked directly.
    if (!dictionary) return ns::Dictionary::dictionary();
    if (!nested) return dictionary->copy();
    // Looks at the outer dictionary and one level inside it, which is as deep as builds go. A
    // single mutable inner dictionary is enough to force the copy below.
    bool allFrozen = !dictionary->isMutable();
    dictionary->forEach([&](const KesObjectPtr &, const KesObjectPtr &v) {
        if (const auto *inner = dynamic_cast<const ns::Dictionary *>(v.get()); inner && inner->isMutable()) allFrozen = false;
    });
    // The same object is returned when nothing in it can be edited. An effect made from another
    // one's parts() therefore shares its builds dictionary instead of copying it again.
    if (allFrozen) return dictionary;
    auto copy = ns::MutableDictionary::dictionary();
    dictionary->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        const auto *inner = dynamic_cast<const ns::Dictionary *>(v.get());
        // Only the inner dictionaries are copied. The build objects and the keys stay shared with
        // the caller's dictionary.
        copy->setObject(inner ? KesObjectPtr(inner->copy()) : v, k);
    });
    return copy->copy();
}

// The same pointer, or two null ones, count as equal without a call to isEqual. A null against a
// group is unequal.
bool equalGroups(const KesAnimationGroupPtr &a, const KesAnimationGroupPtr &b) { return a == b || (a && b && a->isEqual(b.get())); }

// Every entry of the given dictionary is in the current one with an equal value.
bool containsEntries(const ns::Dictionary &current, const ns::Dictionary *given)
{
    // No dictionary given means nothing to add, so it counts as contained, just as an empty one
    // does.
    if (!given) return true;
    bool contained = true;
    given->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        // The test runs one way only: with A and B in the current dictionary, a given one holding
        // just an equal B is contained, while one that also holds C is not, because the lookup of
        // C finds no value.
        if (contained && !KesIsEqual(v, current.objectForKey(k.get()))) contained = false;
    });
    return contained;
}

// The attribute dictionary under a stored key, checked to map texts to builds.
bool isAttributeDictionary(const KesObject *object)
{
    const auto *attributes = dynamic_cast<const ns::Dictionary *>(object);
    if (!attributes) return false;
    bool valid = true;
    attributes->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        if (!dynamic_cast<const ns::String *>(k.get()) || !KesMagicMove_Build::of(v.get())) valid = false;
    });
    return valid;
}

// A stored dictionary whose keys are layer keys and whose values pass the check; nil (after a decoding error) otherwise.
ns::DictionaryPtr decodeKeyedDictionary(KesDecoder &decoder, const QString &key, const std::function<bool(const KesObject *)> &valueIsValid,
                                        const char *what)
{
    const KesObjectPtr stored = KesDefaultCoding::decodeObject(key, decoder, {});
    // Checked before the shape, so an error the decoder already reported is kept and not replaced
    // by the malformed one below.
    if (decoder.failed()) return nullptr;
    // Absent or null data gives an empty dictionary and not null, because callers take a null
    // result to mean that decoding failed.
    if (!stored || ns::isNull(stored)) return ns::Dictionary::dictionary();
    auto dictionary = kes_cast<ns::Dictionary>(stored);
    // A stored object of another class leaves the cast null, and so ends in the same error as a
    // dictionary with a wrong key or value.
    bool valid = dictionary != nullptr;
    if (dictionary)
        dictionary->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
            if (!dynamic_cast<const KesMagicMoveLayerKey *>(k.get()) || !valueIsValid(v.get())) valid = false;
        });
    if (!valid) {
        decoder.fail(KesCodingError_Malformed, KesFormat("A magic move's %@ are not a dictionary of layer keys to %@.", key, QString::fromUtf8(what)));
        return nullptr;
    }
    return dictionary;
}

} // namespace

// ---- Construction

KesEffectTransition_MagicMovePtr KesEffectTransition_MagicMove::transitionFromSceneNamed(const QString &sourceSceneName, const QString &targetSceneName)
{
    Parts parts;
    parts.sourceSceneName = sourceSceneName;
    parts.targetSceneName = targetSceneName;
    // The fields left unset are completed later: Parts supplies the interval {0, 0.3}, and the
    // constructor supplies empty dictionaries and new groups.
    return effectWithParts(std::move(parts));
}

KesEffectTransition_MagicMovePtr KesEffectTransition_MagicMove::effectWithParts(Parts parts)
{
    assertDefaultInterval(parts.defaultTransitionInterval);
    return std::make_shared<const KesEffectTransition_MagicMove>(Unchecked{}, std::move(parts));
}

// Makes no check of the default interval itself, so a caller passing Unchecked must bring one
// already known to have no negative length. The base initializer moves only the two scene names
// out of parts, which leaves the other fields intact for the member initializers after it.
KesEffectTransition_MagicMove::KesEffectTransition_MagicMove(Unchecked, Parts parts)
    : KesEffectTransition(std::move(parts.sourceSceneName), std::move(parts.targetSceneName)),
      m_builds(frozen(parts.builds, true)),
      m_layerAnimationGroups(frozen(parts.layerAnimationGroups, false)),
      m_groups{parts.animationGroupTransition, parts.animationGroupBuildIn, parts.animationGroupBuildOut, parts.animationGroupRebuild},
      m_defaultTransitionInterval(parts.defaultTransitionInterval)
{
    for (int i = 0; i < 4; ++i)
        if (!m_groups[i]) m_groups[i] = KesAnimationGroup::animationGroupWithBuildKind(kGroupKinds[i]);
}

KesEffectTransition_MagicMove::Parts KesEffectTransition_MagicMove::parts() const
{
    // The values are matched by position, so they must follow the field order of Parts.
    // Dictionaries and groups are handed over as shared pointers, not copied.
    return {sourceSceneName(), targetSceneName(), m_builds, m_layerAnimationGroups, m_groups[0], m_groups[1], m_groups[2], m_groups[3],
            m_defaultTransitionInterval};
}

KesEffectTransitionPtr KesEffectTransition_MagicMove::cloneWithSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const
{
    // Unlike the replacing methods this makes a new effect even when both names are unchanged.
    // Builds and summary groups stay shared with the receiver; duplicate() is the one that
    // separates them.
    Parts p = parts();
    p.sourceSceneName = sourceSceneName;
    p.targetSceneName = targetSceneName;
    return std::make_shared<const KesEffectTransition_MagicMove>(Unchecked{}, std::move(p));
}

KesObjectPtr KesEffectTransition_MagicMove::duplicate() const
{
    auto builds = ns::MutableDictionary::dictionary();
    m_builds->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        // The dictionaries are rebuilt entry by entry because copying a dictionary would keep the
        // same keys and builds inside. A value that is not a dictionary comes out as an empty one.
        auto attributes = ns::MutableDictionary::dictionary();
        if (const auto *inner = dynamic_cast<const ns::Dictionary *>(v.get()))
            inner->forEach([&](const KesObjectPtr &name, const KesObjectPtr &build) { attributes->setObject(KesDuplicate(build), KesDuplicate(name)); });
        builds->setObject(attributes, KesDuplicate(k));
    });
    auto groups = ns::MutableDictionary::dictionary();
    m_layerAnimationGroups->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { groups->setObject(KesDuplicate(v), KesDuplicate(k)); });
    // Taken for the scene names and the default interval; the builds, layer groups and summary
    // groups it brings along are all overwritten below.
    Parts p = parts();
    p.builds = builds;
    p.layerAnimationGroups = groups;
    for (int i = 0; i < 4; ++i) groupOf(p, i) = m_groups[i]->clone();
    return std::make_shared<const KesEffectTransition_MagicMove>(Unchecked{}, std::move(p));
}

// ---- Replacing

KesEffectTransition_MagicMovePtr KesEffectTransition_MagicMove::replacingBuilds(const ns::DictionaryPtr &builds, const ns::DictionaryPtr &layerAnimationGroups,
                                                                                const QString &sourceSceneName, const QString &targetSceneName) const
{
    // Builds and layer groups are compared by value, so an equal dictionary made anew still yields
    // the receiver, and callers can test for a change by comparing pointers.
    if (KesIsEqual(builds, m_builds) && KesIsEqual(layerAnimationGroups, m_layerAnimationGroups) && sourceSceneName == this->sourceSceneName() &&
        targetSceneName == this->targetSceneName())
        return std::static_pointer_cast<const KesEffectTransition_MagicMove>(self());
    Parts p = parts();
    p.sourceSceneName = sourceSceneName;
    p.targetSceneName = targetSceneName;
    // These replace the stored dictionaries whole: a layer key missing from the given one is gone
    // from the new effect. Use changingBuilds to keep it.
    p.builds = builds;
    p.layerAnimationGroups = layerAnimationGroups;
    return std::make_shared<const KesEffectTransition_MagicMove>(Unchecked{}, std::move(p));
}

KesEffectTransition_MagicMovePtr KesEffectTransition_MagicMove::replacingBuilds(const ns::DictionaryPtr &builds) const
{
    return replacingBuilds(builds, m_layerAnimationGroups, sourceSceneName(), targetSceneName());
}

KesEffectTransition_MagicMovePtr KesEffectTransition_MagicMove::replacingBuildsAndGroups(const ns::DictionaryPtr &builds,
                                                                                         const ns::DictionaryPtr &layerAnimationGroups,
                                                                                         const KesAnimationGroupPtr &transition,
                                                                                         const KesAnimationGroupPtr &buildIn,
                                                                                         const KesAnimationGroupPtr &buildOut,
                                                                                         const KesAnimationGroupPtr &rebuild) const
{
    // Listed in the order of m_groups so that both can be compared and assigned by index.
    const KesAnimationGroupPtr given[4] = {transition, buildIn, buildOut, rebuild};
    bool same = KesIsEqual(builds, m_builds) && KesIsEqual(layerAnimationGroups, m_layerAnimationGroups);
    for (int i = 0; same && i < 4; ++i) same = equalGroups(given[i], m_groups[i]);
    if (same) return std::static_pointer_cast<const KesEffectTransition_MagicMove>(self());
    Parts p = parts();
    p.builds = builds;
    p.layerAnimationGroups = layerAnimationGroups;
    for (int i = 0; i < 4; ++i) groupOf(p, i) = given[i];
    return std::make_shared<const KesEffectTransition_MagicMove>(Unchecked{}, std::move(p));
}

KesEffectTransition_MagicMovePtr KesEffectTransition_MagicMove::changingBuilds(const ns::DictionaryPtr &builds, const ns::DictionaryPtr &layerAnimationGroups,
                                                                               const KesAnimationGroupPtr &transition, const KesAnimationGroupPtr &buildIn,
                                                                               const KesAnimationGroupPtr &buildOut, const KesAnimationGroupPtr &rebuild) const
{
    const KesAnimationGroupPtr given[4] = {transition, buildIn, buildOut, rebuild};
    // Asks only whether the given entries are already present, since a merge never removes any;
    // entries that only the receiver has do not count as a difference.
    bool same = containsEntries(*m_builds, builds.get()) && containsEntries(*m_layerAnimationGroups, layerAnimationGroups.get());
    for (int i = 0; same && i < 4; ++i) same = equalGroups(given[i], m_groups[i]);
    if (same) return std::static_pointer_cast<const KesEffectTransition_MagicMove>(self());

    auto mergedBuilds = m_builds->mutableCopy();
    if (builds)
        builds->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
            const auto *current = dynamic_cast<const ns::Dictionary *>(mergedBuilds->objectForKey(k.get()).get());
            const auto *added = dynamic_cast<const ns::Dictionary *>(v.get());
            // With nothing under this key to merge into, or with a value that is not a dictionary,
            // the given value is stored as it is.
            if (!current || !added) {
                mergedBuilds->setObject(v, k);
                return;
            }
            // The merge works on a copy because the inner dictionary belongs to the receiver and
            // is immutable. With x: b1 and y: b2 stored, and y: b3 and z: b4 given, the key ends
            // up with x: b1, y: b3 and z: b4.
            auto attributes = current->mutableCopy();
            added->forEach([&](const KesObjectPtr &name, const KesObjectPtr &build) { attributes->setObject(build, name); });
            mergedBuilds->setObject(attributes, k);
        });
    auto mergedGroups = m_layerAnimationGroups->mutableCopy();
    // A layer group has no attributes to merge, so a given one takes the place of the stored one
    // as a whole.
    if (layerAnimationGroups) layerAnimationGroups->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { mergedGroups->setObject(v, k); });
    Parts p = parts();
    p.builds = mergedBuilds;
    p.layerAnimationGroups = mergedGroups;
    for (int i = 0; i < 4; ++i) groupOf(p, i) = given[i];
    return std::make_shared<const KesEffectTransition_MagicMove>(Unchecked{}, std::move(p));
}

KesEffectTransition_MagicMovePtr KesEffectTransition_MagicMove::replacingDefaultTransitionInterval(KesTimeInterval interval) const
{
    // Asserted before the comparison, so a negative length is caught even where the receiver would
    // be returned.
    assertDefaultInterval(interval);
    if (KesTimeIntervalEqualToTimeInterval(interval, m_defaultTransitionInterval)) return std::static_pointer_cast<const KesEffectTransition_MagicMove>(self());
    Parts p = parts();
    p.defaultTransitionInterval = interval;
    return std::make_shared<const KesEffectTransition_MagicMove>(Unchecked{}, std::move(p));
}

// ---- Queries

void KesEffectTransition_MagicMove::forEachBuild(const std::function<void(const KesMagicMoveLayerKey &, const QString &, const KesMagicMoveBuildPtr &)> &f) const
{
    m_builds->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        const auto *key = dynamic_cast<const KesMagicMoveLayerKey *>(k.get());
        const auto *attributes = dynamic_cast<const ns::Dictionary *>(v.get());
        // The constructor does not check entry types, so a key, attribute name or build of another
        // class is left out here instead of reaching the callback. Callers such as
        // calculateTimeInterval can therefore use each build without a test.
        if (!key || !attributes) return;
        attributes->forEach([&](const KesObjectPtr &name, const KesObjectPtr &object) {
            const auto *text = dynamic_cast<const ns::String *>(name.get());
            auto build = std::dynamic_pointer_cast<const KesMagicMoveBuild>(object);
            if (text && build) f(*key, text->text(), build);
        });
    });
}

KesMagicMoveBuildPtr KesEffectTransition_MagicMove::magicBuildForLayerName(const QString &layerName, KesBuildKind buildKind, const QString &attributeName) const
{
    // A temporary key suffices because the dictionary finds entries by equal value, not by
    // identity. The build kind is part of the key, so one layer name can have separate entries
    // for, say, a build-out and a build-in.
    const KesMagicMoveLayerKey key(layerName, buildKind);
    const auto *attributes = dynamic_cast<const ns::Dictionary *>(m_builds->objectForKey(&key).get());
    // Null is returned both when the layer key is unknown and when the key exists without this
    // attribute.
    return attributes ? std::dynamic_pointer_cast<const KesMagicMoveBuild>(attributes->objectForKey(attributeName)) : nullptr;
}

KesAnimationGroupPtr KesEffectTransition_MagicMove::animationGroupForLayer(const KesLayer &layer, KesBuildKind buildKind) const
{
    const KesMagicMoveLayerKey key(layer.name(), buildKind);
    // Gives null when no group is stored for this layer and kind; no default is made up, unlike
    // for the four summary rows.
    return kes_cast<KesAnimationGroup>(m_layerAnimationGroups->objectForKey(&key));
}

KesMagicMoveDefaultIntervalProvider KesEffectTransition_MagicMove::defaultTimeIntervalProvider() const
{
    return KesMagicMoveDefaultIntervalProvider(*m_builds, m_defaultTransitionInterval);
}

std::vector<KesMagicMoveLayerKeyPtr> KesEffectTransition_MagicMove::layerKeysThatBelongToBuilds(const std::vector<KesMagicMoveBuildPtr> &builds) const
{
    // Holds plain pointers, so an equal but separate build does not match. The set lives only for
    // this call, while the caller's vector keeps the builds alive.
    std::unordered_set<const KesObject *> wanted;
    for (const KesMagicMoveBuildPtr &b : builds) wanted.insert(b.get());
    std::vector<KesMagicMoveLayerKeyPtr> keys;
    m_builds->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        const auto *attributes = dynamic_cast<const ns::Dictionary *>(v.get());
        if (!attributes) return;
        bool holds = false;
        attributes->forEach([&](const KesObjectPtr &, const KesObjectPtr &build) { holds = holds || wanted.count(build.get()) > 0; });
        // Added once per key after all its attributes were seen, so a layer with several of the
        // wanted builds is listed a single time.
        if (holds) keys.push_back(kes_cast<KesMagicMoveLayerKey>(k));
    });
    return keys;
}

std::vector<KesValueProviderPtr> KesEffectTransition_MagicMove::allTransitiveValueProviders() const
{
    std::vector<KesValueProviderPtr> providers;
    forEachBuild([&](const KesMagicMoveLayerKey &, const QString &, const KesMagicMoveBuildPtr &build) {
        const auto more = build->allTransitiveValueProviders();
        // Lists are joined in build order without removing repeats, so a provider reported by two
        // builds appears twice.
        providers.insert(providers.end(), more.begin(), more.end());
    });
    return providers;
}

KesTimeInterval KesEffectTransition_MagicMove::calculateTimeInterval() const
{
    KesTimeInterval span = KesTimeIntervalEmptySeed;
    // Tells "no builds" apart from a computed span; without it, the seed the union starts from
    // would be returned for an effect without builds.
    bool any = false;
    forEachBuild([&](const KesMagicMoveLayerKey &, const QString &, const KesMagicMoveBuildPtr &build) {
        span = KesTimeIntervalUnion(span, build->timeInterval());
        any = true;
    });
    return any ? span : m_defaultTransitionInterval;
}

KesEffectTransitionPtr KesEffectTransition_MagicMove::changingDuration(double duration) const
{
    // A negative (or NaN) duration would give the default interval a negative
    // length or the builds negative bounds, both internal errors, so it counts
    // as 0.
    const double d = std::isnan(duration) || duration < 0 ? 0 : duration;
    // Starts at 0 and not at the first build's start, so a delay before that build is part of the
    // duration. With builds running from 0.5 to 2 and a requested duration of 1, each build is
    // given {0, 2} as the old span and {0, 1} as the new one.
    const KesTimeInterval oldSpan{0, calculateTimeInterval().max};
    const KesTimeInterval newSpan{0, d};
    if (KesTimeIntervalEqualToTimeInterval(oldSpan, newSpan)) return me();

    bool visited = false;
    auto builds = ns::MutableDictionary::dictionary();
    m_builds->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        const auto *attributes = dynamic_cast<const ns::Dictionary *>(v.get());
        if (!attributes) {
            // An entry that cannot be retimed is carried over unchanged, since the new dictionary
            // replaces the stored one whole.
            builds->setObject(v, k);
            return;
        }
        auto retimed = ns::MutableDictionary::dictionary();
        attributes->forEach([&](const KesObjectPtr &name, const KesObjectPtr &object) {
            const auto *build = dynamic_cast<const KesMagicMoveBuild *>(object.get());
            if (!build) {
                retimed->setObject(object, name);
                return;
            }
            visited = true;
            retimed->setObject(build->retimingOldInterval(oldSpan, newSpan), name);
        });
        builds->setObject(retimed, k);
    });
    // Only an actual build counts as visited. If there are just empty attribute dictionaries, the
    // rebuilt dictionary is dropped and the default interval is changed, because that is what
    // calculateTimeInterval reports in this case.
    if (visited) return replacingBuilds(builds);
    // The start is kept and the end moved: {0, 0.3} with a duration of 0.5 becomes {0, 0.5}.
    return replacingDefaultTransitionInterval({m_defaultTransitionInterval.min, m_defaultTransitionInterval.min + d});
}

KesEffectPtr KesEffectTransition_MagicMove::updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const
{
    // The updater is looked up on each call, so installing one later also affects effects that
    // already exist.
    if (const auto updater = KesInstalled<KesMagicMoveSceneDiffUpdater>::current())
        return updater->updatingForSceneDiff(std::static_pointer_cast<const KesEffectTransition_MagicMove>(self()), diff);
    return KesEffectTransition::updatingForSceneDiff(diff, event);
}

// ---- Coding

KesObjectPtr KesEffectTransition_MagicMove::defaultValueForKey(const QString &key, long)
{
    // Makes a new group per call, with the kind the constructor would choose for a null group.
    // Encoding and decoding both pass this function on, so they agree on a row's default.
    for (int i = 0; i < 4; ++i)
        if (key == kGroupKeys[i]) return KesAnimationGroup::animationGroupWithBuildKind(kGroupKinds[i]);
    return nullptr;
}

void KesEffectTransition_MagicMove::encodeWithCoder(KesCoder &coder) const
{
    KesEffectTransition::encodeWithCoder(coder);
    const KesDefaultProvider defaults = &KesEffectTransition_MagicMove::defaultValueForKey;
    // Both dictionaries are written even when empty, and without a default provider, unlike the
    // summary groups below.
    coder.encodeObject(m_builds, kBuilds);
    coder.encodeObject(m_layerAnimationGroups, kLayerAnimationGroups);
    for (int i = 0; i < 4; ++i) KesDefaultCoding::encodeObject(m_groups[i], kGroupKeys[i], coder, defaults);
    coder.encodeObject(KesTimeIntervalToDictionary(m_defaultTransitionInterval), kDefaultTransitionInterval);
}

KesObjectPtr KesEffectTransition_MagicMove::initWithCoder(KesDecoder &decoder)
{
    Parts p;
    if (!decodeSceneNames(decoder, &p.sourceSceneName, &p.targetSceneName)) return nullptr;
    // The newer key wins if both are present. With neither, the older key is tried, nothing is
    // found and the effect starts without builds.
    const QString buildsKey = decoder.containsValueForKey(kBuilds) ? kBuilds : kOlderBuilds;
    p.builds = decodeKeyedDictionary(decoder, buildsKey, isAttributeDictionary, "attribute builds");
    if (!p.builds) return nullptr;
    p.layerAnimationGroups = decodeKeyedDictionary(
        decoder, kLayerAnimationGroups, [](const KesObject *v) { return dynamic_cast<const KesAnimationGroup *>(v) != nullptr; }, "animation groups");
    if (!p.layerAnimationGroups) return nullptr;

    const KesDefaultProvider defaults = &KesEffectTransition_MagicMove::defaultValueForKey;
    for (int i = 0; i < 4; ++i) {
        const KesObjectPtr stored = KesDefaultCoding::decodeObject(kGroupKeys[i], decoder, defaults);
        // Tested before the cast, so a failed read is not reported a second time as a wrong type.
        if (decoder.failed()) return nullptr;
        auto group = kes_cast<KesAnimationGroup>(stored);
        if (!group) {
            decoder.fail(KesCodingError_Malformed, KesFormat("A magic move's %@ is not an animation group.", kGroupKeys[i]));
            return nullptr;
        }
        groupOf(p, i) = group;
    }

    // Without a stored interval, p keeps the {0, 0.3} that Parts starts with.
    if (decoder.containsValueForKey(kDefaultTransitionInterval)) {
        const KesObjectPtr stored = decoder.decodeObjectForKey(kDefaultTransitionInterval);
        const auto *dictionary = dynamic_cast<const ns::Dictionary *>(stored.get());
        if (decoder.failed()) return nullptr;
        if (!dictionary) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("A magic move's default interval is not a dictionary."));
            return nullptr;
        }
        p.defaultTransitionInterval = KesTimeIntervalFromDictionary(dictionary);
    }
    // Retiming a transition of negative length would trip its invariants.
    if (KesTimeIntervalDuration(p.defaultTransitionInterval) < 0) {
        // Reported as a decoding error because the constructor called below makes no check, and
        // effectWithParts would treat bad stored data as an assertion failure.
        decoder.fail(KesCodingError_Malformed, KesFormat("A magic move's default interval %@ has a negative duration.",
                                                         NSStringFromKesTimeInterval(p.defaultTransitionInterval)));
        return nullptr;
    }
    return std::make_shared<const KesEffectTransition_MagicMove>(Unchecked{}, std::move(p));
}

QString KesEffectTransition_MagicMove::description() const
{
    // Only the target scene is named, with a placeholder when its name is null. The summary groups
    // follow, one to a line, then a line for each layer key with its attribute names, such as
    // "key: x, y".
    QString text = KesFormat("<%@: %p> %@\n", className(), this,
                             targetSceneName().isNull() ? QStringLiteral("<sceneName?>") : kes::quotedDescription(targetSceneName()));
    for (const KesAnimationGroupPtr &group : m_groups) text += QStringLiteral("   ") + group->description() + QLatin1Char('\n');
    m_builds->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        const auto *attributes = dynamic_cast<const ns::Dictionary *>(v.get());
        // Keys without attributes are left out, as they would print a line with nothing after the
        // colon.
        if (!attributes || attributes->isEmpty()) return;
        QStringList names;
        attributes->forEach([&](const KesObjectPtr &name, const KesObjectPtr &) { names << name->description(); });
        text += QStringLiteral("   ") + k->description() + QStringLiteral(": ") + names.join(QStringLiteral(", ")) + QLatin1Char('\n');
    });
    return text;
}
