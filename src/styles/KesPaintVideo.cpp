#include "styles/KesPaintVideo.h"

#include "animation/KesFieldTable.h"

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
const QString VideoKey = QStringLiteral("video");
const QString ModeKey = QStringLiteral("mode");
const QString TrimStartKey = QStringLiteral("trimStart");
const QString TrimEndKey = QStringLiteral("trimEnd");
const QString TimeKey = QStringLiteral("time");

using AutomaticParts = KesPaintVideoAutomatic::Parts;

// The automatic paint's stored fields, after the movie and its mode. The
// scene time is listed as an attribute but is neither stored nor edited.
const KesFieldTable<AutomaticParts> &automaticTable()
{
    using P = AutomaticParts;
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

KesValueProviderPtr duplicateProvider(const KesValueProviderPtr &provider)
{
    return std::static_pointer_cast<const KesValueProvider>(provider->duplicate());
}

KesValueProviderPtr newSceneTime() { return KesValueProvider_SceneTime::sceneTimeProvider(); }

KesObjectPtr orNull(const KesObjectPtr &object) { return object ? object : KesObjectPtr(ns::Null::null()); }

} // namespace

// MARK: - KesPaintVideo

KesPaintVideo::KesPaintVideo(KesValueProviderPtr video, long mode, QString attributePrefix)
    : KesPaint(std::move(attributePrefix)), m_video(std::move(video)), m_mode(mode)
{
    KES_ASSERT(m_video != nullptr, "");
}

KesPaintPtr KesPaintVideo::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return KesPaintVideoAutomatic::paintVideoWithVideo(KesImage::zero(), KesPaintFitMode_AspectFit, {.volume = KesNumber::numberWithValue(1)}, prefix);
}

KesPaintPtr KesPaintVideo::replacingVideo(const KesValueProviderPtr &video) const
{
    if (video.get() == m_video.get()) return selfPaint();
    return withVideoAndMode(video, m_mode);
}

KesPaintPtr KesPaintVideo::replacingMode(long mode) const
{
    if (mode == m_mode) return selfPaint();
    return withVideoAndMode(m_video, mode);
}

ns::MutableSetPtr KesPaintVideo::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    if (const KesResourceContainer *container = KesAsResourceContainer(m_video.get())) return container->allTransitiveResourcesWithMode(mode);
    return ns::MutableSet::set();
}

KesPaintPtr KesPaintVideo::reusingTransitiveResources(const ns::Set &resources) const
{
    const KesResourceContainer *container = KesAsResourceContainer(m_video.get());
    if (!container) return selfPaint();
    const KesObjectPtr reused = container->objectReusingTransitiveResources(resources);
    return replacingContent(std::dynamic_pointer_cast<const KesValueProvider>(reused));
}

std::vector<KesAttributePtr> KesPaintVideo::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaint::attributes();
    const KesAttributeGroup group = attributeGroup();
    result.push_back(KesAttribute::attributeWithName(prefix(QStringLiteral("video")), m_video, KesAttributeKind_Other, group, hasAnimatableContent(), 0));
    result.push_back(KesAttribute::attributeWithName(prefix(QStringLiteral("fitMode")), ns::Number::numberWithInteger(m_mode), KesAttributeKind_Other,
                                                     group, false, 0));
    return result;
}

KesObjectPtr KesPaintVideo::attributeValueForName(const QString &name) const
{
    if (name == prefix(QStringLiteral("video"))) return m_video;
    if (name == prefix(QStringLiteral("fitMode"))) return ns::Number::numberWithInteger(m_mode);
    return KesPaint::attributeValueForName(name);
}

