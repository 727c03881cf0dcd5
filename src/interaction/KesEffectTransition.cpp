/*
 * Implements changes of scene as immutable values: an edit returns either the receiver, when
 * nothing changes, or a new object. The base handles the two scene names, their coding and their
 * update after a scene diff, and relies on cloneWithSourceSceneName() of the concrete class to
 * keep everything else. The snapshot transition adds a style, which indexes a table of names, and
 * a duration. Readers fetch the base names first, then their own values, and build nothing once
 * the decoder has failed.
 */
#include "interaction/KesEffectTransition.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "model/KesSceneDiff.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <cmath>

namespace {

const QString kTargetSceneName = QStringLiteral("targetSceneName");
const QString kSourceSceneName = QStringLiteral("sourceSceneName");
const QString kStyle = QStringLiteral("style");
const QString kDuration = QStringLiteral("duration");

// Equal names: the same text, a missing name equal to nothing.
bool equalNames(const QString &a, const QString &b) { return !a.isNull() && !b.isNull() && a == b; }
// The receiver keeps its name when the new one is equal (or both are missing).
bool sameName(const QString &a, const QString &b) { return (a.isNull() && b.isNull()) || equalNames(a, b); }

// A missing name is written as null.
KesObjectPtr storedName(const QString &text) { return text.isNull() ? nullptr : KesObjectPtr(ns::String::string(text)); }
// Descriptions need an object for each component, so a missing name becomes a null object here,
// while storedName() gives the coder a null pointer.
KesObjectPtr stringOrNull(const QString &text) { return text.isNull() ? KesObjectPtr(ns::Null::null()) : KesObjectPtr(ns::String::string(text)); }

// Zero passes. A negative number and NaN do not, since any ordered comparison with NaN is false.
void assertDuration(double duration) { KES_ASSERT_TEXT(duration >= 0, "duration >= 0"); }

struct StyleNames {
    const char *title;
    const char *description;
};
// Indexed by the numeric value of KesTransitionSnapshotStyle, so the rows must keep the order of
// the enum: 5 is SlideFromTop and has to find "Slide In ↓". A new style needs a row here at the
// same position.
constexpr StyleNames kStyles[] = {
    {"Cross Fade", "CrossFade"},      {"Push ↑", "PushUp"},           {"Push ↓", "PushDown"},
    {"Push ←", "PushLeft"},           {"Push →", "PushRight"},        {"Slide In ↓", "SlideFromTop"},
    {"Slide In ↑", "SlideFromBottom"}, {"Slide In →", "SlideFromLeft"}, {"Slide In ←", "SlideFromRight"},
};
// The bound follows the table: with nine rows, 8 is known, while 9 and -1 are not. Check this
// before indexing kStyles.
bool isKnownStyle(long style) { return style >= 0 && style < static_cast<long>(std::size(kStyles)); }

} // namespace

// ---- The base

bool KesEffectTransition::isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const
{
    // Must come first: the base comparison establishes that both are of the same class, on which
    // the cast below depends.
    if (!KesEffect::isEqualForEffectInstanceSharing(other)) return false;
    const auto &transition = static_cast<const KesEffectTransition &>(other);
    // The strict comparison is deliberate in effect: two transitions that both lack a target do
    // not count as equal and so are not merged into one object.
    return equalNames(m_sourceSceneName, transition.m_sourceSceneName) && equalNames(m_targetSceneName, transition.m_targetSceneName);
}

KesEffectTransitionPtr KesEffectTransition::replacingSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const
{
    // Here two missing names do count as unchanged. Returning the receiver keeps the object's
    // identity, so events that share it go on sharing it.
    if (sameName(targetSceneName, m_targetSceneName) && sameName(sourceSceneName, m_sourceSceneName)) return me();
    return cloneWithSourceSceneName(sourceSceneName, targetSceneName);
}

KesEffectTransitionPtr KesEffectTransition::replacingTargetSceneName(const QString &targetSceneName) const
{
    if (sameName(targetSceneName, m_targetSceneName)) return me();
    return cloneWithSourceSceneName(m_sourceSceneName, targetSceneName);
}

QString KesEffectTransition::inspectorDescription() const { return KesFormat("%@ -> %@", m_sourceSceneName, m_targetSceneName); }

