#include "KesSimulatorInteractorDoubles.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesUniversalID.h"
#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectNull.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "simulator/KesSimulationSceneBuilder.h"
#include "simulator/KesSimulationSymbolProvider.h"
#include "values/KesNumber.h"

#include <cmath>
#include <functional>

namespace {

using namespace kes_simulator_test;

KesLayerPtr placed(const KesLayerPtr &layer, double left, double top, double width, double height)
{
    return with(layer, {{"left", num(left)}, {"top", num(top)}, {"width", num(width)}, {"height", num(height)}});
}

KesLayerPtr symbolAt(const char *name, const char *sceneName, double left, double top = 0)
{
    return placed(symbolLayer(name, sceneName), left, top, 100, 50);
}

KesSystemEventPtr keyDownOf(char key)
{
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithType(KesSystemEventType_KeyDown, nullptr, nullptr);
    event->setKeyPressed(char16_t(key));
    return event;
}

KesEffectTransitionPtr instantBetween(const char *from, const char *to) { return KesEffectTransition_Instant::transitionFromSceneNamed(qs(from), qs(to)); }

KesEffectTransition_MagicMovePtr magicMoveBetween(const char *from, const char *to, double duration = 0.3)
{
    return KesEffectTransition_MagicMove::transitionFromSceneNamed(qs(from), qs(to))->replacingDefaultTransitionInterval({0, duration});
}

// "Button Scene" (100 × 50): a knob whose click goes to "Pressed" and which
// hovers. Home: "Behind" (its click beeps) under the symbols.
KesModelPtr buttonsModel(const KesLayerArray &homeLayers, const KesSceneArray &more = {}, const KesEventArray &moreEvents = {})
{
    KesLayerArray layers = {rect("Behind", 0, 0, 320, 200)};
    layers.insert(layers.end(), homeLayers.begin(), homeLayers.end());
    KesSceneArray scenes = {scene("Home", layers), scene("Button Scene", {rect("Knob", 0, 0, 50, 50)}, cg::Rect(0, 0, 100, 50)),
                            scene("Pressed", {rect("Lit", 0, 0, 50, 50)}, cg::Rect(0, 0, 100, 50)), scene("Other")};
    scenes.insert(scenes.end(), more.begin(), more.end());
    KesEventArray events = {beepOn("Home", click("Behind")), event("Button Scene", click("Knob"), instantBetween("Button Scene", "Pressed")),
                            event("Button Scene", on<KesCausePointerEnter>("Knob"), KesEffectNull::effect())};
    events.insert(events.end(), moreEvents.begin(), moreEvents.end());
    return modelWithEvents(scenes, events);
}

class KesSimulationSymbolUnitsTest : public KesSimulatorTest {
protected:
    void perform(const KesSimulationUnitPtr &unit, const KesEffectPtr &effect) { unit->interactor().performEffect(effect); }
    static QStringList unitNames(const KesSimulationUnitPtr &unit)
    {
        QStringList names;
        for (const KesSimulationUnitPtr &child : unit->symbolUnits()) names << child->layerName().value_or(QString());
        return names;
    }
};

TEST_F(KesSimulationSymbolUnitsTest, WhichLayersGetUnitsAndWhichUnitsTheyKeep)
{
    // No unit for a missing scene or one that holds the layer's own scene.
    {
        const KesSimulationUnitPtr root =
            playing(buttonsModel({symbolAt("Missing", "Nowhere", 0), symbolAt("Self", "Home", 100), symbolAt("Button", "Button Scene", 200)}), "Home");
        EXPECT_EQ(unitNames(root), QStringList({qs("Button")}));
        const KesSimulationUnitPtr child = root->symbolUnits().front();
        EXPECT_EQ(child->parentUnit(), root.get());
        EXPECT_EQ(child->baseContext(), root->baseContext());
        EXPECT_EQ(child->runningScene()->name(), qs("Button Scene"));
        EXPECT_EQ(child->initialSceneName(), qs("Button Scene"));
    }

    // The layer persists through a transition (the same identity, a new
    // layer object: the continuing scene adapts its keyframes): the same
    // unit, its time and scene go on.
    {
        const KesLayerPtr button = with(symbolAt("Button", "Button Scene", 0),
                                        {{"left", KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
                                                      {num(0), num(10)}, {0, 0.1}, {KesTimingFunction_Linear::timingFunction()})}});
        const KesSimulationUnitPtr root = playing(buttonsModel({button}), "Home");
        const KesSimulationUnitPtr child = root->symbolUnits().front();
        perform(child, instantBetween("Button Scene", "Pressed"));
        advance(root, 0.5);
        perform(root, instantBetween("Home", "Home"));
        ASSERT_TRUE(root->dirtyState().symbolLayersDidChange());
        root->runningState();
        ASSERT_EQ(root->symbolUnits().size(), 1u);
        EXPECT_EQ(root->symbolUnits().front(), child);
        EXPECT_EQ(child->runningScene()->name(), qs("Pressed"));
        EXPECT_NEAR(child->runningState()->sceneTime(), 0.5, 1e-9);
    }

