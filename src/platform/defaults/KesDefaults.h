#pragma once
// The platform's user defaults: a persistent domain of property-list values
// (booleans, integers, doubles, strings, data, arrays, dictionaries with
// string keys) kept as one JSON file, in front of an in-memory registration
// domain that answers for keys the user never set. A change is applied in
// memory at once (every reader in the process sees it) and written by a
// background writer, which takes the changes made while it writes into its
// next write; each write is atomic (a temporary file renamed over the old
// one), so a crash never leaves a half-written file. synchronize() waits
// until what was set is on disk; the destructor waits too, and so does a new
// instance on the same path, which therefore reads what an earlier one set.
// Keys are any text ("/" and "+" included).
//
// The defaults in use are KesInstalled<KesDefaults>::current(): the built-in
// ones live in the XDG config directory, ~/.config/Tirra/preferences.json;
// tests install their own, kept in a temporary directory.
// Thread-safe: readable and writable from any thread.

#include "platform/core/KesError.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class KesDefaults;
using KesDefaultsPtr = std::shared_ptr<KesDefaults>;

class KesDefaults {
public:
    // The defaults kept in the file in the XDG config directory.
    static KesDefaultsPtr builtIn();
    static QString standardFilePath();

    // Reads the file when it exists (a regular file only: a pipe or a device
    // is never opened in a blocking way). A file that is damaged (nested
    // deeper than 512 levels included) or cannot be read is set aside as
    // "<file>.damaged" ("<file>.damaged-2" … when that name is taken), and the
    // domain starts empty; when it cannot be set aside, it is never written
    // over and changes stay in memory. The log says which.
    // Waits first for the writes still pending to that path in this process.
    explicit KesDefaults(QString filePath);
    // Waits until every change is on disk.
    ~KesDefaults();
    KesDefaults(const KesDefaults &) = delete;
    KesDefaults &operator=(const KesDefaults &) = delete;

    const QString &filePath() const { return m_filePath; }

    // The user's value, else the registered one, else nullptr.
    KesObjectPtr objectForKey(const QString &key) const;
    // nullptr removes the key. Values must be property-list objects (asserted).
    void setObject(KesObjectPtr value, const QString &key);
    void removeObjectForKey(const QString &key) { setObject(nullptr, key); }
    // Merges into the registration domain (never written to the file).
    void registerDefaults(const ns::DictionaryPtr &defaults);
    // Whether the persistent domain (not the registration) holds the key.
    bool hasPersistentValue(const QString &key) const;

    // Typed readers with the platform's conversions: numbers and the strings
    // "YES"/"true"/numbers for booleans and numbers; 0, NO or nullptr otherwise.
    bool boolForKey(const QString &key) const;
    std::int64_t integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    std::optional<QString> stringForKey(const QString &key) const;
    ns::ArrayPtr arrayForKey(const QString &key) const;
    ns::DictionaryPtr dictionaryForKey(const QString &key) const;

    void setBool(bool value, const QString &key);
    void setInteger(std::int64_t value, const QString &key);
    void setDouble(double value, const QString &key);
    void setString(const QString &value, const QString &key);

    // Waits until the changes made before the call are on disk (or their
    // write has failed) and answers lastWriteError().
    KesError synchronize();

    // The failure of the last completed write (empty when it succeeded), or
    // the refusal of a value too deep to keep when that came later. Writes
    // land in the background: call synchronize() first to learn how the
    // changes made so far fared. A short write is a failure: the old file stays.
    KesError lastWriteError() const;
    // How many writes of the file were completed (failed ones included).
    std::uint64_t writesCompleted() const;

    // Encoding of one value in the file's JSON form and back (exposed for tests).
    static QByteArray encodeValue(const KesObjectPtr &value);
    static KesObjectPtr decodeValue(const QByteArray &json, KesError *error);
    static bool isPropertyList(const KesObject *value);

private:
    void load();
    bool write(const ns::DictionaryPtr &persistent, KesError *error) const;
    QString setAside(QString *problem) const;
    static int depthOf(const KesObject *value);
    void scheduleWriteLocked();
    void runWrites();

    QString m_filePath;
    QString m_pathKey; // the absolute path, which pending writes are known by
    mutable std::mutex m_mutex;
    std::condition_variable m_writeLanded;
    ns::MutableDictionaryPtr m_persistent;
    ns::MutableDictionaryPtr m_registered;
    KesError m_lastWriteError;
    std::uint64_t m_changes = 0; // changes made to the persistent domain
    std::uint64_t m_written = 0; // of those, how many the last completed write held
    std::uint64_t m_writesCompleted = 0;
    std::optional<std::uint64_t> m_refusedAt; // m_changes when a value was last refused
    bool m_writerQueued = false; // the background writer holds this instance
    bool m_keepsFile = false;    // the file could not be read nor set aside
};
