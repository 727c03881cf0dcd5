// Adding events with the pointer through the real processor: the add-event
// button's drag, click and menus, the event-target tool from its start to
// the press that ends it, the target picking's priorities, and command 80
// with its Magic Drag warnings.
#include "../KesCommandsTestSupport.h"
#include "KesEventFixtures.h"

#include "commands/events/KesAction_ContinueAddingEventTarget.h"
#include "editor/KesInterface_Hint.h"
#include "handles/KesGizmo_AddEvent.h"
#include "interaction/KesCauseTimer.h"
#include "model/KesMenuItem.h"
#include "model/KesScene.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"

using namespace kes_commands_test;
using kes_navigators::qs;

namespace add_event_test {}
using namespace add_event_test;

namespace add_event_test {

// Builds a symbol layer that shows the named scene, fitted into the given frame. The frame is
// relative to the scene that holds the layer.
KesLayerPtr symbolAt(const char *name, const char *sceneName, double left, double top, double width, double height)
{
    const KesSymbolPtr symbol =
        KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(qs(sceneName)), KesSymbolContentMode_AspectFit, {}, {});
    return kes_test_document::layer(KesLayerKind_Symbol, name, {{"left", left}, {"top", top}, {"width", width}, {"height", height}})->replacingSymbol(symbol);
}

// A holds "Button" and the symbol layer "Widget" (showing W, which listens
// for "play"), whose right part reaches over B. C covers the enclosing
// symbol's placeholder at the top of the view. Button of B, when given, at
// that place of B.
KesModelPtr addDocument(std::optional<cg::Point> buttonInB = std::nullopt)
{
    KesLayerArray bLayers;
    if (buttonInB) bLayers.push_back(rect("Button", buttonInB->x, buttonInB->y));
    // In canvas coordinates A spans x 0 to 300 and B x 320 to 620, both y 100 to 500. Widget at
    // (200, 20) in A therefore spans x 200 to 350 and y 120 to 220, so its last 30 units lie over
    // B. The event on W gives Widget a "play" command to be sent.
    return kes_navigators::modelWithEvents(
        {scene("A", {rect("Button", 20, 20), symbolAt("Widget", "W", 200, 20, 150, 100)}, cg::Rect(0, 100, 300, 400)),
         scene("B", bLayers, cg::Rect(320, 100, 300, 400)), scene("W", {}, cg::Rect(700, 100, 200, 200)), scene("C", {}, cg::Rect(900, -50, 200, 100))},
        {kes_navigators::event("W", KesCauseCommand::causeWithCommand(qs("play")), KesEffectDebugBeep::effect())});
}

// Builds the button anew from the given model, so it matches that model's layers. A null layer
// name asks for the button of the scene's root layer.
KesGizmo_AddEventPtr buttonOf(const KesModelPtr &model, const char *sceneName = "A", const char *layerName = "Button")
{
    const KesLayerNavigatorPtr layer = layerName ? navigatorTo(model, sceneName, layerName) : rootOf(model, sceneName);
    return KesGizmo_AddEvent::gizmoWithLayerNavigator(layer);
}

// The canvas as these commands see it: Button's add-event button in whatever model the context holds.
class ButtonOrigin final : public KesSystemEventOrigin {
public:
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    // The button is made from the context's model at each call, so it stays right when an earlier
    // step has replaced the model.
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override { return {buttonOf(context->model())}; }
};

// The first match in the list, or null. The list itself has to exist, as it is dereferenced
// without a check.
template <class T> std::shared_ptr<const T> interfaceOf(const KesInterfaceArrayPtr &interfaces)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (auto typed = std::dynamic_pointer_cast<const T>(i)) return typed;
    return nullptr;
}

// The items' titles, "-" for separators.
KesMenuItemPtr itemTitled(const std::vector<KesMenuItemPtr> &items, const QString &title)
{
    // Searches just the list it is given. Items inside a submenu are found by passing that
    // submenu's own items.
    for (const KesMenuItemPtr &item : items)
        if (!item->isSeparator() && item->title() == title) return item;
    return nullptr;
}

// Hints are compared by their text, so a newly made hint can serve as the expected one. A missing
// hint answers false.
bool hintIs(const std::shared_ptr<const KesInterface_Hint> &hint, const std::shared_ptr<const KesInterface_Hint> &like)
{
    return hint && hint->attributedMessage().string() == like->attributedMessage().string();
}

