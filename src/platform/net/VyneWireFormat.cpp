/*
 * Turns objects into length-prefixed property list frames and cuts a received byte stream back
 * into objects. Both directions share one set of extensions, differing only in the depth limit.
 * The reader buffers what append brings, and next takes off at most one frame per call. After a
 * bad frame it stays invalid, because the stream offers no mark at which to resume.
 */
#include "platform/net/VyneWireFormat.h"

#include "platform/core/NSPropertyList.h"
#include "platform/net/VyneTaggedID.h"

#include <QtCore/QtEndian>

namespace {

const ns::PropertyListExtensions &kesVyneExtensions()
{
    static const ns::PropertyListExtensions extensions = [] {
        ns::PropertyListExtensions e;
        e.allowsNull = true;
        e.identifierBytes = [](const KesObject &object) {
            const auto *id = dynamic_cast<const VyneTaggedID *>(&object);
            return id ? id->bytes() : QByteArray();
        };
        e.objectForIdentifierBytes = [](const QByteArray &bytes) -> KesObjectPtr { return VyneTaggedID::taggedID(bytes); };
        e.maximumDepth = VyneWireFormat::MaximumDepth;
        return e;
    }();
    return extensions;
}

} // namespace

QByteArray VyneWireFormat::frameForObject(const KesObjectPtr &object, KesError *error)
{
    // What is sent may nest as the document does (the frame's body is
    // written with the platform's own limit).
    ns::PropertyListExtensions extensions = kesVyneExtensions();
    extensions.maximumDepth = ns::PropertyListSerialization::MaximumDepth;
    const QByteArray body = ns::PropertyListSerialization::dataWithPropertyList(object, extensions, error);
    if (body.isEmpty()) return {};
    QByteArray frame(LengthBytes, '\0');
    // The prefix counts the body only: a body of 300 bytes gets 00 00 01 2C, and the frame is 304
    // bytes long.
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    frame.append(body);
    return frame;
}

KesObjectPtr VyneWireFormat::objectForFrameBody(const QByteArray &body, KesError *error)
{
    return ns::PropertyListSerialization::propertyListWithData(body, kesVyneExtensions(), error);
}

void VyneFrameReader::append(const QByteArray &bytes)
{
    if (!m_invalid) m_buffer.append(bytes);
}

VyneFrameReader::Status VyneFrameReader::next(KesObjectPtr &object)
{
    object = nullptr;
    if (m_invalid) return Status::Invalid;
    if (m_buffer.size() < VyneWireFormat::LengthBytes) return Status::NeedsMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // Checked before the body has arrived, so an oversized length is refused without buffering up
    // to it.
    if (static_cast<qsizetype>(length) > m_maximumFrame) {
        m_invalid = true;
        m_buffer.clear();
        return Status::Invalid;
    }
    if (m_buffer.size() - VyneWireFormat::LengthBytes < static_cast<qsizetype>(length)) return Status::NeedsMore;
    const QByteArray body = m_buffer.mid(VyneWireFormat::LengthBytes, static_cast<qsizetype>(length));
    // Bytes after this frame stay at the front of the buffer, where the next call expects a
    // length.
    m_buffer.remove(0, VyneWireFormat::LengthBytes + static_cast<qsizetype>(length));
    object = VyneWireFormat::objectForFrameBody(body);
    if (!object) {
        m_invalid = true;
        m_buffer.clear();
        return Status::Invalid;
    }
    return Status::Object;
}
