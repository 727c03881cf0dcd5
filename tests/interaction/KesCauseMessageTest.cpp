/*
 * Exercises the two causes that are triggered by a message: a notification, which names a symbol
 * layer and a text, and a command, which has a text but belongs to the whole scene. Their texts
 * are required when made in code and when read from storage, though the two paths fail
 * differently. The tests also follow a notification through edits of the layer it names, where it
 * is renamed along or its event is dropped.
 */
#include "interaction/KesCauseMessage.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"
#include "interaction/KesEffectNull.h"

using namespace kes_test;

namespace {
// Held as optionals because the factories take optionals, which is what lets the tests pass
// std::nullopt in their place.
const std::optional<QString> kButton = QStringLiteral("Button");
const std::optional<QString> kTap = QStringLiteral("tap");
} // namespace

// In code a missing text is a programming error and raises an assertion, both in the factories and
// when a text is replaced.
TEST(KesCauseMessage, NamesAreRequired)
{
    EXPECT_KES_ASSERTION(KesCauseNotification::causeWithLayerName(std::nullopt, kTap), "layerName != nil");
    EXPECT_KES_ASSERTION(KesCauseNotification::causeWithLayerName(kButton, std::nullopt), "notification != nil");
    EXPECT_KES_ASSERTION(KesCauseNotification::causeWithLayerName(kButton, kTap)->replacingNotification(std::nullopt), "newNotification != nil");
    EXPECT_KES_ASSERTION(KesCauseCommand::causeWithCommand(std::nullopt), "command != nil");
    EXPECT_KES_ASSERTION(KesCauseCommand::causeWithCommand(kTap)->replacingCommand(std::nullopt), "newCommand != nil");
}

// Equality goes by content: the literals below are other strings than the constants, yet the same
// object comes back. Callers can thus detect an unchanged cause by comparing pointers.
TEST(KesCauseMessage, ReplacingAnEqualTextAnswersTheReceiver)
{
    const KesCauseNotificationPtr notification = KesCauseNotification::causeWithLayerName(kButton, kTap);
    EXPECT_EQ(notification->replacingNotification(QStringLiteral("tap")), notification);
    EXPECT_EQ(notification->replacingLayerName(QStringLiteral("Button")), notification);
    // A different text gives a new cause, with the layer name carried over.
    const KesCauseNotificationPtr other = notification->replacingNotification(QStringLiteral("swipe"));
    EXPECT_EQ(other->notification(), QStringLiteral("swipe"));
    EXPECT_EQ(other->layerName(), kButton);
    const KesCauseCommandPtr command = KesCauseCommand::causeWithCommand(kTap);
    EXPECT_EQ(command->replacingCommand(QStringLiteral("tap")), command);
    EXPECT_EQ(command->replacingCommand(QStringLiteral("go"))->command(), QStringLiteral("go"));
}

TEST(KesCauseMessage, SimulatorEqualityComparesKindAndTexts)
{
    const KesCauseNotificationPtr a = KesCauseNotification::causeWithLayerName(kButton, kTap);
    EXPECT_TRUE(a->isEqualForSimulationTo(*KesCauseNotification::causeWithLayerName(QStringLiteral("Button"), QStringLiteral("tap"))));
    EXPECT_FALSE(a->isEqualForSimulationTo(*KesCauseNotification::causeWithLayerName(QStringLiteral("Other"), kTap)));
    // Both carry the text "tap", so the kind alone makes them unequal; the last check below tries
    // a command against a notification as well.
    EXPECT_FALSE(a->isEqualForSimulationTo(*KesCauseCommand::causeWithCommand(kTap)));
    const KesCauseCommandPtr go = KesCauseCommand::causeWithCommand(QStringLiteral("go"));
    EXPECT_TRUE(go->isEqualForSimulationTo(*KesCauseCommand::causeWithCommand(QStringLiteral("go"))));
    EXPECT_FALSE(go->isEqualForSimulationTo(*KesCauseCommand::causeWithCommand(kTap)));
    EXPECT_FALSE(go->isEqualForSimulationTo(*a));
}

