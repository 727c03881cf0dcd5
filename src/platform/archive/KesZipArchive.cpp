/*
 * Opens a zip archive over bytes held in memory and inflates its entries on request through
 * libzip. Opening a file reads it whole and goes on as opening from bytes, which checks the entry
 * count, then each name and link type, while filling the name list and the index; the first
 * offence abandons the archive. Reading looks a path up in that index and inflates the entry piece
 * by piece, testing the limits after each piece. The running total spans reads, so earlier entries
 * use up what later ones may inflate.
 */
#include "platform/archive/KesZipArchive.h"

#include <QtCore/QFile>
#include <QtCore/QHash>

#include <sys/stat.h>
#include <zip.h>

struct KesZipArchive::Private {
    QByteArray bytes; // the archive's own bytes, when opened from bytes: libzip reads them in place
    zip_t *archive = nullptr;
    Limits limits;
    QStringList names;
    QHash<QString, zip_uint64_t> indexForName;
    std::int64_t bytesRead = 0;

    ~Private()
    {
        // This body runs before the members are destroyed, so libzip lets go of the archive while
        // the bytes it reads from still exist.
        if (archive) zip_discard(archive);
    }
};

namespace {

QString libzipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before that object is finished.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

bool isSymbolicLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    if (system != ZIP_OPSYS_UNIX) return false;
    // Unix archivers put the file mode in the upper 16 bits: attributes 0xA1FF0000 give mode
    // 0xA1FF, whose type bits 0xA000 mean a symbolic link.
    return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

} // namespace

KesZipArchive::KesZipArchive(std::unique_ptr<Private> d) : d(std::move(d)) {}
KesZipArchive::~KesZipArchive() = default;

bool KesZipArchive::isConfinedPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))) return false;
    // Whole components are compared, so "a/../b" is refused while "a/..b" passes.
    for (const QStringView component : QStringView(path).split(QLatin1Char('/')))
        if (component == QLatin1String("..")) return false;
    return true;
}

std::unique_ptr<KesZipArchive> KesZipArchive::openFile(const QString &path, QString *failure, Limits limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (failure) *failure = file.errorString();
        return nullptr;
    }
    // Read whole, as an archive is read from bytes: the file cannot change
    // under the reader halfway through.
    QByteArray bytes = file.readAll();
    return openData(bytes, failure, limits);
}

std::unique_ptr<KesZipArchive> KesZipArchive::openData(const QByteArray &bytes, QString *failure, Limits limits)
{
    // libzip takes no bytes at all for an empty archive; no file is one.
    if (bytes.isEmpty()) {
        if (failure) *failure = QStringLiteral("Not a zip archive.");
        return nullptr;
    }
    auto d = std::make_unique<Private>();
    d->bytes = bytes;
    d->limits = limits;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; the private state owns it and must hold it until
    // the archive is discarded.
    zip_source_t *source = zip_source_buffer_create(d->bytes.constData(), zip_uint64_t(d->bytes.size()), 0, &error);
    if (!source) {
        if (failure) *failure = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    d->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!d->archive) {
        // libzip takes over the source only when opening succeeds, so here it still has to be
        // freed.
        zip_source_free(source);
        if (failure) *failure = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(d->archive, 0);
    // From here on, an early return releases the opened archive through the destructor of the
    // private state.
    if (count < 0 || count > limits.entries) {
        if (failure) *failure = QStringLiteral("The archive holds %1 entries, more than %2.").arg(count).arg(limits.entries);
        return nullptr;
    }
    d->names.reserve(count);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(d->archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isConfinedPath(name)) {
            if (failure) *failure = QStringLiteral("The archive's entry \"%1\" leads outside the archive.").arg(name);
            return nullptr;
        }
        if (isSymbolicLink(d->archive, zip_uint64_t(i))) {
            if (failure) *failure = QStringLiteral("The archive's entry \"%1\" is a symbolic link.").arg(name);
            return nullptr;
        }
        d->names << name;
        d->indexForName.insert(name, zip_uint64_t(i));
    }
    return std::unique_ptr<KesZipArchive>(new KesZipArchive(std::move(d)));
}

QStringList KesZipArchive::entryNames() const { return d->names; }

bool KesZipArchive::containsEntry(const QString &path) const { return d->indexForName.contains(path); }

std::int64_t KesZipArchive::bytesRead() const { return d->bytesRead; }

std::optional<QByteArray> KesZipArchive::readEntry(const QString &path, QString *failure)
{
    const auto found = d->indexForName.constFind(path);
    if (found == d->indexForName.constEnd()) {
        if (failure) *failure = QStringLiteral("The archive holds no entry \"%1\".").arg(path);
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::int64_t compressed = -1;
    // The size stays -1 when libzip does not know it, and the ratio test below is then skipped.
    if (zip_stat_index(d->archive, *found, 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_SIZE)) compressed = std::int64_t(stat.comp_size);

    zip_file_t *file = zip_fopen_index(d->archive, *found, 0);
    if (!file) {
        if (failure) *failure = libzipMessage(zip_get_error(d->archive)->zip_err);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[64 * 1024];
    std::int64_t total = 0;
    QString refusal;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            refusal = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
            break;
        }
        if (n == 0) break;
        total += n;
        // Counted before the tests and kept when the entry is refused, so failed reads use up the
        // archive's allowance too.
        d->bytesRead += n;
        if (total > d->limits.entryBytes) {
            refusal = QStringLiteral("The entry \"%1\" inflates beyond %2 bytes.").arg(path).arg(d->limits.entryBytes);
            break;
        }
        if (d->bytesRead > d->limits.archiveBytes) {
            refusal = QStringLiteral("The archive inflates beyond %1 bytes in all.").arg(d->limits.archiveBytes);
            break;
        }
        // With the default limits, an entry of 500 compressed bytes is refused only past the floor
        // of 1,048,576 bytes, not at 500,000; one of 2,000 bytes may reach 2,000,000.
        if (total > d->limits.ratioFloorBytes && compressed >= 0 && total > compressed * d->limits.ratio) {
            refusal = QStringLiteral("The entry \"%1\" inflates more than %2 times its size.").arg(path).arg(d->limits.ratio);
            break;
        }
        bytes.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    if (!refusal.isEmpty()) {
        if (failure) *failure = refusal;
        return std::nullopt;
    }
    return bytes;
}
