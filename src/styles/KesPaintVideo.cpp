/*
 * Paints with a movie, in two kinds: one whose time follows the scene and one whose position is a
 * provider that can be edited. The base class holds the movie and fit mode and rebuilds paints
 * through the virtual withVideoAndMode, so an edit made at base level keeps the fields of the
 * concrete kind. Each level has its own static field table; edits, mappings and coding run the
 * base level first and then the level's own table. Paints do not change once built, so edits
 * return another paint, or the existing one if nothing differs.
 */
#include "styles/KesPaintVideo.h"

#include "animation/KesFieldTable.h"
#include "styles/KesPaintFitModeField.h"

#include "animation/KesValueProvider_SceneTime.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "foundation/KesTime.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"
#include "values/KesVideoTiming.h"

namespace {
// These must match the key strings of the trim entries in the automatic table, since
// defaultValueForKey compares against them.
const QString TrimStartKey = QStringLiteral("trimStart");
const QString TrimEndKey = QStringLiteral("trimEnd");

// The movie and its fit mode ("fitMode", stored as "mode", required; a mode
// outside 0–3 is reported and read as AspectFit). A movie is not animated.
const KesFieldTable<KesPaintVideo::Parts> &movieTable()
{
    using P = KesPaintVideo::Parts;
    // Unlike the image paint's table, this one does not demand that the provider holds resources,
    // which is why the resource methods below test for a container.
    static const KesFieldTable<P> table{KesAttributeGroup_Fill,
                                        kes_styles::fieldRules(),
                                        {
                                            {.name = "video", .member = &P::video, .type = KesTypeImage, .animated = false, .effect = 0},
                                            KesPaintFitModeField(&P::mode),
                                        }};
    return table;
}

// The manual paint's position, stored as "time".
const KesFieldTable<KesPaintVideoManual::Parts> &manualTable()
{
    using P = KesPaintVideoManual::Parts;
    // The attribute is called videoTime, as in the automatic paint, but its stored key is the
    // shorter time.
    static const KesFieldTable<P> table{KesAttributeGroup_Fill,
                                        kes_styles::fieldRules(),
                                        {
                                            {.name = "videoTime", .member = &P::time, .kind = KesAttributeKind_Scale, .animated = true, .effect = 0, .key = "time"},
                                        }};
    return table;
}

using AutomaticParts = KesPaintVideoAutomatic::Parts;

// The automatic paint's stored fields, after the movie and its mode. The
// scene time is listed as an attribute but is neither stored nor edited.
const KesFieldTable<AutomaticParts> &automaticTable()
{
    using P = AutomaticParts;
    // Copies the shared rules and adds the default hook, so the trim defaults apply to this table
    // alone. The rules must exist before the table below, which takes them when it is built.
    static const KesFieldRules rules = [] {
        KesFieldRules r = kes_styles::fieldRules();
        r.defaultValueForKey = &KesPaintVideoAutomatic::defaultValueForKey;
        return r;
    }();
    static const KesFieldTable<P> table{
        KesAttributeGroup_Fill,
        rules,
        {
            {.name = "videoVolume", .member = &P::volume, .kind = KesAttributeKind_Scale, .animated = true, .effect = 0, .key = "volume"},
            {.name = "videoSpeed", .member = &P::speed, .kind = KesAttributeKind_Scale, .effect = 0, .key = "speed"},
            {.name = "videoDelay", .member = &P::delay, .kind = KesAttributeKind_Time, .effect = 0, .key = "delay"},
            {.name = "videoTrimStart", .member = &P::trimStart, .kind = KesAttributeKind_Time, .effect = 0, .key = "trimStart"},
            {.name = "videoTrimEnd", .member = &P::trimEnd, .kind = KesAttributeKind_Time, .effect = 0, .key = "trimEnd"},
            {.name = "videoIsLooping", .member = &P::isLooping, .effect = 0, .key = "isLooping"},
        }};
    return table;
}

// The cast is unchecked: it relies on a provider's duplicate being a provider again. The argument
// must not be null.
KesValueProviderPtr duplicateProvider(const KesValueProviderPtr &provider)
{
    return std::static_pointer_cast<const KesValueProvider>(provider->duplicate());
}

// Used by the factory and the decoder, so both supply the kind of time that the automatic
// constructor asserts.
KesValueProviderPtr newSceneTime() { return KesValueProvider_SceneTime::sceneTimeProvider(); }

// Puts a null object in place of a missing one, so that the description's list has an object at
// that position.
KesObjectPtr orNull(const KesObjectPtr &object) { return object ? object : KesObjectPtr(ns::Null::null()); }

} // namespace

