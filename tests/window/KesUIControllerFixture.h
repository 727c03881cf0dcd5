/*
 * Builds small documents as models, wraps them in contexts and runs a window against them. The
 * free functions start from a model, and each selection or edit yields another model, which
 * contextOf turns into what a bridge can hold. The fixture's open() puts that context in a bridge
 * and makes a window over it; publish() later swaps the context and turn() runs the main loop
 * until it is idle. controller() and publish() dereference pointers that are null until open() has
 * been called.
 */
#pragma once
// The window controller's suites: contexts of small documents in a mode,
// and a fixture that opens a window of doubles over a recording bridge, on
// the main run loop with a manual clock and preferences of its own.

#include "KesTestDocument.h"
#include "KesTestSupport.h"
#include "KesTransitionFixtures.h"
#include "KesUIControllerDoubles.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesUserDefaults.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesCommand.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSIndexSet.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesAlert.h"
#include "window/KesToolbarButton.h"
#include "window/KesToolbarItem.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace kes_ui_test {

// The defaults for hints and clickThrough match the preferences that SetUp stores, so a context
// built without a mode agrees with them. Change both together.
struct Mode {
    KesUIMode uiMode = KesUIMode_Normal;
    bool hints = true;
    bool clickThrough = false;
    bool playing = false;
    KesRecordingMode recording = KesRecordingMode_Basic;
};

inline KesContextPtr contextOf(const KesModelPtr &model, Mode mode = {}, const KesInterfaceArrayPtr &interfaces = KesEmptyInterfaceArray())
{
    // Each call works on the settings returned by the one before, so the result has to be chained;
    // a call whose result is dropped changes nothing here.
    const KesModelSettingsPtr settings = KesModelSettings::modelSettings()
                                             ->replacingUIMode(mode.uiMode)
                                             ->replacingIsShowingHints(mode.hints)
                                             ->replacingClickThroughSelection(mode.clickThrough)
                                             ->replacingIsPlaying(mode.playing)
                                             ->replacingRecordingMode(mode.recording);
    return KesContext::emptyContext()->replacingModel(model, settings, interfaces);
}

inline KesInterfaceArrayPtr interfacesOf(std::vector<KesInterfacePtr> interfaces)
{
    return std::make_shared<const std::vector<KesInterfacePtr>>(std::move(interfaces));
}

inline KesModelPtr twoScenes()
{
    using namespace kes_test_document;
    // Home is at index 0 and Card at index 1, so selecting(twoScenes(), {1}) selects Card.
    return model({scene("Home", {rect("Title")}), scene("Card", {rect("Photo")})});
}

inline KesModelPtr selecting(const KesModelPtr &model, std::initializer_list<int> indexes)
{
    // Scenes are gathered in the order of the indexes, and a repeated index is passed on twice.
    KesSceneArray scenes;
    for (int i : indexes) scenes.push_back(model->scenes().at(i));
    return KesModelNavigator::navigatorWithModel(model)->selectScenes(scenes);
}

// The model with its first scene edited and the layers at the indexes of
// that scene selected, in that order.
inline KesModelPtr editingFirstSceneSelecting(const KesModelPtr &model, const std::vector<int> &selected)
{
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().front());
    // The navigator is built on the edited model, not the one passed in, because the deepest
    // edited layer is that first scene only once the edit is in place.
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    KesLayerArray chosen;
    for (int i : selected) chosen.push_back(root->layer()->sublayers().at(size_t(i)));
    return kes_cast<KesModel>(root->selectSublayers(chosen));
}

// One scene selected but none being edited.
inline KesModelPtr selectedNotEdited(const KesModelPtr &model) { return model->replacingSelectedScenes({model->scenes().front()}, nullptr, {}, nullptr); }

// One scene selected and edited whose rectangle moves over the first second.
inline KesModelPtr animatedSelected()
{
    using namespace kes_test_document;
    // Two values at times 0 and 1 need one timing function, for the single interval between them.
    // With linear timing, left is 50 at half a second.
    KesValueProvider_Keyframed::Values values{KesNumber::numberWithValue(0), KesNumber::numberWithValue(100)};
    const auto keys = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
        KesTypeNumber, nullptr, values, {0.0, 1.0}, {KesTimingFunction_Linear::timingFunction()}, ns::IndexSet::indexSet(), ns::IndexSet::indexSet());
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(keys, QStringLiteral("left"));
    const KesModelPtr animated = model({scene("Home", {rect("Title")->changingAttributes(changes)})});
    return selecting(animated, {0});
}

// A magic move from "A" to "B", its event selected.
inline KesModelPtr magicMove() { return kes_navigators::transitionModel({kes_test_document::rect("R")}, {kes_test_document::rect("R")}); }

// The selected event is taken from the finished model, so the selection refers to an event the
// model holds.
inline KesModelPtr snapshotSelected()
{
    using namespace kes_navigators;
    const KesModelPtr model = modelWithEvents({kes_test_document::scene("A"), kes_test_document::scene("B")}, {event("A", nullptr, snapshot("A", "B"))});
    return KesModelNavigator::navigatorWithModel(model)->selectEvents({model->events().front()});
}

class KesUIControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before any widget is created, so this comes first.
        KesTestWidgetApplication();
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        // The override is installed before the two setters below, so that they write to this
        // test's temporary file.
        defaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
        KesUserDefaults::setIsShowingHints(true);
        KesUserDefaults::setClickThroughSelection(false);
    }
    void TearDown() override
    {
        // The window goes first, while the alert and preference overrides it may use during
        // destruction are still installed.
        window.reset();
        alerts.reset();
        defaults.reset();
        KesRunLoop::main().reset();
    }

    // The window over a document whose first context is the one given.
    Window &open(const KesContextPtr &context)
    {
        bridge = std::make_shared<KesTestRecordingBridge>(context);
        // On a second call the new window is constructed before the old one is destroyed, and
        // references to the old one then dangle.
        window = std::make_unique<Window>(bridge);
        window->make();
        return *window;
    }
    KesUIController &controller() { return *window->controller; }
    void publish(const KesContextPtr &context) { bridge->setContext(context); }
    void turn() { KesRunLoop::main().runUntilIdle(); }
    KesScriptedAlertPresenter &scriptAlerts()
    {
        presenter = std::make_shared<KesScriptedAlertPresenter>();
        // Calling this again ends the earlier override before the new one is installed.
        alerts.emplace(presenter);
        return *presenter;
    }

    // The run loop shares this object, so a test moves the loop's time by changing it here; it
    // starts at 100, not zero.
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100.0);
    // Declared before the members that depend on it, so the directory is removed only after they
    // are destroyed.
    QTemporaryDir folder;
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    std::shared_ptr<KesScriptedAlertPresenter> presenter;
    std::optional<KesInstalled<KesAlertPresenter>::Override> alerts;
    std::shared_ptr<KesTestRecordingBridge> bridge;
    std::unique_ptr<Window> window;
};

} // namespace kes_ui_test
