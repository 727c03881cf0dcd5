/*
 * Reads and writes the optional strings of causes and effects, keeping an absent text apart from
 * an empty one, and answers the layer questions they share. Decoding errors are left in the
 * decoder, so callers must ask it whether reading failed.
 */
#include "interaction/KesInteractionCoding.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesValidator.h"
#include "model/KesLayer.h"
#include "model/KesLayerDiff.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

namespace kes::interaction {

void encodeString(const std::optional<QString> &text, const QString &key, KesCoder &coder)
{
    KesDefaultCoding::encodeObject(text ? ns::String::string(*text) : KesObjectPtr(), key, coder, {});
}

std::optional<QString> decodeString(const QString &key, KesDecoder &decoder, const QString &className)
{
    const KesObjectPtr value = KesDefaultCoding::decodeObject(key, decoder, {});
    // An absent key, a stored null and an earlier failure all return nullopt; only
    // decoder.failed() tells the failure from the other two.
    if (decoder.failed() || !value || ns::isNull(value.get())) return std::nullopt;
    if (const auto *text = dynamic_cast<const ns::String *>(value.get())) return text->text();
    decoder.fail(KesCodingError_Malformed, KesFormat("The \"%@\" of a %@ must be a string (is class %@)", key, className, value->className()));
    return std::nullopt;
}

KesObjectPtr descriptionComponent(const std::optional<QString> &text, const char *placeholder)
{
    return ns::String::string(text ? *text : QString::fromUtf8(placeholder));
}

QString textOrNull(const std::optional<QString> &text) { return text ? *text : QStringLiteral("(null)"); }

void validateLayerReference(const std::optional<QString> &layerName, KesValidator &validator)
{
    validator.referenceToName(layerName.value_or(QString()), KesValidationKind::ofClass<KesLayer>(QStringLiteral("KesLayer")));
}

// Looks among the diff's new names, so after a layer's rename the caller has to pass the updated
// name.
bool isSymbolLayer(const KesLayerDiff &diff, const QString &layerName)
{
    const auto layer = kes_cast<KesLayer>(diff.newObjectForNewName(layerName));
    return layer && layer->kind() == KesLayerKind_Symbol;
}

} // namespace kes::interaction