// MARK: - KesPaintVideo

KesPaintVideo::KesPaintVideo(KesValueProviderPtr video, long mode, QString attributePrefix)
    : KesPaint(std::move(attributePrefix)), m_parts{.video = std::move(video), .mode = mode}
{
    // Only a missing provider is refused here; a movie without resources is accepted.
    KES_ASSERT(m_parts.video != nullptr, "");
}

KesPaintPtr KesPaintVideo::defaultPaintWithAttributePrefix(const QString &prefix)
{
    // The volume has to be given because the automatic constructor asserts it; the other parts
    // keep their defaults, and the factory fills in the time.
    return KesPaintVideoAutomatic::paintVideoWithVideo(KesImage::zero(), KesPaintFitMode_AspectFit, {.volume = KesNumber::numberWithValue(1)}, prefix);
}

KesPaintPtr KesPaintVideo::replacingVideo(const KesValueProviderPtr &video) const
{
    // The comparison is by pointer, so an equal movie in another provider still produces a new
    // paint.
    if (video.get() == m_parts.video.get()) return selfPaint();
    return withVideoAndMode(video, m_parts.mode);
}

KesPaintPtr KesPaintVideo::replacingMode(long mode) const
{
    if (mode == m_parts.mode) return selfPaint();
    // The virtual call lets the concrete kind add its own fields, which this class does not know.
    return withVideoAndMode(m_parts.video, mode);
}

ns::MutableSetPtr KesPaintVideo::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    if (const KesResourceContainer *container = KesAsResourceContainer(m_parts.video.get())) return container->allTransitiveResourcesWithMode(mode);
    // A movie that holds no resources yields an empty set, not null, so callers can merge the
    // result without a test.
    return ns::MutableSet::set();
}

KesPaintPtr KesPaintVideo::reusingTransitiveResources(const ns::Set &resources) const
{
    const KesResourceContainer *container = KesAsResourceContainer(m_parts.video.get());
    // With no container there is nothing to swap, and the paint itself is returned.
    if (!container) return selfPaint();
    const KesObjectPtr reused = container->objectReusingTransitiveResources(resources);
    return replacingContent(std::dynamic_pointer_cast<const KesValueProvider>(reused));
}

std::vector<KesAttributePtr> KesPaintVideo::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaint::attributes();
    // The order is base attributes, then movie and fit mode; the subclasses append theirs after
    // these.
    for (KesAttributePtr &attribute : movieTable().attributes(m_parts, attributePrefix(), attributeGroup())) result.push_back(std::move(attribute));
    return result;
}

KesObjectPtr KesPaintVideo::attributeValueForName(const QString &name) const
{
    // Lookup runs from the most specific table to the base: a subclass tries its own fields, then
    // comes here, then KesPaint.
    if (KesObjectPtr value = movieTable().valueForName(m_parts, name, attributePrefix())) return value;
    return KesPaint::attributeValueForName(name);
}

KesPaintPtr KesPaintVideo::changingAttributes(const ns::Dictionary &changes) const
{
    const KesPaintPtr base = KesPaint::changingAttributes(changes);
    Parts parts = m_parts;
    if (!movieTable().change(parts, changes, attributePrefix())) return base;
    // The rebuild is called on base, not on this, so that whatever the base class changed is kept.
    // The cast relies on the base method returning a paint of the receiver's own kind.
    return static_cast<const KesPaintVideo &>(*base).withVideoAndMode(parts.video, parts.mode);
}

