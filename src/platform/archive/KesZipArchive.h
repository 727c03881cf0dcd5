#pragma once
// A zip archive read in memory: opened from a file or from bytes, its entries
// listed and read by their relative paths, nothing ever written to disk. An
// archive comes from outside, so it is refused as a whole when one of its
// entries could lead a reader astray (an absolute name, a ".." component, a
// backslash, a symbolic link) or when it holds more entries than the limits
// allow; and an entry's bytes are counted while they are inflated, never
// taken from the sizes its headers claim, so that an archive made to
// exhaust memory stops at the limits. A refused or damaged archive, and an
// entry that cannot be read, answer nothing with a message saying why.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <optional>

// What one archive may take, against archives made to exhaust memory.
struct KesZipArchiveLimits {
    std::int64_t entryBytes = std::int64_t(256) << 20;  // one entry, inflated
    std::int64_t archiveBytes = std::int64_t(1) << 30;  // all reads of one archive together
    std::int64_t entries = 100000;
    // An entry inflating past ratioFloorBytes may not grow beyond ratio
    // times its compressed size.
    std::int64_t ratio = 1000;
    std::int64_t ratioFloorBytes = std::int64_t(1) << 20;
};

class KesZipArchive {
public:
    using Limits = KesZipArchiveLimits;

    static std::unique_ptr<KesZipArchive> openFile(const QString &path, QString *failure, Limits limits = {});
    static std::unique_ptr<KesZipArchive> openData(const QByteArray &bytes, QString *failure, Limits limits = {});
    ~KesZipArchive();

    // Whether a name may be used as a path inside an archive: relative, no
    // ".." component and no backslash. Callers check names they build from
    // outside data (page identifiers, references) with it too.
    static bool isConfinedPath(const QString &path);

    // The entries' names in the archive's order.
    QStringList entryNames() const;
    bool containsEntry(const QString &path) const;
    // The bytes of the entry, or nothing with the reason.
    std::optional<QByteArray> readEntry(const QString &path, QString *failure);
    // Inflated bytes read so far, counted against Limits::archiveBytes.
    std::int64_t bytesRead() const;

private:
    struct Private;
    explicit KesZipArchive(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
