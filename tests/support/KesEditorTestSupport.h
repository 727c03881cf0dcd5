#pragma once
// Doubles of the views and handles events come from, and a fixture with a
// manual clock, a manual input state and a scripted event source installed,
// so that drags play without a window system and without waiting.

#include "KesTestSupport.h"
#include "KesTestTransformer.h"

#include "editor/KesPointerTarget.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesScriptedEventSource.h"

#include <gtest/gtest.h>
#include <optional>

// A handle that covers a rectangle of model space.
class KesTestGizmo final : public KesPointerTarget {
public:
    explicit KesTestGizmo(cg::Rect area) : m_area(area) {}
    static std::shared_ptr<const KesTestGizmo> make(cg::Rect area) { return std::make_shared<KesTestGizmo>(area); }
    bool containsPoint(KesPoint3D p, const KesContext *, const KesInteractionSpaceTransformer *) const override
    {
        return m_area.contains(cg::Point{p.x, p.y});
    }
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override
    {
        return std::static_pointer_cast<const KesInterface>(shared_from_this());
    }

private:
    cg::Rect m_area;
};

class KesTestOrigin final : public KesSystemEventOrigin {
public:
    explicit KesTestOrigin(KesSystemEventOriginKind kind = KesSystemEventOriginKind_SceneEditor) : m_kind(kind) {}
    KesSystemEventOriginKind originKind() const override { return m_kind; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *) const override { return gizmos; }
    std::vector<KesPointerTargetPtr> gizmos;

private:
    KesSystemEventOriginKind m_kind;
};

inline KesPlatformEvent kesPlatformEvent(KesPlatformEventType type, cg::Point where = {}, long clicks = 0)
{
    KesPlatformEvent e;
    e.type = type;
    e.locationOnScreen = where;
    e.clickCount = clicks;
    return e;
}

class KesEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        installedInput.emplace(input);
        installedSource.emplace(source);
    }
    void TearDown() override
    {
        installedSource.reset();
        installedInput.reset();
        KesRunLoop::main().reset();
    }
    // Seconds after the start of the test on the manual clock.
    double at(double seconds) const { return start + seconds; }

    const double start = 1000.0;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(start);
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::shared_ptr<KesScriptedEventSource> source = std::make_shared<KesScriptedEventSource>(input);
    std::shared_ptr<KesTestOrigin> origin = std::make_shared<KesTestOrigin>();
    // view = 2 × model + (10, 20); the screen is the view.
    std::shared_ptr<const KesTestTransformer> transformer = std::make_shared<KesTestTransformer>(2, KesVector2D{10, 20});
    std::optional<KesInstalled<KesInputStateSource>::Override> installedInput;
    std::optional<KesInstalled<KesEventSource>::Override> installedSource;
};
