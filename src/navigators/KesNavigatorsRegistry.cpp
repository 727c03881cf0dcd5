#include "navigators/KesNavigatorsRegistry.h"

#include "foundation/KesCodingRegistry.h"
#include "interaction/KesInteractionRegistry.h"
#include "model/KesLayerNavigatorProvider.h"
#include "model/KesModelRegistry.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesMagicMoveUpdater.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include "platform/core/KesInstalled.h"

#include <mutex>

namespace {

class LayerNavigators final : public KesLayerNavigatorProvider {
public:
    KesObjectPtr navigatorWithLayer(const KesLayerPtr &layer) const override { return KesLayerNavigator::navigatorWithLayer(layer, nullptr); }
};

} // namespace

void KesRegisterNavigatorsClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterModelClasses();
        // A transition's navigator holds the magic-move builds of its scene.
        KesRegisterInteractionClasses();
        KesRegisterCodableClass<KesModelNavigator>(QStringLiteral("KesModelNavigator"));
        KesRegisterCodableClass<KesSceneNavigator>(QStringLiteral("KesSceneNavigator"));
        KesRegisterCodableClass<KesLayerNavigator>(QStringLiteral("KesLayerNavigator"));
        KesRegisterCodableClass<KesPathNavigator>(QStringLiteral("KesPathNavigator"));
        // A transition's navigator is stored as a scene navigator and read back as its own class.
        KesRegisterCodableClass<KesSceneNavigator>(QStringLiteral("KesSceneTransitionNavigator"));
        KesRegisterCodableClass<KesLayerAttributeNavigator>(QStringLiteral("KesLayerAttributeNavigator"));
    });
    // Every later scene change re-derives the magic moves.
    KesInstallMagicMoveUpdater();
    KesInstallLayerNavigatorProvider();
}

void KesInstallLayerNavigatorProvider() { KesInstalled<KesLayerNavigatorProvider>::install(std::make_shared<LayerNavigators>()); }