KesEffectPtr KesEffectTransition::updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &) const
{
    // An empty optional means the scene is gone and drops the effect. A null string inside a
    // filled optional is only a missing name and passes through.
    const std::optional<QString> target = diff.updateTargetSceneReferenceOfTransition(*this);
    if (!target) return nullptr;
    const std::optional<QString> source = diff.updateSourceSceneReferenceOfTransition(*this);
    if (!source) return nullptr;
    // If Details was renamed to Info, Home -> Details becomes a clone Home -> Info; if neither
    // name changed, the receiver comes back.
    return replacingSourceSceneName(*source, *target);
}

void KesEffectTransition::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeObject(storedName(m_targetSceneName), kTargetSceneName, coder, {});
    KesDefaultCoding::encodeObject(storedName(m_sourceSceneName), kSourceSceneName, coder, {});
}

bool KesEffectTransition::decodeSceneNames(KesDecoder &decoder, QString *sourceSceneName, QString *targetSceneName)
{
    const auto name = [&](const QString &key) -> QString {
        const KesObjectPtr stored = KesDefaultCoding::decodeObject(key, decoder, {});
        // An absent entry and a stored null object both mean a missing name. The result is a null
        // string, not just an empty one, because the name comparisons test isNull().
        if (!stored || ns::isNull(stored)) return {};
        const auto *text = dynamic_cast<const ns::String *>(stored.get());
        if (!text) {
            // Another type, such as a number under targetSceneName, fails the whole read instead
            // of passing for a missing name.
            decoder.fail(KesCodingError_Malformed, KesFormat("A transition's %@ is not a text (is class %@).", key, stored->className()));
            return {};
        }
        return text->text();
    };
    *targetSceneName = name(kTargetSceneName);
    *sourceSceneName = name(kSourceSceneName);
    // On false the names may be only partly filled, so callers must drop them. Both pointers are
    // written without a check and must not be null.
    return !decoder.failed();
}

// ---- Instant

std::shared_ptr<const KesEffectTransition_Instant> KesEffectTransition_Instant::transitionFromSceneNamed(const QString &sourceSceneName,
                                                                                                       const QString &targetSceneName)
{
    return std::make_shared<const KesEffectTransition_Instant>(sourceSceneName, targetSceneName);
}

KesEffectTransitionPtr KesEffectTransition_Instant::cloneWithSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const
{
    return transitionFromSceneNamed(sourceSceneName, targetSceneName);
}

KesObjectPtr KesEffectTransition_Instant::duplicate() const { return transitionFromSceneNamed(sourceSceneName(), targetSceneName()); }

KesObjectPtr KesEffectTransition_Instant::initWithCoder(KesDecoder &decoder)
{
    QString source, target;
    if (!decodeSceneNames(decoder, &source, &target)) return nullptr;
    return transitionFromSceneNamed(source, target);
}

QString KesEffectTransition_Instant::description() const
{
    return KesDescription::descriptionOfObject(this, {stringOrNull(sourceSceneName()), stringOrNull(targetSceneName())});
}

// ---- Snapshot

std::shared_ptr<const KesEffectTransition_Snapshot> KesEffectTransition_Snapshot::transitionFromSceneNamed(const QString &sourceSceneName,
                                                                                                         const QString &targetSceneName,
                                                                                                         KesTransitionSnapshotStyle style)
{
    // Goes through the checked factory with the default duration.
    return transitionWithSourceSceneName(sourceSceneName, targetSceneName, style, 0.3);
}

std::shared_ptr<const KesEffectTransition_Snapshot> KesEffectTransition_Snapshot::transitionWithSourceSceneName(const QString &sourceSceneName,
                                                                                                              const QString &targetSceneName,
                                                                                                              KesTransitionSnapshotStyle style, double duration)
{
    assertDuration(duration);
    return std::make_shared<const KesEffectTransition_Snapshot>(Unchecked{}, sourceSceneName, targetSceneName, style, duration);
}

KesEffectTransition_Snapshot::KesEffectTransition_Snapshot(Unchecked, QString sourceSceneName, QString targetSceneName, KesTransitionSnapshotStyle style,
                                                           double duration)
    : KesEffectTransition(std::move(sourceSceneName), std::move(targetSceneName)), m_style(style), m_duration(duration)
{
}

std::shared_ptr<const KesEffectTransition_Snapshot> KesEffectTransition_Snapshot::replacingStyle(KesTransitionSnapshotStyle style) const
{
    if (style == m_style) return std::static_pointer_cast<const KesEffectTransition_Snapshot>(self());
    // Built directly, not through the checked factory, so changing the style carries the current
    // duration over without asserting on it.
    return std::make_shared<const KesEffectTransition_Snapshot>(Unchecked{}, sourceSceneName(), targetSceneName(), style, m_duration);
}

