/*
 * Checks which causes a layer and a scene offer for a new event, and how a cause navigator swaps
 * the cause of one event. The catalogue lists mix cause objects, separators and strings, so a
 * helper first flattens them into text lines; one comparison then covers both content and order.
 * The last test edits through a navigator and follows the result step by step: from the replaced
 * model to the event found again in it, and from there down to the new cause.
 */
#include "KesEventFixtures.h"
#include "navigators/KesCauseNavigator.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Each entry as a line: a cause's class and layer (and message), "-" for a separator, the text of a string.
QStringList entries(const ns::ArrayPtr &list)
{
    QStringList lines;
    for (std::size_t i = 0; i < list->count(); ++i) {
        const KesObjectPtr entry = list->objectAtIndex(i);
        if (kes_isKind<ns::Null>(entry.get())) {
            lines << QStringLiteral("-");
        } else if (const auto text = kes_cast<ns::String>(entry)) {
            lines << text->text();
        } else if (const auto command = kes_cast<KesCauseCommand>(entry)) {
            // Commands and notifications are picked out before the general cause branch, because
            // that branch prints title and layer and would drop the message text.
            lines << QStringLiteral("command ") + command->command().value_or(QStringLiteral("?"));
        } else if (const auto notification = kes_cast<KesCauseNotification>(entry)) {
            lines << QStringLiteral("notification ") + notification->layerName().value_or(QString()) + QStringLiteral(" ") +
                         notification->notification().value_or(QString());
        } else {
            const auto cause = kes_cast<KesCause>(entry);
            // An entry of an unexpected class becomes a question mark, so it shows up as a
            // mismatch in the list comparison. A cause without a layer name gets a dash after
            // "on".
            lines << (cause ? cause->title() + QStringLiteral(" on ") + cause->layerName().value_or(QStringLiteral("-")) : QStringLiteral("?"));
        }
    }
    return lines;
}

// These seven entries also open the list of a symbol layer, which is why the test below cuts its
// lists at index 7.
const QStringList kPointerCauses = {QStringLiteral("Click on Card"), QStringLiteral("Mouse Down on Card"), QStringLiteral("Mouse Up on Card"),
                                    QStringLiteral("Mouse Enter on Card"), QStringLiteral("Mouse Exit on Card"), QStringLiteral("Right Click on Card"),
                                    QStringLiteral("Double Click on Card")};

} // namespace

TEST(KesCauseNavigator, TheLayerList)
{
    const KesModelPtr doc = messagesModel();
    const KesSceneNavigatorPtr home = KesModelNavigator::navigatorWithModel(doc)->navigatorToSceneWithName(qs("Home"));
    const KesLayerNavigatorPtr card = home->navigatorToLayerWithName(qs("Card"));
    EXPECT_EQ(entries(KesCauseNavigator::causesForLayer(card, false)), kPointerCauses);
    // The second argument adds the magic drag behind its own separator, giving 7 + 2 = 9 entries;
    // the first seven stay as they are.
    EXPECT_EQ(entries(KesCauseNavigator::causesForLayer(card, true)), kPointerCauses + QStringList({"-", "Magic Drag on Card"}));

    // A symbol layer adds what its scene's group sends out, in event order.
    const QStringList button = entries(KesCauseNavigator::causesForLayer(home->navigatorToLayerWithName(qs("Button")), false));
    // 7 pointer causes, a separator, a heading and 2 notifications make 11.
    ASSERT_EQ(button.size(), 11);
    EXPECT_EQ(button.mid(7), (QStringList{"-", "Notification Received:", "notification Button Notification 1", "notification Button Done"}));

    // Without notifications: the placeholder.
    const KesModelPtr quiet = KesModel::modelWithScenes({scene("Home", {symbolLayer("Button", "Button Scene")}), scene("Button Scene")}, {});
    const QStringList none = entries(KesCauseNavigator::causesForLayer(navigatorTo(quiet, "Home", "Button"), false));
    // The placeholder is a single string: a tag up to the first colon, then the title that the
    // menu shows.
    EXPECT_EQ(none.mid(7), (QStringList{"-", "Notification Received:", "#NO_NOTIFICATION:No Notifications Available. Learn More..."}));
    // A symbol scene that cannot be used as one sends nothing either.
    const KesModelPtr unusable =
        KesModel::modelWithScenes({scene("Home", {symbolLayer("Button", "Button Scene")}), scene("Button Scene")->replacingCanBeUsedAsSymbol(false)},
                                  {event("Button Scene", click("Scene Background"), KesEffectNotification::effectWithNotification(qs("n")))});
    // The symbol's scene does hold an event with a notification effect, so the placeholder here
    // comes from the switched-off symbol use alone.
    EXPECT_EQ(entries(KesCauseNavigator::causesForLayer(navigatorTo(unusable, "Home", "Button"), false)).last(),
              qs("#NO_NOTIFICATION:No Notifications Available. Learn More..."));
}

