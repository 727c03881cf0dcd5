/*
 * Builds, edits, maps and stores the immutable pseudo-scene of a transition, which is an ordinary
 * scene plus a set of builds: two scene names and three animation groups. Public construction goes
 * through sceneParts, while edits and decoding hand over finished scene parts with the FromParts
 * tag; both constructors end by asserting that the three groups are present. Edits compare first
 * and return the receiver when nothing changes, otherwise they make a new transition from cloned
 * parts. One default provider serves both encoding and decoding, so the two directions agree on
 * the groups' defaults.
 */
#include "model/KesSceneTransition.h"

#include "animation/KesValueProvider_Preview.h"
#include "foundation/KesDefaultCoding.h"
#include "model/KesLibrary.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

namespace {

// Copies only what the base scene needs. The parameters are left at their empty initial state, and
// the name is fixed here whatever the caller passes elsewhere.
KesScene::Parts sceneParts(const KesSceneTransition::TransitionParts &parts, bool canBeUsedAsSymbol)
{
    KesScene::Parts scene;
    scene.redovovID = parts.redovovID ? parts.redovovID : KesRedovovID::random();
    scene.name = KesSceneTransition::defaultName();
    scene.rootLayer = parts.rootLayer;
    scene.library = parts.library;
    scene.animationGroup = parts.animationGroup;
    scene.canBeUsedAsSymbol = canBeUsedAsSymbol;
    return scene;
}

const KesDefaultProvider &defaults()
{
    // The static is initialised once, on the first call, and the reference stays valid for the
    // rest of the program.
    static const KesDefaultProvider provider = &KesSceneTransition::defaultValueForKey;
    return provider;
}

} // namespace

// The base class is initialised before m_builds, so sceneParts reads the parts while they are
// still whole; only afterwards are the names and build groups moved out.
KesSceneTransition::KesSceneTransition(TransitionParts parts, bool canBeUsedAsSymbol)
    : KesScene(sceneParts(parts, canBeUsedAsSymbol)),
      m_builds{std::move(parts.sourceSceneName), std::move(parts.destinationSceneName), std::move(parts.animationGroupBuildIn),
               std::move(parts.animationGroupBuildOut), std::move(parts.animationGroupRebuild)}
{
    assertBuildGroups();
}

KesSceneTransition::KesSceneTransition(Parts parts, Builds builds, FromParts) : KesScene(std::move(parts)), m_builds(std::move(builds))
{
    assertBuildGroups();
}

// Later code, such as the coder and the transitive mapping, works on the groups of a finished
// transition, so a missing one is stopped at construction.
void KesSceneTransition::assertBuildGroups() const
{
    KES_ASSERT_TEXT(m_builds.buildIn != nullptr, "self.animationGroupBuildIn != nil");
    KES_ASSERT_TEXT(m_builds.buildOut != nullptr, "self.animationGroupBuildOut != nil");
    KES_ASSERT_TEXT(m_builds.rebuild != nullptr, "self.animationGroupRebuild != nil");
}

KesSceneTransitionPtr KesSceneTransition::sceneWithParts(TransitionParts parts) { return std::make_shared<const KesSceneTransition>(std::move(parts), false); }

KesScenePtr KesSceneTransition::sceneWithName(const QString &, cg::Rect, const KesLayerArray &, const KesAnimationGroupPtr &)
{
    // No return statement follows because the declaration is [[noreturn]]; control must not come
    // back from this failure.
    KES_FAIL("Unavailable method %@ in class %@. %@", QStringLiteral("sceneWithName:frame:layers:animationGroup:"), QStringLiteral("KesSceneTransition"), QString());
}

// A clone has the default name, cannot be used as a symbol and has no parameters.
KesScene::Parts KesSceneTransition::clonedParts() const
{
    // Starting from a full copy carries the identifier, root layer, library and animation group
    // over; only the three fields below are reset.
    Parts parts = m_parts;
    parts.name = defaultName();
    parts.canBeUsedAsSymbol = false;
    parts.parameters.clear();
    return parts;
}

