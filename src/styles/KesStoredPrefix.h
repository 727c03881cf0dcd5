#pragma once
// The attribute prefix a style container is read with. A container names
// its attributes with its prefix in front ("stroke_width"), and its paint
// and pattern name theirs with the container's prefix, so that one class
// can sit twice on a layer. A stored container under another prefix than
// its own would give its attributes names that its layer or another style
// already has ("width" twice on one layer): reading refuses it.

#include "foundation/KesCoding.h"
#include "platform/core/KesFormat.h"
#include "styles/KesAttributeContainer.h"

#include <QtCore/QStringList>
#include <initializer_list>
#include <optional>

namespace kes_styles {

// The stored prefix under the key when it is one of the container's own;
// nil after decoder.fail(…) otherwise, a missing prefix included.
inline std::optional<QString> decodeOwnPrefix(KesDecoder &decoder, const QString &key, std::initializer_list<QString> own, const char *container)
{
    std::optional<QString> prefix = decodeString(decoder, key);
    if (!prefix) return std::nullopt;
    for (const QString &candidate : own)
        if (*prefix == candidate) return prefix;
    QStringList names;
    for (const QString &candidate : own) names.append(QStringLiteral("\"%1\"").arg(candidate));
    const QString allowed = names.join(QStringLiteral(" or "));
    decoder.fail(KesCodingError_Malformed, KesFormat("The attribute prefix of a %s must be %@ (is \"%@\")", container, allowed, *prefix));
    return std::nullopt;
}

// Whether a part (a paint, a pattern) names its attributes with its
// container's prefix; false after decoder.fail(…) otherwise.
inline bool partHasPrefix(KesDecoder &decoder, const QString &partPrefix, const QString &prefix, const char *part, const char *container)
{
    if (partPrefix == prefix) return true;
    decoder.fail(KesCodingError_Malformed, KesFormat("The %s of a %s must have the prefix \"%@\" (has \"%@\")", part, container, prefix, partPrefix));
    return false;
}

} // namespace kes_styles