TEST(KesCauseNavigator, TheSceneList)
{
    // Mouse Enter and Mouse Exit are missing here, unlike in the layer list. The positions count
    // below: 5 and 7 are separators, 6 is the scene appearance, 8 the key and 9 the timer.
    const QStringList common = {"Click on Scene Background", "Mouse Down on Scene Background", "Mouse Up on Scene Background",
                                "Right Click on Scene Background", "Double Click on Scene Background", "-", "Scene Appeared on Scene Background",
                                "-", "Key Down on Scene Background", "Timer (Automatic) on Scene Background"};
    // With symbol use switched off the list has no command section and ends at the timer.
    const KesModelPtr plain = KesModel::modelWithScenes({scene("Home")->replacingCanBeUsedAsSymbol(false)}, {});
    const ns::MutableArrayPtr list = KesCauseNavigator::causesForScene(KesModelNavigator::navigatorWithModel(plain)->navigatorToSceneWithIndex(0));
    EXPECT_EQ(entries(list), common);
    const auto appeared = kes_cast<KesCauseSceneAppeared>(list->objectAtIndex(6));
    ASSERT_TRUE(appeared);
    EXPECT_EQ(appeared->trigger(), KesCauseSceneAppearedTrigger_TransitionStart);
    const auto key = kes_cast<KesCauseKeyboardDown>(list->objectAtIndex(8));
    ASSERT_TRUE(key);
    // A key cause is offered with a ready default, the space key without modifiers, so that the
    // new event is complete before anyone picks a key.
    EXPECT_EQ(key->key(), u' ');
    EXPECT_EQ(key->modifiers(), 0u);
    const auto timer = kes_cast<KesCauseTimer>(list->objectAtIndex(9));
    ASSERT_TRUE(timer);
    EXPECT_DOUBLE_EQ(timer->delay(), 0);
    EXPECT_DOUBLE_EQ(timer->period(), 0);

    // A symbol scene whose group receives "Command 1" and Command 2 offers Command 3 as new.
    const KesModelPtr symbol = messagesModel({event("Button Scene", KesCauseCommand::causeWithCommand(qs("Command 1")), KesEffectDebugBeep::effect()),
                                              event("Button Scene", KesCauseCommand::causeWithCommand(qs("Command 2")), KesEffectDebugBeep::effect()),
                                              event("Button Scene", KesCauseCommand::causeWithCommand(qs("play")), KesEffectDebugBeep::effect())});
    const QStringList received =
        entries(KesCauseNavigator::causesForScene(KesModelNavigator::navigatorWithModel(symbol)->navigatorToSceneWithName(qs("Button Scene"))));
    EXPECT_EQ(received.mid(0, 10), common);
    // The event for play given above repeats a command that the scene already receives, and it is
    // listed once. "#NEW" is a marker entry ahead of the proposed cause, whose number is the first
    // free one: 1 and 2 are taken, so 3.
    EXPECT_EQ(received.mid(10), (QStringList{"-", "Command Received From Enclosing Symbol:", "command play", "command stop", "command Command 1",
                                             "command Command 2", "#NEW", "command Command 3"}));
    // Catalogue lists hold new causes on every call.
    EXPECT_NE(KesCauseNavigator::causesForScene(KesModelNavigator::navigatorWithModel(plain)->navigatorToSceneWithIndex(0))->objectAtIndex(0),
              list->objectAtIndex(0));
}

TEST(KesCauseNavigator, ReplacingTheCause)
{
    const KesModelPtr doc = messagesModel();
    const KesEventNavigatorPtr event = eventNavigator(doc, 1);
    const KesCauseNavigatorPtr cause = event->navigatorToCause();
    EXPECT_EQ(cause->navigatedObject(), eventAt(doc, 1)->cause());
    EXPECT_TRUE(cause->description().endsWith(QStringLiteral(">> Event >> Cause")));
    // A parent that is the present one answers the same navigator object rather than a copy.
    EXPECT_EQ(cause->equivalentNavigatorWithNewParent(event), cause);
    EXPECT_EQ(cause->equivalentNavigatorWithNewParent(nullptr)->parent(), nullptr);

    const KesCausePtr doubleClick = KesCausePointerDoubleClick::causeWithLayerName(qs("Card"));
    const KesModelPtr replaced = modelOf(cause->replaceWith(doubleClick));
    EXPECT_EQ(eventAt(replaced, 1)->cause(), doubleClick);
    // The event is rebuilt around the new cause with its id and its effect object kept. The ids
    // are compared by their text, so the id object itself may differ.
    EXPECT_EQ(eventAt(replaced, 1)->redovovID()->description(), eventAt(doc, 1)->redovovID()->description());
    EXPECT_EQ(eventAt(replaced, 1)->effect(), eventAt(doc, 1)->effect());
    // Finding the cause again takes two steps: first the event is looked up in the new model, then
    // the cause navigator is rebuilt below that event. The old parent would still lead to the old
    // cause.
    const auto refound = std::dynamic_pointer_cast<const KesEventNavigator>(event->equivalentNavigatorWithNewRootObject(replaced));
    ASSERT_TRUE(refound);
    const auto causeAgain = std::dynamic_pointer_cast<const KesCauseNavigator>(cause->equivalentNavigatorWithNewParent(refound));
    ASSERT_TRUE(causeAgain);
    EXPECT_EQ(causeAgain->cause(), doubleClick);

    const KesCauseNavigatorPtr detached = KesCauseNavigator::navigatorWithCause(doubleClick, nullptr);
    const KesCausePtr fresh = click("Logo");
    // Without a parent there is no event or model to rebuild, so the edit answers the new cause
    // itself.
    EXPECT_EQ(detached->replaceWith(fresh), fresh);
    // The factory takes a general object and checks its class when called, so a scene fails here
    // and not at a later use.
    EXPECT_KES_ASSERTION(KesCauseNavigator::navigatorWithCause(doc->scenes()[0], event), "Object must be of class KesCause (is class KesScene).");
}