TEST(KesCauseMessage, LayersAndScenes)
{
    const KesCauseNotificationPtr notification = KesCauseNotification::causeWithLayerName(kButton, kTap);
    EXPECT_TRUE(notification->dependsOnObjectWithName(kButton));
    EXPECT_TRUE(notification->isCompatibleWithScene(*home()));
    // A notification needs its layer in the scene, whereas the command below fits even a scene
    // without layers.
    EXPECT_FALSE(notification->isCompatibleWithScene(*removing(home(), "Button")));
    const KesCauseCommandPtr command = KesCauseCommand::causeWithCommand(kTap);
    EXPECT_EQ(command->layerName(), QStringLiteral("Scene Background"));
    // The background name is reported as the layer name but is not a dependency.
    EXPECT_FALSE(command->dependsOnObjectWithName(QStringLiteral("Scene Background")));
    EXPECT_TRUE(command->isCompatibleWithScene(*scene("Empty", {})));
    EXPECT_TRUE(command->description().contains(QStringLiteral("tap")));
    EXPECT_TRUE(notification->description().contains(QStringLiteral("Button")));
}

TEST(KesCauseMessage, ANotificationFollowsItsSymbolLayerAndGoesWhenItShowsNoSymbol)
{
    const KesEventPtr event = KesEvent::eventWithSceneName(QStringLiteral("Home"), KesCauseNotification::causeWithLayerName(kButton, kTap),
                                                           KesEffectNull::effect());
    // The edit renames the layer in the scene, and the event that comes back must name the new
    // layer while its text stays "tap".
    const KesEventPtr renamed = eventAfterEdit(event, [](const KesScenePtr &s) { return renaming(s, "Button", "Toggle"); });
    ASSERT_TRUE(renamed);
    const auto cause = kes_cast<KesCauseNotification>(renamed->cause());
    ASSERT_TRUE(cause);
    EXPECT_EQ(cause->layerName(), QStringLiteral("Toggle"));
    EXPECT_EQ(cause->notification(), kTap);
    // The name "Button" still exists after this edit, but a rectangle shows no symbol that could
    // send the notification, so the event goes. Pointer causes differ here: they survive a change
    // of layer kind.
    EXPECT_FALSE(eventAfterEdit(event, [](const KesScenePtr &s) { return replacingKind(s, "Button", KesLayerKind_Rectangle); }));
    EXPECT_FALSE(eventAfterEdit(event, [](const KesScenePtr &s) { return removing(s, "Button"); }));
}

TEST(KesCauseMessage, StoredFormsAndRefusedOnes)
{
    const StoredForm notification = storedForm(KesCauseNotification::causeWithLayerName(kButton, kTap));
    EXPECT_EQ(notification.text, QByteArray(R"({"#c":"KesCauseNotification","#r":"id0","layerName":"Button","notification":"tap"})"));
    ASSERT_TRUE(kes_cast<KesCauseNotification>(notification.readBack)) << notification.error.message.toStdString();
    EXPECT_EQ(notification.textAgain, notification.text);
    const StoredForm command = storedForm(KesCauseCommand::causeWithCommand(kTap));
    EXPECT_EQ(command.text, QByteArray(R"({"#c":"KesCauseCommand","#r":"id0","command":"tap"})"));
    ASSERT_TRUE(kes_cast<KesCauseCommand>(command.readBack));
    EXPECT_EQ(command.textAgain, command.text);

    // Made without a name the constructors would stop the program; from a file it is damage.
    for (const char *text : {R"({"#c":"KesCauseNotification","#r":"id0","layerName":"Button","notification":null})",
                             R"({"#c":"KesCauseNotification","#r":"id0","notification":"tap"})", R"({"#c":"KesCauseCommand","#r":"id0"})"}) {
        // A fresh error for each text, so that a message left by an earlier round cannot satisfy
        // the check.
        KesError error;
        // A null text, a missing layer name and a missing command are all refused with an error
        // message instead of an assertion.
        EXPECT_FALSE(decodeTexts({QString::fromUtf8(text)}, &error)) << text;
        EXPECT_TRUE(error.message.contains(QStringLiteral("must name"))) << error.message.toStdString();
    }
}
