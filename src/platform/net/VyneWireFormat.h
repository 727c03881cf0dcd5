#pragma once
// The mirror channel's frames: a 4-byte big-endian length, then that many
// bytes of a binary property list (platform/core/NSPropertyList.h) that may
// also hold the null value and 16-byte identifiers (VyneTaggedID, written as
// a 16-byte UID). A frame holds one message object. Frames sent are as long
// as they need to be; a received frame is at most MaximumReceivedFrame bytes
// and its objects lie at most MaximumDepth levels below its root, since a
// device only ever sends small dictionaries and strings.
//
// VyneFrameReader cuts a byte stream into objects: it never reads past the
// frame it decodes, and after the first bad frame it answers only Invalid.

#include "platform/core/KesError.h"
#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>

namespace VyneWireFormat {
inline constexpr qsizetype MaximumReceivedFrame = 1024 * 1024;
inline constexpr int MaximumDepth = 32;
inline constexpr int LengthBytes = 4;

// The frame of an object; empty with the error when it holds something a
// frame cannot.
QByteArray frameForObject(const KesObjectPtr &object, KesError *error = nullptr);
// The object of a frame's body (without its length); nil with the error.
KesObjectPtr objectForFrameBody(const QByteArray &body, KesError *error = nullptr);
} // namespace VyneWireFormat

class VyneFrameReader {
public:
    enum class Status { NeedsMore, Object, Invalid };
    // A device's reader takes bigger frames (the updates it is sent).
    explicit VyneFrameReader(qsizetype maximumFrame = VyneWireFormat::MaximumReceivedFrame) : m_maximumFrame(maximumFrame) {}
    void append(const QByteArray &bytes);
    // The next whole frame's object, NeedsMore until one has arrived, or
    // Invalid (for good) for a frame over the limit or one that does not decode.
    Status next(KesObjectPtr &object);
    // Bytes of an unfinished frame are waiting.
    bool hasPartialFrame() const { return !m_buffer.isEmpty(); }

private:
    QByteArray m_buffer;
    qsizetype m_maximumFrame;
    bool m_invalid = false;
};
