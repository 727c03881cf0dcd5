/*
 * Covers the effects that send a message: a command to a symbol layer and a notification, which
 * names no layer. A command with a layer follows that layer through edits and its event is dropped
 * when the layer no longer shows a symbol; a command without a layer refers to nothing, so no
 * layer edit can remove it. Helpers build events around both sorts of command and validate a small
 * model that holds one of them. Stored forms, descriptions and equality must cope with missing
 * texts as well.
 */
#include "interaction/KesEffectCommand.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"
#include "foundation/KesValidator.h"
#include "interaction/KesCauseTimer.h"
#include "model/KesSymbol.h"

using namespace kes_test;

namespace {
KesEffectCommandPtr go() { return KesEffectCommand::effectWithLayerName(QStringLiteral("Button"), QStringLiteral("go")); }
// A timer is used as the cause because it depends on no layer, so whatever a layer edit does to
// the event comes from the effect.
KesEventPtr sendingGo() { return KesEvent::eventWithSceneName(QStringLiteral("Home"), KesCauseTimer::timerWithDelay(1), go()); }
// A command effect whose target layer was never picked (the editor's "no layer").
KesEffectCommandPtr goWithoutLayer() { return KesEffectCommand::effectWithLayerName(std::nullopt, QStringLiteral("go")); }
KesEventPtr sendingGoToNoLayer() { return KesEvent::eventWithSceneName(QStringLiteral("Home"), KesCauseTimer::timerWithDelay(1), goWithoutLayer()); }
// Gives a new scene with the layers in opposite order. Names stay as they are, so it is an edit
// that moves layers without renaming or removing any.
KesScenePtr reversed(const KesScenePtr &scene)
{
    // A copy of the array is turned round; the new order reaches the scene through the replacing
    // calls, which build a new root layer and a new scene.
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    std::reverse(sublayers.begin(), sublayers.end());
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}
// What validating a model of "Home" (its symbol layer showing "Details") and the event reports.
QStringList validationMessages(const KesEventPtr &event)
{
    // "Details" is added so that the symbol has an existing scene to show; otherwise the model
    // could report errors that have nothing to do with the event.
    KesSceneArray scenes = {home(), scene("Details", {})};
    KesLayerArray layers = scenes[0]->rootLayer()->sublayers();
    // Relies on the symbol layer standing at index 1 in the home scene. Reordering that fixture
    // would break this line.
    layers[1] = layers[1]->replacingSymbol(layers[1]->symbol()->replacingSceneName(QStringLiteral("Details")));
    scenes[0] = scenes[0]->replacingRootLayer(scenes[0]->rootLayer()->replacingSublayers(layers));
    // Built from its parts, so that no event update drops the event first.
    KesModel::Parts parts;
    parts.scenes = scenes;
    parts.events = {event};
    // The messages gathered cover the whole model, so an empty list means that the scenes around
    // the event are in order too.
    KesValidator validator;
    validator.validateChild(KesModel::modelWithScenes(parts));
    return validator.errorMessages();
}
} // namespace

// Equal texts give back the same object, so an unchanged effect can be recognised by its pointer;
// clone is the exception and makes a new object with the same texts.
TEST(KesEffectCommand, ReplacingAnEqualTextAnswersTheReceiver)
{
    const KesEffectCommandPtr effect = go();
    EXPECT_EQ(effect->replacingCommand(QStringLiteral("go")), effect);
    EXPECT_EQ(effect->replacingLayerName(QStringLiteral("Button")), effect);
    const KesEffectCommandPtr stop = effect->replacingCommand(QStringLiteral("stop"));
    EXPECT_NE(stop, effect);
    EXPECT_EQ(stop->command(), QStringLiteral("stop"));
    EXPECT_EQ(stop->layerName(), QStringLiteral("Button"));
    EXPECT_EQ(effect->replacingLayerName(QStringLiteral("Toggle"))->layerName(), QStringLiteral("Toggle"));
    EXPECT_NE(effect->clone(), effect);
    EXPECT_EQ(effect->clone()->command(), effect->command());
}

