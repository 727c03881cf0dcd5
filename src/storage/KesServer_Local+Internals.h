#pragma once
// What the parts of the file store share, for their sources only: the error
// of a failed statement, the wording of a damaged file, the reading of a
// stored identifier column, an identifier's stored text made in place, and
// the objects walk (KesServer_Local+Objects.cpp) that a read of model entries
// runs: the wanted objects and what they reach through the links, less what
// the held objects reach, each object's stored text once, in the order a
// breadth-first walk of the links meets them.

#include "platform/core/KesFormat.h"
#include "storage/KesServer_Local.h"

#include <QtCore/QByteArray>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kes_server_local {

using Error = KesSQLDatabaseErrorPtr;

inline Error failure(const QString &info) { return KesSQLDatabaseError::errorWithInfo(info); }

inline QString damaged(const QString &what) { return KesFormat("The document file is damaged: %@", what); }

// An identifier's text as stringRepresentation() gives it (its 16 bytes in
// standard base64: 22 characters and two of padding), made in place; all
// zero for nil, which binds as null.
using LinkIDText = std::array<char, 24>;
inline LinkIDText linkIDText(const KesID &id)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    LinkIDText text{};
    static_assert(sizeof(id.bytes) == 16);
    const auto *bytes = reinterpret_cast<const unsigned char *>(id.bytes.data());
    char *out = text.data();
    for (std::size_t i = 0; i < 15; i += 3) {
        const unsigned triple = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | unsigned(bytes[i + 2]);
        *out++ = alphabet[(triple >> 18) & 63];
        *out++ = alphabet[(triple >> 12) & 63];
        *out++ = alphabet[(triple >> 6) & 63];
        *out++ = alphabet[triple & 63];
    }
    *out++ = alphabet[bytes[15] >> 2];
    *out++ = alphabet[(bytes[15] & 3) << 4];
    *out++ = '=';
    *out = '=';
    return text;
}

inline LinkIDText linkIDText(const KesUniversalIDPtr &id) { return id ? linkIDText(id->id()) : LinkIDText{}; }

inline QByteArray textView(const LinkIDText &text) { return QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())); }

// Runs the steps in order and answers the first error.
template <class... Steps>
Error firstError(const Steps &...steps)
{
    Error error;
    ((error = error ? error : steps()), ...);
    return error;
}

inline constexpr const char *fromFuture = "Database format is from future version of Tirra, cannot read it";

// An identifier column read as stored: a text that names no identifier makes
// the read fail instead of reaching the identifier's assertions.
template <class ID>
Error readIDText(const QString &text, const char *name, bool optional, std::shared_ptr<const ID> *out)
{
    if (text.isNull()) {
        out->reset();
        return optional ? nullptr : failure(damaged(KesFormat("%s is missing.", name)));
    }
    const std::optional<KesID> id = KesIDFromStringRepresentation(text);
    *out = id ? std::make_shared<const ID>(*id) : nullptr;
    return *out ? nullptr : failure(damaged(KesFormat("%s \"%@\" is no identifier.", name, text)));
}

// A stored identifier is nearly always a text of the identifier's shape: it
// is read from its bytes, without a text of its own; anything else takes the
// general road, which words the refusal.
template <class ID>
Error readID(const KesSQLDatabaseOutputStatement &row, int column, const char *name, bool optional, std::shared_ptr<const ID> *out)
{
    std::string_view bytes;
    if (row.textViewIfText(column, &bytes))
        if (const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(bytes)) {
            *out = std::make_shared<const ID>(*id);
            return nullptr;
        }
    return readIDText(row.textForColumn(column), name, optional, out);
}

// The model entries of the objects `wanted` reaches (itself included), less
// what `without` reaches, appended to `models` in the walk's order, inside
// the caller's transaction. With nothing held the whole file is read in one
// pass per table; should that fail, the indexed statements read again and
// report as they always did.
Error modelEntries(KesSQLDatabase &db, const std::vector<KesCosmosIDPtr> &wanted, const std::vector<KesCosmosIDPtr> &without,
                   std::vector<KesServerModelEntryPtr> *models);

} // namespace kes_server_local
