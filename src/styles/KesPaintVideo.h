#pragma once
// The video paints: a movie placed by a fit mode. The automatic kind plays
// along the scene's time (delay, speed, trims, looping, volume); the manual
// kind shows the frame at an animatable fraction of the movie's duration.
// The timing itself is values/KesVideoTiming.h on plain numbers.

#include "styles/KesPaint.h"

#include "animation/KesTimeInterval.h"
#include "values/KesPaintFitMode.h"

enum KesVideoKind : std::int64_t {
    KesVideoKind_Automatic = 0,
    KesVideoKind_Manual = 1,
};

struct KesVideoTiming;
class KesPaintVideo;
class KesPaintVideoAutomatic;
class KesPaintVideoManual;
using KesPaintVideoPtr = std::shared_ptr<const KesPaintVideo>;
using KesPaintVideoAutomaticPtr = std::shared_ptr<const KesPaintVideoAutomatic>;
using KesPaintVideoManualPtr = std::shared_ptr<const KesPaintVideoManual>;

class KesPaintVideo : public KesPaint {
public:
    // An automatic paint with an empty movie, AspectFit, volume 1, speed 1, no delay, trims or loop.
    static KesPaintPtr defaultPaintWithAttributePrefix(const QString &prefix);

    // The movie and its fit mode, shared by both kinds.
    struct Parts {
        KesValueProviderPtr video = nullptr;
        long mode = KesPaintFitMode_AspectFit;
    };

    const KesValueProviderPtr &video() const { return m_parts.video; }
    long mode() const { return m_parts.mode; }
    // The receiver for the same object or an equal mode, else a clone.
    KesPaintPtr replacingVideo(const KesValueProviderPtr &video) const;
    KesPaintPtr replacingMode(long mode) const;
    virtual KesVideoKind videoKind() const = 0;
    // The receiver for its own kind, else a paint of the other kind with the movie duplicated.
    virtual KesPaintPtr changingVideoKind(KesVideoKind kind) const = 0;

    KesPaintKind paintKind() const override { return KesPaintKind_Video; }
    bool hasAnimatableContent() const override { return false; }
    KesValueProviderPtr content() const override { return m_parts.video; }
    KesPaintPtr replacingContent(const KesValueProviderPtr &content) const override { return replacingVideo(content); }

    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesPaintPtr reusingTransitiveResources(const ns::Set &resources) const override;

    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesPaintPtr changingAttributes(const ns::Dictionary &changes) const override;
    KesPaintPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    // A movie has no single colour: the text shows its first frame, placed like the movie.
    KesTextFillColor colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    QString className() const override { return QStringLiteral("KesPaintVideo"); }
    QString description() const override;

protected:
    KesPaintVideo(KesValueProviderPtr video, long mode, QString attributePrefix);
    // The subclass's copy with another movie and mode (same other fields).
    virtual KesPaintPtr withVideoAndMode(const KesValueProviderPtr &video, long mode) const = 0;
    // The stored prefix, movie and mode; false after decoder.fail(…).
    static bool decodeBase(KesDecoder &decoder, QString &prefix, KesValueProviderPtr &video, long &mode);

private:
    Parts m_parts;
};

class KesPaintVideoAutomatic final : public KesPaintVideo {
public:
    // The fields after the movie and its mode: the scene time that drives
    // the movie, the volume, and the playback settings (seconds).
    struct Parts {
        KesValueProviderPtr time = nullptr;
        KesValueProviderPtr volume = nullptr;
        double speed = 1;
        double delay = 0;
        double trimStart = 0;
        double trimEnd = 0;
        bool isLooping = false;
    };
    // The time is always a new scene-time provider (the given one is ignored).
    static KesPaintVideoAutomaticPtr paintVideoWithVideo(const KesValueProviderPtr &video, long mode, Parts parts, const QString &attributePrefix);
    // The time must be a scene-time provider (asserted).
    KesPaintVideoAutomatic(KesValueProviderPtr video, long mode, Parts parts, QString attributePrefix);
    // The number 0 for "trimStart" and "trimEnd", nil otherwise.
    static KesObjectPtr defaultValueForKey(const QString &key, long version);

    const Parts &parts() const { return m_parts; }
    const KesValueProviderPtr &time() const { return m_parts.time; }
    const KesValueProviderPtr &volume() const { return m_parts.volume; }
    double speed() const { return m_parts.speed; }
    double delay() const { return m_parts.delay; }
    double trimStart() const { return m_parts.trimStart; }
    double trimEnd() const { return m_parts.trimEnd; }
    bool isLooping() const { return m_parts.isLooping; }

    double videoDurationAfterApplyingTrimming() const;
    // The stretch of the scene's timeline the movie claims (asserts a movie value).
    KesTimeInterval videoTimeInterval() const;
    double unclampedEffectiveVideoTimeForTime(double time) const;
    double effectiveVideoTimeForTime(double time) const;
    double timeForEffectiveVideoTime(double videoTime) const;

    KesVideoKind videoKind() const override { return KesVideoKind_Automatic; }
    KesPaintPtr changingVideoKind(KesVideoKind kind) const override;
    KesPaintPtr clone() const override;
    KesObjectPtr duplicate() const override;

    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesPaintPtr changingAttributes(const ns::Dictionary &changes) const override;
    KesPaintPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    // The time is not stored: a decoded paint gets a new scene-time provider.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPaintVideoAutomatic"); }
    QString description() const override;

protected:
    KesPaintPtr duplicateWithAttributePrefix(const QString &prefix) const override;
    KesPaintPtr withVideoAndMode(const KesValueProviderPtr &video, long mode) const override;

private:
    KesVideoTiming timing() const;
    KesPaintVideoAutomaticPtr make(const KesValueProviderPtr &video, long mode, const Parts &parts) const;

    Parts m_parts;
};

class KesPaintVideoManual final : public KesPaintVideo {
public:
    static KesPaintVideoManualPtr paintVideoWithVideo(const KesValueProviderPtr &video, long mode, const KesValueProviderPtr &time,
                                                      const QString &attributePrefix);
    KesPaintVideoManual(KesValueProviderPtr video, long mode, KesValueProviderPtr time, QString attributePrefix);

    // The position as a fraction of the movie's duration (0 first frame, 1 end).
    struct Parts {
        KesValueProviderPtr time = nullptr;
    };
    const KesValueProviderPtr &time() const { return m_parts.time; }

    KesVideoKind videoKind() const override { return KesVideoKind_Manual; }
    KesPaintPtr changingVideoKind(KesVideoKind kind) const override;
    KesPaintPtr clone() const override;
    KesObjectPtr duplicate() const override;

    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesPaintPtr changingAttributes(const ns::Dictionary &changes) const override;
    KesPaintPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPaintVideoManual"); }
    QString description() const override;

protected:
    KesPaintPtr duplicateWithAttributePrefix(const QString &prefix) const override;
    KesPaintPtr withVideoAndMode(const KesValueProviderPtr &video, long mode) const override;

private:
    Parts m_parts;
};
