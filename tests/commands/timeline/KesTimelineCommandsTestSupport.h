#pragma once
// What the timeline command suites share: an origin whose handles are the
// real builders' list for each context, a small animated document, readers
// of keyframe and segment selections, finders of handles in a list, and a
// fixture that presses and drags through the timeline transformer at zoom 100.

#include "../KesCommandsTestSupport.h"
#include "KesTimelineFixtures.h"

#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesTransitionModelMixer.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesGizmo_TimingFunction.h"
#include "timelines/core/layout/KesTimelineTransformer.h"

#include <functional>

namespace kes_timeline_commands_test {

using namespace kes_commands_test;
using kes_timeline::Indexes;
using kes_timeline::keys;
using kes_timeline::with;

// A timeline view as commands see it: its handles are the real builder's
// list for the context (the edited scene's timeline, or the transition's).
class BuilderOrigin final : public KesSystemEventOrigin {
public:
    explicit BuilderOrigin(KesSystemEventOriginKind kind) : m_kind(kind) {}
    KesSystemEventOriginKind originKind() const override { return m_kind; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override
    {
        std::vector<KesPointerTargetPtr> targets;
        for (const KesObjectPtr &g : objectsFor(context->model()))
            if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(g)) targets.push_back(target);
        return targets;
    }
    std::vector<KesObjectPtr> objectsFor(const KesModelPtr &model) const
    {
        if (m_kind == KesSystemEventOriginKind_TransitionEditor) return KesTransitionModelMixer::gizmosForTransitionModel(model);
        const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene();
        if (!scene) return {};
        const std::vector<KesInterfacePtr> list = animationTimelineGizmos(scene);
        return {list.begin(), list.end()};
    }

private:
    KesSystemEventOriginKind m_kind;
};

// "S" is edited: "Card" keyed at 1 and 2 s, "Badge" at 0.5 and 3 s, with the
// keyframes and segments selected as given.
inline KesModelPtr selectableDocument(Indexes cardKeys = {}, Indexes cardSegments = {}, Indexes badgeKeys = {})
{
    const KesModelPtr document = model({scene("S", {with(rect("Card"), "left", keys({1, 2}, {0, 100}, cardKeys, cardSegments)),
                                                    with(rect("Badge"), "opacity", keys({0.5, 3}, {0, 1}, badgeKeys))})});
    return KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
}

inline Indexes indexesOf(const ns::IndexSetPtr &set)
{
    Indexes list;
    if (set) list.assign(set->indexes().begin(), set->indexes().end());
    return list;
}
inline Indexes selectedKeys(const KesModelPtr &model, const char *layer, const char *attribute)
{
    return indexesOf(kes_timeline::keyframedOf(model, layer, attribute)->selectedKeyframeIndexes());
}
inline Indexes selectedSegments(const KesModelPtr &model, const char *layer, const char *attribute)
{
    return indexesOf(kes_timeline::keyframedOf(model, layer, attribute)->selectedTimingFunctionIndexes());
}

inline QString layerNameOf(const KesLayerNavigatorPtr &navigator) { return navigator ? navigator->layer()->name() : QString(); }

template <class T>
std::shared_ptr<const T> findGizmo(const std::vector<KesObjectPtr> &gizmos, const std::function<bool(const T &)> &test = nullptr)
{
    for (const KesObjectPtr &g : gizmos)
        if (auto t = std::dynamic_pointer_cast<const T>(g); t && (!test || test(*t))) return t;
    return nullptr;
}

inline std::shared_ptr<const KesGizmo_Keyframe> keyframeOf(const std::vector<KesObjectPtr> &gizmos, const char *layer, std::size_t index)
{
    return findGizmo<KesGizmo_Keyframe>(gizmos, [&](const KesGizmo_Keyframe &k) { return layerNameOf(k.layerNavigator()) == QLatin1String(layer) && k.index() == index; });
}
inline std::shared_ptr<const KesGizmo_TimingFunction> segmentOf(const std::vector<KesObjectPtr> &gizmos, const char *layer, std::size_t index)
{
    return findGizmo<KesGizmo_TimingFunction>(gizmos,
                                         [&](const KesGizmo_TimingFunction &s) { return layerNameOf(s.layerNavigator()) == QLatin1String(layer) && s.index() == index; });
}
// The middle of a segment's row at its middle time.
inline KesPoint3D middleOf(const KesGizmo_TimingFunction &segment)
{
    return {(segment.startTime() + segment.endTime()) / 2, KesTimelinePositionGetY(segment.position()) + 9.5, 0};
}

template <class T>
bool holdsInterface(const KesInterfaceArrayPtr &interfaces)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (dynamic_cast<const T *>(i.get())) return true;
    return false;
}

class KesTimelineCommandTest : public KesCommandTest {
protected:
    void SetUp() override
    {
        KesCommandTest::SetUp();
        // view x = 100 × t, 400 points wide: the visible times are 0 … 4 s.
        view->setSize({400, 400});
    }
    // A pointer event from a view of the kind, with the handle the view's own
    // hit test finds at the point in the current model's list.
    KesSystemEventStreamPtr pressAt(KesPoint3D p, KesSystemEventOriginKind kind = KesSystemEventOriginKind_AnimationEditor, std::uint64_t clicks = 1,
                                    std::uint64_t modifiers = 0, std::uint64_t type = KesSystemEventType_PointerDown)
    {
        const auto origin = std::make_shared<BuilderOrigin>(kind);
        auto event = KesSystemEvent::eventWithType(type, origin, view);
        event->setPointerPosition(p);
        event->setModifierKeysPressed(modifiers);
        event->setPointerPressCount(clicks);
        const KesContext *context = bridge->current ? dynamic_cast<const KesContext *>(bridge->current.get()) : nullptr;
        if (context)
            for (const KesPointerTargetPtr &gizmo : origin->gizmosForContext(context))
                if (gizmo->containsPoint(p, context, view.get())) {
                    event->setGizmo(gizmo);
                    break;
                }
        return KesSystemEventStream::eventStreamWithCurrentEvent(event, view, nullptr);
    }
    cg::Point viewPoint(double t, double y) const
    {
        const KesPoint3D v = view->viewPointForModelPoint({t, y, 0});
        return {v.x, v.y};
    }
    void dragTo(double at_, double t, double y, std::uint64_t modifiers = 0)
    {
        input->setModifierFlags(modifiers);
        KesPlatformEvent e = kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, viewPoint(t, y));
        e.modifierFlags = modifiers;
        source->addEvent(at(at_), e);
    }
    void releaseAt(double at_, double t, double y, long clicks = 1)
    {
        source->addEvent(at(at_), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, viewPoint(t, y), clicks));
    }
    // The second click of a double click at the point: its press, and its release in the source.
    void doubleClickAt(KesPoint3D p, KesSystemEventOriginKind kind = KesSystemEventOriginKind_AnimationEditor)
    {
        releaseAt(0.05, p.x, p.y, 2);
        process(pressAt(p, kind, 2));
    }
    std::vector<KesObjectPtr> gizmosOf(const KesModelPtr &document, KesSystemEventOriginKind kind = KesSystemEventOriginKind_AnimationEditor) const
    {
        return BuilderOrigin(kind).objectsFor(document);
    }

    std::shared_ptr<KesTimelineTransformer> view = std::make_shared<KesTimelineTransformer>(0, 100);
};

} // namespace kes_timeline_commands_test