    // A build-out copy under a new name, its unit still on the symbol's scene: found through the rename table.
    // The same after the unit moved on to another scene: a new unit.
    for (const bool movedOn : {false, true}) {
        SCOPED_TRACE(movedOn ? "moved on" : "still on its scene");
        const KesSimulationUnitPtr root = playing(buttonsModel({symbolAt("Button", "Button Scene", 0)}), "Home");
        const KesSimulationUnitPtr child = root->symbolUnits().front();
        if (movedOn) perform(child, instantBetween("Button Scene", "Pressed"));
        perform(root, magicMoveBetween("Home", "Other"));
        root->runningState();
        const QString renamed = root->dirtyState().renamedBuildOutLayerNames()->value(qs("Button"));
        ASSERT_TRUE(renamed.startsWith(qs("Button(")));
        ASSERT_EQ(root->symbolUnits().size(), 1u);
        const KesSimulationUnitPtr now = root->symbolUnits().front();
        EXPECT_EQ(now == child, !movedOn);
        EXPECT_EQ(now->layerName(), renamed);
        EXPECT_EQ(now->runningScene()->name(), qs("Button Scene"));
    }

    // Symbol layers unchanged between states: the old units as they are.
    {
        const KesLayerPtr moving = with(symbolAt("Button", "Button Scene", 0),
                                        {{"top", KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
                                                     {num(0), num(100)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()})}});
        const KesSimulationUnitPtr root = playing(buttonsModel({moving}), "Home");
        const KesSimulationUnitRunningStatePtr before = root->runningState();
        advance(root, 0.25);
        ASSERT_NE(root->runningState(), before);
        EXPECT_EQ(root->runningState()->symbolUnits(), before->symbolUnits());
    }
}

// The layer with an identifier equal to its own but another object.
KesLayerPtr withEqualIdentifier(const KesLayerPtr &layer)
{
    KesLayer::Parts parts = layer->parts();
    parts.redovovID = KesRedovovID::redovovIDFromStringRepresentation(layer->redovovID()->stringRepresentation());
    return KesLayer::layerWithParts(parts);
}

