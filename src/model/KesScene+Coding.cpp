/*
 * Writes a scene's parts to a coder and builds a scene back from a decoder. Both directions use
 * the same keys and the same default provider, so a key or default changed on one side must change
 * on the other. Reading collects everything in a Parts value, checks classes as it goes and the
 * whole at the end, and makes a scene only when all of it passes. Problems are reported through
 * the coder or decoder.
 */
#include "model/KesScene.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesJSONCoder.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLayerNesting.h"
#include "model/KesLibrary.h"
#include "model/KesParameter.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace {

const KesDefaultProvider &defaults()
{
    // Built on the first call and shared by encoding and decoding from then on.
    static const KesDefaultProvider provider = &KesScene::defaultValueForKey;
    return provider;
}

} // namespace

KesObjectPtr KesScene::defaultValueForKey(const QString &key, long)
{
    if (key == QLatin1String("canBeUsedAsSymbol")) return ns::Number::numberWithBool(true);
    if (key == QLatin1String("parameters")) return ns::Array::arrayWithObjects({});
    // The remaining keys have no default, so nothing stands in for a name or root layer here.
    return nullptr;
}

void KesScene::encodeParts(const Parts &parts, KesCoder &coder, const KesDefaultProvider &d)
{
    // A tree nested deeper than the reader follows would be written and
    // never opened again.
    if (auto *json = dynamic_cast<KesJSONCoder *>(&coder)) {
        // Only a JSON coder gets this check. It runs before the parts are encoded, so a refused
        // tree leaves none of them behind.
        if (const QString problem = KesLayerNesting::problemOfScene(parts.name, parts.rootLayer.get()); !problem.isEmpty()) {
            json->fail(KesCodingError_Malformed, problem);
            return;
        }
    }
    KesDefaultCoding::encodeObject(ns::String::string(parts.name), QStringLiteral("name"), coder, d);
    KesDefaultCoding::encodeObject(parts.rootLayer, QStringLiteral("rootLayer"), coder, d);
    KesDefaultCoding::encodeObject(parts.library, QStringLiteral("library"), coder, d);
    KesDefaultCoding::encodeObject(parts.animationGroup, QStringLiteral("animationGroup"), coder, d);
    KesDefaultCoding::encodeBool(parts.canBeUsedAsSymbol, QStringLiteral("canBeUsedAsSymbol"), coder, d);
    KesDefaultCoding::encodeObject(ns::Array::arrayWithObjects(ns::Array::Storage(parts.parameters.begin(), parts.parameters.end())),
                                   QStringLiteral("parameters"), coder, d);
}

void KesScene::encodeWithCoder(KesCoder &coder) const
{
    // The ID is written here because encodeParts leaves it out, whereas decodeParts reads it
    // itself.
    coder.encodeRedovovIDOfObject(*this);
    encodeParts(m_parts, coder, defaults());
}

bool KesScene::decodeParts(KesDecoder &decoder, const KesDefaultProvider &d, Parts &parts)
{
    const auto fail = [&](const QString &message) {
        decoder.fail(KesCodingError_Malformed, message);
        return false;
    };
    // A part of the given class, or nil when missing; another class is refused.
    const auto part = [&](const QString &key, const char *expected, auto typed) {
        using Ptr = decltype(typed);
        // The typed argument serves only to name the pointer type. A null answer can mean a
        // missing part or a failure, so callers have to ask the decoder which it was.
        const KesObjectPtr object = KesDefaultCoding::decodeObject(key, decoder, d);
        if (decoder.failed() || !object) return Ptr();
        auto result = kes_cast<typename Ptr::element_type>(object);
        if (!result) decoder.fail(KesCodingError_Malformed, KesFormat("A scene's %@ must be of class %s (is class %@)", key, expected, object->className()));
        return result;
    };

    parts.redovovID = decoder.decodeRedovovID();
    if (const auto name = part(QStringLiteral("name"), "NSString", ns::StringPtr())) parts.name = name->text();
    parts.rootLayer = part(QStringLiteral("rootLayer"), "KesLayer", KesLayerPtr());
    parts.library = part(QStringLiteral("library"), "KesLibrary", KesLibraryPtr());
    parts.animationGroup = part(QStringLiteral("animationGroup"), "KesAnimationGroup", KesAnimationGroupPtr());
    // One check covers the parts above, since a failed read just yields null and the reads after
    // it do no harm.
    if (decoder.failed()) return false;
    parts.canBeUsedAsSymbol = KesDefaultCoding::decodeBool(QStringLiteral("canBeUsedAsSymbol"), decoder, d);
    if (decoder.failed()) return false;
    // Parts handed in with parameters already in them must not keep those beside the decoded ones.
    parts.parameters.clear();
    if (const auto array = part(QStringLiteral("parameters"), "NSArray", ns::ArrayPtr())) {
        for (const KesObjectPtr &element : array->objects()) {
            auto parameter = kes_cast<KesParameter>(element);
            // A null element fails the cast too, which is why the message allows for one without a
            // class.
            if (!parameter)
                return fail(KesFormat("A scene's parameters must hold only parameters (found class %@)", element ? element->className() : QStringLiteral("nil")));
            parts.parameters.push_back(std::move(parameter));
        }
    }
    // A value of the wrong class skips the loop just as a missing array does; only the decoder's
    // state tells them apart.
    if (decoder.failed()) return false;

    // Everything the scene's operations rely on is checked here, so a damaged
    // document is refused rather than stopping the program.
    if (!parts.redovovID) return fail(QStringLiteral("A scene needs a redovovID"));
    // The name is checked before the root layer because the later messages quote it, and
    // validityFailure is asked only once ID, name and root layer are present.
    if (parts.name.isEmpty()) return fail(QStringLiteral("A scene needs a name that is not empty"));
    if (!parts.rootLayer) return fail(KesFormat("The scene \"%@\" has no root layer", parts.name));
    if (const auto failure = validityFailure(parts))
        return fail(KesFormat("The scene \"%@\" is not valid: %s%@", parts.name, failure->condition,
                              failure->message.isEmpty() ? QString() : QStringLiteral(" (") + failure->message + QStringLiteral(")")));
    return true;
}

KesObjectPtr KesScene::initWithCoder(KesDecoder &decoder)
{
    // The receiver is left untouched: the answer is a new scene, or nullptr with the reason held
    // by the decoder. Parts that were half filled by a failed read are dropped here.
    Parts parts;
    if (!decodeParts(decoder, defaults(), parts)) return nullptr;
    return std::make_shared<const KesScene>(std::move(parts));
}
