// gzip through zlib, whose header stays in this file.

#include "platform/compression/KesCompressionStream.h"

#include <zlib.h>

// The casts matter where char is signed, as 0x8b would otherwise compare as a negative number.
bool KesIsGzipData(const QByteArray &bytes)
{
    return bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0x1f && std::uint8_t(bytes[1]) == 0x8b;
}

std::optional<QByteArray> KesGzipInflate(const QByteArray &bytes, std::size_t outputLimit)
{
    z_stream z{};
    // 16 + 15: a gzip wrapper around the largest window.
    if (inflateInit2(&z, 16 + 15) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    QByteArray out;
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - z.avail_out;
        // Tested before appending, so the result never grows past the limit. The error status only
        // has to differ from Z_STREAM_END to make the function answer nothing.
        if (std::size_t(out.size()) + produced > outputLimit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(buffer, qsizetype(produced));
        if (status == Z_BUF_ERROR && z.avail_in == 0) break; // cut short
        if (status == Z_OK && produced == 0 && z.avail_in == 0) break;
    }
    // Every way out of the loop passes here, so zlib's state is released on failure too.
    inflateEnd(&z);
    if (status != Z_STREAM_END) return {};
    return out;
}
