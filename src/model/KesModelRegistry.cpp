/*
 * Registers the model's codable classes by name, after the styles, geometry and paths
 * registrations, once per process.
 */
#include "model/KesModelRegistry.h"

#include "foundation/KesCodingRegistry.h"
#include "geometry/KesAxisLayout.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "paths/KesPathsRegistry.h"
#include "styles/KesStylesRegistry.h"

#include <mutex>

void KesRegisterModelClasses()
{
    // Later calls return at once, and a call made from another thread during the first one waits
    // until it has finished, so no caller goes on with a half-filled registry.
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterStylesClasses();
        KesRegisterGeometryClasses();
        KesRegisterPathsClasses();
        // The string is the name the class is registered under, independent of the C++ name, so
        // renaming the class need not change it.
        KesRegisterCodableClass<KesVariable>(QStringLiteral("KesVariable"));
        KesRegisterCodableClass<KesLibrary>(QStringLiteral("KesLibrary"));
        KesRegisterCodableClass<KesAnimationGroup>(QStringLiteral("KesAnimationGroup"));
        KesRegisterCodableClass<KesSymbolSceneReference>(QStringLiteral("KesSymbolSceneReference"));
        KesRegisterCodableClass<KesSymbol>(QStringLiteral("KesSymbol"));
        KesRegisterCodableClass<KesParameter>(QStringLiteral("KesParameter"));
        KesRegisterCodableClass<KesLayer>(QStringLiteral("KesLayer"));
    });
}