TEST_F(KesSimulationSymbolUnitsTest, UnitsMatchedByNameOrIdentifier)
{
    // Two units, both named "Button" as a build-out copy's unit and a new
    // layer's would be (a scene holds one layer of a name).
    const KesModelPtr model = buttonsModel({symbolAt("Button", "Button Scene", 0), symbolAt("Second", "Button Scene", 100)});
    const KesScenePtr home = model->sceneWithName(qs("Home"));
    struct Row {
        const char *what;
        std::function<KesLayerPtr(const KesLayerPtr &first)> layer; // from the first unit's layer, named "Button"
        std::size_t expected; // index in the old order
        bool migrates;
    };
    const Row rows[] = {
        {"a new identifier: the last of the name in the old order", [](const KesLayerPtr &) { return symbolAt("Button", "Button Scene", 50); }, 1, true},
        {"an identifier match wins over a later name match", [](const KesLayerPtr &first) { return first->clone(); }, 0, false},
        {"an equal identifier of another object: the unit migrates",
         [](const KesLayerPtr &first) { return withEqualIdentifier(first)->replacingName(qs("Moved")); }, 0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const KesSimulationUnitPtr root = playing(model, "Home");
        const std::vector<KesSimulationUnitPtr> units = root->symbolUnits();
        ASSERT_EQ(units.size(), 2u);
        KesLayerPtr first;
        for (const KesSimulationUnitPtr &unit : units) {
            const KesLayerPtr own = home->layerWithName(*unit->layerName())->replacingName(qs("Button"));
            if (unit->layerName() != qs("Button")) unit->migrateToSymbolLayer(own);
            if (unit == units[0]) first = own;
            unit->setAllowsInteraction(false);
        }
        const KesLayerPtr layer = row.layer(first);
        const KesSimulationUnitPtr taken = root->dirtyState().symbolUnitForLayer(layer, *root);
        EXPECT_EQ(taken, units[row.expected]);
        // A unit taken for another identifier object takes the layer's name, identifier and interaction flag.
        EXPECT_EQ(taken->layerID(), layer->redovovID());
        EXPECT_EQ(taken->layerName(), layer->name());
        EXPECT_EQ(taken->allowsInteraction(), row.migrates);
    }
}

TEST_F(KesSimulationSymbolUnitsTest, TheProviderAnswersFromTheChildrensContexts)
{
    const KesModelPtr model = buttonsModel({symbolAt("Button", "Button Scene", 0)});
    const KesSimulationUnitPtr root = playing(model, "Home");
    const KesSimulationUnitPtr child = root->symbolUnits().front();
    const auto provider = std::dynamic_pointer_cast<const KesSimulationSymbolProvider>(root->runningContext()->symbolProvider());
    ASSERT_TRUE(provider);
    EXPECT_TRUE(provider->shouldRespectBaseContextTime());
    EXPECT_EQ(provider->baseContext(), root->baseContext());

    KesScenePtr scene;
    KesContextPtr context;
    EXPECT_TRUE(provider->getSymbolScene(&scene, &context, qs("Button Scene"), child->layerID()));
    EXPECT_EQ(context, child->runningContext());
    EXPECT_EQ(scene, child->runningScene());
    // No context for the identifier: NO, nothing written.
    scene.reset();
    context.reset();
    EXPECT_FALSE(provider->getSymbolScene(&scene, &context, qs("Button Scene"), KesRedovovID::random()));
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(context, nullptr);
    // Without an identifier: the document's symbol scene.
    EXPECT_TRUE(provider->getSymbolScene(&scene, &context, qs("Button Scene"), nullptr));
    EXPECT_EQ(scene, model->sceneWithName(qs("Button Scene")));
    EXPECT_FALSE(provider->getSymbolScene(nullptr, nullptr, qs("Nowhere"), nullptr));

    // Equality: the very same base context and equal dictionaries.
    const auto contexts = ns::Dictionary::dictionaryWithPairs({{child->layerID(), child->runningContext()}});
    const auto one = KesSimulationSymbolProvider::providerWithBaseContext(root->baseContext(), contexts);
    const auto two = KesSimulationSymbolProvider::providerWithBaseContext(root->baseContext(), contexts->mutableCopy());
    const auto other = KesSimulationSymbolProvider::providerWithBaseContext(root->baseContext()->clone(), contexts);
    EXPECT_TRUE(one->isEqualToSymbolProvider(two.get()));
    EXPECT_TRUE(one->isEqualToSymbolProvider(provider.get()));
    EXPECT_FALSE(one->isEqualToSymbolProvider(other.get()));
    EXPECT_FALSE(one->isEqualToSymbolProvider(root->baseContext().get()));
    EXPECT_TRUE(KesSimulationSymbolProvider::providerWithBaseContext(root->baseContext(), nullptr)->contextsByLayerID()->isEmpty());
    EXPECT_TRUE(one->description().contains(qs("KesSimulationSymbolProvider")));
    EXPECT_KES_ASSERTION(KesSimulationSymbolProvider(nullptr, contexts), "baseContext != nil");
}

TEST_F(KesSimulationSymbolUnitsTest, APointerIsCarriedIntoTheSymbolsScene)
{
    // Scaled 2× and turned 30° about its centre.
    const KesLayerPtr card = with(symbolAt("Card", "Button Scene", 100, 200),
                                  {{"anchorX", num(0.5)}, {"anchorY", num(0.5)}, {"scale", num(2)}, {"rotationZ", num(30)}});
    const KesSimulationUnitPtr root = playing(buttonsModel({card}), "Home");
    const KesSimulationUnitPtr child = root->symbolUnits().front();
    const KesSimulationUnitRunningStatePtr state = root->runningState();
    const KesLayerNavigatorPtr navigator = state->navigatorToSymbolUnit(*child);
    ASSERT_TRUE(navigator);
    // The layer's position is its anchor, its centre; its origin lies turned and scaled from it.
    const KesPoint3D inside = state->pointerPosition({100, 200, 0}, *child);
    EXPECT_NEAR(inside.x, 50, 1e-6);
    EXPECT_NEAR(inside.y, 25, 1e-6);
    const KesPoint2D origin = navigator->positionInRootParentInContext(*state->context());
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    EXPECT_NEAR(origin.x, 100 - 2 * (50 * c - 25 * s), 1e-6);
    EXPECT_NEAR(origin.y, 200 - 2 * (50 * s + 25 * c), 1e-6);
    const KesPoint3D corner = state->pointerPosition({origin.x, origin.y, 0}, *child);
    EXPECT_NEAR(corner.x, 0, 1e-6);
    EXPECT_NEAR(corner.y, 0, 1e-6);
    const KesPoint2D centre{100, 200};
    // A child whose layer the scene lacks: (0, 0, 0).
    const KesSimulationUnitPtr stray = KesSimulationUnit::unitWithDelegate(root, clock->now(), symbolLayer("Nobody", "Button Scene"));
    EXPECT_EQ(state->navigatorToSymbolUnit(*stray), nullptr);
    const KesPoint3D none = state->pointerPosition({centre.x, centre.y, 0}, *stray);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
}

TEST_F(KesSimulationSymbolUnitsTest, EventsReachTheChildrenTheyBelongTo)
{
    const KesModelPtr model = buttonsModel({symbolAt("Left", "Button Scene", 0), symbolAt("Right", "Button Scene", 200)});
    const KesSimulationUnitPtr root = playing(model, "Home");
    ASSERT_EQ(root->symbolUnits().size(), 2u);
    const KesSimulationUnitPtr left = root->symbolUnitWithName(qs("Left")), right = root->symbolUnitWithName(qs("Right"));
    ASSERT_TRUE(left && right);
    KesBeepCounter beeps;

    // Moves reach every child, each in its own scene.
    root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerMoved, 25, 25));
    EXPECT_EQ(left->interactor().hoveredLayerName(), qs("Knob"));
    EXPECT_EQ(right->interactor().hoveredLayerName(), std::nullopt);
    root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerMoved, 225, 25));
    EXPECT_EQ(left->interactor().hoveredLayerName(), std::nullopt);
    EXPECT_EQ(right->interactor().hoveredLayerName(), qs("Knob"));
    // So do hovers of the pointer alone, and the exit.
    root->updateHoversForPointerPosition({25, 25, 0});
    EXPECT_EQ(left->interactor().hoveredLayerName(), qs("Knob"));
    root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerExited, 25, 25));
    EXPECT_EQ(left->interactor().hoveredLayerName(), std::nullopt);

    // A press reaches only the child under the pointer.
    root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 25, 25));
    EXPECT_TRUE(left->interactor().layerNamesForPointerDownEvent().contains(qs("Knob")));
    EXPECT_TRUE(right->interactor().layerNamesForPointerDownEvent().isEmpty());

    // The click performs the symbol's own transition; the layer behind gets nothing.
    EXPECT_TRUE(root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 25, 25, 1)));
    EXPECT_EQ(left->runningScene()->name(), qs("Pressed"));
    EXPECT_EQ(right->runningScene()->name(), qs("Button Scene"));
    EXPECT_EQ(root->runningScene()->name(), qs("Home"));
    EXPECT_EQ(beeps.beeps, 0);
    // The parent's interactor took its new configuration after the search.
    EXPECT_EQ(root->interactor().context(), root->runningContext());
    const KesContextPtr shown = root->runningContext();
    KesScenePtr leftScene;
    ASSERT_TRUE(shown->getSymbolScene(&leftScene, nullptr, qs("Button Scene"), left->layerID()));
    EXPECT_EQ(leftScene->name(), qs("Pressed"));

    // A click beside the symbols reaches the layer behind.
    root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 150, 25, 1));
    EXPECT_EQ(beeps.beeps, 1);
    // The document is untouched: every unit plays the very model it was given.
    EXPECT_EQ(root->baseModel(), model);
    EXPECT_EQ(left->baseModel(), model);
    EXPECT_EQ(left->runningScene()->name(), qs("Pressed"));
    EXPECT_EQ(model->sceneWithName(qs("Button Scene"))->layerWithName(qs("Knob"))->name(), qs("Knob"));
}

