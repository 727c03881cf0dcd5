/*
 * Bridges a source that gives whole frames and a sink that reads any number of bytes; surplus
 * waits in a buffer, and the first empty answer ends the sound for good.
 */
#include "platform/audio/KesAudioPullDevice.h"

#include <algorithm>
#include <cstring>

KesAudioPullDevice::KesAudioPullDevice(const KesAudioFormat &format, KesAudioSource source, QObject *parent)
    : QIODevice(parent), m_format(format), m_source(std::move(source))
{
}

// Claims one more frame until the source ends, so a reader keeps asking while nothing is pending.
qint64 KesAudioPullDevice::bytesAvailable() const { return m_pending.size() + QIODevice::bytesAvailable() + (m_ended ? 0 : m_format.bytesPerFrame()); }

bool KesAudioPullDevice::atEnd() const { return m_ended && m_pending.isEmpty(); }

qint64 KesAudioPullDevice::readData(char *data, qint64 maxSize)
{
    const int frameBytes = m_format.bytesPerFrame();
    while (m_pending.size() < maxSize && !m_ended) {
        // Rounds up to whole frames: 20 bytes of 8-byte frames ask for 3, leaving 4 bytes pending.
        const int frames = int(std::max<qint64>(1, (maxSize - m_pending.size() + frameBytes - 1) / frameBytes));
        const QByteArray more = m_source ? m_source(frames) : QByteArray();
        if (more.isEmpty()) {
            m_ended = true;
        } else {
            m_pending.append(more);
        }
    }
    const qint64 n = std::min<qint64>(maxSize, m_pending.size());
    std::memcpy(data, m_pending.constData(), size_t(n));
    m_pending.remove(0, n);
    return n;
}
