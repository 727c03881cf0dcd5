#pragma once
// Effects that take the prototype from the event's scene to another scene:
// the instant transition ("Jump": the target replaces the source at once),
// the snapshot transition (images of both scenes animated against each other
// in one of nine styles for a duration) and the magic move (its own file).
//
// Transitions are the effects that events share: transitions of one model
// that are equal for sharing (same kind, same source and target, and for
// snapshots the same style) are one object, so that an edit through one
// event reaches every event holding it.

#include "foundation/KesValidator.h"
#include "interaction/KesEffect.h"
#include "values/KesValueProvider.h"

class KesEffectTransition;
using KesEffectTransitionPtr = std::shared_ptr<const KesEffectTransition>;

class KesEffectTransition : public KesEffect, public KesValidable {
public:
    QString sourceSceneName() const override { return m_sourceSceneName; }
    QString targetSceneName() const override { return m_targetSceneName; }
    bool isTransition() const override { return true; }

    // The same class and equal scene names (a missing name equals nothing).
    bool isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const override;
    // The receiver when both names are equal to the current ones, else a clone with them.
    KesEffectTransitionPtr replacingSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const;
    KesEffectTransitionPtr replacingTargetSceneName(const QString &targetSceneName) const;
    // A new transition of the receiver's class with the same values and the given names.
    virtual KesEffectTransitionPtr cloneWithSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const = 0;
    KesEffectTransitionPtr clone() const { return cloneWithSourceSceneName(m_sourceSceneName, m_targetSceneName); }

    // The transition with a new duration in seconds, or the receiver when it
    // has no adjustable duration or the duration is unchanged.
    virtual KesEffectTransitionPtr changingDuration(double duration) const = 0;
    virtual bool canChangeDuration() const = 0;

    std::optional<QString> navigatorClass() const override { return QStringLiteral("KesEffectTransitionNavigator"); }
    // "Home -> Details"
    QString inspectorDescription() const override;
    // The target and source names the diff gives the scenes; nil when either scene is gone.
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const override;
    void validateUsingValidator(KesValidator &) const override {}
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // Transitions hold no objects that mapping could replace.
    KesEffectTransitionPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const { return me(); }

protected:
    KesEffectTransition(QString sourceSceneName, QString targetSceneName)
        : m_sourceSceneName(std::move(sourceSceneName)), m_targetSceneName(std::move(targetSceneName))
    {
    }
    KesEffectTransitionPtr me() const { return std::static_pointer_cast<const KesEffectTransition>(self()); }
    // Reads the two base keys into the names; false after a decoding error.
    static bool decodeSceneNames(KesDecoder &decoder, QString *sourceSceneName, QString *targetSceneName);

private:
    QString m_sourceSceneName;
    QString m_targetSceneName;
};

class KesEffectTransition_Instant final : public KesEffectTransition {
public:
    static std::shared_ptr<const KesEffectTransition_Instant> transitionFromSceneNamed(const QString &sourceSceneName, const QString &targetSceneName);
    KesEffectTransition_Instant(QString sourceSceneName, QString targetSceneName)
        : KesEffectTransition(std::move(sourceSceneName), std::move(targetSceneName))
    {
    }

    KesEffectTransitionPtr cloneWithSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const override;
    KesObjectPtr duplicate() const override;
    static QString classInspectorTitle() { return QStringLiteral("Jump"); }
    QString inspectorTitle() const override { return classInspectorTitle(); }
    KesTimeInterval calculateTimeInterval() const override { return {0, 0}; }
    KesEffectTransitionPtr changingDuration(double) const override { return me(); }
    bool canChangeDuration() const override { return false; }
    QString transitionDescription() const override { return QStringLiteral("Jump"); }
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override { return {}; }
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesEffectTransition_Instant"); }
    QString description() const override;
};

// The nine ways the two scene images move against each other.
enum KesTransitionSnapshotStyle : long {
    KesTransitionSnapshotStyle_CrossFade = 0,
    KesTransitionSnapshotStyle_PushUp = 1,
    KesTransitionSnapshotStyle_PushDown = 2,
    KesTransitionSnapshotStyle_PushLeft = 3,
    KesTransitionSnapshotStyle_PushRight = 4,
    KesTransitionSnapshotStyle_SlideFromTop = 5,
    KesTransitionSnapshotStyle_SlideFromBottom = 6,
    KesTransitionSnapshotStyle_SlideFromLeft = 7,
    KesTransitionSnapshotStyle_SlideFromRight = 8,
};

class KesEffectTransition_Snapshot final : public KesEffectTransition {
public:
    // Lasts 0.3 s.
    static std::shared_ptr<const KesEffectTransition_Snapshot> transitionFromSceneNamed(const QString &sourceSceneName, const QString &targetSceneName,
                                                                                         KesTransitionSnapshotStyle style);
    // Asserts "duration >= 0".
    static std::shared_ptr<const KesEffectTransition_Snapshot> transitionWithSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName,
                                                                                              KesTransitionSnapshotStyle style, double duration);
    struct Unchecked {};
    // Without the duration check: a stored duration is used as stored.
    KesEffectTransition_Snapshot(Unchecked, QString sourceSceneName, QString targetSceneName, KesTransitionSnapshotStyle style, double duration);

    KesTransitionSnapshotStyle style() const { return m_style; }
    double duration() const { return m_duration; }
    // The receiver for the same style, else a clone with the new style.
    std::shared_ptr<const KesEffectTransition_Snapshot> replacingStyle(KesTransitionSnapshotStyle style) const;

    // The title the inspector and the effect menus show; a style outside 0
    // to 8 is an internal error.
    static QString inspectorTitleForStyle(KesTransitionSnapshotStyle style);
    // The name the usage statistics record ("CrossFade" …); empty outside 0 to 8.
    static QString transitionDescriptionForStyle(KesTransitionSnapshotStyle style);

    bool isEqualForEffectInstanceSharing(const KesModelEffectSource &other) const override;
    KesEffectTransitionPtr cloneWithSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const override;
    KesObjectPtr duplicate() const override;
    QString inspectorTitle() const override { return inspectorTitleForStyle(m_style); }
    KesTimeInterval calculateTimeInterval() const override { return {0, m_duration}; }
    // Asserts "duration >= 0"; the receiver within 1e-4 of the current duration.
    KesEffectTransitionPtr changingDuration(double duration) const override;
    bool canChangeDuration() const override { return true; }
    QString transitionDescription() const override { return transitionDescriptionForStyle(m_style); }
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override { return {}; }
    void encodeWithCoder(KesCoder &coder) const override;
    // A style this version cannot show or play is a decoding error.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesEffectTransition_Snapshot"); }
    QString description() const override;

private:
    KesTransitionSnapshotStyle m_style;
    double m_duration;
};
