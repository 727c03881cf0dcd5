#pragma once
// The stored strings of causes and effects: written through the default
// coding without defaults (an absent string as a null value) and read as
// stored, an absent or null value as absent and anything else than a string
// as a decoding error. With them, what causes and effects that name a layer
// share: the layer reference they validate and the symbol-layer check of
// those that send or receive messages.

#include "foundation/KesCoding.h"

#include <optional>

class KesLayerDiff;
class KesValidator;

namespace kes::interaction {

void encodeString(const std::optional<QString> &text, const QString &key, KesCoder &coder);
// Fails the decoder (naming the class) when the key holds no string.
std::optional<QString> decodeString(const QString &key, KesDecoder &decoder, const QString &className);
// The text as a description component: quoted, or the placeholder when absent.
KesObjectPtr descriptionComponent(const std::optional<QString> &text, const char *placeholder);
// The text for a message, "(null)" when absent.
QString textOrNull(const std::optional<QString> &text);

// The named layer as a reference to a layer (an absent name as the empty one).
void validateLayerReference(const std::optional<QString> &layerName, KesValidator &validator);
// Whether the diff's new scene holds a symbol layer of that name: messages go
// to, and come from, the scene a symbol layer shows.
bool isSymbolLayer(const KesLayerDiff &diff, const QString &layerName);

} // namespace kes::interaction