TEST_F(KesSimulationSymbolUnitsTest, AChildChangingItsParentDuringTheSearchIsTakenInAfterIt)
{
    // Entering the pad switches the first child's scene while the move is
    // still being offered to the second, whose position reads the parent's
    // running state: it is rebuilt in the search, and its interactor takes
    // the new configuration only after it.
    const KesScenePtr hover = scene("Hover Scene", {rect("Pad", 0, 0, 100, 50)}, cg::Rect(0, 0, 100, 50));
    const KesModelPtr model = buttonsModel({symbolAt("First", "Hover Scene", 0), symbolAt("Second", "Hover Scene", 200)}, {hover},
                                           {event("Hover Scene", on<KesCausePointerEnter>("Pad"), instantBetween("Hover Scene", "Pressed"))});
    const KesSimulationUnitPtr root = playing(model, "Home");
    ASSERT_EQ(root->symbolUnits().size(), 2u);
    const KesContextPtr before = root->runningContext();
    for (const char *name : {"First", "Second"}) {
        SCOPED_TRACE(name);
        const KesSimulationUnitPtr entered = root->symbolUnitWithName(qs(name));
        const double x = entered == root->symbolUnitWithName(qs("First")) ? 25 : 225;
        root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerMoved, x, 25));
        EXPECT_EQ(entered->runningScene()->name(), qs("Pressed"));
        // Whatever the parent rebuilt on the way is its interactor's now.
        EXPECT_EQ(root->interactor().context(), root->runningContext());
        EXPECT_EQ(root->interactor().scene(), root->runningScene());
    }
    EXPECT_NE(root->runningContext(), before);
}

