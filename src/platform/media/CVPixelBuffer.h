#pragma once
// A frame of pixels in memory (the platform's pixel buffer): height rows of
// bytesPerRow bytes, 32 bits per pixel, zeroed when made. Frames are filled
// from decoded movies, rendered textures and pictures and handed to the video
// writer; the bytes are reached only while the base address is locked, as the
// platform demands, so a forgotten lock shows as a null address.

#include "platform/core/KesAssert.h"

#include <QtCore/QByteArray>
#include <cstddef>
#include <memory>

namespace cv {

class PixelBuffer;
using PixelBufferPtr = std::shared_ptr<PixelBuffer>;

class PixelBuffer {
public:
    // bytesPerRow must hold a row (width × 4 bytes).
    PixelBuffer(std::size_t width, std::size_t height, std::size_t bytesPerRow)
        : m_width(width), m_height(height), m_bytesPerRow(bytesPerRow), m_bytes(qsizetype(bytesPerRow * height), '\0')
    {
        KES_ASSERT(bytesPerRow >= width * 4, "Rows of %ld bytes hold no %ld pixels", long(bytesPerRow), long(width));
    }
    PixelBuffer(const PixelBuffer &) = delete;
    PixelBuffer &operator=(const PixelBuffer &) = delete;

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    std::size_t bytesPerRow() const { return m_bytesPerRow; }
    std::size_t dataSize() const { return std::size_t(m_bytes.size()); }

    void lockBaseAddress() { ++m_locks; }
    void unlockBaseAddress()
    {
        KES_ASSERT(m_locks > 0, "Pixel buffer unlocked more often than locked");
        --m_locks;
    }
    bool isLocked() const { return m_locks > 0; }
    // The first byte, nullptr while the buffer is not locked.
    unsigned char *baseAddress() { return m_locks > 0 ? reinterpret_cast<unsigned char *>(m_bytes.data()) : nullptr; }
    const unsigned char *baseAddress() const
    {
        return m_locks > 0 ? reinterpret_cast<const unsigned char *>(m_bytes.constData()) : nullptr;
    }
    // The bytes as they stand, for readers that do not write (tests, the writer).
    const QByteArray &bytes() const { return m_bytes; }

private:
    std::size_t m_width;
    std::size_t m_height;
    std::size_t m_bytesPerRow;
    QByteArray m_bytes;
    int m_locks = 0;
};

} // namespace cv
