#include "styles/KesPaintVideo.h"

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
const QString VolumeKey = QStringLiteral("volume");
const QString SpeedKey = QStringLiteral("speed");
const QString DelayKey = QStringLiteral("delay");
const QString TrimStartKey = QStringLiteral("trimStart");
const QString TrimEndKey = QStringLiteral("trimEnd");
const QString IsLoopingKey = QStringLiteral("isLooping");
const QString TimeKey = QStringLiteral("time");

const KesDefaultProvider &automaticDefaults()
{
    static const KesDefaultProvider provider = [](const QString &key, long version) {
        return KesPaintVideoAutomatic::defaultValueForKey(key, version);
    };
    return provider;
}

KesValueProviderPtr duplicateProvider(const KesValueProviderPtr &provider)
{
    return std::static_pointer_cast<const KesValueProvider>(provider->duplicate());
}

KesValueProviderPtr newSceneTime() { return KesValueProvider_SceneTime::sceneTimeProvider(); }

KesObjectPtr orNull(const KesObjectPtr &object) { return object ? object : KesObjectPtr(ns::Null::null()); }

// The double under the name, when present (a number, asserted).
std::optional<double> changedDouble(const ns::Dictionary &changes, const QString &name, double current)
{
    const ns::Number *number = kes_styles::numberChange(changes, name);
    if (!number) return std::nullopt;
    const double value = number->doubleValue();
    if (KesEqual(value, current)) return std::nullopt;
    return value;
}
} // namespace

// MARK: - KesPaintVideo

KesPaintVideo::KesPaintVideo(KesValueProviderPtr video, long mode, QString attributePrefix)
    : KesPaint(std::move(attributePrefix)), m_video(std::move(video)), m_mode(mode)
{
    KES_ASSERT(m_video != nullptr, "");
}

KesPaintPtr KesPaintVideo::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return KesPaintVideoAutomatic::paintVideoWithVideo(KesImage::zero(), KesPaintFitMode_AspectFit, KesNumber::numberWithValue(1), 1, 0, 0, 0, false,
                                                      prefix);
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

KesPaintVideoAutomatic::KesPaintVideoAutomatic(KesValueProviderPtr video, long mode, KesValueProviderPtr time, KesValueProviderPtr volume, double speed,
                                               double delay, double trimStart, double trimEnd, bool isLooping, QString attributePrefix)
    : KesPaintVideo(std::move(video), mode, std::move(attributePrefix)), m_time(std::move(time)), m_volume(std::move(volume)), m_speed(speed),
      m_delay(delay), m_trimStart(trimStart), m_trimEnd(trimEnd), m_isLooping(isLooping)
{
    KES_ASSERT(kes_cast<KesValueProvider_SceneTime>(m_time) != nullptr, "[time isMemberOfClass: KesValueProvider_SceneTime.class]");
    KES_ASSERT(m_volume != nullptr, "");
}

KesPaintVideoAutomaticPtr KesPaintVideoAutomatic::paintVideoWithVideo(const KesValueProviderPtr &video, long mode, const KesValueProviderPtr &volume,
                                                                      double speed, double delay, double trimStart, double trimEnd, bool isLooping,
                                                                      const QString &attributePrefix)
{
    return std::make_shared<const KesPaintVideoAutomatic>(video, mode, newSceneTime(), volume, speed, delay, trimStart, trimEnd, isLooping,
                                                          attributePrefix);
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
    timing.speed = m_speed;
    timing.delay = m_delay;
    timing.trimStart = m_trimStart;
    timing.trimEnd = m_trimEnd;
    timing.isLooping = m_isLooping;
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
    return std::make_shared<const KesPaintVideoAutomatic>(video(), mode(), m_time, m_volume, m_speed, m_delay, m_trimStart, m_trimEnd, m_isLooping,
                                                          attributePrefix());
}

