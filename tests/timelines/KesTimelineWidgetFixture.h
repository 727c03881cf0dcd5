#pragma once
// The offscreen timelines: an animation (or transition) timeline controller
// over a recording bridge, its panel shown in a top-level window of a
// chosen size, on the manual clock with scripted input. Documents are
// scenes "S" whose first scene is the edited one.

#include "KesEditorTestSupport.h"
#include "KesTestDocument.h"
#include "KesTestRecordingBridge.h"
#include "KesTestWidgetApplication.h"
#include "KesTimelineFixtures.h"

#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesScrollView.h"
#include "editor/KesContext.h"
#include "editors/KesEditorLayouts.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "timelines/controllers/KesAnimationTimelineController.h"
#include "timelines/controllers/KesTimelineInspectorController.h"
#include "timelines/views/KesTimelineView.h"

#include <QtWidgets/QWidget>

namespace kes_timeline_widgets {

using kes_test_document::scene;
using kes_navigators::rect;

// The model with its first scene selected and edited.
inline KesModelPtr edited(const KesModelPtr &model)
{
    const KesScenePtr first = model->scenes().front();
    return model->replacingSelectedScenes({first}, first, {}, nullptr);
}

inline KesContextPtr contextOf(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
{
    if (!settings) settings = KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Animation);
    return std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->contextReplacingModel(model, settings, nullptr));
}

// "L" with "left" keyframed at the times (values 0, 10, 20 …), in scene "S".
inline KesModelPtr leftKeyframedAt(std::vector<double> times, std::vector<std::uint64_t> selectedKeyframes = {},
                                   std::vector<std::uint64_t> selectedSegments = {})
{
    std::vector<double> values;
    for (std::size_t i = 0; i < times.size(); ++i) values.push_back(10.0 * double(i));
    return edited(kes_test_document::model(
        {scene("S", {kes_timeline::with(rect("L"), "left", kes_timeline::keys(times, values, selectedKeyframes, selectedSegments))})}));
}

class TimelineWidgetTest : public KesEventTest {
protected:
    void SetUp() override
    {
        KesEventTest::SetUp();
        KesTestWidgetApplication();
        // The value popover's editors are made by their layout names.
        installKesEditorLayouts();
    }
    void TearDown() override
    {
        controller.reset();
        delete window;
        KesEventTest::TearDown();
    }

    // The timeline's rows are `rowsWidth` wide (the inspector beside them).
    template <class Controller = KesAnimationTimelineController>
    std::shared_ptr<Controller> open(const KesContextPtr &context, int rowsWidth = 800, int height = 200)
    {
        bridge = std::make_shared<KesTestRecordingBridge>(context);
        window = new QWidget;
        window->resize(rowsWidth + int(KesInspectorWidth()), height);
        auto made = Controller::timelineControllerWithContextBridge(bridge, nullptr);
        controller = made;
        made->view()->setParent(window);
        made->view()->setGeometry(0, 0, window->width(), window->height());
        window->show();
        settle();
        return made;
    }

    // Runs what is due now on the manual clock and lets Qt lay out.
    void settle()
    {
        QCoreApplication::processEvents();
        KesRunLoop::main().runUntilIdle();
        QCoreApplication::processEvents();
    }
    // Moves the manual clock on and runs what came due.
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
    }

    KesTimelineView *view() const { return controller->timelineView(); }

    std::shared_ptr<KesTestRecordingBridge> bridge;
    std::shared_ptr<KesAnimationTimelineController> controller;
    QWidget *window = nullptr;
};

inline KesPlatformEvent keyEvent(KesPlatformEventType type, const QString &characters, unsigned short keyCode = KesPlatformKeyCodeUnknown)
{
    KesPlatformEvent e;
    e.type = type;
    e.characters = characters;
    e.charactersIgnoringModifiers = characters;
    e.keyCode = keyCode;
    return e;
}

// Records play and pause.
class RecordingPlayable final : public KesPlayable {
public:
    bool isPlaying() const override { return playing; }
    void setIsPlaying(bool on) override
    {
        playing = on;
        ++toggles;
    }
    bool playing = false;
    int toggles = 0;
};

} // namespace kes_timeline_widgets