TEST(KesEffectCommand, SimulatorEqualityComparesKindAndTexts)
{
    EXPECT_TRUE(go()->isEqualForSimulationTo(*go()));
    EXPECT_FALSE(go()->isEqualForSimulationTo(*go()->replacingCommand(QStringLiteral("stop"))));
    // A missing layer name is not equal to "Button", but two missing names, as in the next check,
    // are equal to each other.
    EXPECT_FALSE(go()->isEqualForSimulationTo(*KesEffectCommand::effectWithLayerName(std::nullopt, QStringLiteral("go"))));
    EXPECT_TRUE(KesEffectCommand::effectWithLayerName(std::nullopt, std::nullopt)->isEqualForSimulationTo(*KesEffectCommand::effectWithLayerName(std::nullopt, std::nullopt)));
    // Equal for the simulator does not mean shareable: two commands with the same layer and text
    // still need effect instances of their own.
    EXPECT_FALSE(go()->isEqualForEffectInstanceSharing(*go()));

    const KesEffectNotificationPtr tap = KesEffectNotification::effectWithNotification(QStringLiteral("tap"));
    EXPECT_TRUE(tap->isEqualForSimulationTo(*KesEffectNotification::effectWithNotification(QStringLiteral("tap"))));
    EXPECT_FALSE(tap->isEqualForSimulationTo(*KesEffectNotification::effectWithNotification(std::nullopt)));
    // Different kinds are unequal whatever their texts.
    EXPECT_FALSE(tap->isEqualForSimulationTo(*go()));
    EXPECT_EQ(tap->replacingNotification(QStringLiteral("tap")), tap);
    EXPECT_EQ(tap->replacingNotification(QStringLiteral("swipe"))->notification(), QStringLiteral("swipe"));
}

// The command is bound to the layer by name and to its being a symbol, so a rename carries it
// along while deletion or a change of kind ends the event.
TEST(KesEffectCommand, FollowsItsSymbolLayerAndGoesWhenItShowsNoSymbol)
{
    const KesEventPtr event = sendingGo();
    const KesEventPtr renamed = eventAfterEdit(event, [](const KesScenePtr &s) { return renaming(s, "Button", "Toggle"); });
    ASSERT_TRUE(renamed);
    const auto effect = kes_cast<KesEffectCommand>(renamed->effect());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->layerName(), QStringLiteral("Toggle"));
    EXPECT_EQ(effect->command(), QStringLiteral("go"));
    // An edit elsewhere keeps the very effect.
    const KesEventPtr untouched = eventAfterEdit(event, [](const KesScenePtr &s) { return renaming(s, "Card", "Photo"); });
    ASSERT_TRUE(untouched);
    // The same pointer, not just equal texts: an edit of "Card" must not rebuild an effect aimed
    // at "Button".
    EXPECT_EQ(untouched->effect(), event->effect());

    // No event comes back in these two cases. In the second one the layer still exists under its
    // name, but as a rectangle it has no symbol to receive the command.
    EXPECT_FALSE(eventAfterEdit(event, [](const KesScenePtr &s) { return removing(s, "Button"); }));
    EXPECT_FALSE(eventAfterEdit(event, [](const KesScenePtr &s) { return replacingKind(s, "Button", KesLayerKind_Rectangle); }));
}

// The last two edits in the table are the telling ones: they drop the event when the command names
// "Button", but must leave this one alone.
TEST(KesEffectCommand, WithoutATargetLayerItOutlivesEveryLayerEdit)
{
    const KesEventPtr event = sendingGoToNoLayer();
    const struct {
        const char *name;
        std::function<KesScenePtr(const KesScenePtr &)> edit;
    } edits[] = {
        {"the symbol layer renamed", [](const KesScenePtr &s) { return renaming(s, "Button", "Toggle"); }},
        {"another layer renamed", [](const KesScenePtr &s) { return renaming(s, "Card", "Photo"); }},
        {"the layers moved", reversed},
        {"the symbol layer deleted", [](const KesScenePtr &s) { return removing(s, "Button"); }},
        {"the symbol layer made a rectangle", [](const KesScenePtr &s) { return replacingKind(s, "Button", KesLayerKind_Rectangle); }},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.name);
        const KesEventPtr kept = eventAfterEdit(event, e.edit);
        ASSERT_TRUE(kept);
        // Compared by pointer, so the effect must pass through untouched, with no layer name
        // filled in from the edited scene.
        EXPECT_EQ(kept->effect(), event->effect());
    }
}

