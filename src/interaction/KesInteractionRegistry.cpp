/*
 * Ties the names found in stored documents to the classes that decode them. One function does it
 * all in a single pass: the model's classes first, then events, causes, effects, transitions with
 * their builds and layer keys, then aliases for older names, and last the build factories. A new
 * stored class of the interaction model needs its line here before documents holding it can be
 * read.
 */
#include "interaction/KesInteractionRegistry.h"

#include "foundation/KesCodingRegistry.h"
#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesCauseTimer.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEffectDebug.h"
#include "interaction/KesEffectDrag.h"
#include "interaction/KesEffectNull.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "interaction/KesMagicMoveLayerKey.h"
#include "interaction/KesMagicMove_Build.h"
#include "model/KesModelRegistry.h"

#include <mutex>

// Call this before decoding any event. Repeated calls cost little, so code that needs the classes
// can call it without knowing whether others already have.
void KesRegisterInteractionClasses()
{
    static std::once_flag once;
    // Threads arriving during the first call wait until it has finished, so none returns to a
    // half-filled registry. If the body throws, the flag stays unset and the next call runs
    // everything again from the top.
    std::call_once(once, [] {
        // Done inside the same call, so callers need no separate registration of the model's
        // classes.
        KesRegisterModelClasses();
        KesRegisterCodableClass<KesEvent>(QStringLiteral("KesEvent"));
        // Causes (the abstract pointer and keyboard classes are never read).
        KesRegisterCodableClass<KesCausePointerClick>(QStringLiteral("KesCausePointerClick"));
        // Each gesture is a class of its own and needs its own line; registering a common base
        // would not cover them.
        KesRegisterCodableClass<KesCausePointerDoubleClick>(QStringLiteral("KesCausePointerDoubleClick"));
        KesRegisterCodableClass<KesCausePointerSecondaryClick>(QStringLiteral("KesCausePointerSecondaryClick"));
        KesRegisterCodableClass<KesCausePointerDown>(QStringLiteral("KesCausePointerDown"));
        KesRegisterCodableClass<KesCausePointerUp>(QStringLiteral("KesCausePointerUp"));
        KesRegisterCodableClass<KesCausePointerEnter>(QStringLiteral("KesCausePointerEnter"));
        KesRegisterCodableClass<KesCausePointerExit>(QStringLiteral("KesCausePointerExit"));
        KesRegisterCodableClass<KesCausePointerMagicDrag>(QStringLiteral("KesCausePointerMagicDrag"));
        KesRegisterCodableClass<KesCauseKeyboardDown>(QStringLiteral("KesCauseKeyboardDown"));
        KesRegisterCodableClass<KesCauseKeyboardUp>(QStringLiteral("KesCauseKeyboardUp"));
        KesRegisterCodableClass<KesCauseTimer>(QStringLiteral("KesCauseTimer"));
        KesRegisterCodableClass<KesCauseSceneAppeared>(QStringLiteral("KesCauseSceneAppeared"));
        KesRegisterCodableClass<KesCauseNotification>(QStringLiteral("KesCauseNotification"));
        KesRegisterCodableClass<KesCauseCommand>(QStringLiteral("KesCauseCommand"));
        // Effects (a magic drag is never stored, so it is not read either).
        KesRegisterCodableClass<KesEffectNull>(QStringLiteral("KesEffectNull"));
        KesRegisterCodableClass<KesEffectPerformedByChildInteractor>(QStringLiteral("KesEffectPerformedByChildInteractor"));
        KesRegisterCodableClass<KesEffectHandledAsDrag>(QStringLiteral("KesEffectHandledAsDrag"));
        KesRegisterCodableClass<KesEffectScroll>(QStringLiteral("KesEffectScroll"));
        KesRegisterCodableClass<KesEffectFollowPointer>(QStringLiteral("KesEffectFollowPointer"));
        KesRegisterCodableClass<KesEffectNotification>(QStringLiteral("KesEffectNotification"));
        KesRegisterCodableClass<KesEffectCommand>(QStringLiteral("KesEffectCommand"));
        KesRegisterCodableClass<KesEffectDebug>(QStringLiteral("KesEffectDebug"));
        KesRegisterCodableClass<KesEffectDebugBeep>(QStringLiteral("KesEffectDebugBeep"));
        KesRegisterCodableClass<KesEffectDebugLog>(QStringLiteral("KesEffectDebugLog"));
        // Transitions, and the builds and layer keys of magic moves.
        KesRegisterCodableClass<KesMagicMove_BuildIn>(QStringLiteral("KesMagicMove_BuildIn"));
        // The template argument and the text must name the same class, and the compiler does not
        // compare them: a text copied from a neighbouring line would tie a stored name to the
        // wrong class.
        KesRegisterCodableClass<KesMagicMove_BuildOut>(QStringLiteral("KesMagicMove_BuildOut"));
        KesRegisterCodableClass<KesMagicMove_Rebuild>(QStringLiteral("KesMagicMove_Rebuild"));
        KesRegisterCodableClass<KesMagicMoveLayerKey>(QStringLiteral("KesMagicMoveLayerKey"));
        // Only the concrete transitions are registered. The plain name KesEffectTransition is not,
        // because an alias below gives it to the magic move.
        KesRegisterCodableClass<KesEffectTransition_Instant>(QStringLiteral("KesEffectTransition_Instant"));
        KesRegisterCodableClass<KesEffectTransition_Snapshot>(QStringLiteral("KesEffectTransition_Snapshot"));
        KesRegisterCodableClass<KesEffectTransition_MagicMove>(QStringLiteral("KesEffectTransition_MagicMove"));
        // Names of builds stored before the classes were renamed (only in texts of their own).
        KesCodingRegistry::registerAlias(QStringLiteral("KesTransition_BuildOut"), QStringLiteral("KesMagicMove_BuildOut"), KesCodingAliasScope::OwnTexts);
        // The old name comes first, the current one second: a stored KesTransition_Rebuild is read
        // as KesMagicMove_Rebuild. The second must match a name registered above letter for
        // letter, and renaming a stored class calls for another such line.
        KesCodingRegistry::registerAlias(QStringLiteral("KesTransition_Rebuild"), QStringLiteral("KesMagicMove_Rebuild"), KesCodingAliasScope::OwnTexts);
        KesCodingRegistry::registerAlias(QStringLiteral("KesTransition_BuildIn"), QStringLiteral("KesMagicMove_BuildIn"), KesCodingAliasScope::OwnTexts);
        // The magic move was once the only stored transition, under the base's name.
        KesCodingRegistry::registerAlias(QStringLiteral("KesEffectTransition"), QStringLiteral("KesEffectTransition_MagicMove"), KesCodingAliasScope::OwnTexts);
        // Previews of builds make builds of these kinds.
        KesInstallMagicMoveBuildFactories();
    });
}