TEST_F(KesSimulationSymbolUnitsTest, ASymbolThatForbidsInteractionOnlyPlays)
{
    const KesSimulationUnitPtr root = playing(buttonsModel({symbolAt("Button", "Button Scene", 0)}), "Home");
    const KesSimulationUnitPtr child = root->symbolUnits().front();
    child->setAllowsInteraction(false);
    KesBeepCounter beeps;
    root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerMoved, 25, 25));
    EXPECT_EQ(child->interactor().hoveredLayerName(), std::nullopt);
    // Its click is not taken: the layer behind gets it.
    root->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 25, 25, 1));
    EXPECT_EQ(child->runningScene()->name(), qs("Button Scene"));
    EXPECT_EQ(beeps.beeps, 1);
    perform(child, magicMoveBetween("Button Scene", "Pressed"));
    EXPECT_FALSE(child->evaluateTimers());
    EXPECT_FALSE(child->processPendingSceneAppearance());
    EXPECT_EQ(child->pendingSceneAppearEvent(), 1u);
    // Its animations still play.
    advance(root, 0.1);
    EXPECT_NEAR(child->runningState()->sceneTime(), 0.1, 1e-9);
}

// Home shows "Card" (Card Scene, which shows "Button") and "Other", both of
// Button Scene. A "play" command makes a card pass it on to its button and a
// button answer "Done", which the card passes up; "a" is a key for everyone.
KesModelPtr relayModel()
{
    const KesLayerPtr button = symbolAt("Button", "Button Scene", 0);
    const auto heard = [](const char *layer, const char *notification) { return KesCauseNotification::causeWithLayerName(qs(layer), qs(notification)); };
    const KesCausePtr play = KesCauseCommand::causeWithCommand(qs("play"));
    return modelWithEvents({scene("Home", {symbolAt("Card", "Card Scene", 0), symbolAt("Other", "Button Scene", 200)}),
                            scene("Card Scene", {button}, cg::Rect(0, 0, 100, 50)), scene("Button Scene", {rect("Knob")}, cg::Rect(0, 0, 100, 50))},
                           {event("Card Scene", play, command("Button", "play")), event("Card Scene", play, note("card plays")),
                            event("Button Scene", play, note("button plays")), event("Button Scene", play, note("Done")),
                            event("Card Scene", heard("Button", "Done"), note("Done")), event("Card Scene", heard("Button", "Done"), note("card hears Button")),
                            event("Home", heard("Card", "Done"), note("home hears Card")),
                            event("Home", KesCauseKeyboardDown::causeWithKey(u'a', 0), note("home a")),
                            event("Card Scene", KesCauseKeyboardDown::causeWithKey(u'a', 0), note("card a")),
                            event("Button Scene", KesCauseKeyboardDown::causeWithKey(u'a', 0), note("button a"))});
}

