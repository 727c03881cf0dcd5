#pragma once
// What the repository exchanges its history with: the document file or a
// remote server, both behind KesServer, speaking in four flat immutable
// records (versions, tags, branches, stored model objects) and reporting
// KesServerError. Identifiers travel as their 24-character text forms.
//
// The time rule both servers keep: one integer clock starting at 0; an insert
// names the last time its caller received and fails as out of date when that
// is not the server's time; a successful insert stamps every row it writes
// with time + 1 and moves the clock there; an insert of nothing with no branch
// succeeds without touching the server.

#include "foundation/KesUniversalID.h"
#include "platform/core/KesFileFailure.h"
#include "platform/core/NSCollections.h"
#include "storage/KesVersionKinds.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The document format of the current file content, and the value that names
// no format (a file whose format could not be read).
inline constexpr std::int64_t KesDocumentFormat_Current = 42;
inline constexpr std::int64_t KesDocumentFormat_Invalid = 1000000;

class KesServerVersionEntry;
class KesServerTagEntry;
class KesServerBranchEntry;
class KesServerModelEntry;
class KesServerError;
using KesServerVersionEntryPtr = std::shared_ptr<const KesServerVersionEntry>;
using KesServerTagEntryPtr = std::shared_ptr<const KesServerTagEntry>;
using KesServerBranchEntryPtr = std::shared_ptr<const KesServerBranchEntry>;
using KesServerModelEntryPtr = std::shared_ptr<const KesServerModelEntry>;
using KesServerErrorPtr = std::shared_ptr<const KesServerError>;

class KesServerVersionEntry final : public KesObject {
public:
    struct Parts {
        KesVersionIDPtr versionID;
        KesCosmosIDPtr cosmosID;
        KesVersionIDPtr parentVersionID;          // null for the first version
        KesVersionIDPtr secondaryParentVersionID; // the second parent of a merge
        bool isInitialVersionOfNewBranch = false;
        QString info;
        QString user;
        bool isDeleted = false;
        KesVersionKind kind = KesVersionKind_Normal;
        std::int64_t format = KesDocumentFormat_Current;
    };
    // Asserts "format != KesDocumentFormat_Invalid" and that both identifiers are given.
    explicit KesServerVersionEntry(Parts parts);
    static KesServerVersionEntryPtr versionEntryWithVersionID(KesVersionIDPtr versionID, KesCosmosIDPtr cosmosID, KesVersionIDPtr parentVersionID,
                                                             KesVersionIDPtr secondaryParentVersionID, bool isInitialVersionOfNewBranch,
                                                             const QString &info, const QString &user, bool isDeleted, KesVersionKind kind,
                                                             std::int64_t format);

    const KesVersionIDPtr &versionID() const { return m_parts.versionID; }
    const KesCosmosIDPtr &cosmosID() const { return m_parts.cosmosID; }
    const KesVersionIDPtr &parentVersionID() const { return m_parts.parentVersionID; }
    const KesVersionIDPtr &secondaryParentVersionID() const { return m_parts.secondaryParentVersionID; }
    bool isInitialVersionOfNewBranch() const { return m_parts.isInitialVersionOfNewBranch; }
    const QString &info() const { return m_parts.info; }
    const QString &user() const { return m_parts.user; }
    bool isDeleted() const { return m_parts.isDeleted; }
    KesVersionKind kind() const { return m_parts.kind; }
    std::int64_t format() const { return m_parts.format; }
    const Parts &parts() const { return m_parts; }

    // The form sent to a remote server; the parents are NSNull when absent.
    // Asserts that info and user are present.
    ns::DictionaryPtr dictionary() const;
    QString className() const override { return QStringLiteral("KesServerVersionEntry"); }
    // "VersionEntry: %@, parent: %@, secondary parent: %@"
    QString description() const override;

private:
    Parts m_parts;
};

