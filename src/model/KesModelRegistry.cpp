#include "model/KesModelRegistry.h"

#include "foundation/KesCodingRegistry.h"
#include "geometry/KesAxisLayout.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLibrary.h"
#include "styles/KesStylesRegistry.h"

#include <mutex>

void KesRegisterModelClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterStylesClasses();
        KesRegisterGeometryClasses();
        KesRegisterCodableClass<KesVariable>(QStringLiteral("KesVariable"));
        KesRegisterCodableClass<KesLibrary>(QStringLiteral("KesLibrary"));
        KesRegisterCodableClass<KesAnimationGroup>(QStringLiteral("KesAnimationGroup"));
    });
}