TEST_F(KesSimulationSymbolUnitsTest, CommandsGoDownAndNotificationsUpThroughTheUnitsOneLevelATick)
{
    const KesSimulationUnitPtr home = playing(relayModel(), "Home");
    const KesSimulationUnitPtr card = home->symbolUnitWithName(qs("Card")), other = home->symbolUnitWithName(qs("Other"));
    ASSERT_TRUE(card && other);
    const KesSimulationUnitPtr button = card->symbolUnitWithName(qs("Button"));
    ASSERT_TRUE(button);
    // What each unit performed in a tick: the notifications its effects queued.
    const auto tick = [&] {
        home->processCommandsAndNotifications();
        return std::vector<QStringList>{sentNotifications(home->interactor()), sentNotifications(card->interactor()),
                                        sentNotifications(button->interactor()), sentNotifications(other->interactor())};
    };
    using Sent = std::vector<QStringList>;

    // Sent twice in one tick, to a name no unit plays, and to the other symbol of the same scene.
    home->interactor().performEffects({command("Card", "play"), command("Card", "play"), command("Nobody", "play"), command("Other", "play")});
    EXPECT_TRUE(card->interactor().commandsReceived().empty());
    // Each unit takes what arrived in the tick it arrived in, once; what it
    // sends then waits for the next tick, even down to its own child.
    EXPECT_EQ(tick(), (Sent{{}, {qs("card plays")}, {}, {qs("button plays"), qs("Done")}}));
    EXPECT_EQ(tick(), (Sent{{}, {}, {qs("button plays"), qs("Done")}, {}})) << "Other's Done is not Card's";
    EXPECT_EQ(tick(), (Sent{{}, {qs("Done"), qs("card hears Button")}, {}, {}})) << "the button's Done reaches its card only";
    EXPECT_EQ(tick(), (Sent{{qs("home hears Card")}, {}, {}, {}}));
    EXPECT_TRUE(delegate->notifications.isEmpty());
    // What the root sends goes to its delegate, the driver, which drops it.
    EXPECT_EQ(tick(), (Sent{{}, {}, {}, {}}));
    EXPECT_EQ(delegate->notifications, QStringList{qs("home hears Card")});
    EXPECT_EQ(tick(), (Sent{{}, {}, {}, {}}));

    // A key reaches every unit down the tree, each with its own causes.
    EXPECT_TRUE(home->interpretSystemEvent(keyDownOf('a')));
    EXPECT_EQ(sentNotifications(home->interactor()), QStringList{qs("home a")});
    EXPECT_EQ(sentNotifications(card->interactor()), QStringList{qs("card a")});
    EXPECT_EQ(sentNotifications(button->interactor()), QStringList{qs("button a")});
    EXPECT_EQ(sentNotifications(other->interactor()), QStringList{qs("button a")});
}

