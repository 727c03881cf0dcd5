#include "animation/KesTimingFunction.h"

#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"
#include "foundation/KesCodingRegistry.h"

#include <QtCore/QHash>
#include <mutex>

KesHashValue KesTimingFunction::classHash() const { return qHash(className()); }

void KesRegisterAnimationClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterFoundationClasses();
        KesRegisterCodableClass<KesTimingFunction_Linear>(QStringLiteral("KesTimingFunction_Linear"));
        KesRegisterCodableClass<KesTimingFunction_EaseIn>(QStringLiteral("KesTimingFunction_EaseIn"));
        KesRegisterCodableClass<KesTimingFunction_EaseOut>(QStringLiteral("KesTimingFunction_EaseOut"));
        KesRegisterCodableClass<KesTimingFunction_EaseInEaseOut>(QStringLiteral("KesTimingFunction_EaseInEaseOut"));
        KesRegisterCodableClass<KesTimingFunction_Natural>(QStringLiteral("KesTimingFunction_Natural"));
        KesRegisterCodableClass<KesTimingFunction_Custom>(QStringLiteral("KesTimingFunction_Custom"));
        KesRegisterCodableClass<KesTimingFunction_Spring>(QStringLiteral("KesTimingFunction_Spring"));
        KesRegisterCodableClass<KesTimingFunction_Jump>(QStringLiteral("KesTimingFunction_Jump"));
        KesRegisterCodableClass<KesTimingFunction_AdaptiveVelocity>(QStringLiteral("KesTimingFunction_AdaptiveVelocity"));
    });
}
