#pragma once
// What the commands' suites share: the registry made of the commands
// library's list (handed over as the application's start-up does), the
// recording harness on the real processor, the manual clock, input state and
// scripted event source, and small documents of scenes and rectangles with
// their selection.

#include "KesEditorTestSupport.h"
#include "KesNavigatorFixtures.h"
#include "KesTestCommandHarness.h"

#include "commands/KesCommandClasses.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEventStream.h"
#include "model/KesCommand.h"
#include "model/KesModelSettings.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesCursor.h"

namespace kes_commands_test {

using kes_navigators::layerNamed;
using kes_navigators::modelOf;
using kes_navigators::navigatorTo;
using kes_navigators::rect;
using kes_test_document::model;
using kes_test_document::numberOf;
using kes_test_document::scene;

inline constexpr std::uint64_t kShift = 1u << 17, kControl = 1u << 18, kOption = 1u << 19, kCommand = 1u << 20;

// The scene's root layer.
inline KesLayerNavigatorPtr rootOf(const KesModelPtr &model, const char *sceneName)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QString::fromUtf8(sceneName))->navigatorToRootLayer();
}

// The model with the named layers of one scene selected, their parent edited.
inline KesModelPtr selecting(const KesModelPtr &model, const char *sceneName, std::initializer_list<const char *> layerNames)
{
    KesLayerArray layers;
    KesLayerNavigatorPtr parent;
    for (const char *name : layerNames) {
        const KesLayerNavigatorPtr navigator = navigatorTo(model, sceneName, name);
        parent = navigator->navigatorToParentLayer();
        layers.push_back(navigator->layer());
    }
    // Nothing named: the scene's root edited with nothing selected.
    if (!parent) parent = rootOf(model, sceneName);
    return modelOf(parent->editAllParentsAndSelectSublayers(layers));
}

inline KesContextPtr contextFor(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
{
    if (!settings) settings = KesModelSettings::modelSettings();
    return std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->contextReplacingModel(model, settings, nullptr));
}

// The names of a layer list, in order.
inline QStringList selectionNamesOf(const KesModelPtr &model, const char *sceneName)
{
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QString::fromUtf8(sceneName))
                                            ->navigatorToDeepestEditedLayer();
    return kes_navigators::namesOf(edited->layer()->orderedSelectedSublayers());
}

// Whether the list shows the cursor of the cursor interface given.
inline bool KesShowsCursorLike(const KesInterfaceArrayPtr &interfaces, const std::shared_ptr<const KesInterface_Cursor> &like)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (const auto cursor = kes_cast<KesInterface_Cursor>(i); cursor && cursor->cursor() && cursor->cursor()->name() == like->cursor()->name()) return true;
    return false;
}

class KesCommandTest : public KesEventTest, public KesTestCommandHarness {
protected:
    void SetUp() override
    {
        KesEventTest::SetUp();
        clock->setNow(start); // the cases of one table each start afresh
        KesCommandRegistry::setApplicationClasses(KesCommandClasses());
    }
    // A processor on the registry showing the model as a document does after
    // opening it: the model is the undo base, so a run that changes nothing
    // adds no version. What the showing recorded is cleared.
    // With classes given, the processor offers streams to those alone (and
    // to the showing command first).
    void startOn(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr, std::initializer_list<const KesActionClass *> classes = {})
    {
        registry.clear();
        if (classes.size() != 0) {
            commandClass(KesActionClassOf<KesAction_RepositoryFocusWithCommand>());
            for (const KesActionClass *actionClass : classes) commandClass(*actionClass);
        }
        startWith(contextFor(model, std::move(settings)), classes.size() != 0 ? Registry::Registered : Registry::Application);
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_RepositoryFocus, model)));
        bridge->published.clear();
        bridge->log.clear();
        bridge->versions.clear();
        usageEvents.names.clear();
        usageEvents.data.clear();
    }

    // The fixture's camera: view = 2 × model + (10, 20).
    static cg::Point screen(double x, double y) { return {2 * x + 10, 2 * y + 20}; }
    KesMutableSystemEventPtr eventAt(std::uint64_t type, double x, double y, std::uint64_t modifiers = 0) const
    {
        auto event = KesSystemEvent::eventWithType(type, origin, transformer);
        event->setPointerPosition({x, y, 0});
        event->setModifierKeysPressed(modifiers);
        return event;
    }
    KesSystemEventStreamPtr streamOf(const KesSystemEventPtr &event) const { return KesSystemEventStream::eventStreamWithCurrentEvent(event, transformer, nullptr); }
    void drag(double t, double x, double y) { source->addEvent(at(t), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(x, y))); }
    void release(double t, double x, double y) { source->addEvent(at(t), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(x, y), 1)); }

    KesModelPtr finalModel() const { return bridge->current->model(); }
    KesInterfaceArrayPtr finalInterfaces() const { return bridge->current->interfaces(); }
    // The "keyboard" value of each usage event's data.
    std::vector<bool> keyboardFlags() const
    {
        std::vector<bool> flags;
        for (const ns::DictionaryPtr &data : usageEvents.data) {
            const auto value = data ? kes_cast<ns::Number>(data->objectForKey(QStringLiteral("keyboard"))) : nullptr;
            flags.push_back(value && value->boolValue());
        }
        return flags;
    }
};

} // namespace kes_commands_test