// Takes the parts as given and adds this transition's own builds, so a scene operation that ends
// here keeps the scene names and groups and does not decay into a plain scene.
KesScenePtr KesSceneTransition::withParts(Parts parts) const { return std::make_shared<const KesSceneTransition>(std::move(parts), m_builds, FromParts{}); }

KesSceneTransitionPtr KesSceneTransition::withBuilds(Builds builds) const
{
    return std::make_shared<const KesSceneTransition>(clonedParts(), std::move(builds), FromParts{});
}

KesSceneTransitionPtr KesSceneTransition::replacingAnimationGroupBuildIn(const KesAnimationGroupPtr &group) const
{
    // An equal group returns the receiver itself, so callers can detect an edit without effect by
    // comparing pointers.
    if (KesIsEqual(m_builds.buildIn, group)) return meTransition();
    Builds builds = m_builds;
    builds.buildIn = group;
    return withBuilds(std::move(builds));
}

KesSceneTransitionPtr KesSceneTransition::replacingAnimationGroupBuildOut(const KesAnimationGroupPtr &group) const
{
    if (KesIsEqual(m_builds.buildOut, group)) return meTransition();
    Builds builds = m_builds;
    builds.buildOut = group;
    return withBuilds(std::move(builds));
}

KesSceneTransitionPtr KesSceneTransition::replacingAnimationGroupRebuild(const KesAnimationGroupPtr &group) const
{
    if (KesIsEqual(m_builds.rebuild, group)) return meTransition();
    Builds builds = m_builds;
    builds.rebuild = group;
    return withBuilds(std::move(builds));
}

KesAnimationGroupPtr KesSceneTransition::animationGroupWithKind(KesBuildKind kind) const
{
    switch (kind) {
    case KesBuildKind_None: return m_parts.animationGroup;
    case KesBuildKind_BuildIn: return m_builds.buildIn;
    case KesBuildKind_BuildOut: return m_builds.buildOut;
    case KesBuildKind_Rebuild: return m_builds.rebuild;
    }
    // Reached only by a value outside the four enumerators above.
    return nullptr;
}

KesScenePtr KesSceneTransition::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    // Maps one child bottom-up: its own children are replaced first, then the mapping receives the
    // rebuilt object together with the original. A null or pruned child is returned untouched and
    // is not descended into. The result is cast back to the child's static type, so a mapping that
    // answers another class, or nothing, stops at the assertion.
    const auto mapped = [&](const auto &value) {
        using Ptr = std::decay_t<decltype(value)>;
        if (!value || prune(value)) return value;
        const auto result = kes_cast<typename Ptr::element_type>(mapping(value->replacingObjectsByTransitiveMapping(mapping, prune), value));
        KES_ASSERT(result != nullptr, "The mapping must answer objects of the classes it was given");
        return result;
    };
    const KesLayerPtr rootLayer = mapped(m_parts.rootLayer);
    const KesAnimationGroupPtr group = mapped(m_parts.animationGroup);
    // Copying the builds first keeps the two scene names, which are not objects the mapping
    // visits.
    Builds builds = m_builds;
    builds.buildIn = mapped(m_builds.buildIn);
    builds.buildOut = mapped(m_builds.buildOut);
    builds.rebuild = mapped(m_builds.rebuild);
    if (KesIsEqual(rootLayer, m_parts.rootLayer) && KesIsEqual(group, m_parts.animationGroup) && KesIsEqual(builds.buildIn, m_builds.buildIn) &&
        KesIsEqual(builds.buildOut, m_builds.buildOut) && KesIsEqual(builds.rebuild, m_builds.rebuild))
        return me();
    Parts parts = clonedParts();
    parts.rootLayer = rootLayer;
    parts.animationGroup = group;
    return std::make_shared<const KesSceneTransition>(std::move(parts), std::move(builds), FromParts{});
}

