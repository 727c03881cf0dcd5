#pragma once
// Requests that a timeline open its value editor popover for the playhead's
// time, a driver playhead's value or a keyframe's value. A timeline finds the
// first such request of its context itself, keeps it and re-bases it onto
// later models; the base class only declares what a request answers.
//
// The handles they hold belong to the timelines; here they are the roles the
// timelines' playhead and keyframe handles implement. A role is not an
// interface of its own, so that a handle (an interface through its handle
// family) can take it on: the handle's own validity and equivalent answer
// for both.

#include "animation/KesAttributeKind.h"
#include "editor/KesEditorForward.h"
#include "geometry/KesInterface.h"
#include "geometry/KesMagnetNavigators.h"
#include "values/KesValueProvider.h"

// The animation timeline's playhead handle.
class KesTimelinePlayheadSource {
public:
    virtual ~KesTimelinePlayheadSource() = default;
    virtual bool isValidForModel(const KesModel *model) const = 0;
    // A handle that also takes this role, or nullptr.
    virtual KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const = 0;
    virtual KesMagnetSceneNavigatorPtr sceneNavigator() const = 0;
    virtual cg::Rect rectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const = 0;
};
using KesTimelinePlayheadSourcePtr = std::shared_ptr<const KesTimelinePlayheadSource>;

// The driver editor's playhead handle: the master attribute it edits.
class KesHookPlayheadSource {
public:
    virtual ~KesHookPlayheadSource() = default;
    virtual bool isValidForModel(const KesModel *model) const = 0;
    virtual KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const = 0;
    virtual KesValuePtr masterAttributeValue() const = 0;
    virtual KesAttributeKind masterAttributeKind() const = 0;
    // The model at the root of its master hook's navigator.
    virtual const KesModel *rootModel() const = 0;
    virtual cg::Rect rectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const = 0;
};
using KesHookPlayheadSourcePtr = std::shared_ptr<const KesHookPlayheadSource>;

// A keyframe handle of a timeline.
class KesTimelineKeyframeSource {
public:
    virtual ~KesTimelineKeyframeSource() = default;
    virtual bool isValidForModel(const KesModel *model) const = 0;
    virtual KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const = 0;
    enum class Kind { Animation, Transition, Other };
    virtual Kind keyframeKind() const = 0;
    // An animation keyframe's provider's value, or a transition keyframe's own.
    virtual KesValuePtr keyframeValueInContext(const KesContext *context) const = 0;
    virtual KesAttributeKind attributeKind() const = 0;
    virtual cg::Rect keyframeRectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const = 0;
};
using KesTimelineKeyframeSourcePtr = std::shared_ptr<const KesTimelineKeyframeSource>;

class KesInterface_EditValueInTimeline : public KesInterface {
public:
    virtual KesValuePtr valueInContext(const KesContext *context) const;
    // The origin rounded up to whole points (within 1e-4 of one counts as it).
    virtual cg::Rect viewRectForPopoverInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    virtual KesAttributeKind attributeKind() const;
    virtual bool editorShouldAllowOverrides() const;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isValidForModel(const KesModel *model) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    QString className() const override { return QStringLiteral("KesInterface_EditValueInTimeline"); }

protected:
    static cg::Rect ceiledOrigin(cg::Rect rect);
};

class KesInterface_EditPlayheadTime final : public KesInterface_EditValueInTimeline {
public:
    explicit KesInterface_EditPlayheadTime(KesTimelinePlayheadSourcePtr playhead) : m_playhead(std::move(playhead)) {}
    static std::shared_ptr<const KesInterface_EditPlayheadTime> interfaceWithPlayhead(const KesTimelinePlayheadSourcePtr &playhead);
    const KesTimelinePlayheadSourcePtr &playhead() const { return m_playhead; }
    QString sceneName() const;
    const KesScene *timeClient() const;

    KesValuePtr valueInContext(const KesContext *context) const override;
    cg::Rect viewRectForPopoverInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    KesAttributeKind attributeKind() const override { return KesAttributeKind_Time; }
    bool editorShouldAllowOverrides() const override { return false; }
    // None when the playhead has no equivalent.
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isValidForModel(const KesModel *model) const override;
    QString className() const override { return QStringLiteral("KesInterface_EditPlayheadTime"); }

private:
    KesTimelinePlayheadSourcePtr m_playhead;
};

class KesInterface_EditPlayheadValue final : public KesInterface_EditValueInTimeline {
public:
    explicit KesInterface_EditPlayheadValue(KesHookPlayheadSourcePtr playhead) : m_playhead(std::move(playhead)) {}
    static std::shared_ptr<const KesInterface_EditPlayheadValue> interfaceWithPlayhead(const KesHookPlayheadSourcePtr &playhead);
    const KesHookPlayheadSourcePtr &playhead() const { return m_playhead; }

    KesValuePtr valueInContext(const KesContext *) const override { return m_playhead->masterAttributeValue(); }
    cg::Rect viewRectForPopoverInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    KesAttributeKind attributeKind() const override { return m_playhead->masterAttributeKind(); }
    bool editorShouldAllowOverrides() const override { return true; }
    // None when the playhead has no equivalent.
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isValidForModel(const KesModel *model) const override;
    QString className() const override { return QStringLiteral("KesInterface_EditPlayheadValue"); }

private:
    KesHookPlayheadSourcePtr m_playhead;
};

class KesInterface_EditKeyframeValue final : public KesInterface_EditValueInTimeline {
public:
    // The keyframe is required ("keyframe != nil").
    explicit KesInterface_EditKeyframeValue(KesTimelineKeyframeSourcePtr keyframe);
    static std::shared_ptr<const KesInterface_EditKeyframeValue> interfaceWithKeyframe(const KesTimelineKeyframeSourcePtr &keyframe);
    const KesTimelineKeyframeSourcePtr &keyframe() const { return m_keyframe; }

    // A keyframe of another kind fails ("Keyframe class not handled: %@").
    KesValuePtr valueInContext(const KesContext *context) const override;
    cg::Rect viewRectForPopoverInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    KesAttributeKind attributeKind() const override { return m_keyframe->attributeKind(); }
    bool editorShouldAllowOverrides() const override { return true; }
    // None when the keyframe has no equivalent.
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isValidForModel(const KesModel *model) const override { return m_keyframe->isValidForModel(model); }
    QString className() const override { return QStringLiteral("KesInterface_EditKeyframeValue"); }

private:
    KesTimelineKeyframeSourcePtr m_keyframe;
};