KesObjectPtr KesPaintVideoAutomatic::duplicate() const { return duplicateWithAttributePrefix(attributePrefix()); }

KesPaintPtr KesPaintVideoAutomatic::duplicateWithAttributePrefix(const QString &prefix) const
{
    return std::make_shared<const KesPaintVideoAutomatic>(duplicateProvider(video()), mode(), duplicateProvider(m_time), duplicateProvider(m_volume),
                                                          m_speed, m_delay, m_trimStart, m_trimEnd, m_isLooping, prefix);
}

KesPaintPtr KesPaintVideoAutomatic::withVideoAndMode(const KesValueProviderPtr &newVideo, long newMode) const
{
    return std::make_shared<const KesPaintVideoAutomatic>(newVideo, newMode, m_time, m_volume, m_speed, m_delay, m_trimStart, m_trimEnd, m_isLooping,
                                                          attributePrefix());
}

std::vector<KesAttributePtr> KesPaintVideoAutomatic::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaintVideo::attributes();
    const KesAttributeGroup group = attributeGroup();
    auto add = [&](const char *suffix, const KesObjectPtr &value, KesAttributeKind kind, bool animated) {
        result.push_back(KesAttribute::attributeWithName(prefix(QString::fromLatin1(suffix)), value, kind, group, animated, 0));
    };
    add("videoTime", m_time, KesAttributeKind_Scale, false);
    add("videoVolume", m_volume, KesAttributeKind_Scale, true);
    add("videoSpeed", ns::Number::numberWithDouble(m_speed), KesAttributeKind_Scale, false);
    add("videoDelay", ns::Number::numberWithDouble(m_delay), KesAttributeKind_Time, false);
    add("videoTrimStart", ns::Number::numberWithDouble(m_trimStart), KesAttributeKind_Time, false);
    add("videoTrimEnd", ns::Number::numberWithDouble(m_trimEnd), KesAttributeKind_Time, false);
    add("videoIsLooping", ns::Number::numberWithBool(m_isLooping), KesAttributeKind_Other, false);
    return result;
}

KesObjectPtr KesPaintVideoAutomatic::attributeValueForName(const QString &name) const
{
    if (name == prefix(QStringLiteral("videoTime"))) return m_time;
    if (name == prefix(QStringLiteral("videoVolume"))) return m_volume;
    if (name == prefix(QStringLiteral("videoSpeed"))) return ns::Number::numberWithDouble(m_speed);
    if (name == prefix(QStringLiteral("videoDelay"))) return ns::Number::numberWithDouble(m_delay);
    if (name == prefix(QStringLiteral("videoTrimStart"))) return ns::Number::numberWithDouble(m_trimStart);
    if (name == prefix(QStringLiteral("videoTrimEnd"))) return ns::Number::numberWithDouble(m_trimEnd);
    if (name == prefix(QStringLiteral("videoIsLooping"))) return ns::Number::numberWithBool(m_isLooping);
    return KesPaintVideo::attributeValueForName(name);
}

KesPaintPtr KesPaintVideoAutomatic::changingAttributes(const ns::Dictionary &changes) const
{
    // Validate every value before anything is built, so a bad one leaves the receiver as it is.
    const KesPaintPtr base = KesPaintVideo::changingAttributes(changes);
    const auto &from = static_cast<const KesPaintVideoAutomatic &>(*base);
    bool changed = false;
    KesValueProviderPtr volume = from.m_volume;
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, prefix(QStringLiteral("videoVolume")), from.m_volume)) {
        volume = provider;
        changed = true;
    }
    double values[4] = {from.m_speed, from.m_delay, from.m_trimStart, from.m_trimEnd};
    const char *names[4] = {"videoSpeed", "videoDelay", "videoTrimStart", "videoTrimEnd"};
    for (int i = 0; i < 4; ++i) {
        if (const std::optional<double> value = changedDouble(changes, prefix(QString::fromLatin1(names[i])), values[i])) {
            values[i] = *value;
            changed = true;
        }
    }
    bool looping = from.m_isLooping;
    if (const ns::Number *number = kes_styles::numberChange(changes, prefix(QStringLiteral("videoIsLooping")))) {
        const bool value = number->boolValue();
        if (value != looping) {
            looping = value;
            changed = true;
        }
    }
    // The time follows the scene; a change to it is ignored.
    if (!changed) return base;
    return std::make_shared<const KesPaintVideoAutomatic>(from.video(), from.mode(), from.m_time, volume, values[0], values[1], values[2], values[3],
                                                          looping, attributePrefix());
}

