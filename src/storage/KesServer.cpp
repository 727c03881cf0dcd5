/*
 * Builds the immutable records that pass between the repository and its servers, and turns them
 * into dictionaries for sending. Each constructor takes over its arguments and then checks the
 * rules a record must meet, so later readers need not check them again. Texts that may be missing
 * are let through at construction and only asserted when dictionary() is called, which lets a
 * record with a null name exist locally but not be sent. The small helpers at the top decide how a
 * missing identifier or text is treated. Errors are a record too, with a kind, a text and a cause.
 */
#include "storage/KesServer.h"

#include "foundation/KesIDHasher.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <unordered_set>

namespace {

KesObjectPtr idText(const KesUniversalIDPtr &id)
{
    // A missing identifier becomes an explicit null object, so the key stays in the dictionary
    // instead of disappearing from it.
    if (!id) return ns::Null::null();
    return ns::String::string(id->stringRepresentation());
}

KesObjectPtr text(const QString &value, const char *what)
{
    // Tests for null, not for empty: a default-constructed QString trips the assertion, while an
    // empty but non-null one passes and is sent as an empty string.
    KES_ASSERT(!value.isNull(), "%s must be given", what);
    return ns::String::string(value);
}

KesObjectPtr key(const char *name) { return ns::String::string(QString::fromLatin1(name)); }

// For descriptions only; dictionaries go through idText, where a missing identifier is a null
// object and not this text.
QString optionalIDText(const KesUniversalIDPtr &id) { return id ? id->stringRepresentation() : QStringLiteral("(null)"); }

} // namespace

KesServerVersionEntry::KesServerVersionEntry(Parts parts) : m_parts(std::move(parts))
{
    // Rejects just the one reserved value. A format newer than the current one, such as 43, passes
    // here and must be judged by whoever reads the entry.
    KES_ASSERT_TEXT(m_parts.format != KesDocumentFormat_Invalid, "format != KesDocumentFormat_Invalid");
    KES_ASSERT(m_parts.versionID != nullptr);
    KES_ASSERT(m_parts.cosmosID != nullptr);
}

KesServerVersionEntryPtr KesServerVersionEntry::versionEntryWithVersionID(KesVersionIDPtr versionID, KesCosmosIDPtr cosmosID,
                                                                         KesVersionIDPtr parentVersionID, KesVersionIDPtr secondaryParentVersionID,
                                                                         bool isInitialVersionOfNewBranch, const QString &info, const QString &user,
                                                                         bool isDeleted, KesVersionKind kind, std::int64_t format)
{
    // The values fill Parts by position, so their order must follow the field declarations.
    // Swapping the two parents, or info and user, would still compile and silently mix them up.
    return std::make_shared<const KesServerVersionEntry>(Parts{std::move(versionID), std::move(cosmosID), std::move(parentVersionID),
                                                               std::move(secondaryParentVersionID), isInitialVersionOfNewBranch, info, user,
                                                               isDeleted, kind, format});
}

ns::DictionaryPtr KesServerVersionEntry::dictionary() const
{
    return ns::Dictionary::dictionaryWithPairs({
        {key("versionID"), idText(m_parts.versionID)},
        {key("cosmosID"), idText(m_parts.cosmosID)},
        {key("parentVersionID"), idText(m_parts.parentVersionID)},
        {key("secondaryParentVersionID"), idText(m_parts.secondaryParentVersionID)},
        {key("isInitialVersionOfNewBranch"), ns::Number::numberWithBool(m_parts.isInitialVersionOfNewBranch)},
        {key("info"), text(m_parts.info, "info")},
        {key("user"), text(m_parts.user, "user")},
        {key("isDeleted"), ns::Number::numberWithBool(m_parts.isDeleted)},
        {key("kind"), ns::Number::numberWithInteger(m_parts.kind)},
        {key("format"), ns::Number::numberWithInteger(m_parts.format)},
    });
}

QString KesServerVersionEntry::description() const
{
    // A first version, having no parents, ends in "parent: (null), secondary parent: (null)".
    return KesFormat("VersionEntry: %@, parent: %@, secondary parent: %@", optionalIDText(m_parts.versionID), optionalIDText(m_parts.parentVersionID),
                     optionalIDText(m_parts.secondaryParentVersionID));
}

KesServerTagEntry::KesServerTagEntry(KesVersionIDPtr versionID, QString name) : m_versionID(std::move(versionID)), m_name(std::move(name))
{
    // The name is not checked here, because a tag may lack one until it is converted by
    // dictionary().
    KES_ASSERT(m_versionID != nullptr);
}

ns::DictionaryPtr KesServerTagEntry::dictionary() const
{
    return ns::Dictionary::dictionaryWithPairs({{key("versionID"), idText(m_versionID)}, {key("name"), text(m_name, "name")}});
}