// Null for a missing item, for one without an event, such as a cause that opens a submenu, and for
// data that isn't a dictionary.
ns::DictionaryPtr dataOf(const KesMenuItemPtr &item) { return item && item->event() ? kes_cast<ns::Dictionary>(item->event()->data) : nullptr; }

// There are two ways in. pressButton runs a whole press with its drags and release, while pointer
// sends single events for the tool that stays active between them. choose then stands in for the
// user picking a menu item, and the tests read the outcome from the final model, settings and
// interfaces.
class KesAddEventCommandsTest : public KesCommandTest {
protected:
    std::shared_ptr<ButtonOrigin> canvas = std::make_shared<ButtonOrigin>();

    // Where the button of A's Button sits, in model space.
    KesPoint3D buttonPoint(const KesModelPtr &model) const
    {
        // The button reports its place in view space and events need model space, so the same
        // transformer takes the point back.
        return transformer->modelPointForViewPoint(buttonOf(model)->positionInViewSpaceInContext(*contextFor(model), transformer.get()));
    }
    // A press on the button, drags through the model points and the release at the last (at the press with none).
    void pressButton(const KesModelPtr &document, std::vector<std::pair<double, double>> points, bool fresh = true)
    {
        clock->setNow(start);
        // Starting the document would replace the settings, so a test that has set up a tool of
        // its own passes false for fresh.
        if (fresh) startOn(document);
        const KesModelPtr current = finalModel();
        const KesPoint3D press = buttonPoint(current);
        double t = 0.2;
        // The first drag comes at 0.3, the next at 0.4, and the release 0.1 after the last. With
        // no points the release comes at 0.3 where the press was, which makes a click.
        for (const auto &[x, y] : points) drag(t += 0.1, x, y);
        const auto last = points.empty() ? std::pair<double, double>{press.x, press.y} : points.back();
        release(t + 0.1, last.first, last.second);
        auto event = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, canvas, transformer);
        event->setPointerPosition(press);
        event->setGizmo(buttonOf(current));
        // Processed last on purpose: the press's loop takes the queued drags and the release from
        // the source while this call runs.
        process(streamOf(event));
    }
    // Sends one event with no gizmo on it and nothing queued behind it. The event-target tool
    // lives in the settings, so it carries over from one such call to the next.
    void pointer(std::uint64_t type, double x, double y, char16_t key = 0)
    {
        auto event = KesSystemEvent::eventWithType(type, canvas, transformer);
        event->setPointerPosition({x, y, 0});
        event->setKeyPressed(key);
        process(streamOf(event));
    }
    void choose(const KesMenuItemPtr &item)
    {
        ASSERT_TRUE(item && item->event().has_value());
        const KesMenuCommandEvent &command = *item->event();
        // The item's own origin and transformer win when it has them. Otherwise the canvas and its
        // transformer are used, so the command doesn't arrive without either.
        process(KesSingleEventStream::eventStreamWithEvent(
            KesSystemEvent::eventWithCommand(command.command, command.data, command.origin ? command.origin : canvas, command.transformer ? command.transformer : transformer)));
    }
    // Sends the add-event command directly, which lets a test give it data that no menu would
    // offer.
    void sendAddEvent(const ns::DictionaryPtr &data)
    {
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_AddEvent, data, canvas, transformer)));
    }
    // A null cause leaves its key out altogether, which is how the test for unusable data gets a
    // command without a cause.
    ns::DictionaryPtr addData(const char *fromScene, const KesCausePtr &cause, const KesObjectPtr &target) const
    {
        auto data = ns::MutableDictionary::dictionary();
        data->setObject(ns::str(fromScene), QStringLiteral("fromScene"));
        if (cause) data->setObject(cause, QStringLiteral("cause"));
        // A null target is stored as a Null object and not left out, the same form the cause menu
        // uses after a plain click.
        data->setObject(target ? target : KesObjectPtr(ns::Null::null()), QStringLiteral("target"));
        return data->copy();
    }
    KesModelSettingsPtr finalSettings() const { return bridge->current->settings(); }
    // The usage events after the scene selection's, which sees every canvas press first.
    QStringList addEvents() const
    {
        // Works on a copy, so the recorded names stay complete for other checks.
        QStringList names = usageEvents.names;
        names.removeAll(QStringLiteral("select_scene"));
        names.removeAll(QStringLiteral("deselect_event"));
        return names;
    }
    std::shared_ptr<const KesInterface_FloatingMenu> menu() const { return interfaceOf<KesInterface_FloatingMenu>(finalInterfaces()); }
    // The events A has gained, as "cause → effect".
    static QStringList eventsOf(const KesModelPtr &model)
    {
        QStringList list;
        for (const KesModelEventSourcePtr &source : model->events()) {
            const auto event = std::static_pointer_cast<const KesEvent>(source);
            // This leaves out W's own "play" listener, which addDocument puts into the model from
            // the start.
            if (event->sceneName() != QLatin1String("A")) continue;
            // A transition is followed by the scene it leads to, and a command by its name and its
            // layer, or "nil" without one. Other effects show just their class, as in
            // "KesCausePointerClick → KesEffectNotification".
            QString effect = event->effect() ? event->effect()->className() : QStringLiteral("none");
            if (const auto transition = std::dynamic_pointer_cast<const KesEffectTransition>(event->effect())) effect += QStringLiteral(" to ") + transition->targetSceneName();
            if (const auto command = std::dynamic_pointer_cast<const KesEffectCommand>(event->effect()))
                effect += QStringLiteral(" ") + command->command().value_or(QString()) + QStringLiteral(" to ") + command->layerName().value_or(QStringLiteral("nil"));
            list << event->cause()->className() + QStringLiteral(" → ") + effect;
        }
        return list;
    }
};

} // namespace add_event_test

