/*
 * Pumps input through a compression stream into a fixed buffer and gathers the output in one byte
 * array. appendData points the stream at the caller's bytes and drains the buffer after each
 * successful step; finalizeTransformer flushes what the stream still holds and hands the array
 * over. Both share the buffer, which the first non-empty append allocates, and an error flag that
 * is never cleared.
 */
#include "sketch/CBHCompressTransformer.h"

#include "platform/compression/KesCompressionStream.h"

#include <algorithm>
#include <limits>

std::unique_ptr<CBHCompressTransformer> CBHCompressTransformer::initWithAlgorithm(int algorithm, int operation, std::size_t bufferSize)
{
    std::unique_ptr<CBHCompressTransformer> transformer(new CBHCompressTransformer);
    transformer->m_stream = std::make_unique<KesCompressionStream>();
    transformer->m_bufferSize = bufferSize;
    if (KesCompressionStreamInit(transformer->m_stream.get(), operation, algorithm) != KesCompressionStatus::Ok) {
        KesCompressionStreamDestroy(transformer->m_stream.get());
        return nullptr;
    }
    return transformer;
}

CBHCompressTransformer::~CBHCompressTransformer()
{
    if (m_stream) KesCompressionStreamDestroy(m_stream.get());
}

void CBHCompressTransformer::setOutputLimit(std::size_t limit) { m_stream->outputLimit = limit; }

void CBHCompressTransformer::resetDestination()
{
    m_stream->dst_ptr = m_buffer.get();
    m_stream->dst_size = m_bufferSize;
}

void CBHCompressTransformer::appendProduced()
{
    // The stream advances dst_ptr as it writes, so its distance from the start of the buffer is
    // the number of new bytes.
    const std::size_t produced = std::size_t(m_stream->dst_ptr - m_buffer.get());
    if (produced) {
        // The collected output grows fourfold, within the stream's limit:
        // each growth may copy what was collected, and a decoder's output is
        // many times its input, so fewer and larger steps copy far less.
        const std::size_t needed = std::size_t(m_data.size()) + produced;
        if (needed > std::size_t(m_data.capacity())) {
            // With 4096 bytes collected and no room left, another 4096 asks for 16384 instead of
            // 8192. The ceiling stops the fourfold step at the output limit and within qsizetype;
            // the outer max still makes room for what is needed if the ceiling is lower.
            const std::size_t ceiling = std::min<std::size_t>(m_stream->outputLimit, std::size_t(std::numeric_limits<qsizetype>::max() / 2));
            m_data.reserve(qsizetype(std::max(needed, std::min(4 * std::size_t(m_data.capacity()), ceiling))));
        }
        m_data.append(reinterpret_cast<const char *>(m_buffer.get()), qsizetype(produced));
    }
    resetDestination();
}

bool CBHCompressTransformer::appendData(const QByteArray &data)
{
    if (data.isEmpty()) return true;
    if (!m_buffer) m_buffer = std::make_unique<unsigned char[]>(m_bufferSize); // zero-filled
    m_stream->src_ptr = reinterpret_cast<const std::uint8_t *>(data.constData());
    m_stream->src_size = std::size_t(data.size());
    resetDestination();
    for (;;) {
        const KesCompressionStatus status = KesCompressionStreamProcess(m_stream.get(), 0);
        if (status == KesCompressionStatus::Ok) {
            appendProduced();
            // Ok with input left over means another round with the emptied buffer; Ok with none
            // left ends this append, and more data may follow.
            if (m_stream->src_size == 0) return true;
        } else if (status == KesCompressionStatus::End) {
            // The stream has reached its own end. Its last bytes are kept, and input behind that
            // end is not looked at but still counts as success.
            appendProduced();
            return true;
        } else {
            m_error = true;
            return false;
        }
    }
}

std::optional<QByteArray> CBHCompressTransformer::finalizeTransformer()
{
    m_final = true;
    // Without a buffer no data was ever processed, or an earlier finalize released it: the answer
    // is empty output, or nothing if an error was recorded.
    if (!m_buffer) return m_error ? std::nullopt : std::optional<QByteArray>(QByteArray());
    resetDestination();
    KesCompressionStatus status;
    while ((status = KesCompressionStreamProcess(m_stream.get(), KesCompressionFlag_Finalize)) == KesCompressionStatus::Ok) appendProduced();
    if (status == KesCompressionStatus::Error) m_error = true;
    // Also catches an error from an earlier append, so partial output is dropped and not returned.
    if (m_error) {
        m_buffer.reset();
        m_data.clear();
        return std::nullopt;
    }
    // The loop drains only after Ok; the bytes written by the step that returned End are still in
    // the buffer.
    appendProduced();
    m_buffer.reset();
    // Gives back the spare room left by the fourfold growth before the array is handed out.
    m_data.squeeze();
    QByteArray result = std::move(m_data);
    m_data = QByteArray();
    return result;
}