KesPaintPtr KesPaintVideo::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    // Follows the same pattern as changingAttributes: the base maps first, and a mapped movie is
    // then put into its result.
    const KesPaintPtr base = KesPaint::replacingObjectsByTransitiveMapping(mapping, prune);
    Parts parts = m_parts;
    if (movieTable().map(parts, mapping, prune)) return static_cast<const KesPaintVideo &>(*base).withVideoAndMode(parts.video, parts.mode);
    return base;
}

void KesPaintVideo::encodeWithCoder(KesCoder &coder) const
{
    KesPaint::encodeWithCoder(coder);
    movieTable().encode(m_parts, coder);
}

// Reads what the base encodeWithCoder wrote, in the same order: prefix, then movie and mode. The
// outputs are complete only when the result is true, because the prefix is already assigned if the
// movie fields then fail.
bool KesPaintVideo::decodeBase(KesDecoder &decoder, QString &prefix, KesValueProviderPtr &video, long &mode)
{
    const std::optional<QString> storedPrefix = decodeAttributePrefix(decoder);
    if (!storedPrefix) return false;
    prefix = *storedPrefix;
    Parts parts;
    if (!movieTable().decode(parts, decoder)) return false;
    video = parts.video;
    mode = parts.mode;
    return true;
}

QString KesPaintVideo::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {orNull(m_parts.video), ns::String::string(NSStringFromKesPaintFitMode(m_parts.mode)),
                                                ns::String::string(kes::quotedDescription(attributePrefix()))},
                                               true);
}

// MARK: - KesPaintVideoAutomatic

KesPaintVideoAutomatic::KesPaintVideoAutomatic(KesValueProviderPtr video, long mode, Parts parts, QString attributePrefix)
    : KesPaintVideo(std::move(video), mode, std::move(attributePrefix)), m_parts(std::move(parts))
{
    // This m_parts is the subclass's own and hides the base member that holds movie and mode.
    // Whoever builds the parts must set the time first, since an empty time fails here.
    KES_ASSERT(kes_cast<KesValueProvider_SceneTime>(m_parts.time) != nullptr, "[time isMemberOfClass: KesValueProvider_SceneTime.class]");
    KES_ASSERT(m_parts.volume != nullptr, "");
}

KesPaintVideoAutomaticPtr KesPaintVideoAutomatic::paintVideoWithVideo(const KesValueProviderPtr &video, long mode, Parts parts,
                                                                      const QString &attributePrefix)
{
    // Replaces any time the caller put into the parts, so callers may leave it out. In contrast,
    // make keeps the time it is given.
    parts.time = newSceneTime();
    return std::make_shared<const KesPaintVideoAutomatic>(video, mode, std::move(parts), attributePrefix);
}

KesPaintVideoAutomaticPtr KesPaintVideoAutomatic::make(const KesValueProviderPtr &video, long mode, const Parts &parts) const
{
    // Keeps the receiver's prefix, so it does not suit duplication under another prefix.
    return std::make_shared<const KesPaintVideoAutomatic>(video, mode, parts, attributePrefix());
}

// Offers zero for the two trim keys and null for every other key, which means that no default is
// supplied. The version does not affect the answer.
KesObjectPtr KesPaintVideoAutomatic::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    static const KesObjectPtr zero = ns::Number::numberWithDouble(0);
    return key == TrimStartKey || key == TrimEndKey ? zero : nullptr;
}

// Collects the fields into a fresh value on each call, so it cannot go stale. The duration is
// known only if the provider is itself a KesImage; any other provider counts as 0 here.
KesVideoTiming KesPaintVideoAutomatic::timing() const
{
    KesVideoTiming timing;
    const KesImagePtr image = kes_cast<KesImage>(video());
    timing.duration = image ? image->duration() : 0;
    timing.speed = m_parts.speed;
    timing.delay = m_parts.delay;
    timing.trimStart = m_parts.trimStart;
    timing.trimEnd = m_parts.trimEnd;
    timing.isLooping = m_parts.isLooping;
    return timing;
}

