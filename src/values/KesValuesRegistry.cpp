/*
 * Makes the value classes known to the coding registry so that decoding can create them. The work
 * runs once per process, however many callers ask for it.
 */
#include "values/KesValuesRegistry.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesJSONDecoder.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"
#include "values/KesString.h"

#include <mutex>

void KesRegisterValuesClasses()
{
    static std::once_flag once;
    // Callers on other threads wait here until the first registration has finished, so none of
    // them returns to a half-filled registry.
    std::call_once(once, [] {
        KesRegisterFoundationClasses();
        // Numbers need two decoders, one for a JSON object and one for a bare double; the classes
        // below register through the template alone.
        KesCodingRegistry::registerPrimitiveClass(
            QStringLiteral("KesNumber"),
            [](const KesObjectPtr &json, KesJSONDecoder &decoder) -> KesObjectPtr { return KesNumber::objectWithKesJSONRepresentation(json, decoder); },
            [](double value, KesJSONDecoder &decoder) -> KesObjectPtr { return KesNumber::objectWithPlainNumber(value, decoder); });
        KesRegisterCodableClass<KesString>(QStringLiteral("KesString"));
        KesRegisterCodableClass<KesColor>(QStringLiteral("KesColor"));
        KesRegisterCodableClass<KesShadow>(QStringLiteral("KesShadow"));
        KesRegisterCodableClass<KesGradient>(QStringLiteral("KesGradient"));
        KesRegisterCodableClass<KesImageResource>(QStringLiteral("KesImageResource"));
        KesRegisterCodableClass<KesImage>(QStringLiteral("KesImage"));
    });
}
