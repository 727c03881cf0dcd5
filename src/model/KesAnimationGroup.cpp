/*
 * Builds, compares, stores and prints an immutable value made of a selection bit set, an expanded
 * flag and a build kind. Cloning, replacing a value and decoding go through
 * animationGroupWithSelection when they need a new group, so holders of an old group never see it
 * change. encodeWithCoder and initWithCoder must agree on the three keys and on their integer and
 * boolean forms.
 */
#include "model/KesAnimationGroup.h"

#include "animation/KesTimeInterval.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "platform/core/NSScalars.h"

QString NSStringFromKesBuildKind(KesBuildKind kind)
{
    switch (kind) {
    case KesBuildKind_None: return QStringLiteral("None");
    case KesBuildKind_BuildIn: return QStringLiteral("BuildIn");
    case KesBuildKind_BuildOut: return QStringLiteral("BuildOut");
    case KesBuildKind_Rebuild: return QStringLiteral("Rebuild");
    }
    // Reached by a number outside the enum, which initWithCoder can let in. With no default label,
    // a compiler can still warn when a new kind lacks its case.
    return QStringLiteral("<kind?>");
}

KesAnimationGroupPtr KesAnimationGroup::animationGroupWithSelection(std::uint64_t selection, bool expanded, KesBuildKind buildKind)
{
    return std::make_shared<const KesAnimationGroup>(selection, expanded, buildKind);
}

KesAnimationGroupPtr KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind buildKind) { return animationGroupWithSelection(0, true, buildKind); }

KesAnimationGroupPtr KesAnimationGroup::clone() const { return animationGroupWithSelection(m_selection, m_expanded, m_buildKind); }

KesAnimationGroupPtr KesAnimationGroup::replacingSelection(std::uint64_t selection) const
{
    // Replacing 5 by 5 hands back the same shared object, so a caller can detect "no change" by
    // comparing pointers.
    return selection == m_selection ? me() : animationGroupWithSelection(selection, m_expanded, m_buildKind);
}

KesAnimationGroupPtr KesAnimationGroup::replacingExpanded(bool expanded) const
{
    return expanded == m_expanded ? me() : animationGroupWithSelection(m_selection, expanded, m_buildKind);
}

KesAnimationGroupPtr KesAnimationGroup::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const { return me(); }

bool KesAnimationGroup::isEqualForCoding(const KesObject *other) const
{
    // The cast gives null both for a null argument and for an object of another class, so either
    // compares unequal.
    const auto *group = dynamic_cast<const KesAnimationGroup *>(other);
    return group && group->m_selection == m_selection && group->m_expanded == m_expanded && group->m_buildKind == m_buildKind;
}

void KesAnimationGroup::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeBool(m_expanded, QStringLiteral("isExpanded"), coder, {});
    // The bits pass through a signed integer and initWithCoder casts them back, so a value with
    // the top bit set survives the round trip.
    KesDefaultCoding::encodeInteger(static_cast<std::int64_t>(m_selection), QStringLiteral("selection"), coder, {});
    KesDefaultCoding::encodeInteger(m_buildKind, QStringLiteral("buildKind"), coder, {});
}

KesAnimationGroupPtr KesAnimationGroup::initWithCoder(KesDecoder &decoder)
{
    // Read as stored: a selection or build kind this version does not know
    // stays as it is. The class has no defaults: a missing key reads NO or 0.
    const auto integer = [&](const QString &key) -> std::int64_t {
        return decoder.containsValueForKey(key) ? KesDefaultCoding::decodeInteger(key, decoder, {}) : 0;
    };
    const bool expanded = KesDefaultCoding::decodeBool(QStringLiteral("isExpanded"), decoder, {});
    const std::int64_t selection = integer(QStringLiteral("selection"));
    const std::int64_t buildKind = integer(QStringLiteral("buildKind"));
    // One check after the three reads: on failure the values are dropped and the caller gets null,
    // not a half-read group.
    if (decoder.failed()) return nullptr;
    // The enum's underlying type is std::int64_t, so an unknown stored kind such as 7 is kept by
    // the cast.
    return animationGroupWithSelection(static_cast<std::uint64_t>(selection), expanded, static_cast<KesBuildKind>(buildKind));
}

QString KesAnimationGroup::description() const
{
    return KesDescription::descriptionOfObject(this, {
                                                         ns::String::string(NSStringFromKesBuildKind(m_buildKind)),
                                                         ns::String::string(m_expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed")),
                                                         ns::String::string(KesFormat("selected:%@", NSStringFromKesTimeIntervalSelection(m_selection))),
                                                     });
}