void KesSceneTransition::getTimeIntervalsOfBuildIn(KesTimeInterval *buildIn, KesTimeInterval *buildOut, KesTimeInterval *rebuild) const
{
    // All three results are written unconditionally below, so a caller interested in one kind must
    // still pass storage for the others.
    KES_ASSERT(buildIn != nullptr && buildOut != nullptr && rebuild != nullptr);
    *buildIn = *buildOut = *rebuild = KesTimeIntervalMake(1000000, -1000000);
    for (const KesLayerPtr &layer : allTransitiveLayers())
        for (const KesAttributePtr &attribute : layer->attributes()) {
            // Three filters narrow the attributes: animated, showing a preview value, and that
            // preview holding a build. The build's interval is then added to the one output that
            // matches the preview's class.
            if (!attribute->isAnimated()) continue;
            const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(attribute->value().get());
            if (!preview || !preview->magicBuild()) continue;
            const KesTimeInterval interval = preview->magicBuild()->timeInterval();
            if (dynamic_cast<const KesValueProvider_PreviewBuildIn *>(preview)) *buildIn = KesTimeIntervalUnion(*buildIn, interval);
            else if (dynamic_cast<const KesValueProvider_PreviewBuildOut *>(preview)) *buildOut = KesTimeIntervalUnion(*buildOut, interval);
            else if (dynamic_cast<const KesValueProvider_PreviewRebuild *>(preview)) *rebuild = KesTimeIntervalUnion(*rebuild, interval);
        }
}

// ---- stored form

KesObjectPtr KesSceneTransition::defaultValueForKey(const QString &key, long)
{
    // The keys must match those used for encoding and decoding below, since a key that is not
    // recognised gets no default.
    if (key == QLatin1String("animationGroupBuildIn")) return KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_BuildIn);
    if (key == QLatin1String("animationGroupBuildOut")) return KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_BuildOut);
    if (key == QLatin1String("animationGroupRebuild")) return KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_Rebuild);
    return nullptr;
}

void KesSceneTransition::encodeWithCoder(KesCoder &coder) const
{
    // The scene names are not written, so nothing here may rely on them after a round trip.
    coder.encodeRedovovIDOfObject(*this);
    const KesDefaultProvider &d = defaults();
    encodeParts(m_parts, coder, d);
    KesDefaultCoding::encodeObject(m_builds.buildIn, QStringLiteral("animationGroupBuildIn"), coder, d);
    KesDefaultCoding::encodeObject(m_builds.buildOut, QStringLiteral("animationGroupBuildOut"), coder, d);
    KesDefaultCoding::encodeObject(m_builds.rebuild, QStringLiteral("animationGroupRebuild"), coder, d);
}

KesObjectPtr KesSceneTransition::initWithCoder(KesDecoder &decoder)
{
    const KesDefaultProvider &d = defaults();
    Parts parts;
    if (!decodeParts(decoder, d, parts)) return nullptr;
    Builds builds;
    // Reads one group. The failure check comes before the cast so that an earlier decoding error
    // is not overwritten by a complaint about the class. Once one group has failed, the calls for
    // the remaining ones end at the same check.
    const auto group = [&](const char *key) -> KesAnimationGroupPtr {
        const QString name = QString::fromUtf8(key);
        const KesObjectPtr object = KesDefaultCoding::decodeObject(name, decoder, d);
        if (decoder.failed()) return nullptr;
        auto result = kes_cast<KesAnimationGroup>(object);
        if (!result)
            decoder.fail(KesCodingError_Malformed, KesFormat("A transition's %@ must be of class KesAnimationGroup (is class %@)", name,
                                                             object ? object->className() : QStringLiteral("nil")));
        return result;
    };
    builds.buildIn = group("animationGroupBuildIn");
    builds.buildOut = group("animationGroupBuildOut");
    builds.rebuild = group("animationGroupRebuild");
    // One check covers all three groups, and it has to come before construction: the constructor
    // would assert on a missing group instead of reporting a decoding error.
    if (decoder.failed()) return nullptr;
    return std::make_shared<const KesSceneTransition>(std::move(parts), std::move(builds), FromParts{});
}
