#pragma once
// Feeds a compression stream through one fixed output buffer and collects
// what it produces. A transformer that failed once answers nil from then on.

#include <QtCore/QByteArray>

#include <cstddef>
#include <memory>
#include <optional>

struct KesCompressionStream;

class CBHCompressTransformer {
public:
    // Nil when the stream library refuses the algorithm or the operation.
    static std::unique_ptr<CBHCompressTransformer> initWithAlgorithm(int algorithm, int operation, std::size_t bufferSize);
    ~CBHCompressTransformer();
    CBHCompressTransformer(const CBHCompressTransformer &) = delete;
    CBHCompressTransformer &operator=(const CBHCompressTransformer &) = delete;

    // Output past this many bytes fails the transformer.
    void setOutputLimit(std::size_t limit);
    bool appendData(const QByteArray &data);
    // The collected output, or nothing after an error.
    std::optional<QByteArray> finalizeTransformer();

    std::size_t bufferSize() const { return m_bufferSize; }
    bool hasError() const { return m_error; }

private:
    CBHCompressTransformer() = default;
    void appendProduced();
    void resetDestination();

    std::unique_ptr<KesCompressionStream> m_stream;
    QByteArray m_data;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_bufferSize = 4096;
    bool m_error = false;
    bool m_final = false;
};
