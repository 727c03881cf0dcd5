/*
 * Hands out a movie held in memory in answer to read requests, filling in content information and
 * a byte range within one call.
 */
#include "Orvo/Device/KesVideoLoader.h"

#include "platform/core/KesAssert.h"

#include <algorithm>

std::shared_ptr<KesVideoLoader> KesVideoLoader::videoLoaderWithData(const QByteArray &data, const QString &uti)
{
    return std::make_shared<KesVideoLoader>(data, uti);
}

KesVideoLoader::KesVideoLoader(QByteArray data, QString uti) : m_data(std::move(data)), m_uti(std::move(uti))
{
    KES_ASSERT_TEXT(!m_uti.isNull(), "_UTI != nil");
}

bool KesVideoLoader::shouldWaitForLoadingOfRequestedResource(KesVideoLoadingRequest &request) const
{
    if (request.wantsContentInformation) {
        request.byteRangeAccessSupported = true;
        request.contentType = m_uti;
        request.contentLength = m_data.size();
    }
    if (request.requestedLength <= 0) return false;
    request.contentType = m_uti;
    // Clamping the start first keeps the remaining size from going negative. With 100 bytes,
    // offset 90 and length 20 give 10 bytes; offset 150 gives start 100 and none, yet the request
    // still finishes.
    const qint64 start = std::clamp<qint64>(request.requestedOffset, 0, m_data.size());
    const qint64 count = std::min<qint64>(request.requestedLength, m_data.size() - start);
    request.respondedData = m_data.mid(start, count);
    request.finished = true;
    return true;
}