// The release only opens a menu; the model doesn't change until an item's command is processed.
// The test therefore checks the state during the drag, then the menu, then the result of the
// choice.
TEST_F(KesAddEventCommandsTest, DraggingOntoAnotherSceneOpensTheCauseMenuAndAChoiceAddsTheSelectedTransition)
{
    const KesModelPtr document = addDocument();
    pressButton(document, {{200, 300}, {450, 300}});
    EXPECT_EQ(addEvents(), QStringList{QStringLiteral("show_add_event_menu")});
    EXPECT_TRUE(undoTitles().isEmpty());

    // While over B: the imaginary connection from A to B just above the pointer, the pulled button and the dragging hint.
    const std::vector<KesModelSettingsPtr> settings = publishedSettings();
    ASSERT_FALSE(settings.empty());
    EXPECT_EQ(finalSettings()->imaginaryEventSourceScene(), QStringLiteral("A"));
    EXPECT_EQ(finalSettings()->imaginaryEventTargetScene(), QStringLiteral("B"));
    EXPECT_EQ(finalSettings()->imaginaryTargetPoint().x, 450);
    // The drag ended at y = 300, and the connection is drawn to a point 2 units above it.
    EXPECT_EQ(finalSettings()->imaginaryTargetPoint().y, 298);
    const std::vector<KesInterfaceArrayPtr> shown = publishedInterfaces();
    ASSERT_GE(shown.size(), 2u);
    // The last published list is the one with the menu, so the one before it shows the drag's
    // final position over B.
    const KesInterfaceArrayPtr &overB = shown[shown.size() - 2];
    ASSERT_NE(interfaceOf<KesGizmo_AddEvent>(overB), nullptr);
    EXPECT_EQ(KesEventTarget::of(interfaceOf<KesGizmo_AddEvent>(overB)->target().get())->sceneNavigator()->scene()->name(), QStringLiteral("B"));
    EXPECT_TRUE(hintIs(interfaceOf<KesInterface_Hint>(overB), KesInterface_Hint::hintForAddEventDuringDragging()));

    // The menu: exactly the label-less button and the menu, which closes with command 142.
    ASSERT_EQ(finalInterfaces()->size(), 2u);
    const auto button = std::dynamic_pointer_cast<const KesGizmo_AddEvent>(finalInterfaces()->front());
    ASSERT_NE(button, nullptr);
    // The label is hidden while the menu is open, but the button stays in the list so the cable
    // remains visible.
    EXPECT_TRUE(button->isHiddenText());
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->closeEvent()->command(), KesCommand_CleanupAfterFloatingMenu);
    const std::vector<KesMenuItemPtr> &items = menu()->items();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0]->title(), QStringLiteral("Add New Event Caused By:"));
    EXPECT_TRUE(items[1]->isSeparator());
    const KesMenuItemPtr click = itemTitled(items, QStringLiteral("Click"));
    // Click carries its command directly because the target is a scene. The data holds the target,
    // so the choice needs no further pointer position.
    ASSERT_NE(dataOf(click), nullptr);
    EXPECT_EQ(click->event()->command, KesCommand_AddEvent);
    EXPECT_EQ(KesEventTarget::of(dataOf(click)->objectForKey(QStringLiteral("target")).get())->sceneNavigator()->scene()->name(), QStringLiteral("B"));
    EXPECT_NE(itemTitled(items, QStringLiteral("Magic Drag")), nullptr);

    // Choosing Click: one event, selected, the camera asked to show A and B if they are not in view.
    usageEvents.names.clear();
    choose(click);
    EXPECT_EQ(eventsOf(finalModel()), QStringList{QStringLiteral("KesCausePointerClick → KesEffectTransition_MagicMove to B")});
    ASSERT_EQ(finalModel()->selectedEvents().size(), 1u);
    // The new event is appended at the end, and it is the one selected.
    EXPECT_EQ(finalModel()->selectedEvents().front(), finalModel()->events().back());
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Add Event")});
    EXPECT_EQ(addEvents(), QStringList{QStringLiteral("add_event_with_command")});
    const auto camera = interfaceOf<KesInterface_CameraFocusRect>(finalInterfaces());
    ASSERT_NE(camera, nullptr);
    // The smallest rectangle around both scenes: A starts at x = 0 and B ends at 320 + 300 = 620,
    // and both span y 100 to 500.
    EXPECT_EQ(camera->rect(), cg::Rect(0, 100, 620, 400));
    EXPECT_TRUE(camera->onlyIfNeeded());
    EXPECT_EQ(interfaceOf<KesInterface_Error>(finalInterfaces()), nullptr);
}

