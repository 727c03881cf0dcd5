/*
 * Pairs the codable animation classes with their names and installs the keyframe recorder, all in
 * one guarded run. The values library is registered first within the same run, so a caller needs
 * just this one call, however often it is made.
 */
#include "animation/KesAttribute.h"
#include "animation/KesKeyframedRecorder.h"
#include "animation/KesParametrizedValueProvider.h"
#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "animation/KesValueProvider_SceneTime.h"
#include "foundation/KesCodingRegistry.h"
#include "platform/core/KesInstalled.h"
#include "values/KesValuesRegistry.h"

#include <mutex>

// The classes of the animation library and of the libraries it builds on;
// also makes plain values start keyframe recordings through this library.
void KesRegisterAnimationClasses()
{
    // std::call_once makes concurrent callers wait until the first run has finished, so none of
    // them returns to a half-filled registry. If the run throws, the flag stays unset and the next
    // call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterValuesClasses();
        // The type and its name are given separately, and the compiler does not compare them: a
        // mismatched pair would still build, so check both when adding or copying a line.
        KesRegisterCodableClass<KesTimingFunction_Linear>(QStringLiteral("KesTimingFunction_Linear"));
        KesRegisterCodableClass<KesTimingFunction_EaseIn>(QStringLiteral("KesTimingFunction_EaseIn"));
        KesRegisterCodableClass<KesTimingFunction_EaseOut>(QStringLiteral("KesTimingFunction_EaseOut"));
        KesRegisterCodableClass<KesTimingFunction_EaseInEaseOut>(QStringLiteral("KesTimingFunction_EaseInEaseOut"));
        KesRegisterCodableClass<KesTimingFunction_Natural>(QStringLiteral("KesTimingFunction_Natural"));
        KesRegisterCodableClass<KesTimingFunction_Custom>(QStringLiteral("KesTimingFunction_Custom"));
        KesRegisterCodableClass<KesTimingFunction_Spring>(QStringLiteral("KesTimingFunction_Spring"));
        KesRegisterCodableClass<KesTimingFunction_Jump>(QStringLiteral("KesTimingFunction_Jump"));
        KesRegisterCodableClass<KesTimingFunction_AdaptiveVelocity>(QStringLiteral("KesTimingFunction_AdaptiveVelocity"));
        KesRegisterCodableClass<KesValueProvider_Keyframed>(QStringLiteral("KesValueProvider_Keyframed"));
        KesRegisterCodableClass<KesValueProvider_LayerAttributeReference>(QStringLiteral("KesValueProvider_LayerAttributeReference"));
        KesRegisterCodableClass<KesValueProvider_VariableReference>(QStringLiteral("KesValueProvider_VariableReference"));
        KesRegisterCodableClass<KesValueProvider_SceneTime>(QStringLiteral("KesValueProvider_SceneTime"));
        KesRegisterCodableClass<KesParametrizedValueProvider>(QStringLiteral("KesParametrizedValueProvider"));
        KesRegisterCodableClass<KesValueProvider_PreviewBuildIn>(QStringLiteral("KesValueProvider_PreviewBuildIn"));
        KesRegisterCodableClass<KesValueProvider_PreviewBuildOut>(QStringLiteral("KesValueProvider_PreviewBuildOut"));
        KesRegisterCodableClass<KesValueProvider_PreviewRebuild>(QStringLiteral("KesValueProvider_PreviewRebuild"));
        // Attributes nest the providers listed above: an attribute's coder writes and reads its
        // value as a value provider when it is one.
        KesRegisterCodableClass<KesAttribute>(QStringLiteral("KesAttribute"));
        // Being inside the guarded run, this happens once; a later call to the function does not
        // put a fresh recorder in place of the installed one.
        KesInstalled<KesKeyframeRecorder>::install(std::make_shared<KesKeyframedRecorder>());
    });
}
