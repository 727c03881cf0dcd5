/*
 * Checks which commands and notifications cross the border of a transition group, meaning scenes
 * linked by transitions. One model holds three scenes and seven events, and both query functions
 * are asked about the same events from inside the group, from Home and with no scene. The answer
 * depends on the symbol layers, which tie a layer name in Home to the scene it shows.
 */
#include "KesInteractionFixtures.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEffectDebug.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesModelMessages.h"
#include "model/KesSymbol.h"

#include <gtest/gtest.h>

using namespace kes_test;

namespace {

KesLayerPtr symbolLayer(const char *name, const char *sceneName)
{
    // The symbol refers to its scene by name only, so the name must match a scene of the model for
    // messages to find their way.
    const KesSymbolPtr symbol = KesSymbol::symbolWithSceneReference(
        KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QString::fromUtf8(sceneName)), KesSymbolContentMode_AspectFit, {}, {});
    return layer(KesLayerKind_Symbol, name)->replacingSymbol(symbol);
}

KesEventPtr ev(const char *sceneName, const KesCausePtr &cause, const KesEffectPtr &effect)
{
    return KesEvent::eventWithSceneName(QString::fromUtf8(sceneName), cause, effect);
}
QString s(const char *text) { return QString::fromUtf8(text); }

} // namespace

TEST(KesModelMessages, WhatATransitionGroupReceivesAndSends)
{
    // Inner and Inner 2 form one group; Home shows Inner in "Button" and
    // Inner 2 in "Other".
    const KesEffectPtr beep = KesEffectDebugBeep::effect();
    const KesModelEventSourceArray events = {
        ev("Inner", KesCausePointerClick::causeWithLayerName(s("Scene Background")),
           KesEffectTransition_Instant::transitionFromSceneNamed(s("Inner"), s("Inner 2"))),
        ev("Inner 2", KesCauseCommand::causeWithCommand(s("play")), beep),
        ev("Home", KesCausePointerClick::causeWithLayerName(s("Card")), KesEffectCommand::effectWithLayerName(s("Other"), s("stop"))),
        ev("Inner", KesCauseCommand::causeWithCommand(s("play")), beep),
        ev("Inner", KesCausePointerClick::causeWithLayerName(s("Scene Background")), KesEffectNotification::effectWithNotification(s("done"))),
        ev("Home", KesCauseNotification::causeWithLayerName(s("Button"), s("tapped")), beep),
        ev("Home", KesCausePointerClick::causeWithLayerName(s("Card")), KesEffectNotification::effectWithNotification(s("outside"))),
    };
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home", {layer(KesLayerKind_Rectangle, "Card"), symbolLayer("Button", "Inner"), symbolLayer("Other", "Inner 2")}), scene("Inner", {}),
         scene("Inner 2", {})},
        events);
    // Guards the fixture: if the model dropped an event, the lists below would be wrong for
    // another reason.
    ASSERT_EQ(model->events().size(), events.size());
    const KesScenePtr inner = model->sceneWithName(s("Inner"));
    // Two scenes listen for "play", yet it is listed once. "stop" has no listener inside and
    // counts because Home sends it to the layer showing Inner 2.
    EXPECT_EQ(KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(*model, inner), (QStringList{"play", "stop"}));
    // "done" is sent by Inner itself, while "tapped" is known only because Home waits for it from
    // Button.
    EXPECT_EQ(KesAllNotificationsSentOutsideForTransitionGroupOfScene(*model, inner), (QStringList{"done", "tapped"}));
    EXPECT_EQ(KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(*model, model->sceneWithName(s("Home"))), QStringList())
        << "Home's group listens for no command";
    EXPECT_EQ(KesAllNotificationsSentOutsideForTransitionGroupOfScene(*model, model->sceneWithName(s("Home"))), (QStringList{"outside"}));
    EXPECT_TRUE(KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(*model, nullptr).isEmpty());
    EXPECT_TRUE(KesAllNotificationsSentOutsideForTransitionGroupOfScene(*model, nullptr).isEmpty());
}