// This and the conversions below all go through timing(), which keeps the rules for speed, delay,
// trimming and looping in one place.
double KesPaintVideoAutomatic::videoDurationAfterApplyingTrimming() const { return timing().videoDurationAfterApplyingTrimming(); }

KesTimeInterval KesPaintVideoAutomatic::videoTimeInterval() const
{
    // Stricter than timing(), which accepts other providers with a duration of 0: an interval is
    // only given for an actual image.
    KES_ASSERT(kes_cast<KesImage>(video()) != nullptr, "[video isKindOfClass: KesImage.class]");
    return KesTimeIntervalMake(0, timing().videoTimeIntervalMax());
}

double KesPaintVideoAutomatic::unclampedEffectiveVideoTimeForTime(double time) const { return timing().unclampedEffectiveVideoTimeForTime(time); }
double KesPaintVideoAutomatic::effectiveVideoTimeForTime(double time) const { return timing().effectiveVideoTimeForTime(time); }
double KesPaintVideoAutomatic::timeForEffectiveVideoTime(double videoTime) const { return timing().timeForEffectiveVideoTime(videoTime); }

KesPaintPtr KesPaintVideoAutomatic::changingVideoKind(KesVideoKind kind) const
{
    if (kind == KesVideoKind_Automatic) return selfPaint();
    // Only movie, mode and prefix survive the switch, and the manual position starts at 0.
    // Switching an automatic paint with volume 0.5 to manual and back therefore gives volume 1,
    // and its speed, delay, trims and looping return to their defaults.
    return KesPaintVideoManual::paintVideoWithVideo(duplicateProvider(video()), mode(), KesNumber::numberWithValue(0), attributePrefix());
}

KesPaintPtr KesPaintVideoAutomatic::clone() const
{
    // Shares the movie and all providers, including the time, with the receiver; duplicate copies
    // them.
    return make(video(), mode(), m_parts);
}

KesObjectPtr KesPaintVideoAutomatic::duplicate() const { return duplicateWithAttributePrefix(attributePrefix()); }

KesPaintPtr KesPaintVideoAutomatic::duplicateWithAttributePrefix(const QString &prefix) const
{
    Parts parts = m_parts;
    // The time is not in the table, so it has to be duplicated by hand or the copy would share it.
    parts.time = duplicateProvider(m_parts.time);
    automaticTable().duplicate(parts);
    // Constructed directly because make would apply the receiver's prefix instead of the requested
    // one.
    return std::make_shared<const KesPaintVideoAutomatic>(duplicateProvider(video()), mode(), parts, prefix);
}

KesPaintPtr KesPaintVideoAutomatic::withVideoAndMode(const KesValueProviderPtr &newVideo, long newMode) const
{
    // Volume, time and the playback settings carry over untouched.
    return make(newVideo, newMode, m_parts);
}

std::vector<KesAttributePtr> KesPaintVideoAutomatic::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaintVideo::attributes();
    // The time has no table entry, so its attribute is built by hand, between the movie's
    // attributes and the table's.
    result.push_back(
        KesAttribute::attributeWithName(prefix(QStringLiteral("videoTime")), m_parts.time, KesAttributeKind_Scale, attributeGroup(), false, 0));
    for (KesAttributePtr &attribute : automaticTable().attributes(m_parts, attributePrefix(), attributeGroup())) result.push_back(std::move(attribute));
    return result;
}

KesObjectPtr KesPaintVideoAutomatic::attributeValueForName(const QString &name) const
{
    // Answered here for the same reason: the table would not find this name.
    if (name == prefix(QStringLiteral("videoTime"))) return m_parts.time;
    if (KesObjectPtr value = automaticTable().valueForName(m_parts, name, attributePrefix())) return value;
    return KesPaintVideo::attributeValueForName(name);
}