// A missing or unmoved counterpart is worth a warning but doesn't stop the command: in every case
// the event is added, selected and undoable.
TEST_F(KesAddEventCommandsTest, MagicDragWarnsWhenTheTargetSceneCannotMoveTheLayer)
{
    // Names with spaces, which the bubble keeps on one line.
    const struct {
        const char *name;
        std::optional<cg::Point> layerInTarget;
        const char *message; // nullptr: no bubble
    } cases[] = {
        {"no such layer in the target", std::nullopt,
         "You've just added a new Magic Drag event to shape 'Big\u00A0Button' in scene 'Scene\u00A0A'.\n\nHowever, scene 'Scene\u00A0B' must also contain a "
         "shape named 'Big\u00A0Button', otherwise Magic Drag won't work."},
        {"the layer at the same place", cg::Point(20, 20),
         "Magic Drag requires that position of 'Big\u00A0Button' in scene 'Scene\u00A0A' differs from its position in scene 'Scene\u00A0B'."},
        {"the layer elsewhere", cg::Point(120, 200), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KesLayerArray targetLayers;
        // The layer is matched by name, so the target's rectangle has to be called the same as the
        // source's.
        if (c.layerInTarget) targetLayers.push_back(rect("Big Button", c.layerInTarget->x, c.layerInTarget->y));
        const KesModelPtr document = model({scene("Scene A", {rect("Big Button", 20, 20)}), scene("Scene B", targetLayers, cg::Rect(400, 0, 320, 480))});
        startOn(document);
        const KesSceneNavigatorPtr target = KesModelNavigator::navigatorWithModel(document)->navigatorToSceneWithName(qs("Scene B"));
        // Command 80 is sent without the menu, with the scene navigator as the target, since just
        // the warning matters here.
        sendAddEvent(addData("Scene A", KesCausePointerMagicDrag::causeWithLayerName(qs("Big Button")), target));
        // Added all the same, and selected.
        ASSERT_EQ(finalModel()->events().size(), 1u);
        const KesEventPtr added = kes_navigators::eventAt(finalModel(), 0);
        EXPECT_TRUE(kes_isKind<KesEffectTransition_MagicMove>(added->effect().get()));
        EXPECT_EQ(finalModel()->selectedEvents().size(), 1u);
        EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Add Event")});
        const auto error = interfaceOf<KesInterface_Error>(finalInterfaces());
        if (!c.message) {
            EXPECT_EQ(error, nullptr);
            // The case without a bubble ends here; the checks below would dereference a null
            // error.
            continue;
        }
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(error->rect(), cg::Rect::zero());
    }
}

namespace add_event_test {

QString targetName(const KesObjectPtr &object)
{
    const KesEventTarget *target = KesEventTarget::of(object.get());
    // The order matters: an enclosing-symbol target is settled first and a layer before a scene,
    // so the last line is reached just for targets that are plain scenes.
    if (!target) return QStringLiteral("none");
    if (target->isEnclosingSymbol()) return QStringLiteral("enclosing symbol");
    if (target->layerNavigator()) return QStringLiteral("layer ") + target->layerNavigator()->layer()->name();
    return QStringLiteral("scene ") + target->sceneNavigator()->scene()->name();
}

} // namespace add_event_test

// Several targets can lie under one point, and the cases are placed where they overlap. At (335,
// 170) both Widget, up to x = 350, and B, from x = 320, are hit, and the layer wins. At (1000, 5)
// the placeholder wins over scene C.
TEST_F(KesAddEventCommandsTest, TheDragPicksThePlaceholderThenASymbolLayerThenAnotherScene)
{
    const KesModelPtr document = addDocument();
    const struct {
        const char *name;
        double x, y;
        const char *target;
        const char *imaginaryTarget; // nullptr: no connection
    } cases[] = {
        {"the placeholder, over scene C", 1000, 5, "enclosing symbol", nullptr},
        {"Widget where it reaches over B", 335, 170, "layer Widget", "B"},
        {"Widget inside A", 250, 170, "layer Widget", nullptr},
        {"scene B", 450, 300, "scene B", "B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first drag stops 30 units to the left, so the target is reached by moving onto it
        // and not by the first event alone.
        pressButton(document, {{c.x - 30, c.y}, {c.x, c.y}});
        ASSERT_NE(menu(), nullptr);
        const auto shown = std::dynamic_pointer_cast<const KesGizmo_AddEvent>(finalInterfaces()->front());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(targetName(shown->target()), QString::fromUtf8(c.target));
        if (c.imaginaryTarget) {
            // The connection goes by the scene under the pointer and not by the target: Widget
            // belongs to A, but over B the line still leads to B.
            EXPECT_EQ(finalSettings()->imaginaryEventSourceScene(), QStringLiteral("A"));
            EXPECT_EQ(finalSettings()->imaginaryEventTargetScene(), QString::fromUtf8(c.imaginaryTarget));
        } else {
            EXPECT_TRUE(finalSettings()->imaginaryEventSourceScene().isEmpty());
            EXPECT_TRUE(finalSettings()->imaginaryEventTargetScene().isEmpty());
        }
        EXPECT_EQ(addEvents(), QStringList{QStringLiteral("show_add_event_menu")});
    }
    // A symbol or enclosing-symbol target opens effects under each cause, and leaves Magic Drag out for a layer.
    pressButton(document, {{335, 170}});
    const KesMenuItemPtr click = itemTitled(menu()->items(), QStringLiteral("Click"));
    ASSERT_NE(click, nullptr);
    // No event of its own, because the effect has to be chosen first: the item opens a submenu of
    // effects.
    EXPECT_FALSE(click->event().has_value());
    EXPECT_EQ(itemTitled(menu()->items(), QStringLiteral("Magic Drag")), nullptr);
}

// Releasing where there is no target must leave neither a model change nor a trace in the settings
// or interfaces, even if a valid scene was crossed on the way.
TEST_F(KesAddEventCommandsTest, ADragReleasedOverNothingPutsBackThePress)
{
    const KesModelPtr document = addDocument();
    const struct {
        const char *name;
        std::vector<std::pair<double, double>> points;
        const char *imaginaryTargetOnTheWay; // the connection while over the last point
    } cases[] = {
        {"empty canvas", {{200, 600}, {250, 700}}, ""},
        {"A's own background", {{100, 300}, {100, 400}}, nullptr},
        {"out to B and back onto empty canvas", {{450, 300}, {250, 700}}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pressButton(document, c.points);
        // Same pointer, so the model wasn't even rebuilt.
        EXPECT_EQ(finalModel(), document);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(addEvents().isEmpty());
        // Only what the walk showed before the press (the cursor) is left.
        EXPECT_EQ(interfaceOf<KesGizmo_AddEvent>(finalInterfaces()), nullptr);
        EXPECT_EQ(interfaceOf<KesInterface_Hint>(finalInterfaces()), nullptr);
        EXPECT_EQ(menu(), nullptr);
        EXPECT_TRUE(finalSettings()->imaginaryEventSourceScene().isEmpty());
        // On the way: a connection from A to nowhere over empty canvas, none over A itself.
        const std::vector<KesModelSettingsPtr> settings = publishedSettings();
        ASSERT_GE(settings.size(), 2u);
        // The last published settings are those after the release, already cleaned up. The ones
        // before belong to the last drag: an empty name in the case means a connection with no
        // target scene, null means no connection at all.
        const KesModelSettingsPtr &last = settings[settings.size() - 2];
        if (c.imaginaryTargetOnTheWay) {
            EXPECT_EQ(last->imaginaryEventSourceScene(), QStringLiteral("A"));
            EXPECT_TRUE(last->imaginaryEventTargetScene().isEmpty());
        } else {
            EXPECT_TRUE(last->imaginaryEventSourceScene().isEmpty());
        }
    }
}

// Without a target the choice of a cause can't add the event, so it starts a tool that waits for
// the target. Each case goes through the whole sequence and differs just in the step that ends it.
TEST_F(KesAddEventCommandsTest, AClickChoosesTheCauseAndTheToolPicksTheTarget)
{
    const KesModelPtr document = addDocument();
    const struct {
        const char *name;
        std::function<void()> finish;
        QStringList events;     // A's events afterwards
        QStringList usage;      // usage events of the finishing step
        const char *menuHeader; // the effect menu opened, or nullptr
    } cases[] = {
        {"a press on B", [&] { pointer(KesSystemEventType_PointerDown, 450, 300); }, {"KesCausePointerClick → KesEffectTransition_MagicMove to B"}, {"add_event"},
         nullptr},
        {"a press on Widget", [&] { pointer(KesSystemEventType_PointerDown, 250, 170); }, {}, {"show_add_event_effect_menu"}, "Send Command To Widget:"},
        {"a press on the placeholder", [&] { pointer(KesSystemEventType_PointerDown, 1000, 5); }, {}, {"show_add_event_effect_menu"},
         "Send Notification To Enclosing Symbol:"},
        {"a press on empty canvas", [&] { pointer(KesSystemEventType_PointerDown, 250, 700); }, {}, {}, nullptr},
        {"Escape", [&] { pointer(KesSystemEventType_KeyDown, 450, 300, 27); }, {}, {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Moved 1.5 units only: still a click, so the menu has no target.
        const KesPoint3D press = buttonPoint(document);
        // The distance is the root of 1 + 1.21, about 1.49. That is small enough to pass for a
        // click, so the menu opens as if the pointer hadn't moved.
        pressButton(document, {{press.x + 1, press.y + 1.1}});
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(targetName(std::dynamic_pointer_cast<const KesGizmo_AddEvent>(finalInterfaces()->front())->target()), QStringLiteral("none"));
        const KesMenuItemPtr click = itemTitled(menu()->items(), QStringLiteral("Click"));
        ASSERT_NE(dataOf(click), nullptr);
        EXPECT_TRUE(kes_isKind<ns::Null>(dataOf(click)->objectForKey(QStringLiteral("target")).get()));

        // Choosing: the tool, with the cable from the button to the pointer over B at once.
        input->setPointerLocation(screen(450, 300));
        choose(click);
        EXPECT_EQ(finalSettings()->tool(), KesTool_EventTarget);
        const auto info = std::dynamic_pointer_cast<const KesEventAddingInfo>(finalSettings()->eventAddingInfo());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->sceneName(), QStringLiteral("A"));
        EXPECT_TRUE(kes_isKind<KesCausePointerClick>(info->cause().get()));
        // The stored point is the button's own, not the release point 1 unit further on. The
        // tolerance just allows for the conversion between view and model space.
        EXPECT_NEAR(info->pointerPosition().x, press.x, 1e-9);
        EXPECT_NEAR(info->pointerPosition().y, press.y, 1e-9);
        EXPECT_EQ(finalSettings()->imaginaryEventTargetScene(), QStringLiteral("B"));
        EXPECT_TRUE(hintIs(interfaceOf<KesInterface_Hint>(finalInterfaces()), KesInterface_Hint::hintForAddEventDuringWaitingForClick()));
        EXPECT_EQ(targetName(interfaceOf<KesGizmo_AddEvent>(finalInterfaces())->target()), QStringLiteral("scene B"));
        EXPECT_TRUE(undoTitles().isEmpty());

        // Moves redraw the cable and end the walk.
        pointer(KesSystemEventType_PointerMoved, 250, 170);
        EXPECT_EQ(targetName(interfaceOf<KesGizmo_AddEvent>(finalInterfaces())->target()), QStringLiteral("layer Widget"));
        // (250, 170) lies inside A, so the connection to B is dropped although Widget is a valid
        // target.
        EXPECT_TRUE(finalSettings()->imaginaryEventTargetScene().isEmpty());

        usageEvents.names.clear();
        // Whatever ends the tool, the selection tool returns and the adding info and the
        // connection are cleared; just the events, usage and menu checked below depend on the
        // case.
        c.finish();
        EXPECT_EQ(finalSettings()->tool(), KesTool_Select);
        EXPECT_EQ(finalSettings()->eventAddingInfo(), nullptr);
        EXPECT_TRUE(finalSettings()->imaginaryEventSourceScene().isEmpty());
        // Just the press on B adds an event at once, since a scene needs no further choice. Widget
        // and the placeholder still wait for an effect.
        EXPECT_EQ(eventsOf(finalModel()), c.events);
        EXPECT_EQ(addEvents(), c.usage);
        EXPECT_EQ(undoTitles(), c.events.isEmpty() ? QStringList{} : QStringList{QStringLiteral("Add Event")});
        const auto effects = menu();
        // Compares whether a menu is there with whether one is expected, so an unwanted menu fails
        // as well as a missing one.
        EXPECT_EQ(effects != nullptr, c.menuHeader != nullptr);
        if (effects && c.menuHeader) {
            EXPECT_EQ(effects->items().front()->title(), QString::fromUtf8(c.menuHeader));
            EXPECT_EQ(effects->closeEvent()->command(), KesCommand_CleanupAfterFloatingMenu);
            ASSERT_EQ(finalInterfaces()->size(), 2u);
            EXPECT_TRUE(std::dynamic_pointer_cast<const KesGizmo_AddEvent>(finalInterfaces()->front())->isHiddenText());
        }
    }
}

// The second half of the way through a symbol target: the cause's submenu offers "play", which W
// listens for, or a notification for the enclosing symbol.
TEST_F(KesAddEventCommandsTest, ChoosingAnEffectSendsTheCommandOrTheNotification)
{
    const KesModelPtr document = addDocument();
    const struct {
        const char *name;
        double x, y;
        const char *item;
        const char *event;
    } cases[] = {
        {"a command to Widget", 250, 170, "play", "KesCausePointerClick → KesEffectCommand play to Widget"},
        {"a new notification", 1000, 5, "New Notification…", "KesCausePointerClick → KesEffectNotification"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pressButton(document, {{c.x - 30, c.y}, {c.x, c.y}});
        // The cast is needed to reach the effects, as a plain menu item has no subitems.
        const auto cause = std::dynamic_pointer_cast<const KesMenuItemSubmenu>(itemTitled(menu()->items(), QStringLiteral("Click")));
        ASSERT_NE(cause, nullptr);
        usageEvents.names.clear();
        choose(itemTitled(cause->subitems(), QString::fromUtf8(c.item)));
        EXPECT_EQ(eventsOf(finalModel()), QStringList{QString::fromUtf8(c.event)});
        // Unlike a new transition, an event with one of these effects isn't selected, and no
        // camera move is asked for either.
        EXPECT_TRUE(finalModel()->selectedEvents().empty());
        EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Add Event")});
        EXPECT_EQ(addEvents(), QStringList{QStringLiteral("add_event_with_command")});
        EXPECT_EQ(interfaceOf<KesInterface_CameraFocusRect>(finalInterfaces()), nullptr);
    }
}

// The two keys stand for different effects, and just one event may come out of them. The command
// takes precedence.
TEST_F(KesAddEventCommandsTest, CommandEightyWithBothACommandAndANotificationSendsTheCommand)
{
    const KesModelPtr document = addDocument();
    startOn(document);
    auto data = ns::MutableDictionary::dictionary();
    data->setObject(ns::str("A"), QStringLiteral("fromScene"));
    data->setObject(KesCausePointerClick::causeWithLayerName(qs("Button")), QStringLiteral("cause"));
    // The layer navigator is given as the target as it is, and the resulting effect names its
    // layer, Widget.
    data->setObject(navigatorTo(document, "A", "Widget"), QStringLiteral("target"));
    data->setObject(ns::str("play"), QStringLiteral("command"));
    data->setObject(ns::str("Notification 1"), QStringLiteral("notification"));
    sendAddEvent(data->copy());
    EXPECT_EQ(eventsOf(finalModel()), QStringList{QStringLiteral("KesCausePointerClick → KesEffectCommand play to Widget")});
}

// The data may be incomplete, or older than the model it is applied to. In each case the command
// gives up before changing anything or recording usage.
TEST_F(KesAddEventCommandsTest, DataThatNamesNothingOfTheModelAddsNothing)
{
    const KesModelPtr document = addDocument();
    const KesSceneNavigatorPtr b = KesModelNavigator::navigatorWithModel(document)->navigatorToSceneWithName(qs("B"));
    // The navigator b comes from the other document, so in the last case it names a scene that
    // this model no longer has.
    const KesModelPtr withoutB = model({scene("A", {rect("Button", 20, 20)}, cg::Rect(0, 100, 300, 400))});
    const struct {
        const char *name;
        KesModelPtr model;
        ns::DictionaryPtr data;
    } cases[] = {
        {"a scene of no name in the model", document, addData("Nowhere", KesCausePointerClick::causeWithLayerName(qs("Button")), b)},
        {"no cause", document, addData("A", nullptr, b)},
        {"a target scene gone since the menu opened", withoutB, addData("A", KesCausePointerClick::causeWithLayerName(qs("Button")), b)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(c.model);
        sendAddEvent(c.data);
        EXPECT_EQ(finalModel(), c.model);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(addEvents().isEmpty());
    }
}

// The cause decides where the cable starts. With a layer cause it is that layer's button; a timer
// belongs to the scene as a whole.
TEST_F(KesAddEventCommandsTest, ASceneCauseChosenWithoutATargetStartsTheToolAtTheScenesButton)
{
    // A timer has no layer: the cable starts at the scene's own add-event button.
    const KesModelPtr document = addDocument();
    startOn(document);
    input->setPointerLocation(screen(450, 300));
    // The Null target makes the command start the tool instead of adding an event.
    sendAddEvent(addData("A", KesCauseTimer::timerWithDelay(0), nullptr));
    EXPECT_EQ(finalSettings()->tool(), KesTool_EventTarget);
    const auto cable = interfaceOf<KesGizmo_AddEvent>(finalInterfaces());
    ASSERT_NE(cable, nullptr);
    // Compared by pointer with the root layer of the document, so the cable hangs on the scene's
    // own button and not on Button's.
    EXPECT_EQ(cable->layerNavigator()->layer(), document->sceneWithName(qs("A"))->rootLayer());
    pointer(KesSystemEventType_PointerDown, 450, 300);
    // The timer given at the start survives the wait in the settings and becomes the cause of the
    // added event.
    EXPECT_EQ(eventsOf(finalModel()), QStringList{QStringLiteral("KesCauseTimer → KesEffectTransition_MagicMove to B")});
}

TEST_F(KesAddEventCommandsTest, TheToolEndsWithThePressOfAnyOriginAndWithoutItsSceneAddsNothing)
{
    const KesModelPtr document = addDocument();
    startOn(document);
    sendAddEvent(addData("A", KesCausePointerClick::causeWithLayerName(qs("Button")), nullptr));
    ASSERT_EQ(finalSettings()->tool(), KesTool_EventTarget);
    // A press in the timeline ends it too, and reaches nothing else.
    auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, std::make_shared<KesTestOrigin>(KesSystemEventOriginKind_AnimationEditor), transformer);
    // The point lies over B in model space, so the target is found there although the press came
    // from the timeline.
    press->setPointerPosition({450, 300, 0});
    process(streamOf(press));
    EXPECT_EQ(finalSettings()->tool(), KesTool_Select);
    EXPECT_EQ(eventsOf(finalModel()), QStringList{QStringLiteral("KesCausePointerClick → KesEffectTransition_MagicMove to B")});
}

// The press is aimed at the button itself, so it is the active tool and not a missed hit that
// keeps the menu from opening.
TEST_F(KesAddEventCommandsTest, WithADrawingToolAPressOnTheButtonOpensNoMenu)
{
    const KesModelPtr document = addDocument();
    startOn(document, KesModelSettings::modelSettings()->replacingTool(KesTool_Rectangle));
    // Fresh is false here: starting the document again would lose the rectangle tool set just
    // above. With no points, the press and the release are at the same place.
    pressButton(document, {}, false);
    EXPECT_EQ(menu(), nullptr);
    // Just the menu's own event is ruled out, since the drawing tool may record events of its own
    // for the press.
    EXPECT_FALSE(addEvents().contains(QStringLiteral("show_add_event_menu")));
}