KesPaintPtr KesPaintVideo::changingAttributes(const ns::Dictionary &changes) const
{
    const KesPaintPtr base = KesPaint::changingAttributes(changes);
    bool changed = false;
    KesValueProviderPtr video = m_video;
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, prefix(QStringLiteral("video")), m_video)) {
        video = provider;
        changed = true;
    }
    long mode = m_mode;
    if (const ns::Number *number = kes_styles::numberChange(changes, prefix(QStringLiteral("fitMode")))) {
        const long newMode = static_cast<long>(number->integerValue());
        if (newMode != m_mode) {
            mode = newMode;
            changed = true;
        }
    }
    if (!changed) return base;
    return static_cast<const KesPaintVideo &>(*base).withVideoAndMode(video, mode);
}

KesPaintPtr KesPaintVideo::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaint::replacingObjectsByTransitiveMapping(mapping, prune);
    if (const KesValueProviderPtr mapped = mappedProvider(m_video, mapping, prune))
        return static_cast<const KesPaintVideo &>(*base).withVideoAndMode(mapped, m_mode);
    return base;
}

void KesPaintVideo::encodeWithCoder(KesCoder &coder) const
{
    KesPaint::encodeWithCoder(coder);
    coder.encodeValueProvider(m_video, VideoKey);
    coder.encodeInteger(m_mode, ModeKey);
}

bool KesPaintVideo::decodeBase(KesDecoder &decoder, QString &prefix, KesValueProviderPtr &video, long &mode)
{
    const std::optional<QString> storedPrefix = decodeAttributePrefix(decoder);
    if (!storedPrefix) return false;
    prefix = *storedPrefix;
    video = decodeProvider(decoder, VideoKey, KesTypeImage);
    if (!video) return false;
    const std::optional<std::int64_t> stored = kes_styles::decodeInteger(decoder, ModeKey);
    if (!stored) return false;
    mode = KesPaintFitModeFromStoredValue(static_cast<long>(*stored));
    return true;
}

QString KesPaintVideo::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {orNull(m_video), ns::String::string(NSStringFromKesPaintFitMode(m_mode)),
                                                ns::String::string(kes::quotedDescription(attributePrefix()))},
                                               true);
}

// MARK: - KesPaintVideoAutomatic

KesPaintVideoAutomatic::KesPaintVideoAutomatic(KesValueProviderPtr video, long mode, Parts parts, QString attributePrefix)
    : KesPaintVideo(std::move(video), mode, std::move(attributePrefix)), m_parts(std::move(parts))
{
    KES_ASSERT(kes_cast<KesValueProvider_SceneTime>(m_parts.time) != nullptr, "[time isMemberOfClass: KesValueProvider_SceneTime.class]");
    KES_ASSERT(m_parts.volume != nullptr, "");
}

KesPaintVideoAutomaticPtr KesPaintVideoAutomatic::paintVideoWithVideo(const KesValueProviderPtr &video, long mode, Parts parts,
                                                                      const QString &attributePrefix)
{
    parts.time = newSceneTime();
    return std::make_shared<const KesPaintVideoAutomatic>(video, mode, std::move(parts), attributePrefix);
}

KesPaintVideoAutomaticPtr KesPaintVideoAutomatic::make(const KesValueProviderPtr &video, long mode, const Parts &parts) const
{
    return std::make_shared<const KesPaintVideoAutomatic>(video, mode, parts, attributePrefix());
}

KesObjectPtr KesPaintVideoAutomatic::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    static const KesObjectPtr zero = ns::Number::numberWithDouble(0);
    return key == TrimStartKey || key == TrimEndKey ? zero : nullptr;
}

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

double KesPaintVideoAutomatic::videoDurationAfterApplyingTrimming() const { return timing().videoDurationAfterApplyingTrimming(); }

KesTimeInterval KesPaintVideoAutomatic::videoTimeInterval() const
{
    KES_ASSERT(kes_cast<KesImage>(video()) != nullptr, "[video isKindOfClass: KesImage.class]");
    return KesTimeIntervalMake(0, timing().videoTimeIntervalMax());
}