KesPaintPtr KesPaintVideoAutomatic::changingAttributes(const ns::Dictionary &changes) const
{
    // Validate every value before anything is built, so a bad one leaves the receiver as it is.
    const KesPaintPtr base = KesPaintVideo::changingAttributes(changes);
    // Base is either this paint or one rebuilt by withVideoAndMode, which returns an automatic
    // paint, so the cast holds.
    const auto &from = static_cast<const KesPaintVideoAutomatic &>(*base);
    Parts parts = from.m_parts;
    // The time follows the scene; a change to it is ignored.
    if (!automaticTable().change(parts, changes, attributePrefix())) return base;
    // Movie and mode come from the base result. If one dictionary changes both the movie and the
    // volume, taking them from this would lose the new movie.
    return make(from.video(), from.mode(), parts);
}

KesPaintPtr KesPaintVideoAutomatic::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaintVideo::replacingObjectsByTransitiveMapping(mapping, prune);
    const auto &from = static_cast<const KesPaintVideoAutomatic &>(*base);
    Parts parts = m_parts;
    // The table does not map the time, so it is taken over from the base result.
    parts.time = from.m_parts.time;
    if (!automaticTable().map(parts, mapping, prune)) return base;
    return make(from.video(), from.mode(), parts);
}

void KesPaintVideoAutomatic::encodeWithCoder(KesCoder &coder) const
{
    // The base fields must be written first, as initWithCoder reads them first. The time is not
    // written at all.
    KesPaintVideo::encodeWithCoder(coder);
    automaticTable().encode(m_parts, coder);
}

KesObjectPtr KesPaintVideoAutomatic::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    KesValueProviderPtr video;
    long mode = KesPaintFitMode_AspectFit;
    // The base part is read first, and a failure at either level returns null before anything is
    // constructed.
    if (!decodeBase(decoder, prefix, video, mode)) return nullptr;
    Parts parts;
    if (!automaticTable().decode(parts, decoder)) return nullptr;
    // Has to be set before construction, because decoding leaves the time empty and the
    // constructor asserts it.
    parts.time = newSceneTime();
    return std::make_shared<const KesPaintVideoAutomatic>(video, mode, parts, prefix);
}

QString KesPaintVideoAutomatic::description() const
{
    // The movie goes through orNull, while time and volume are passed directly, as the constructor
    // has asserted both.
    return KesDescription::descriptionOfObject(this,
                                               {orNull(video()), ns::String::string(NSStringFromKesPaintFitMode(mode())),
                                                ns::String::string(kes::quotedDescription(attributePrefix())), m_parts.time, m_parts.volume,
                                                ns::String::string(KesFormat("Speed: %f", m_parts.speed)),
                                                ns::String::string(KesFormat("Delay: %f", m_parts.delay)),
                                                ns::String::string(KesFormat("TrimStart: %f", m_parts.trimStart)),
                                                ns::String::string(KesFormat("TrimEnd: %f", m_parts.trimEnd)),
                                                ns::String::string(m_parts.isLooping ? QStringLiteral("Looping") : QStringLiteral("Not Looping"))},
                                               true);
}

// MARK: - KesPaintVideoManual

KesPaintVideoManual::KesPaintVideoManual(KesValueProviderPtr video, long mode, KesValueProviderPtr time, QString attributePrefix)
    : KesPaintVideo(std::move(video), mode, std::move(attributePrefix)), m_parts{.time = std::move(time)}
{
    // Any provider will do as the position, in contrast to the automatic paint, which insists on
    // the scene time.
    KES_ASSERT(m_parts.time != nullptr, "");
}

KesPaintVideoManualPtr KesPaintVideoManual::paintVideoWithVideo(const KesValueProviderPtr &video, long mode, const KesValueProviderPtr &time,
                                                                const QString &attributePrefix)
{
    return std::make_shared<const KesPaintVideoManual>(video, mode, time, attributePrefix);
}

KesPaintPtr KesPaintVideoManual::changingVideoKind(KesVideoKind kind) const
{
    if (kind == KesVideoKind_Manual) return selfPaint();
    // The current position is dropped, because the new paint follows the scene. Volume 1 is
    // supplied since the constructor requires one, and the movie is duplicated so that the two
    // paints do not share it.
    return KesPaintVideoAutomatic::paintVideoWithVideo(duplicateProvider(video()), mode(), {.volume = KesNumber::numberWithValue(1)}, attributePrefix());
}