TEST(KesEffectCommand, WithoutATargetLayerItRefersToNoLayer)
{
    EXPECT_EQ(validationMessages(sendingGoToNoLayer()), QStringList{});
    // The control for the check above: the same model accepts a layer name that exists, so the
    // empty lists do not come from a validation that refuses or ignores the event.
    EXPECT_EQ(validationMessages(sendingGo()), QStringList{});
    // A named layer is still a reference that must resolve.
    const KesEventPtr toGone = KesEvent::eventWithSceneName(QStringLiteral("Home"), KesCauseTimer::timerWithDelay(1),
                                                            KesEffectCommand::effectWithLayerName(QStringLiteral("Gone"), QStringLiteral("go")));
    // Joined into one text because the wanted message need not be the only one or the first.
    const QString messages = validationMessages(toGone).join(QStringLiteral("\n"));
    EXPECT_TRUE(messages.contains(QStringLiteral("Reference 'Gone' to nonexisting KesLayer"))) << messages.toStdString();

    const StoredForm stored = storedForm(goWithoutLayer());
    // The missing layer name is written as null rather than left out, and it must come back as
    // missing, not as an empty string.
    EXPECT_EQ(stored.text, QByteArray(R"({"#c":"KesEffectCommand","#r":"id0","layerName":null,"command":"go"})"));
    const auto read = kes_cast<KesEffectCommand>(stored.readBack);
    ASSERT_TRUE(read) << stored.error.message.toStdString();
    EXPECT_EQ(read->layerName(), std::nullopt);
    EXPECT_EQ(read->command(), QStringLiteral("go"));
    EXPECT_EQ(stored.textAgain, stored.text);
}

// A missing text is shown as its field name with a question mark in angle brackets, so a
// half-filled effect can still be described without failing.
TEST(KesEffectCommand, DescriptionsShowMissingTexts)
{
    EXPECT_TRUE(go()->description().contains(QStringLiteral("Button")));
    EXPECT_TRUE(KesEffectCommand::effectWithLayerName(std::nullopt, std::nullopt)->description().contains(QStringLiteral("<layerName?>")));
    EXPECT_TRUE(KesEffectCommand::effectWithLayerName(std::nullopt, std::nullopt)->description().contains(QStringLiteral("<command?>")));
    EXPECT_TRUE(KesEffectNotification::effectWithNotification(std::nullopt)->description().contains(QStringLiteral("<notification?>")));
}

TEST(KesEffectCommand, StoredForms)
{
    const StoredForm command = storedForm(go());
    EXPECT_EQ(command.text, QByteArray(R"({"#c":"KesEffectCommand","#r":"id0","layerName":"Button","command":"go"})"));
    const auto read = kes_cast<KesEffectCommand>(command.readBack);
    ASSERT_TRUE(read) << command.error.message.toStdString();
    EXPECT_EQ(read->layerName(), QStringLiteral("Button"));
    EXPECT_EQ(read->command(), QStringLiteral("go"));
    EXPECT_EQ(command.textAgain, command.text);

    // A notification effect stores just its text, since it has no layer entry to write.
    const StoredForm notification = storedForm(KesEffectNotification::effectWithNotification(QStringLiteral("tap")));
    EXPECT_EQ(notification.text, QByteArray(R"({"#c":"KesEffectNotification","#r":"id0","notification":"tap"})"));
    ASSERT_TRUE(kes_cast<KesEffectNotification>(notification.readBack));
    EXPECT_EQ(notification.textAgain, notification.text);

    KesError error;
    // A list holding the right name is still the wrong type: it is refused rather than unwrapped,
    // and the message points to the entry.
    EXPECT_FALSE(decodeTexts({QStringLiteral(R"({"#c":"KesEffectCommand","#r":"id0","layerName":["Button"],"command":"go"})")}, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("layerName"))) << error.message.toStdString();
}