class KesServerTagEntry final : public KesObject {
public:
    KesServerTagEntry(KesVersionIDPtr versionID, QString name);
    static KesServerTagEntryPtr tagEntryWithVersionID(KesVersionIDPtr versionID, const QString &name)
    {
        return std::make_shared<const KesServerTagEntry>(std::move(versionID), name);
    }
    const KesVersionIDPtr &versionID() const { return m_versionID; }
    // A null text when the tag has no name.
    const QString &name() const { return m_name; }
    // Asserts that the name is present.
    ns::DictionaryPtr dictionary() const;
    QString className() const override { return QStringLiteral("KesServerTagEntry"); }

private:
    KesVersionIDPtr m_versionID;
    QString m_name;
};

class KesServerBranchEntry final : public KesObject {
public:
    KesServerBranchEntry(KesBranchIDPtr branchID, KesVersionIDPtr versionID, QString name, KesBranchKind kind, bool isDeleted);
    static KesServerBranchEntryPtr branchEntryWithBranchID(KesBranchIDPtr branchID, KesVersionIDPtr versionID, const QString &name,
                                                           KesBranchKind kind, bool isDeleted)
    {
        return std::make_shared<const KesServerBranchEntry>(std::move(branchID), std::move(versionID), name, kind, isDeleted);
    }
    const KesBranchIDPtr &branchID() const { return m_branchID; }
    // The branch's head.
    const KesVersionIDPtr &versionID() const { return m_versionID; }
    const QString &name() const { return m_name; }
    KesBranchKind kind() const { return m_kind; }
    bool isDeleted() const { return m_isDeleted; }
    // Asserts that the name is present.
    ns::DictionaryPtr dictionary() const;
    QString className() const override { return QStringLiteral("KesServerBranchEntry"); }

private:
    KesBranchIDPtr m_branchID;
    KesVersionIDPtr m_versionID;
    QString m_name;
    KesBranchKind m_kind;
    bool m_isDeleted;
};

class KesServerModelEntry final : public KesObject {
public:
    // Asserts "childrenCosmosIDs.count == childrenCosmosIDs.set.count" and "json.length > 0".
    KesServerModelEntry(KesCosmosIDPtr cosmosID, std::optional<std::vector<KesCosmosIDPtr>> childrenCosmosIDs, QByteArray json);
    static KesServerModelEntryPtr modelEntryWithCosmosID(KesCosmosIDPtr cosmosID, std::optional<std::vector<KesCosmosIDPtr>> childrenCosmosIDs,
                                                         const QByteArray &json)
    {
        return std::make_shared<const KesServerModelEntry>(std::move(cosmosID), std::move(childrenCosmosIDs), json);
    }
    // A model as a server's reply carries it: no children list, and the text
    // as sent, an empty one included, so that the import refuses it as it
    // refuses any text that does not decode.
    static KesServerModelEntryPtr receivedModelEntryWithCosmosID(KesCosmosIDPtr cosmosID, QByteArray json);
    const KesCosmosIDPtr &cosmosID() const { return m_cosmosID; }
    // The objects the JSON refers to, in order; nothing for entries read from the file.
    const std::optional<std::vector<KesCosmosIDPtr>> &childrenCosmosIDs() const { return m_childrenCosmosIDs; }
    // The object's JSON text in UTF-8.
    const QByteArray &json() const { return m_json; }
    // "childrenCosmosIDs" is an empty array when the entry has no list.
    ns::DictionaryPtr dictionary() const;
    QString className() const override { return QStringLiteral("KesServerModelEntry"); }

private:
    struct Received {};
    KesServerModelEntry(Received, KesCosmosIDPtr cosmosID, QByteArray json);

    KesCosmosIDPtr m_cosmosID;
    std::optional<std::vector<KesCosmosIDPtr>> m_childrenCosmosIDs;
    QByteArray m_json;
};