// The copy shares both movie and time with the receiver.
KesPaintPtr KesPaintVideoManual::clone() const { return paintVideoWithVideo(video(), mode(), m_parts.time, attributePrefix()); }

KesObjectPtr KesPaintVideoManual::duplicate() const { return duplicateWithAttributePrefix(attributePrefix()); }

KesPaintPtr KesPaintVideoManual::duplicateWithAttributePrefix(const QString &prefix) const
{
    Parts parts = m_parts;
    // The position is a table field here, so this call covers it, and only the movie is left to
    // duplicate by hand.
    manualTable().duplicate(parts);
    return paintVideoWithVideo(duplicateProvider(video()), mode(), parts.time, prefix);
}

KesPaintPtr KesPaintVideoManual::withVideoAndMode(const KesValueProviderPtr &newVideo, long newMode) const
{
    // Keeps the manual position when the base class swaps the movie or the mode.
    return paintVideoWithVideo(newVideo, newMode, m_parts.time, attributePrefix());
}

std::vector<KesAttributePtr> KesPaintVideoManual::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaintVideo::attributes();
    // The position comes last, after the base attributes and the movie's.
    for (KesAttributePtr &attribute : manualTable().attributes(m_parts, attributePrefix(), attributeGroup())) result.push_back(std::move(attribute));
    return result;
}

KesObjectPtr KesPaintVideoManual::attributeValueForName(const QString &name) const
{
    // The position is tried first; movie and fit mode are then looked up by the base class.
    if (KesObjectPtr value = manualTable().valueForName(m_parts, name, attributePrefix())) return value;
    return KesPaintVideo::attributeValueForName(name);
}

KesPaintPtr KesPaintVideoManual::changingAttributes(const ns::Dictionary &changes) const
{
    const KesPaintPtr base = KesPaintVideo::changingAttributes(changes);
    // The cast holds because withVideoAndMode of this class returns a manual paint. Starting from
    // the parts of that result combines a new position with a movie or mode changed in the same
    // call.
    const auto &from = static_cast<const KesPaintVideoManual &>(*base);
    Parts parts = from.m_parts;
    if (manualTable().change(parts, changes, attributePrefix())) return paintVideoWithVideo(from.video(), from.mode(), parts.time, attributePrefix());
    return base;
}

KesPaintPtr KesPaintVideoManual::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaintVideo::replacingObjectsByTransitiveMapping(mapping, prune);
    const auto &from = static_cast<const KesPaintVideoManual &>(*base);
    Parts parts = m_parts;
    // The mapped position is joined with the movie and mode that the base has already mapped.
    if (manualTable().map(parts, mapping, prune)) return paintVideoWithVideo(from.video(), from.mode(), parts.time, attributePrefix());
    return base;
}

void KesPaintVideoManual::encodeWithCoder(KesCoder &coder) const
{
    KesPaintVideo::encodeWithCoder(coder);
    // Comes after the base fields, in the order that initWithCoder expects.
    manualTable().encode(m_parts, coder);
}

KesObjectPtr KesPaintVideoManual::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    KesValueProviderPtr video;
    long mode = KesPaintFitMode_AspectFit;
    // The local mode is only a starting value; decodeBase overwrites it when it succeeds.
    if (!decodeBase(decoder, prefix, video, mode)) return nullptr;
    Parts parts;
    if (!manualTable().decode(parts, decoder)) return nullptr;
    // Unlike the automatic paint, the time comes from the archive, so the stored position is
    // restored.
    return paintVideoWithVideo(video, mode, parts.time, prefix);
}

QString KesPaintVideoManual::description() const
{
    // Lists the same leading entries as the base description, then the position.
    return KesDescription::descriptionOfObject(this,
                                               {orNull(video()), ns::String::string(NSStringFromKesPaintFitMode(mode())),
                                                ns::String::string(kes::quotedDescription(attributePrefix())), m_parts.time},
                                               true);
}