QString KesEffectTransition_Snapshot::inspectorTitleForStyle(KesTransitionSnapshotStyle style)
{
    // Guards the table access below. Unlike transitionDescriptionForStyle(), which quietly returns
    // an empty string, an unknown style is reported here.
    if (!isKnownStyle(style)) {
        KES_FAIL_ENUM("style", QStringLiteral("KesTransitionSnapshotStyle"), style);
        return {};
    }
    // The arrows take several bytes in UTF-8, so a Latin-1 conversion would garble the titles.
    return QString::fromUtf8(kStyles[style].title);
}

QString KesEffectTransition_Snapshot::transitionDescriptionForStyle(KesTransitionSnapshotStyle style)
{
    return isKnownStyle(style) ? QString::fromUtf8(kStyles[style].description) : QString();
}

bool KesEffectTransition_Snapshot::isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const
{
    // The base check runs first and makes the cast valid. The duration is not compared: two cross
    // fades from Home to Details lasting 0.3 s and 0.5 s are equal for sharing.
    return KesEffectTransition::isEqualForEffectInstanceSharing(other) && static_cast<const KesEffectTransition_Snapshot &>(other).m_style == m_style;
}

KesEffectTransitionPtr KesEffectTransition_Snapshot::cloneWithSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const
{
    // A clone keeps the stored duration, whatever it is.
    return std::make_shared<const KesEffectTransition_Snapshot>(Unchecked{}, sourceSceneName, targetSceneName, m_style, m_duration);
}

// Cloning makes a new object even though the names are the same; replacingSourceSceneName() would
// return the receiver.
KesObjectPtr KesEffectTransition_Snapshot::duplicate() const { return cloneWithSourceSceneName(sourceSceneName(), targetSceneName()); }

KesEffectTransitionPtr KesEffectTransition_Snapshot::changingDuration(double duration) const
{
    assertDuration(duration);
    // The comparison has a tolerance: going from 0.3 to 0.30005 keeps the receiver, going to 0.35
    // makes a new transition.
    if (KesEqual(duration, m_duration)) return me();
    return std::make_shared<const KesEffectTransition_Snapshot>(Unchecked{}, sourceSceneName(), targetSceneName(), m_style, duration);
}

void KesEffectTransition_Snapshot::encodeWithCoder(KesCoder &coder) const
{
    KesEffectTransition::encodeWithCoder(coder);
    // The style is stored as its number, so renumbering the enum would change the look of
    // transitions already stored.
    KesDefaultCoding::encodeInteger(m_style, kStyle, coder, {});
    KesDefaultCoding::encodeDouble(m_duration, kDuration, coder, {});
}

KesObjectPtr KesEffectTransition_Snapshot::initWithCoder(KesDecoder &decoder)
{
    QString source, target;
    if (!decodeSceneNames(decoder, &source, &target)) return nullptr;
    const std::int64_t style = KesDefaultCoding::decodeInteger(kStyle, decoder, {});
    const double duration = KesDefaultCoding::decodeDouble(kDuration, decoder, {});
    // Tested before the style, so that a failed read is not reported as an unknown style.
    if (decoder.failed()) return nullptr;
    // The inspector's title and the simulator's drawing know only the nine styles.
    if (!isKnownStyle(static_cast<long>(style))) {
        decoder.fail(KesCodingError_Malformed, KesFormat("A snapshot transition has the unknown style %ld.", static_cast<long>(style)));
        return nullptr;
    }
    // The cast to the enum is made only after the range check, which lets later table lookups use
    // the style as an index.
    return std::make_shared<const KesEffectTransition_Snapshot>(Unchecked{}, source, target, static_cast<KesTransitionSnapshotStyle>(style), duration);
}

QString KesEffectTransition_Snapshot::description() const
{
    // Source comes before target here, although the encoder writes the target first; the keys make
    // that order irrelevant to reading.
    return KesDescription::descriptionOfObject(this, {stringOrNull(sourceSceneName()), stringOrNull(targetSceneName()),
                                                      ns::String::string(transitionDescriptionForStyle(m_style)),
                                                      ns::String::string(NSStringFromKesTime(m_duration))});
}
