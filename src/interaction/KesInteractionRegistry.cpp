#include "interaction/KesInteractionRegistry.h"

#include "foundation/KesCodingRegistry.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "interaction/KesMagicMoveLayerKey.h"
#include "interaction/KesMagicMove_Build.h"
#include "model/KesModelRegistry.h"

#include <mutex>

void KesRegisterInteractionClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterModelClasses();
        KesRegisterCodableClass<KesEvent>(QStringLiteral("KesEvent"));
        KesRegisterCodableClass<KesMagicMove_BuildIn>(QStringLiteral("KesMagicMove_BuildIn"));
        KesRegisterCodableClass<KesMagicMove_BuildOut>(QStringLiteral("KesMagicMove_BuildOut"));
        KesRegisterCodableClass<KesMagicMove_Rebuild>(QStringLiteral("KesMagicMove_Rebuild"));
        KesRegisterCodableClass<KesMagicMoveLayerKey>(QStringLiteral("KesMagicMoveLayerKey"));
        KesRegisterCodableClass<KesEffectTransition_Instant>(QStringLiteral("KesEffectTransition_Instant"));
        KesRegisterCodableClass<KesEffectTransition_Snapshot>(QStringLiteral("KesEffectTransition_Snapshot"));
        KesRegisterCodableClass<KesEffectTransition_MagicMove>(QStringLiteral("KesEffectTransition_MagicMove"));
        // Names of builds stored before the classes were renamed (only in texts of their own).
        KesCodingRegistry::registerAlias(QStringLiteral("KesTransition_BuildOut"), QStringLiteral("KesMagicMove_BuildOut"), KesCodingAliasScope::OwnTexts);
        KesCodingRegistry::registerAlias(QStringLiteral("KesTransition_Rebuild"), QStringLiteral("KesMagicMove_Rebuild"), KesCodingAliasScope::OwnTexts);
        KesCodingRegistry::registerAlias(QStringLiteral("KesTransition_BuildIn"), QStringLiteral("KesMagicMove_BuildIn"), KesCodingAliasScope::OwnTexts);
        // The magic move was once the only stored transition, under the base's name.
        KesCodingRegistry::registerAlias(QStringLiteral("KesEffectTransition"), QStringLiteral("KesEffectTransition_MagicMove"), KesCodingAliasScope::OwnTexts);
        // Previews of builds make builds of these kinds.
        KesInstallMagicMoveBuildFactories();
    });
}