TEST_F(KesSimulationSymbolUnitsTest, ASymbolThatTakesNoInputKeepsWhatItReceivedUntilADiscardReachesIt)
{
    const KesSimulationUnitPtr home = playing(relayModel(), "Home");
    const KesSimulationUnitPtr card = home->symbolUnitWithName(qs("Card")), other = home->symbolUnitWithName(qs("Other"));
    ASSERT_TRUE(card && other);
    card->setAllowsInteraction(false);
    home->interactor().performEffects({command("Card", "play"), command("Other", "play")});
    home->processCommandsAndNotifications();
    home->processCommandsAndNotifications();
    EXPECT_EQ(card->interactor().commandsReceived().size(), 1u);
    EXPECT_TRUE(sentNotifications(card->interactor()).isEmpty());
    EXPECT_TRUE(card->interactor().commandsSent().empty());
    // Nor does it take keys.
    home->interpretSystemEvent(keyDownOf('a'));
    EXPECT_TRUE(sentNotifications(card->interactor()).isEmpty());
    EXPECT_EQ(sentNotifications(other->interactor()), QStringList{qs("button a")});

    // The root's snapshot transition turns its input off: the next tick discards down the tree.
    home->interactor().performEffects({snapshot("Home", "Home")});
    ASSERT_FALSE(home->shouldInterpretEvents());
    home->processCommandsAndNotifications();
    EXPECT_TRUE(card->interactor().commandsReceived().empty());
}

TEST_F(KesSimulationSymbolUnitsTest, ChildrenKeepTheirParentRenderingAndSwitchFirst)
{
    // The child's knob moves for 2 s; Home is still.
    const KesScenePtr moving = scene("Slow", {with(rect("Knob"), {{"left", KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
                                                                             {num(0), num(50)}, {0, 2}, {KesTimingFunction_Linear::timingFunction()})}})},
                                     cg::Rect(0, 0, 100, 50));
    const KesModelPtr model = buttonsModel({symbolAt("Button", "Slow", 0)}, {moving});
    const KesSimulationUnitPtr root = playing(model, "Home");
    EXPECT_DOUBLE_EQ(root->runningState()->animationEndTime(), 0);
    EXPECT_DOUBLE_EQ(root->runningState()->transitiveAnimationEndTime(), 2);
    EXPECT_DOUBLE_EQ(root->runningState()->freezeTime(), 2.25);
    advance(root, 2.2);
    EXPECT_TRUE(root->needsRendering());
    root->runningState();
    root->flushRendering();
    advance(root, 0.1);
    root->runningState();
    root->flushRendering();
    advance(root, 0.1);
    EXPECT_FALSE(root->needsRendering());

    // Both switch on the same time step: the child's snapshot and the
    // parent's magic move, through which the symbol stays on screen and keeps running.
    const KesModelPtr switching = buttonsModel({symbolAt("Button", "Button Scene", 0)}, {scene("Details", {symbolAt("Button", "Button Scene", 50)})});
    const KesSimulationUnitPtr parent = playing(switching, "Home");
    const KesSimulationUnitPtr child = parent->symbolUnits().front();
    perform(parent, magicMoveBetween("Home", "Details", 0.3));
    parent->runningState();
    ASSERT_EQ(parent->symbolUnits().size(), 1u);
    EXPECT_EQ(parent->symbolUnits().front(), child);
    perform(child, snapshot("Button Scene", "Pressed", KesTransitionSnapshotStyle_CrossFade, 0.3));
    advance(parent, 0.3);
    parent->runningState();
    EXPECT_EQ(child->scheduledScene(), nullptr);
    EXPECT_EQ(parent->scheduledScene(), nullptr);
    EXPECT_EQ(child->runningScene()->name(), qs("Pressed"));
    EXPECT_EQ(parent->runningScene()->name(), qs("Details"));
    ASSERT_EQ(parent->symbolUnits().size(), 1u);
    EXPECT_EQ(parent->symbolUnits().front(), child);
}

