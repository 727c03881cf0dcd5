/*
 * Builds zip archives in memory with libzip and returns their bytes. Ordinary entries go through
 * write, which opens a MemoryZip, adds each entry and takes the result. The bomb deflates one
 * block of zeros, repeats the compressed bytes and hands them to libzip through a callback source,
 * so the full content never exists in memory. Failed libzip calls that are checked throw
 * std::runtime_error, and MemoryZip's destructor then releases the archive and its buffer.
 */
#include "KesTestZip.h"

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const char *what) { throw std::runtime_error(what); }

// Opens a new archive in memory; the caller adds entries, then takes the bytes.
struct MemoryZip {
    zip_source_t *buffer = nullptr;
    zip_t *archive = nullptr;

    MemoryZip()
    {
        zip_error_t error;
        zip_error_init(&error);
        buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (!buffer) fail("zip buffer");
        // The opened archive takes over one reference to the buffer and drops it on closing; this
        // extra one keeps the buffer readable in take and is released by the destructor.
        zip_source_keep(buffer);
        archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        if (!archive) fail("zip open");
    }
    ~MemoryZip()
    {
        // Still set only when take was not reached or its zip_close failed; discarding drops the
        // archive without writing it.
        if (archive) zip_discard(archive);
        zip_source_free(buffer);
    }

    void add(const KesTestZipEntry &entry, zip_int32_t method)
    {
        // libzip copies nothing until it closes: each entry keeps its own bytes.
        // An empty entry gets no buffer: libzip does not take one of length 0
        // and would never free it.
        void *copy = nullptr;
        if (!entry.bytes.isEmpty()) {
            // Allocated with malloc because libzip releases the copy with free, as the last
            // argument of zip_source_buffer asks.
            copy = std::malloc(std::size_t(entry.bytes.size()));
            std::memcpy(copy, entry.bytes.constData(), std::size_t(entry.bytes.size()));
        }
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(entry.bytes.size()), copy ? 1 : 0);
        if (!source) fail("zip entry source");
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // Only a successful zip_file_add passes the source to the archive; after a failure it
        // still belongs to the caller.
        if (index < 0) {
            zip_source_free(source);
            fail("zip add");
        }
        zip_set_file_compression(archive, zip_uint64_t(index), method, 0);
        // Unix mode bits sit in the upper 16 bits of the external attributes: S_IFLNK | 0777 is
        // 0xA1FF, stored as 0xA1FF0000.
        if (entry.symbolicLink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }

    QByteArray take()
    {
        // Closing is what reads the entry sources, compresses them and writes the archive into the
        // buffer, so the size is known only afterwards. It also frees the archive on success,
        // hence the null that stops the destructor from discarding it again.
        if (zip_close(archive) != 0) fail("zip close");
        archive = nullptr;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) fail("zip read back");
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_source_read(buffer, bytes.data(), stat.size);
        zip_source_close(buffer);
        return bytes;
    }
};

QByteArray write(const std::vector<KesTestZipEntry> &entries, zip_int32_t method)
{
    MemoryZip zip;
    for (const auto &entry : entries) zip.add(entry, method);
    return zip.take();
}

// A source of raw deflate data that libzip copies as it is: its stat says the
// data is already compressed, and gives the sizes and the checksum.
struct PrecompressedSource {
    QByteArray deflated;
    zip_uint64_t inflatedSize = 0;
    zip_uint32_t crc = 0;
    zip_uint64_t offset = 0;
};

// libzip drives the source through these commands, with state being the PrecompressedSource; a
// reopened source starts again from offset 0.
zip_int64_t precompressedCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *s = static_cast<PrecompressedSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: s->offset = 0; return 0;
    case ZIP_SOURCE_READ: {
        // Hands out at most what remains: with 100 bytes and offset 96, a request for 64 gets 4,
        // and the next gets 0, which marks the end.
        const zip_uint64_t n = std::min<zip_uint64_t>(length, zip_uint64_t(s->deflated.size()) - s->offset);
        std::memcpy(data, s->deflated.constData() + s->offset, n);
        s->offset += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        stat->size = s->inflatedSize;
        stat->comp_size = zip_uint64_t(s->deflated.size());
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = s->crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    // libzip owns the state once the source exists, and this is where it is deleted.
    case ZIP_SOURCE_FREE: delete s; return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                                              ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

} // namespace

QByteArray KesTestZip(const std::vector<KesTestZipEntry> &entries) { return write(entries, ZIP_CM_DEFLATE); }

QByteArray KesTestZipStored(const std::vector<KesTestZipEntry> &entries) { return write(entries, ZIP_CM_STORE); }

QByteArray KesTestZipBomb(const QString &name, std::int64_t inflatedBytes)
{
    // One mebibyte of zeros deflated and fully flushed ends on a byte with
    // the dictionary reset, so the same bytes may follow themselves: the
    // stream of n such chunks inflates to n mebibytes.
    constexpr uLong chunkSize = 1 << 20;
    const QByteArray zeros(qsizetype(chunkSize), '\0');
    z_stream stream{};
    // Negative window bits give raw deflate without the zlib header and trailer, the form a zip
    // entry holds.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) fail("deflate init");
    QByteArray chunk(qsizetype(deflateBound(&stream, chunkSize)) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    stream.avail_in = chunkSize;
    stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
    stream.avail_out = uInt(chunk.size());
    deflate(&stream, Z_FULL_FLUSH);
    chunk.truncate(chunk.size() - qsizetype(stream.avail_out));
    // The final, empty block.
    QByteArray tail(64, '\0');
    // The input is used up by now, so finishing the same stream adds just the closing block, kept
    // apart from the chunk because it must appear once, at the very end.
    stream.next_out = reinterpret_cast<Bytef *>(tail.data());
    stream.avail_out = uInt(tail.size());
    deflate(&stream, Z_FINISH);
    tail.truncate(tail.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);

    // Rounds up to whole chunks: 1 byte gives 1 chunk, 1048577 bytes give 2, and 0 gives none,
    // leaving only the tail.
    const std::int64_t chunks = (inflatedBytes + std::int64_t(chunkSize) - 1) / std::int64_t(chunkSize);
    auto *source = new PrecompressedSource;
    source->deflated.reserve(chunk.size() * chunks + tail.size());
    for (std::int64_t i = 0; i < chunks; ++i) source->deflated += chunk;
    source->deflated += tail;
    source->inflatedSize = zip_uint64_t(chunks) * chunkSize;
    const uLong chunkCRC = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), chunkSize);
    uLong crc = 0;
    // Derives the checksum of all the zeros from that of one chunk, appending a chunk's length
    // each time, so nothing has to be inflated or hashed again.
    for (std::int64_t i = 0; i < chunks; ++i) crc = crc32_combine(crc, chunkCRC, z_off_t(chunkSize));
    source->crc = zip_uint32_t(crc);

    MemoryZip zip;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *zipSource = zip_source_function(zip.archive, precompressedCallback, source);
    if (!zipSource) fail("zip function source");
    const zip_int64_t index = zip_file_add(zip.archive, name.toUtf8().constData(), zipSource, ZIP_FL_ENC_UTF_8);
    if (index < 0) fail("zip add bomb");
    return zip.take();
}