using KesServerErrorKind = std::int64_t;
inline constexpr KesServerErrorKind KesServerErrorKind_None = 0;
inline constexpr KesServerErrorKind KesServerErrorKind_Database = 1;
inline constexpr KesServerErrorKind KesServerErrorKind_OutOfDate = 2;
inline constexpr KesServerErrorKind KesServerErrorKind_Connection = 3;
inline constexpr KesServerErrorKind KesServerErrorKind_DatabaseBackup = 4;
inline constexpr KesServerErrorKind KesServerErrorKind_JSON = 5;
inline constexpr KesServerErrorKind KesServerErrorKind_DatabaseFromFuture = 6;

// "none", "database", …; "<unknown kind>" for any other value.
QString KesServerErrorKindName(KesServerErrorKind kind);

class KesServerError final : public KesObject {
public:
    // Asserts "kind != KesServerErrorKind_None".
    KesServerError(KesServerErrorKind kind, QString info, KesFileFailureCause cause = KesFileFailureCause::Other);
    static KesServerErrorPtr errorWithKind(KesServerErrorKind kind, const QString &info, KesFileFailureCause cause = KesFileFailureCause::Other)
    {
        return std::make_shared<const KesServerError>(kind, info, cause);
    }
    KesServerErrorKind kind() const { return m_kind; }
    const QString &info() const { return m_info; }
    // For a document file's error, what the designer is told in place of the
    // info (which goes to the log).
    KesFileFailureCause cause() const { return m_cause; }
    QString className() const override { return QStringLiteral("KesServerError"); }
    // "[KesServerError '%@' %@]": the text that reaches the user.
    QString description() const override;

private:
    KesServerErrorKind m_kind;
    QString m_info;
    KesFileFailureCause m_cause;
};

// A list a call did not ask for is nothing (not an empty list).
using KesServerVersionEntries = std::optional<std::vector<KesServerVersionEntryPtr>>;
using KesServerModelEntries = std::optional<std::vector<KesServerModelEntryPtr>>;
using KesServerBranchEntries = std::optional<std::vector<KesServerBranchEntryPtr>>;
using KesServerTagEntries = std::optional<std::vector<KesServerTagEntryPtr>>;

class KesServer {
public:
    // versions, models, branches, tags, the last focused branch, the server's time, the error.
    using GetCallback = std::function<void(const KesServerVersionEntries &, const KesServerModelEntries &, const KesServerBranchEntries &,
                                           const KesServerTagEntries &, const KesBranchIDPtr &, std::int64_t, const KesServerErrorPtr &)>;
    using InsertCallback = std::function<void(const KesServerErrorPtr &)>;

    virtual ~KesServer() = default;

    // The rows stamped later than the time, for the kinds asked for; the
    // wanted objects with everything they reach, less everything the held
    // objects reach (nothing when no objects were asked for). On failure every
    // list and the branch are nothing, the time 0 and the error set.
    virtual void getVersionEntries(bool versionEntries, const std::vector<KesCosmosIDPtr> &modelEntriesForCosmosIDs,
                                   const std::vector<KesCosmosIDPtr> &withoutCosmosIDs, bool branchEntries, bool tagEntries,
                                   std::int64_t newerThanTime, const GetCallback &callback) = 0;
    // A null branch leaves the last focused branch unchanged; the time is the
    // one the caller last received from this server.
    virtual void insertVersionEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                      const std::vector<KesServerModelEntryPtr> &modelEntries,
                                      const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                      const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                      std::int64_t time, const InsertCallback &callback) = 0;

    // The synchronisation's bookkeeping, stored here and not interpreted by the server.
    std::int64_t lastServerTimeReceived = 0;
    std::int64_t lastRepositoryTimeSent = 0;
    QSet<std::int64_t> currentRepositoryTimesReceived;
    ns::MutableSetPtr currentlyReceivedVersionIDs = ns::MutableSet::set();
    bool isSyncing = false;
};
