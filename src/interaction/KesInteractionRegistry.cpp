#include "interaction/KesInteractionRegistry.h"

#include "foundation/KesCodingRegistry.h"
#include "interaction/KesEvent.h"
#include "model/KesModelRegistry.h"

#include <mutex>

void KesRegisterInteractionClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterModelClasses();
        KesRegisterCodableClass<KesEvent>(QStringLiteral("KesEvent"));
    });
}