KesPaintPtr KesPaintVideoAutomatic::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaintVideo::replacingObjectsByTransitiveMapping(mapping, prune);
    const auto &from = static_cast<const KesPaintVideoAutomatic &>(*base);
    if (const KesValueProviderPtr mapped = mappedProvider(m_volume, mapping, prune))
        return std::make_shared<const KesPaintVideoAutomatic>(from.video(), from.mode(), from.m_time, mapped, m_speed, m_delay, m_trimStart, m_trimEnd,
                                                              m_isLooping, attributePrefix());
    return base;
}

void KesPaintVideoAutomatic::encodeWithCoder(KesCoder &coder) const
{
    KesPaintVideo::encodeWithCoder(coder);
    coder.encodeValueProvider(m_volume, VolumeKey);
    coder.encodeDouble(m_speed, SpeedKey);
    coder.encodeDouble(m_delay, DelayKey);
    KesDefaultCoding::encodeDouble(m_trimStart, TrimStartKey, coder, automaticDefaults());
    KesDefaultCoding::encodeDouble(m_trimEnd, TrimEndKey, coder, automaticDefaults());
    coder.encodeBool(m_isLooping, IsLoopingKey);
}

KesObjectPtr KesPaintVideoAutomatic::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    KesValueProviderPtr video;
    long mode = KesPaintFitMode_AspectFit;
    if (!decodeBase(decoder, prefix, video, mode)) return nullptr;
    const KesValueProviderPtr volume = decodeProvider(decoder, VolumeKey, KesTypeNumber);
    if (!volume) return nullptr;
    const double speed = KesDefaultCoding::decodeDouble(SpeedKey, decoder, automaticDefaults());
    const double delay = KesDefaultCoding::decodeDouble(DelayKey, decoder, automaticDefaults());
    const double trimStart = KesDefaultCoding::decodeDouble(TrimStartKey, decoder, automaticDefaults());
    const double trimEnd = KesDefaultCoding::decodeDouble(TrimEndKey, decoder, automaticDefaults());
    const bool looping = KesDefaultCoding::decodeBool(IsLoopingKey, decoder, automaticDefaults());
    if (decoder.failed()) return nullptr;
    return std::make_shared<const KesPaintVideoAutomatic>(video, mode, newSceneTime(), volume, speed, delay, trimStart, trimEnd, looping, prefix);
}

QString KesPaintVideoAutomatic::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {orNull(video()), ns::String::string(NSStringFromKesPaintFitMode(mode())),
                                                ns::String::string(kes::quotedDescription(attributePrefix())), m_time, m_volume,
                                                ns::String::string(KesFormat("Speed: %f", m_speed)),
                                                ns::String::string(KesFormat("Delay: %f", m_delay)),
                                                ns::String::string(KesFormat("TrimStart: %f", m_trimStart)),
                                                ns::String::string(KesFormat("TrimEnd: %f", m_trimEnd)),
                                                ns::String::string(m_isLooping ? QStringLiteral("Looping") : QStringLiteral("Not Looping"))},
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
    return KesPaintVideoAutomatic::paintVideoWithVideo(duplicateProvider(video()), mode(), KesNumber::numberWithValue(1), 1, 0, 0, 0, false,
                                                      attributePrefix());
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