TEST_F(KesSimulationSymbolUnitsTest, NestedUnitsNameTheirPath)
{
    const KesModelPtr model = buttonsModel({symbolAt("Card", "Card Scene", 0)}, {scene("Card Scene", {symbolAt("Button", "Button Scene", 0)})});
    const KesSimulationUnitPtr root = playing(model, "Home");
    ASSERT_EQ(root->symbolUnits().size(), 1u);
    const KesSimulationUnitPtr card = root->symbolUnits().front();
    ASSERT_EQ(card->symbolUnits().size(), 1u);
    EXPECT_EQ(card->symbolUnits().front()->loggingIdentifier(), qs("Root > Card > Button"));
    // The grandchild's running scene is what the root's context shows for it.
    const KesSimulationUnitPtr button = card->symbolUnits().front();
    perform(button, instantBetween("Button Scene", "Pressed"));
    advance(root, 1.0 / 60);
    KesScenePtr cardScene;
    KesContextPtr cardContext;
    ASSERT_TRUE(root->runningContext()->getSymbolScene(&cardScene, &cardContext, qs("Card Scene"), card->layerID()));
    KesScenePtr buttonScene;
    ASSERT_TRUE(cardContext->getSymbolScene(&buttonScene, nullptr, qs("Button Scene"), button->layerID()));
    EXPECT_EQ(buttonScene->name(), qs("Pressed"));
}

TEST_F(KesSimulationSymbolUnitsTest, AMagicMoveOnTheUnit)
{
    // A: a button (its click beeps) and a card; B: the card moved, a title, and a button to C.
    const KesModelPtr model = modelWithEvents({scene("A", {rect("Card", 0), rect("Button", 0, 300, 50, 50)}), scene("B", {rect("Card", 100), rect("Go", 0, 300, 50, 50)}), scene("C")},
                                              {beepOn("A", click("Button")), event("B", click("Go"), magicMoveBetween("B", "C", 0.5))});
    const KesSimulationUnitPtr unit = playing(model, "A");
    const double started = clock->now();
    perform(unit, magicMoveBetween("A", "B", 0.5));
    EXPECT_EQ(unit->pendingSceneAppearEvent(), 1u);
    EXPECT_TRUE(unit->shouldInterpretEvents());
    EXPECT_FALSE(unit->shouldEvaluateTimers());
    EXPECT_FALSE(unit->evaluateTimers());
    EXPECT_EQ(unit->scheduledScene()->name(), qs("B"));
    EXPECT_DOUBLE_EQ(unit->scheduledSceneTime(), started + 0.5);
    const KesScenePtr shown = unit->runningScene();
    EXPECT_EQ(shown->name(), qs("B"));
    const QString renamed = unit->dirtyState().renamedBuildOutLayerNames()->value(qs("Button"));
    EXPECT_TRUE(unit->isLayerBuildingOut(shown->layerWithName(renamed)));
    EXPECT_FALSE(unit->isLayerBuildingOut(shown->layerWithName(qs("Card"))));
    // Half-way the card stands between its places.
    advance(unit, 0.25);
    const double left = numberOf(shown->layerWithName(qs("Card"))->valueForAttribute(qs("left"), *unit->runningContext()));
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 100);

    // The target takes over at start + duration, adding bit 2.
    advance(unit, 0.25);
    EXPECT_EQ(unit->scheduledScene(), nullptr);
    EXPECT_EQ(unit->pendingSceneAppearEvent(), 3u);
    EXPECT_EQ(unit->runningScene()->layerWithName(renamed), nullptr);

    // Input during a magic move starts the next one, which interrupts the scheduled switch.
    const KesSimulationUnitPtr again = playing(model, "A");
    perform(again, magicMoveBetween("A", "B", 0.5));
    advance(again, 0.2);
    again->runningState();
    EXPECT_TRUE(again->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 320, 1)));
    EXPECT_EQ(again->scheduledScene()->name(), qs("C"));
    EXPECT_DOUBLE_EQ(again->scheduledSceneTime(), clock->now() + 0.5);

    // The document is untouched.
    EXPECT_EQ(unit->baseModel(), model);
    EXPECT_EQ(again->baseModel(), model);
}

} // namespace
