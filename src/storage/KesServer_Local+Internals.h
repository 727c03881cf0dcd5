#pragma once
// What the two halves of the file store share, for their sources only: the
// error of a failed statement, the wording of a damaged file, the reading of
// a stored identifier column, and the objects walk (KesServer_Local+Objects.cpp)
// that a read of model entries runs: the wanted objects and what they reach
// through the links, less what the held objects reach, each object's stored
// text once, in the order a breadth-first walk of the links meets them.

#include "platform/core/KesFormat.h"
#include "storage/KesServer_Local.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kes_server_local {

using Error = KesSQLDatabaseErrorPtr;

inline Error failure(const QString &info) { return KesSQLDatabaseError::errorWithInfo(info); }

inline QString damaged(const QString &what) { return KesFormat("The document file is damaged: %@", what); }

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
