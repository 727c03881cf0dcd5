/*
 * Answers what a timeline's value popover asks of a request: the value to show, the rectangle to
 * open at, and the counterpart in another model. Each concrete request wraps one handle and passes
 * the questions on to it, while the base versions only invoke KES_ABSTRACT. Re-basing asks the
 * handle for its equivalent, casts that back to the role and wraps it in a new request, so an
 * existing request is not altered.
 */
#include "editor/KesInterface_EditValueInTimeline.h"

#include "editor/KesContext.h"
#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"
#include "values/KesNumber.h"

// ---- the base: every operation belongs to a subclass

KesValuePtr KesInterface_EditValueInTimeline::valueInContext(const KesContext *) const { KES_ABSTRACT(this); }
cg::Rect KesInterface_EditValueInTimeline::viewRectForPopoverInContext(const KesContext *, const KesInteractionSpaceTransformer *) const
{
    KES_ABSTRACT(this);
}
KesAttributeKind KesInterface_EditValueInTimeline::attributeKind() const { KES_ABSTRACT(this); }
bool KesInterface_EditValueInTimeline::editorShouldAllowOverrides() const { KES_ABSTRACT(this); }
KesInterfacePtr KesInterface_EditValueInTimeline::equivalentInterfaceForModel(const KesModel *) const { KES_ABSTRACT(this); }
bool KesInterface_EditValueInTimeline::isValidForModel(const KesModel *) const { KES_ABSTRACT(this); }

// Moves the origin only and keeps the size: a 20 by 10 rectangle at (10.2, 7.5) goes to (11, 8)
// and stays 20 by 10.
cg::Rect KesInterface_EditValueInTimeline::ceiledOrigin(cg::Rect rect)
{
    rect.origin = cg::Point(KesCeil(rect.origin.x), KesCeil(rect.origin.y));
    return rect;
}

// ---- playhead time

std::shared_ptr<const KesInterface_EditPlayheadTime> KesInterface_EditPlayheadTime::interfaceWithPlayhead(const KesTimelinePlayheadSourcePtr &playhead)
{
    return std::make_shared<const KesInterface_EditPlayheadTime>(playhead);
}

// Goes from the playhead through its scene navigator to the scene, and gives null if either of the
// first two is absent. The result is a bare pointer and the navigator held here is released on
// return, so something else must keep the scene alive.
const KesScene *KesInterface_EditPlayheadTime::timeClient() const
{
    const KesMagnetSceneNavigatorPtr scene = m_playhead ? m_playhead->sceneNavigator() : nullptr;
    return scene ? scene->magnetScene() : nullptr;
}

QString KesInterface_EditPlayheadTime::sceneName() const
{
    const KesScene *scene = timeClient();
    return scene ? scene->name() : QString();
}

KesValuePtr KesInterface_EditPlayheadTime::valueInContext(const KesContext *context) const
{
    // Without a context the time is 0. With one, the scene passed on may still be null.
    return KesNumber::numberWithValue(context ? context->timeForClient(timeClient()) : 0);
}

cg::Rect KesInterface_EditPlayheadTime::viewRectForPopoverInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return ceiledOrigin(m_playhead->rectInViewSpaceInContext(context, transformer));
}

KesInterfacePtr KesInterface_EditPlayheadTime::equivalentInterfaceForModel(const KesModel *model) const
{
    // A playhead gone from the model takes its request with it.
    const auto playhead = std::dynamic_pointer_cast<const KesTimelinePlayheadSource>(m_playhead->equivalentInterfaceForModel(model));
    // The equivalent arrives as a plain interface; the cast recovers the role a new request needs,
    // and null from either step gives null.
    return playhead ? interfaceWithPlayhead(playhead) : nullptr;
}

// Valid when the model above the playhead's scene is the given one or equal to it. Identity is
// tried first to spare the comparison, and a gap in the navigator chain or a null model means
// invalid.
bool KesInterface_EditPlayheadTime::isValidForModel(const KesModel *model) const
{
    const KesMagnetSceneNavigatorPtr scene = m_playhead->sceneNavigator();
    const KesMagnetModelNavigatorPtr root = scene ? scene->magnetNavigatorToParentModel() : nullptr;
    const KesModel *own = root ? root->magnetModel() : nullptr;
    return own && model && (own == model || own->isEqual(model));
}

// ---- driver playhead value

std::shared_ptr<const KesInterface_EditPlayheadValue> KesInterface_EditPlayheadValue::interfaceWithPlayhead(const KesHookPlayheadSourcePtr &playhead)
{
    return std::make_shared<const KesInterface_EditPlayheadValue>(playhead);
}

cg::Rect KesInterface_EditPlayheadValue::viewRectForPopoverInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return ceiledOrigin(m_playhead->rectInViewSpaceInContext(context, transformer));
}

KesInterfacePtr KesInterface_EditPlayheadValue::equivalentInterfaceForModel(const KesModel *model) const
{
    const auto playhead = std::dynamic_pointer_cast<const KesHookPlayheadSource>(m_playhead->equivalentInterfaceForModel(model));
    return playhead ? interfaceWithPlayhead(playhead) : nullptr;
}

bool KesInterface_EditPlayheadValue::isValidForModel(const KesModel *model) const
{
    // This handle supplies its root model directly, so no navigators are walked; the test is
    // otherwise that of the playhead time request.
    const KesModel *own = m_playhead->rootModel();
    return own && model && (own == model || own->isEqual(model));
}

// ---- keyframe value

KesInterface_EditKeyframeValue::KesInterface_EditKeyframeValue(KesTimelineKeyframeSourcePtr keyframe) : m_keyframe(std::move(keyframe))
{
    // Checked once here because the other methods dereference the keyframe without a test.
    KES_ASSERT_TEXT(m_keyframe != nullptr, "keyframe != nil");
}

std::shared_ptr<const KesInterface_EditKeyframeValue> KesInterface_EditKeyframeValue::interfaceWithKeyframe(const KesTimelineKeyframeSourcePtr &keyframe)
{
    return std::make_shared<const KesInterface_EditKeyframeValue>(keyframe);
}

KesValuePtr KesInterface_EditKeyframeValue::valueInContext(const KesContext *context) const
{
    // The kind is tested before the value is requested. The role does not derive from KesObject,
    // hence the cast across to something the message can print.
    if (m_keyframe->keyframeKind() == KesTimelineKeyframeSource::Kind::Other) KES_FAIL("Keyframe class not handled: %@", std::dynamic_pointer_cast<const KesObject>(m_keyframe));
    return m_keyframe->keyframeValueInContext(context);
}

cg::Rect KesInterface_EditKeyframeValue::viewRectForPopoverInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return ceiledOrigin(m_keyframe->keyframeRectInViewSpaceInContext(context, transformer));
}

KesInterfacePtr KesInterface_EditKeyframeValue::equivalentInterfaceForModel(const KesModel *model) const
{
    // An equivalent that does not take the keyframe role counts as none.
    const auto keyframe = std::dynamic_pointer_cast<const KesTimelineKeyframeSource>(m_keyframe->equivalentInterfaceForModel(model));
    return keyframe ? interfaceWithKeyframe(keyframe) : nullptr;
}