double KesPaintVideoAutomatic::unclampedEffectiveVideoTimeForTime(double time) const { return timing().unclampedEffectiveVideoTimeForTime(time); }
double KesPaintVideoAutomatic::effectiveVideoTimeForTime(double time) const { return timing().effectiveVideoTimeForTime(time); }
double KesPaintVideoAutomatic::timeForEffectiveVideoTime(double videoTime) const { return timing().timeForEffectiveVideoTime(videoTime); }

KesPaintPtr KesPaintVideoAutomatic::changingVideoKind(KesVideoKind kind) const
{
    if (kind == KesVideoKind_Automatic) return selfPaint();
    return KesPaintVideoManual::paintVideoWithVideo(duplicateProvider(video()), mode(), KesNumber::numberWithValue(0), attributePrefix());
}

KesPaintPtr KesPaintVideoAutomatic::clone() const
{
    return make(video(), mode(), m_parts);
}

KesObjectPtr KesPaintVideoAutomatic::duplicate() const { return duplicateWithAttributePrefix(attributePrefix()); }

KesPaintPtr KesPaintVideoAutomatic::duplicateWithAttributePrefix(const QString &prefix) const
{
    Parts parts = m_parts;
    parts.time = duplicateProvider(m_parts.time);
    automaticTable().duplicate(parts);
    return std::make_shared<const KesPaintVideoAutomatic>(duplicateProvider(video()), mode(), parts, prefix);
}

KesPaintPtr KesPaintVideoAutomatic::withVideoAndMode(const KesValueProviderPtr &newVideo, long newMode) const
{
    return make(newVideo, newMode, m_parts);
}

std::vector<KesAttributePtr> KesPaintVideoAutomatic::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaintVideo::attributes();
    result.push_back(
        KesAttribute::attributeWithName(prefix(QStringLiteral("videoTime")), m_parts.time, KesAttributeKind_Scale, attributeGroup(), false, 0));
    for (KesAttributePtr &attribute : automaticTable().attributes(m_parts, attributePrefix(), attributeGroup())) result.push_back(std::move(attribute));
    return result;
}

KesObjectPtr KesPaintVideoAutomatic::attributeValueForName(const QString &name) const
{
    if (name == prefix(QStringLiteral("videoTime"))) return m_parts.time;
    if (KesObjectPtr value = automaticTable().valueForName(m_parts, name, attributePrefix())) return value;
    return KesPaintVideo::attributeValueForName(name);
}

KesPaintPtr KesPaintVideoAutomatic::changingAttributes(const ns::Dictionary &changes) const
{
    // Validate every value before anything is built, so a bad one leaves the receiver as it is.
    const KesPaintPtr base = KesPaintVideo::changingAttributes(changes);
    const auto &from = static_cast<const KesPaintVideoAutomatic &>(*base);
    Parts parts = from.m_parts;
    // The time follows the scene; a change to it is ignored.
    if (!automaticTable().change(parts, changes, attributePrefix())) return base;
    return make(from.video(), from.mode(), parts);
}

KesPaintPtr KesPaintVideoAutomatic::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaintVideo::replacingObjectsByTransitiveMapping(mapping, prune);
    const auto &from = static_cast<const KesPaintVideoAutomatic &>(*base);
    Parts parts = m_parts;
    parts.time = from.m_parts.time;
    if (!automaticTable().map(parts, mapping, prune)) return base;
    return make(from.video(), from.mode(), parts);
}

void KesPaintVideoAutomatic::encodeWithCoder(KesCoder &coder) const
{
    KesPaintVideo::encodeWithCoder(coder);
    automaticTable().encode(m_parts, coder);
}

KesObjectPtr KesPaintVideoAutomatic::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    KesValueProviderPtr video;
    long mode = KesPaintFitMode_AspectFit;
    if (!decodeBase(decoder, prefix, video, mode)) return nullptr;
    Parts parts;
    if (!automaticTable().decode(parts, decoder)) return nullptr;
    parts.time = newSceneTime();
    return std::make_shared<const KesPaintVideoAutomatic>(video, mode, parts, prefix);
}

