#pragma once
// The stored strings of causes and effects: written through the default
// coding without defaults (an absent string as a null value) and read as
// stored, an absent or null value as absent and anything else than a string
// as a decoding error.

#include "foundation/KesCoding.h"

#include <optional>

namespace kes::interaction {

void encodeString(const std::optional<QString> &text, const QString &key, KesCoder &coder);
// Fails the decoder (naming the class) when the key holds no string.
std::optional<QString> decodeString(const QString &key, KesDecoder &decoder, const QString &className);
// The text as a description component: quoted, or the placeholder when absent.
KesObjectPtr descriptionComponent(const std::optional<QString> &text, const char *placeholder);

} // namespace kes::interaction
