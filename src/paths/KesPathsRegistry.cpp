/*
 * Registers the three path classes for coding under fixed names, geometry's classes first, and
 * only once however many threads make the call.
 */
#include "paths/KesPathsRegistry.h"

#include "paths/KesPath.h"

#include "foundation/KesCodingRegistry.h"
#include "geometry/KesAxisLayout.h"

#include <mutex>

void KesRegisterPathsClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterGeometryClasses();
        KesRegisterCodableClass<KesPathPoint>(QStringLiteral("KesPathPoint"));
        KesRegisterCodableClass<KesPathContour>(QStringLiteral("KesPathContour"));
        KesRegisterCodableClass<KesPath>(QStringLiteral("KesPath"));
    });
}
