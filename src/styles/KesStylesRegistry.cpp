#include "styles/KesAttributeContainer.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"

#include "animation/KesTimingFunction.h"
#include "foundation/KesCodingRegistry.h"

#include <mutex>

void KesRegisterStylesClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterAnimationClasses();
        KesRegisterCodableClass<KesPaintColor>(QStringLiteral("KesPaintColor"));
        KesRegisterCodableClass<KesFill>(QStringLiteral("KesFill"));
    });
}
