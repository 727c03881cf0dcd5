#pragma once
// The effects an event card offers in its effect pop-up, and what the card
// shows for an effect, without a view. Each effect type is one entry of a
// fixed list: its menu title, the effect class the change command makes and,
// for the snapshot transitions, the snapshot style (the slide pairs are
// swapped against the order of the style enumeration). The menu groups the
// types in sections; the message effects close it, Send Command only where
// the event's scene has a layer that receives commands.
//
// Documents may hold effects that no editor edits (nothing, beeps, logs,
// scrolls, following the pointer): their cards show the effect's own title
// and no editor, so a file bringing them is shown rather than refused.

#include "interaction/KesEffect.h"
#include "interaction/KesEffectTransition.h"

#include <QtCore/QString>
#include <vector>

enum KesEffectType : long {
    KesEffectType_MagicMove = 0,
    KesEffectType_Jump = 1,
    KesEffectType_CrossFade = 2,
    KesEffectType_PushUp = 3,
    KesEffectType_PushDown = 4,
    KesEffectType_PushLeft = 5,
    KesEffectType_PushRight = 6,
    KesEffectType_SlideFromBottom = 7,
    KesEffectType_SlideFromTop = 8,
    KesEffectType_SlideFromRight = 9,
    KesEffectType_SlideFromLeft = 10,
    KesEffectType_SendCommand = 11,
    KesEffectType_SendNotification = 12,
};

// The editor a card embeds under its pop-ups for an effect.
enum class KesEffectEditorKind { Transition, Command, Notification, None };

class KesInspectorEffectTypes {
public:
    static constexpr long count = 13;

    // A type outside the list is an internal error.
    static QString titleForEffectType(long type);
    static QString effectClassForEffectType(long type);
    static KesTransitionSnapshotStyle snapshotStyleForEffectType(long type);

    // The menu's sections, in order; the last one holds the message effects.
    static std::vector<std::vector<long>> menuSections(bool sceneHasCommandReceivers);

    // The card's effect title: "Send Notification" for a notification, else
    // the effect's own inspector title.
    static QString titleForEffect(const KesEffect &effect);
    static KesEffectEditorKind editorKindForEffect(const KesEffect *effect);
};