KesServerBranchEntry::KesServerBranchEntry(KesBranchIDPtr branchID, KesVersionIDPtr versionID, QString name, KesBranchKind kind, bool isDeleted)
    : m_branchID(std::move(branchID)), m_versionID(std::move(versionID)), m_name(std::move(name)), m_kind(kind), m_isDeleted(isDeleted)
{
    KES_ASSERT(m_branchID != nullptr);
    KES_ASSERT(m_versionID != nullptr);
}

ns::DictionaryPtr KesServerBranchEntry::dictionary() const
{
    return ns::Dictionary::dictionaryWithPairs({
        {key("branchID"), idText(m_branchID)},
        {key("versionID"), idText(m_versionID)},
        {key("name"), text(m_name, "name")},
        {key("kind"), ns::Number::numberWithInteger(m_kind)},
        {key("isDeleted"), ns::Number::numberWithBool(m_isDeleted)},
    });
}

KesServerModelEntry::KesServerModelEntry(KesCosmosIDPtr cosmosID, std::optional<std::vector<KesCosmosIDPtr>> childrenCosmosIDs, QByteArray json)
    : m_cosmosID(std::move(cosmosID)), m_childrenCosmosIDs(std::move(childrenCosmosIDs)), m_json(std::move(json))
{
    KES_ASSERT(m_cosmosID != nullptr);
    if (m_childrenCosmosIDs) {
        // The hasher and equality are passed explicitly because the defaults for shared pointers
        // compare addresses, and two pointers to equal identifiers would then count as different.
        const std::unordered_set<KesCosmosIDPtr, KesUniversalIDHasher, KesUniversalIDEqual> distinct(m_childrenCosmosIDs->begin(), m_childrenCosmosIDs->end());
        // A list of three children with one repeated gives a set of two, and 2 == 3 fails.
        KES_ASSERT_TEXT(distinct.size() == m_childrenCosmosIDs->size(), "childrenCosmosIDs.count == childrenCosmosIDs.set.count");
    }
    KES_ASSERT_TEXT(m_json.size() > 0, "json.length > 0");
}

// The tag parameter selects this overload, which leaves the children list unset and skips the
// check for empty JSON.
KesServerModelEntry::KesServerModelEntry(Received, KesCosmosIDPtr cosmosID, QByteArray json) : m_cosmosID(std::move(cosmosID)), m_json(std::move(json))
{
    KES_ASSERT(m_cosmosID != nullptr);
}

KesServerModelEntryPtr KesServerModelEntry::receivedModelEntryWithCosmosID(KesCosmosIDPtr cosmosID, QByteArray json)
{
    // Uses new because std::make_shared cannot reach the private constructor.
    return KesServerModelEntryPtr(new KesServerModelEntry(Received{}, std::move(cosmosID), std::move(json)));
}

ns::DictionaryPtr KesServerModelEntry::dictionary() const
{
    ns::Array::Storage children;
    // Order is kept. An absent list and an empty one look the same in the result, so the
    // distinction cannot be recovered from the dictionary.
    if (m_childrenCosmosIDs)
        for (const KesCosmosIDPtr &child : *m_childrenCosmosIDs) children.push_back(idText(child));
    // The JSON travels as one string, not as nested values.
    return ns::Dictionary::dictionaryWithPairs({
        {key("cosmosID"), idText(m_cosmosID)},
        {key("childrenCosmosIDs"), ns::Array::arrayWithObjects(std::move(children))},
        {key("json"), ns::String::string(QString::fromUtf8(m_json))},
    });
}

QString KesServerErrorKindName(KesServerErrorKind kind)
{
    // The kind is a plain integer, not an enum, so the compiler will not point out a missing case:
    // a new kind needs its own line here or it is shown as unknown.
    switch (kind) {
    case KesServerErrorKind_None: return QStringLiteral("none");
    case KesServerErrorKind_Database: return QStringLiteral("database");
    case KesServerErrorKind_OutOfDate: return QStringLiteral("out-of-date");
    case KesServerErrorKind_Connection: return QStringLiteral("connection");
    case KesServerErrorKind_DatabaseBackup: return QStringLiteral("database backup");
    case KesServerErrorKind_JSON: return QStringLiteral("json");
    case KesServerErrorKind_DatabaseFromFuture: return QStringLiteral("database from future");
    default: return QStringLiteral("<unknown kind>");
    }
}

KesServerError::KesServerError(KesServerErrorKind kind, QString info, KesFileFailureCause cause) : m_kind(kind), m_info(std::move(info)), m_cause(cause)
{
    KES_ASSERT_TEXT(kind != KesServerErrorKind_None, "kind != KesServerErrorKind_None");
}

// Kind 2 with the info "x" gives "[KesServerError 'out-of-date' x]"; the cause is left out.
QString KesServerError::description() const { return KesFormat("[KesServerError '%@' %@]", KesServerErrorKindName(m_kind), m_info); }