QString KesPaintVideoAutomatic::description() const
{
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
    : KesPaintVideo(std::move(video), mode, std::move(attributePrefix)), m_time(std::move(time))
{
    KES_ASSERT(m_time != nullptr, "");
}

KesPaintVideoManualPtr KesPaintVideoManual::paintVideoWithVideo(const KesValueProviderPtr &video, long mode, const KesValueProviderPtr &time,
                                                                const QString &attributePrefix)
{
    return std::make_shared<const KesPaintVideoManual>(video, mode, time, attributePrefix);
}

KesPaintPtr KesPaintVideoManual::changingVideoKind(KesVideoKind kind) const
{
    if (kind == KesVideoKind_Manual) return selfPaint();
    return KesPaintVideoAutomatic::paintVideoWithVideo(duplicateProvider(video()), mode(), {.volume = KesNumber::numberWithValue(1)}, attributePrefix());
}

KesPaintPtr KesPaintVideoManual::clone() const { return paintVideoWithVideo(video(), mode(), m_time, attributePrefix()); }

KesObjectPtr KesPaintVideoManual::duplicate() const { return duplicateWithAttributePrefix(attributePrefix()); }

KesPaintPtr KesPaintVideoManual::duplicateWithAttributePrefix(const QString &prefix) const
{
    return paintVideoWithVideo(duplicateProvider(video()), mode(), duplicateProvider(m_time), prefix);
}

KesPaintPtr KesPaintVideoManual::withVideoAndMode(const KesValueProviderPtr &newVideo, long newMode) const
{
    return paintVideoWithVideo(newVideo, newMode, m_time, attributePrefix());
}

std::vector<KesAttributePtr> KesPaintVideoManual::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaintVideo::attributes();
    result.push_back(KesAttribute::attributeWithName(prefix(QStringLiteral("videoTime")), m_time, KesAttributeKind_Scale, attributeGroup(), true, 0));
    return result;
}

KesObjectPtr KesPaintVideoManual::attributeValueForName(const QString &name) const
{
    if (name == prefix(QStringLiteral("videoTime"))) return m_time;
    return KesPaintVideo::attributeValueForName(name);
}

KesPaintPtr KesPaintVideoManual::changingAttributes(const ns::Dictionary &changes) const
{
    const KesPaintPtr base = KesPaintVideo::changingAttributes(changes);
    const auto &from = static_cast<const KesPaintVideoManual &>(*base);
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, prefix(QStringLiteral("videoTime")), from.m_time))
        return paintVideoWithVideo(from.video(), from.mode(), provider, attributePrefix());
    return base;
}

KesPaintPtr KesPaintVideoManual::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaintVideo::replacingObjectsByTransitiveMapping(mapping, prune);
    const auto &from = static_cast<const KesPaintVideoManual &>(*base);
    if (const KesValueProviderPtr mapped = mappedProvider(m_time, mapping, prune))
        return paintVideoWithVideo(from.video(), from.mode(), mapped, attributePrefix());
    return base;
}

void KesPaintVideoManual::encodeWithCoder(KesCoder &coder) const
{
    KesPaintVideo::encodeWithCoder(coder);
    coder.encodeValueProvider(m_time, TimeKey);
}

KesObjectPtr KesPaintVideoManual::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    KesValueProviderPtr video;
    long mode = KesPaintFitMode_AspectFit;
    if (!decodeBase(decoder, prefix, video, mode)) return nullptr;
    const KesValueProviderPtr time = decodeProvider(decoder, TimeKey, KesTypeNumber);
    if (!time) return nullptr;
    return paintVideoWithVideo(video, mode, time, prefix);
}

QString KesPaintVideoManual::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {orNull(video()), ns::String::string(NSStringFromKesPaintFitMode(mode())),
                                                ns::String::string(kes::quotedDescription(attributePrefix())), m_time},
                                               true);
}
