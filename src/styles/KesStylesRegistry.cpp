/*
 * Fills the coding registry with the style classes, each paired with a string key that matches its
 * C++ class name. The work sits in one call_once block, so repeated or simultaneous calls register
 * each class one time. The animation classes go in first, then the paints, and after them the
 * styles.
 */
#include "styles/KesStylesRegistry.h"

#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"
#include "styles/KesText.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"

#include "animation/KesTimingFunction.h"
#include "foundation/KesCodingRegistry.h"

#include <mutex>

void KesRegisterStylesClasses()
{
    // The flag is shared by all callers. A thread that arrives while another is registering waits
    // for it to finish, so the classes are registered by the time any call returns.
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterAnimationClasses();
        KesRegisterCodableClass<KesPaintColor>(QStringLiteral("KesPaintColor"));
        KesRegisterCodableClass<KesPaintGradientAxial>(QStringLiteral("KesPaintGradientAxial"));
        KesRegisterCodableClass<KesPaintGradientRadial>(QStringLiteral("KesPaintGradientRadial"));
        KesRegisterCodableClass<KesPaintGradientAngular>(QStringLiteral("KesPaintGradientAngular"));
        KesRegisterCodableClass<KesPaintImage>(QStringLiteral("KesPaintImage"));
        KesRegisterCodableClass<KesPaintVideoAutomatic>(QStringLiteral("KesPaintVideoAutomatic"));
        KesRegisterCodableClass<KesPaintVideoManual>(QStringLiteral("KesPaintVideoManual"));
        KesRegisterCodableClass<KesFill>(QStringLiteral("KesFill"));
        KesRegisterCodableClass<KesShadowContainer>(QStringLiteral("KesShadowContainer"));
        KesRegisterCodableClass<KesStrokePatternDashed>(QStringLiteral("KesStrokePatternDashed"));
        KesRegisterCodableClass<KesStrokePatternPartial>(QStringLiteral("KesStrokePatternPartial"));
        KesRegisterCodableClass<KesStroke>(QStringLiteral("KesStroke"));
        KesRegisterCodableClass<KesBlur>(QStringLiteral("KesBlur"));
        // KesText::className() returns this same literal, so change the two together.
        KesRegisterCodableClass<KesText>(QStringLiteral("KesText"));
    });
}
